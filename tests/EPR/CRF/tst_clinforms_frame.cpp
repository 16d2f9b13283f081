// The forms list frame over a form list of its own (no server) with the real
// list view offscreen: its components and actions as the user sees them,
// the count and the hints, the tabs, the selection told to the main window
// once per change (also when a deleted, refused or reloaded form changes
// the current row), snapping a new form to a form just made, the link
// commands, favourites, moving and archiving.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Context.ActiveUser.h"
#include "CRF/CRF.Meta.Form.List.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.ClinForms.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeStudy.h"
#include "common/GuiTestSupport.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 5, 17, 12, 0, 0);
constexpr int kUser = 5;
constexpr int kProfession = 2;

// One stored form as the form list would have read it.
struct TFormRow
{
    int ClinFormId = 1;
    int FormId = 101;
    QString Name = QStringLiteral("KONTROLL");
    QString Title = QStringLiteral("Årskontroll");
    TDateTime EventTime = kNow;
    TDateTime CreatedAt = kNow;
    int CreatedBy = kUser;
    int CreatedByProfId = kProfession;
    int SignedBy = 0;
    int SignedByProfId = 0;
    bool Archived = false;
};

TOwned<TClinForm> MakeForm(ILog* ALog, const TFormRow& ARow)
{
    static const TColumns columns{
        {"ClinFormId", TFieldType::ftInteger}, {"FormId", TFieldType::ftInteger},
        {"FormName", TFieldType::ftString},    {"FormTitle", TFieldType::ftString},
        {"EventId", TFieldType::ftInteger},    {"EventNum", TFieldType::ftInteger},
        {"EventTime", TFieldType::ftDateTime}, {"FormStatus", TFieldType::ftString},
        {"StatusDesc", TFieldType::ftString},  {"CreatedAt", TFieldType::ftDateTime},
        {"CreatedBy", TFieldType::ftInteger},  {"CreatedByProfId", TFieldType::ftInteger},
        {"SignedBy", TFieldType::ftInteger},   {"SignedByProfId", TFieldType::ftInteger},
        {"Archived", TFieldType::ftBoolean}};
    TMemoryDataSet data;
    Rows(data, columns,
         {{ARow.ClinFormId, ARow.FormId, ARow.Name, ARow.Title, 1000 + ARow.ClinFormId, ARow.ClinFormId,
           ARow.EventTime.Value, ARow.SignedBy ? "L" : "I", ARow.SignedBy ? "Signert" : "Ufullstendig",
           ARow.CreatedAt.Value, ARow.CreatedBy, ARow.CreatedByProfId, ARow.SignedBy, ARow.SignedByProfId,
           ARow.Archived}});
    auto form = MakeOwned<TClinForm>(0, 0, nullptr, ALog);
    form->Load(&data);
    return form;
}

// The patient's forms without a server: changes are made at once and told
// as the real list tells them (one update batch); Refuse makes the server
// say no to delete, move and archive.
class TFakeClinForms : public TBusiness, public ICRFClinFormList
{
public:
    explicit TFakeClinForms(ILog* ALog) : TBusiness(ALog) {}

    std::vector<TOwned<TClinForm>> Forms;
    int FEventsPerDay = 24;
    bool FIncludeArchived = false;
    bool Refuse = false;
    int UndeleteAnswer = 0;
    QStringList Calls;
    // The forms read again from the server.
    QList<int> Refreshed;
    ICRFClinForm* Selected = nullptr;
    // The row a new form gets.
    TFormRow NewRow;

    void Set(const QList<TFormRow>& ARows)
    {
        BeginUpdate();
        Forms.clear();
        for (const TFormRow& row : ARows)
            Forms.push_back(MakeForm(Log(), row));
        EndUpdate();
    }
    int IndexOf(int AClinFormId) const
    {
        for (size_t i = 0; i < Forms.size(); ++i)
            if (Forms[i]->ClinFormId() == AClinFormId)
                return int(i);
        return -1;
    }

    int GetCount() override { return int(Forms.size()); }
    QObject* GetItem(int AIndex) override { return Forms.at(size_t(AIndex)).get(); }
    int Count() override { return GetCount(); }
    TClinForm* Get_Item(int AIndex) override { return Forms.at(size_t(AIndex)).get(); }
    int EventsPerDay() override { return FEventsPerDay; }
    bool IncludeArchived() const override { return FIncludeArchived; }
    int PersonId() const override { return 1; }
    ICRFClinForm* SelectedClinForm() const override { return Selected; }
    void SetIncludeArchived(bool AValue) override
    {
        Calls << QStringLiteral("IncludeArchived %1").arg(int(AValue));
        FIncludeArchived = AValue;
        BeginUpdate();
        EndUpdate();
    }
    bool AnythingSelected() override { return Selected != nullptr; }
    int AddClinForm(int AFormId, TDateTime AEventTime) override
    {
        Calls << QStringLiteral("Add %1 %2").arg(AFormId).arg(FormatDateTime("dd.mm.yyyy hh:nn", AEventTime));
        if (Refuse)
            return -1;
        TFormRow row = NewRow;
        row.FormId = AFormId;
        row.EventTime = AEventTime;
        BeginUpdate();
        Forms.insert(Forms.begin(), MakeForm(Log(), row));
        EndUpdate();
        return 1000 + row.ClinFormId;
    }
    bool CanSignForm(int, QString&) override { return true; }
    bool CanUnSignForm(int, QString&) override { return true; }
    bool DeleteClinForm(int AClinFormId) override
    {
        Calls << QStringLiteral("Delete %1").arg(AClinFormId);
        const int index = IndexOf(AClinFormId);
        if (Refuse || index < 0)
            return false;
        BeginUpdate();
        Forms.erase(Forms.begin() + index);
        EndUpdate();
        return true;
    }
    bool FormExists(int) override { return false; }
    bool Get_ClinForm(int AIndex, ICRFClinForm*& AClinForm) override
    {
        AClinForm = AIndex >= 0 && AIndex < GetCount() ? Forms[size_t(AIndex)].get() : nullptr;
        return AClinForm != nullptr;
    }
    bool MoveForm(int AClinFormId, TDateTime ANewEventTime) override
    {
        Calls << QStringLiteral("Move %1 %2").arg(AClinFormId).arg(DateToStr(ANewEventTime));
        return !Refuse;
    }
    bool SaveLockedForm(ICRFClinForm*) override { return true; }
    bool TryGetForm(int AClinFormId, ICRFClinForm*& AClinForm) override
    {
        const int index = IndexOf(AClinFormId);
        AClinForm = index >= 0 ? Forms[size_t(index)].get() : nullptr;
        return AClinForm != nullptr;
    }
    bool TryGetFormAtEvent(int AEventId, int AFormId, ICRFClinForm*& AClinForm) override
    {
        for (const auto& form : Forms)
            if (form->EventId() == AEventId && form->FormId() == AFormId) {
                AClinForm = form.get();
                return true;
            }
        return false;
    }
    int UndeleteForm() override
    {
        Calls << QStringLiteral("Undelete");
        return UndeleteAnswer;
    }
    bool UnsignForm(int) override { return true; }
    bool UpdateArchiveStatus(ICRFClinForm* AClinForm) override
    {
        Calls << QStringLiteral("Archive %1").arg(AClinForm->ClinFormId());
        if (Refuse)
            return false;
        BeginUpdate();
        AClinForm->SetArchived(!AClinForm->Archived());
        if (AClinForm->Archived() && !FIncludeArchived)
            Forms.erase(Forms.begin() + IndexOf(AClinForm->ClinFormId()));
        EndUpdate();
        return true;
    }
    // Read again in place, told as a change of the list.
    void RefreshForm(ICRFClinForm* AClinForm) override
    {
        Refreshed << AClinForm->ClinFormId();
        BeginUpdate();
        EndUpdate();
    }
    void UpdateClinForm(ICRFClinForm*, const QString&) override {}
    void SetSelectedClinForm(ICRFClinForm* AClinForm) override { Selected = AClinForm; }
    void UpdateFormText(int, int, const QString&) override {}
    void UpdateStatus(int, TCRFFormStatus, int) override {}
};

class TFakeMetaForm : public ICRFMetaForm
{
public:
    TFakeMetaForm(int AFormId, QString AName, bool ARepeatable, bool AObsolete)
        : FId(AFormId), FName(std::move(AName)), FRepeatable(ARepeatable), FObsolete(AObsolete)
    {
    }
    int FormId() const override { return FId; }
    QString Name() const override { return FName; }
    THideComment HideComment() const override { return THideComment::hcAlwaysShown; }
    QString Instructions() const override { return QString(); }
    bool Obsolete() const override { return FObsolete; }
    int ParentId() const override { return 0; }
    bool Repeatable() const override { return FRepeatable; }
    QString SurveyStatus() const override { return QString(); }
    QString Title() const override { return FName; }
    int ThreadTypeId() const override { return 0; }
    void SetRepeatable(bool AValue) override { FRepeatable = AValue; }
    void Load(TDataSet*) override {}

private:
    int FId;
    QString FName;
    bool FRepeatable;
    bool FObsolete;
};

// The catalogue: KONTROLL (101) once per patient, BLODTRYKK (102)
// repeatable, GAMMEL (103) obsolete.
class TFakeMetaForms : public ICRFMetaFormList
{
public:
    std::vector<std::unique_ptr<TFakeMetaForm>> Forms;
    TFakeMetaForms()
    {
        Forms.push_back(std::make_unique<TFakeMetaForm>(101, QStringLiteral("KONTROLL"), false, false));
        Forms.push_back(std::make_unique<TFakeMetaForm>(102, QStringLiteral("BLODTRYKK"), true, false));
        Forms.push_back(std::make_unique<TFakeMetaForm>(103, QStringLiteral("GAMMEL"), true, true));
    }
    void Clear() override { Forms.clear(); }
    ICRFMetaForm* Add(int) override { return nullptr; }
    int FormId(const QString& AFormName) const override
    {
        for (const auto& form : Forms)
            if (!form->Obsolete() && form->Name().compare(AFormName, Qt::CaseInsensitive) == 0)
                return form->FormId();
        return -1;
    }
    bool IsRepeatable(int AFormId) const override { return AFormId == 102; }
    bool IsObsolete(int AFormId) const override { return AFormId == 103; }
    bool TryGetForm(int AFormId, ICRFMetaForm*& AMetaForm) const override
    {
        for (const auto& form : Forms)
            if (form->FormId() == AFormId) {
                AMetaForm = form.get();
                return true;
            }
        return false;
    }
};

class TCase : public TFakeActiveCase
{
public:
    using TFakeActiveCase::TFakeActiveCase;
    QStringList Enrolled;
    bool Valid() const override { return FPersonId > 0; }
    bool AddToStudy(int AStudyId, int APersonId) override
    {
        Enrolled << QStringLiteral("%1/%2").arg(AStudyId).arg(APersonId);
        return true;
    }
};

class TUser : public TActiveUser
{
public:
    using TActiveUser::TActiveUser;
    int UserId() const override { return kUser; }
    int ProfId() const override { return kProfession; }
    QString Profession() const override { return QStringLiteral("Sykepleier"); }
};

class TClinDataStub : public IClinData
{
public:
    QStringList* Calls = nullptr;
    bool TryGetDatapoint(const QString&, int) override { return false; }
    void LoadCurrent(ICRFItem*) override {}
    int Count() const override { return 0; }
    void GoToFirst() override {}
    bool GoToNext() override { return false; }
    bool Bof() const override { return true; }
    bool Eof() const override { return true; }
    IClinDatapoint* Current() const override { return nullptr; }
    int Load(ICRFForm*) override { return 0; }
    bool TrySaveForm(ICRFForm*, int&, int&) override { return false; }
    void FindEventsWithSimilarData(ICRFForm*, IClinEventList*) override {}
    void Populate(ICRFItem*, ICRFForm*) override {}
    void RefreshFromServer() override { *Calls << QStringLiteral("RefreshFromServer"); }
    void RefreshSingleFormData(int, TDateTime, int&) override {}
};

class TInputFrameStub : public QWidget, public IEprInputFrame
{
public:
    QStringList* Calls = nullptr;
    void UpdateStyle(IGuiStyle*) override {}
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Skjema"); }
    void Prepare(QWidget*, TAlign) override {}
    void ReloadData() override {}
    void FocusHere() override {}
    ICRFForm* CRF() override { return nullptr; }
    void ApplyForm() override {}
    void SelectForm(QObject*) override {}
    void RefreshEventColumns() override { *Calls << QStringLiteral("RefreshEventColumns"); }
    void ApplyUpdates() override { *Calls << QStringLiteral("ApplyUpdates"); }
};

class TSelectorStub : public ICRFFormSelector
{
public:
    bool Answer = true;
    int MetaFormId = 102;
    TDateTime EventTime = kNow;
    int Asked = 0;
    bool AddClinForm(ICRFClinFormList*, const QString&, int& AMetaFormId, TDateTime& AEventTime) override
    {
        ++Asked;
        if (!Answer)
            return false;
        AMetaFormId = MetaFormId;
        AEventTime = EventTime;
        return true;
    }
};

class TMoverStub : public IDateTimeSelector
{
public:
    QStringList Questions;
    bool Answer = true;
    TDateTime NewTime = EncodeDateTime(2024, 5, 18, 9, 0, 0);
    bool TrySelectDateTime(const QString& AHeader, const QString& ADetail, TDateTime& ADate) override
    {
        Questions << AHeader + QStringLiteral(" | ") + ADetail;
        if (Answer)
            ADate = NewTime;
        return Answer;
    }
};

class TMediatorStub : public ICommandMediator
{
public:
    QStringList Commands;
    void RegisterCommandObject(const QString& ACommand, ICommandHandler* AHandler, QObject*,
                               const QString&) override
    {
        if (AHandler)
            Commands << ACommand;
    }
};

TFormRow Row(int AClinFormId, int AFormId = 102, const QString& AName = QStringLiteral("BLODTRYKK"))
{
    TFormRow row;
    row.ClinFormId = AClinFormId;
    row.FormId = AFormId;
    row.Name = AName;
    row.Title = QStringLiteral("Skjema %1").arg(AClinFormId);
    return row;
}

// "id" of each shown row.
QString Shown(TfrmEvents* AFrame)
{
    QStringList ids;
    for (int row = 0; row < AFrame->ListView()->Count(); ++row)
        ids << QString::number(dynamic_cast<ICRFClinForm*>(AFrame->ListView()->ObjectAt(row))->ClinFormId());
    return ids.join(QLatin1Char(' '));
}

} // namespace

class TestClinFormsFrame : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TCannedSql FSql;
    TFakeStudyContext FStudy;
    TFakeMetaForms FMetaForms;
    TSelectorStub FSelector;
    TMoverStub FMover;
    TClinDataStub FData;
    TInputFrameStub FInput;
    QStringList FCalls;
    // What OnFormSelected was told: the ClinFormId, or 0 for none.
    QList<int> FTold;
    TOwned<TCase> FCase;
    TOwned<TUser> FUser;
    TOwned<TFakeClinForms> FForms;
    std::unique_ptr<TfrmEvents> FFrame;
    std::unique_ptr<TFixedClock> FClock;

    void Make(IDateTimeSelector* AMover, ICRFFormSelector* ASelector, const QList<TFormRow>& ARows)
    {
        FFrame.reset();
        FForms = MakeOwned<TFakeClinForms>(&FLog);
        FForms->Set(ARows);
        FFrame = std::make_unique<TfrmEvents>(nullptr, &FStudy, FCase.get(), FUser.get(), &FMetaForms,
                                              ASelector, AMover, &FData, &FInput, FForms.get(), &FLog);
        FFrame->OnFormSelected = [this](QObject* ASender) {
            auto* form = dynamic_cast<ICRFClinForm*>(ASender);
            FTold << (form ? form->ClinFormId() : 0);
        };
        FFrame->resize(320, 600);
        GuiStyle()->RegisterClient(FFrame.get());
        FFrame->AfterPersonOpen(FCase.get());
        FTold.clear();
        FCalls.clear();
        FForms->Calls.clear();
        FLog.Clear();
    }
    void Make(const QList<TFormRow>& ARows) { Make(&FMover, &FSelector, ARows); }
    ICRFClinForm* Selected() const { return dynamic_cast<ICRFClinForm*>(FFrame->GetCurrent()); }

private Q_SLOTS:
    void init()
    {
        FClock = std::make_unique<TFixedClock>(kNow);
        FStudy.FStudyId = 3;
        FCase = MakeOwned<TCase>(&FStudy, &FSql, &FLog);
        FCase->FPersonId = 1;
        FUser = MakeOwned<TUser>(&FStudy, &FSql, &FLog);
        FData.Calls = &FCalls;
        FInput.Calls = &FCalls;
        FSelector = TSelectorStub();
        FMover = TMoverStub();
    }
    void cleanup()
    {
        if (FFrame)
            GuiStyle()->UnregisterClient(FFrame.get());
        FFrame.reset();
        FForms.reset();
        FClock.reset();
    }

    // What the user reads: captions, hints, the tool bar, the menu's order
    // and the tabs; the frame is the catalog's cvEvent and answers two
    // commands.
    void componentsAsDesigned()
    {
        Make({});
        const struct
        {
            QAction* Action;
            const char* Caption;
            const char* Hint;
        } actions[] = {
            {FFrame->actAddObject, "Nytt skjema", "Opprett et nytt skjema"},
            {FFrame->actDownloadForm, "Last ned data", "Last ned et utfylt skjema fra internett"},
            {FFrame->actDeleteObject, "Slett skjema", "Slett markert skjema"},
            {FFrame->actEditObject, "Flytt skjema", "Flytt skjema til en annen dato"},
            {FFrame->actMyFavorites, "Nytt favorittskjema", "Dine mest brukte skjemaer "},
            {FFrame->actUndeleteForm, "Angre sletting", "Gjenopprett et skjema som er slettet "},
            {FFrame->actArchiveForm, "Arkiver", "Arkiver skjema som ikke lenger er aktuelle"},
        };
        for (const auto& a : actions) {
            QCOMPARE(a.Action->text(), QString::fromUtf8(a.Caption));
            QCOMPARE(a.Action->toolTip(), QString::fromUtf8(a.Hint));
        }
        const struct
        {
            QToolButton* Button;
            const char* Caption;
        } buttons[] = {{FFrame->btnAddForm, "Nytt"},
                       {FFrame->btnMyFavorites, "Favoritt"},
                       {FFrame->btnArchive, "Arkiver"},
                       {FFrame->btnMoveForm, "Flytt"},
                       {FFrame->btnDownloadForm, "Last ned"}};
        for (const auto& b : buttons) {
            QCOMPARE(b.Button->text(), QString::fromUtf8(b.Caption));
            QCOMPARE(b.Button->size(), QSize(51, 46));
            QCOMPARE(b.Button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        QCOMPARE(FFrame->lblHeader->text(), QStringLiteral("&Skjemaer"));
        QCOMPARE(FFrame->cbShowArchivedForms->text(), QStringLiteral("Vis arkiverte skjema"));
        QVERIFY(FFrame->cbSimple->isChecked());
        QCOMPARE(FFrame->lblSearch->text(), QStringLiteral("Filter:"));
        QCOMPARE(FFrame->lblInfoText->text(), QStringLiteral("Marker skjema og høyreklikk for å vise meny "));
        QVERIFY(FFrame->panMessages->isHidden());
        QStringList menu;
        for (QAction* item : FFrame->mnuForms->actions())
            menu << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(menu,
                 (QStringList{"Nytt skjema", "Nytt favorittskjema", "-", "Arkiver skjema", "-",
                              "Flytt skjema", "-", "Slett skjema", "Angre sletting", "-", "Last ned data"}));
        QStringList tabs;
        for (int i = 0; i < FFrame->tabFilter->count(); ++i)
            tabs << FFrame->tabFilter->tabText(i);
        // The second tab reads the user's profession once a patient is open.
        QCOMPARE(tabs, (QStringList{"Alle", "Sykepleier", "Egne", "Usignerte"}));
        QCOMPARE(FFrame->tabFilter->currentIndex(), 0);
        // Never assigned: the download stays hidden.
        QVERIFY(!FFrame->actDownloadForm->isVisible());
        QVERIFY(!FFrame->div2->isVisible());
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvEvent),
                 static_cast<QWidget*>(FFrame.get()));
        QCOMPARE(FFrame->FriendlyName(), QStringLiteral("Hendelsesliste"));
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FFrame->ReloadData());
        TMediatorStub mediator;
        FFrame->RegisterCommands(&mediator);
        QCOMPARE(mediator.Commands, (QStringList{"AddForm", "SelectForm"}));
        GrabToPng(FFrame.get(), QStringLiteral("clinforms-empty"));
    }

    // The count and the hint under it: empty list, all shown, some shown,
    // none shown; the header turns orange while rows are hidden.
    void countAndHint()
    {
        Make({});
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 0"));
        QVERIFY(!FFrame->lblInfo->isHidden());
        QCOMPARE(FFrame->lblInfo->text(),
                 QStringLiteral("Klikk knapp med grønt plusstegn og tekst \"Nytt\" for å legge til skjema."));
        const QColor base = FFrame->panClinForms->palette().color(QPalette::Window);

        QList<TFormRow> ten;
        for (int i = 1; i <= 10; ++i)
            ten << Row(i);
        ten[2].Title = QStringLiteral("Fotundersøkelse");
        Make(ten);
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 10"));
        QVERIFY(FFrame->lblInfo->isHidden());
        GrabToPng(FFrame.get(), QStringLiteral("clinforms-list"));
        QCOMPARE(FFrame->panClinForms->palette().color(QPalette::Window), base);

        FFrame->edtFilter->setText(QStringLiteral("FOTUNDER"));
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 1 av 10"));
        QCOMPARE(Shown(FFrame.get()), QStringLiteral("3"));

        FFrame->edtFilter->setText(QStringLiteral("finnes ikke"));
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 0 av 10"));
        QCOMPARE(FFrame->panClinForms->palette().color(QPalette::Window), QColor(0xFF, 0xA5, 0x00));
        QCOMPARE(FFrame->lblHeader->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!FFrame->lblInfo->isHidden());
        QCOMPARE(FFrame->lblInfo->text(),
                 QStringLiteral("Det er ingen skjema som passer med utvalg og eventuelt filter."));
        GrabToPng(FFrame.get(), QStringLiteral("clinforms-nomatch"));

        FFrame->edtFilter->clear();
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 10"));
        QCOMPARE(FFrame->panClinForms->palette().color(QPalette::Window), base);
        QCOMPARE(FFrame->lblHeader->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    // Adding needs an open case.
    void addNeedsAnOpenCase()
    {
        Make({Row(1)});
        QVERIFY(FFrame->actAddObject->isEnabled());
        FCase->FPersonId = 0;
        FFrame->AfterPersonOpen(FCase.get());
        QVERIFY(!FFrame->actAddObject->isEnabled());
    }

    void tabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Alle") << 0 << "1 2 3 4 5";
        QTest::newRow("Yrke: made or signed by the profession") << 1 << "1 2 4";
        QTest::newRow("Egne: made or signed by the user") << 2 << "1 3 4";
        QTest::newRow("Usignerte") << 3 << "1 2 3";
    }
    void tabs()
    {
        QFETCH(int, tab);
        QFETCH(QString, shown);
        QList<TFormRow> rows{Row(1), Row(2), Row(3), Row(4), Row(5)};
        // 1: the user's own, unsigned.
        rows[1].CreatedBy = 8;       // a colleague of the same profession
        rows[2].CreatedByProfId = 9; // the user, registered under another profession
        rows[3].CreatedBy = 8;       // made by another profession, signed by the user
        rows[3].CreatedByProfId = 9;
        rows[3].SignedBy = kUser;
        rows[3].SignedByProfId = kProfession;
        rows[4].CreatedBy = 8; // nobody of ours, signed
        rows[4].CreatedByProfId = 9;
        rows[4].SignedBy = 8;
        rows[4].SignedByProfId = 9;
        Make(rows);
        FFrame->tabFilter->setCurrentIndex(tab);
        QCOMPARE(Shown(FFrame.get()), shown);
        QCOMPARE(FFrame->lblCount->text(), shown.count(' ') == 4
                                               ? QStringLiteral("n = 5")
                                               : QStringLiteral("n = %1 av 5").arg(shown.count(' ') + 1));
    }

    // Opening a patient shows the first form; moving through the rows tells
    // each form once.
    void selectionIsToldOncePerChange()
    {
        Make({});
        FForms->Set({Row(1), Row(2), Row(3)});
        FFrame->AfterPersonOpen(FCase.get());
        QCOMPARE(FTold, (QList<int>{1}));
        QCOMPARE(FForms->Selected, static_cast<ICRFClinForm*>(FForms->Forms[0].get()));
        QVERIFY(FFrame->MoveNext());
        QVERIFY(FFrame->MoveNext());
        QVERIFY(!FFrame->MoveNext());
        QCOMPARE(FTold, (QList<int>{1, 2, 3}));
        FFrame->Reset();
        FFrame->SetSelectedItemIndex(7);
        QCOMPARE(FFrame->SelectedItemIndex(), 0);
        QCOMPARE(FTold, (QList<int>{1, 2, 3, 1}));
        QVERIFY(FLog.Contains(QStringLiteral("TfrmEvents.OnEventClick: EventId = 1001, ClinFormId = 1, "
                                             "FormId = 102, EventNum = 1, FormName = BLODTRYKK")));
        // A recent form is read again from the server when picked.
        QVERIFY(FForms->Refreshed.contains(1));
        // A reload that puts another form on the current row tells it; so
        // does a reload that empties the list.
        FForms->Set({Row(4), Row(1)});
        QCOMPARE(FTold.last(), Selected()->ClinFormId());
        QCOMPARE(FForms->Selected, Selected());
        FForms->Set({});
        QCOMPARE(FTold.last(), 0);
        QCOMPARE(FForms->Selected, nullptr);
    }

    // Deleting lets the input frame go first, then selects the row that
    // took the deleted one's place, clamped to the new last row; a refused
    // delete shows the same form again.
    void deleteSelectsTheRowInItsPlace_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QList<int>>("told");
        QTest::newRow("last row") << 2 << false << "1 2" << QList<int>{0, 2};
        QTest::newRow("first row") << 0 << false << "2 3" << QList<int>{0, 2};
        QTest::newRow("refused") << 1 << true << "1 2 3" << QList<int>{0, 2};
    }
    void deleteSelectsTheRowInItsPlace()
    {
        QFETCH(int, row);
        QFETCH(bool, refuse);
        QFETCH(QString, left);
        QFETCH(QList<int>, told);
        Make({Row(1), Row(2), Row(3)});
        FFrame->SelectClinFormByRowIndex(row);
        FTold.clear();
        FForms->Refuse = refuse;
        FFrame->actDeleteObject->trigger();
        QCOMPARE(Shown(FFrame.get()), left);
        QCOMPARE(FTold, told);
        QCOMPARE(FCalls, refuse ? QStringList() : QStringList{"RefreshFromServer"});
        QCOMPARE(Selected()->ClinFormId(), told.last());
    }

    void deletingTheOnlyFormLeavesNothingSelected()
    {
        Make({Row(1)});
        FFrame->actDeleteObject->trigger();
        QCOMPARE(FTold, (QList<int>{0, 0}));
        QCOMPARE(FFrame->lblCount->text(), QStringLiteral("n = 0"));
        QVERIFY(!FFrame->actDeleteObject->isEnabled());
    }

    // A new form chosen within one slot (1/24 day at 24 events a day) of
    // the newest form, which the same user made less than a slot ago of
    // another definition, takes that form's event time.
    void snapping_data()
    {
        QTest::addColumn<int>("createdBy");
        QTest::addColumn<int>("formId");
        QTest::addColumn<int>("madeMinutesAgo");
        QTest::addColumn<int>("chosenMinutesLater");
        QTest::addColumn<bool>("snapped");
        QTest::newRow("snapped") << kUser << 101 << 20 << 50 << true;
        QTest::newRow("chosen before it") << kUser << 101 << 20 << -50 << true;
        QTest::newRow("another user") << 8 << 101 << 20 << 50 << false;
        QTest::newRow("same definition") << kUser << 102 << 20 << 50 << false;
        QTest::newRow("made over a slot ago") << kUser << 101 << 70 << 50 << false;
        QTest::newRow("chosen over a slot away") << kUser << 101 << 20 << 70 << false;
    }
    void snapping()
    {
        QFETCH(int, createdBy);
        QFETCH(int, formId);
        QFETCH(int, madeMinutesAgo);
        QFETCH(int, chosenMinutesLater);
        QFETCH(bool, snapped);
        const TDateTime event = EncodeDateTime(2024, 5, 17, 10, 0, 0);
        TFormRow newest =
            Row(1, formId, formId == 101 ? QStringLiteral("KONTROLL") : QStringLiteral("BLODTRYKK"));
        newest.CreatedBy = createdBy;
        newest.EventTime = event;
        newest.CreatedAt = TDateTime(kNow.Value - madeMinutesAgo / 1440.0);
        Make({newest});
        FForms->NewRow = Row(9);
        FSelector.MetaFormId = 102;
        FSelector.EventTime = TDateTime(event.Value + chosenMinutesLater / 1440.0);
        FFrame->edtFilter->setText(QStringLiteral("Skjema"));
        FFrame->actAddObject->trigger();
        const TDateTime expected = snapped ? event : FSelector.EventTime;
        QCOMPARE(
            FForms->Calls,
            (QStringList{QStringLiteral("Add 102 %1").arg(FormatDateTime("dd.mm.yyyy hh:nn", expected))}));
        QCOMPARE(FLog.Contains(QStringLiteral("Event was snapped to nearest event")), snapped);
        // Enrolled first; the filter cleared; the new form selected.
        QCOMPARE(FCase->Enrolled, (QStringList{"3/1"}));
        QCOMPARE(FFrame->edtFilter->text(), QString());
        QCOMPARE(FTold, (QList<int>{9}));
    }

    // What may be added, through "Nytt": a cancelled choice, an obsolete
    // definition, a second copy of a form that is not repeatable.
    void addRefusals_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("metaFormId");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("warned");
        QTest::newRow("repeatable") << true << 102 << true << false;
        QTest::newRow("cancelled") << false << 102 << false << false;
        QTest::newRow("obsolete") << true << 103 << false << false;
        QTest::newRow("unknown") << true << 999 << false << false;
        QTest::newRow("second copy") << true << 101 << false << true;
    }
    void addRefusals()
    {
        QFETCH(bool, answer);
        QFETCH(int, metaFormId);
        QFETCH(bool, added);
        QFETCH(bool, warned);
        Make({Row(1, 101, QStringLiteral("kontroll"))});
        FSelector.Answer = answer;
        FSelector.MetaFormId = metaFormId;
        FFrame->actAddObjectExecute();
        QCOMPARE(FForms->Calls.size(), added ? 1 : 0);
        QCOMPARE(
            FLog.Contains(QStringLiteral("Skjemaet finnes på listen og kan ikke legges til på nytt"), "Add"),
            warned);
    }

    // Until the add-form dialog exists, "Nytt" does nothing and says
    // nothing.
    void addWithoutSelectorDoesNothing()
    {
        Make(&FMover, nullptr, {Row(1)});
        FFrame->actAddObject->trigger();
        QVERIFY(FForms->Calls.isEmpty());
        QVERIFY(FCase->Enrolled.isEmpty());
        for (const auto& entry : FLog.Entries)
            QVERIFY2(entry.Kind != QStringLiteral("Add") || entry.Level < TLogLevel::ltWarning,
                     qPrintable(entry.Text));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<int>("selected");
        QTest::newRow("SelectForm shown") << "SelectForm" << QStringList{"ClinFormId=3"} << true << "" << 3;
        QTest::newRow("letter case ignored")
            << "selectFORM" << QStringList{"clinformid=3"} << true << "" << 3;
        QTest::newRow("SelectForm hidden") << "SelectForm" << QStringList{"ClinFormId=2"} << false << "" << 1;
        QTest::newRow("SelectForm unknown")
            << "SelectForm" << QStringList{"ClinFormId=77"} << false << "" << 1;
        QTest::newRow("SelectForm not a number")
            << "SelectForm" << QStringList{"ClinFormId=3x"} << false << "" << 1;
        QTest::newRow("SelectForm without id") << "SelectForm" << QStringList{} << false << "" << 1;
        QTest::newRow("AddForm repeatable")
            << "AddForm" << QStringList{"FormName=blodtrykk"} << false << "Add 102 17.05.2024 12:00" << 9;
        QTest::newRow("AddForm listed once only")
            << "AddForm" << QStringList{"FormName=KONTROLL"} << false << "" << 1;
        QTest::newRow("AddForm obsolete") << "AddForm" << QStringList{"FormName=GAMMEL"} << false << "" << 1;
        QTest::newRow("AddForm unknown")
            << "AddForm" << QStringList{"FormName=Finnes ikke"} << false << "" << 1;
        QTest::newRow("another command") << "AddDx" << QStringList{"ListId=1"} << false << "" << 1;
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, params);
        QFETCH(bool, result);
        QFETCH(QString, calls);
        QFETCH(int, selected);
        QList<TFormRow> rows{Row(1, 101, QStringLiteral("KONTROLL")), Row(2), Row(3)};
        rows[1].SignedBy = 8; // hidden under "Usignerte"
        Make(rows);
        FFrame->tabFilter->setCurrentIndex(3);
        FForms->NewRow = Row(9);
        FTold.clear();
        QCOMPARE(FFrame->ExecuteCmd(command, params), result);
        QCOMPARE(FForms->Calls.join(QLatin1Char(';')), calls);
        QCOMPARE(Selected()->ClinFormId(), selected);
        QCOMPARE(FTold, selected == 1 ? QList<int>{} : QList<int>{selected});
    }

    // Favourites: the pick list's question as the user reads it; the chosen
    // definition is added now, without snapping.
    void favourites()
    {
        TFakePickList pickList;
        TGlobalPickListScope scope(&pickList);
        TFormRow newest = Row(1, 101, QStringLiteral("KONTROLL"));
        newest.EventTime = TDateTime(kNow.Value - 10 / 1440.0);
        Make({newest});
        FForms->NewRow = Row(9);
        pickList.Answers = {102, -1};
        FFrame->actMyFavorites->trigger();
        QCOMPARE(pickList.Questions.size(), 1);
        const auto& q = pickList.Questions.first();
        QCOMPARE(q.Query, QStringLiteral("EXEC dbo.GetMyFavoriteForms :StudyId"));
        QCOMPARE(q.Params, (QVariantList{3}));
        QCOMPARE(q.Header, QStringLiteral("Velg et skjema fra listen"));
        QCOMPARE(q.Text, QStringLiteral("Skjemaene er sortert etter hvor ofte du bruker dem."));
        QCOMPARE(q.EmptyMsg, QStringLiteral("Du har for tiden ingen favorittskjema."));
        QVERIFY(!q.AutoSelectSingle);
        QCOMPARE(q.MissingLevel, TLogLevel::ltWarning);
        QCOMPARE(FForms->Calls, (QStringList{"Add 102 17.05.2024 12:00"}));
        QCOMPARE(FTold, (QList<int>{9}));
        // Nothing chosen: nothing added.
        FFrame->actMyFavorites->trigger();
        QCOMPARE(FForms->Calls.size(), 1);
    }

    // Moving: the picker's question; pending input saved, the form moved,
    // the data read again, the form shown again, the event columns redrawn.
    // Without a picker the action is hidden and refuses.
    void move()
    {
        Make({Row(1), Row(2)});
        FFrame->SelectClinFormByRowIndex(1);
        FTold.clear();
        FFrame->actEditObject->trigger();
        QCOMPARE(FMover.Questions,
                 (QStringList{"Flytt skjema | Tidspunktet skal være da dataene ble først observert."}));
        QCOMPARE(FForms->Calls, (QStringList{"Move 2 18.05.2024"}));
        QCOMPARE(FCalls, (QStringList{"ApplyUpdates", "RefreshFromServer", "RefreshEventColumns"}));
        QCOMPARE(FTold, (QList<int>{2}));
        QVERIFY(FLog.Contains(QStringLiteral("Skjemaet er flyttet til 18.05.2024")));

        FForms->Refuse = true;
        FCalls.clear();
        FTold.clear();
        FFrame->actEditObject->trigger();
        QCOMPARE(FCalls, (QStringList{"ApplyUpdates"}));
        QVERIFY(FTold.isEmpty());
        QCOMPARE(Selected()->ClinFormId(), 2);

        Make(nullptr, &FSelector, {Row(1)});
        QVERIFY(!FFrame->actEditObject->isVisible());
        QVERIFY(!FFrame->div1->isVisible());
        QVERIFY_THROWS_EXCEPTION(Exception, FFrame->actEditObjectExecute());
    }

    // Archiving toggles the selected form; the button is pressed and the
    // menu reads the way back for an archived form; hidden archived forms
    // leave the next form selected.
    void archive()
    {
        Make({Row(1), Row(2)});
        QVERIFY(!FFrame->actArchiveForm->isChecked());
        QCOMPARE(FFrame->mnuArchiveForm->text(), QStringLiteral("Arkiver skjema"));
        FFrame->cbShowArchivedForms->setChecked(true);
        QCOMPARE(FForms->Calls, (QStringList{"IncludeArchived 1"}));
        FFrame->actArchiveForm->trigger();
        QVERIFY(FForms->Forms[0]->Archived());
        QVERIFY(FFrame->actArchiveForm->isChecked());
        QCOMPARE(FFrame->mnuArchiveForm->text(), QStringLiteral("Angre arkivering av skjemaet"));
        FFrame->mnuArchiveForm->trigger();
        QVERIFY(!FForms->Forms[0]->Archived());
        QVERIFY(!FFrame->actArchiveForm->isChecked());

        FFrame->cbShowArchivedForms->setChecked(false);
        FTold.clear();
        FFrame->actArchiveForm->trigger();
        QCOMPARE(Shown(FFrame.get()), QStringLiteral("2"));
        QCOMPARE(FTold, (QList<int>{2}));
    }

    // Undeleting selects the restored form; nothing restored, nothing done.
    void undelete()
    {
        Make({Row(1), Row(2)});
        FForms->UndeleteAnswer = 2;
        FFrame->actUndeleteForm->trigger();
        QCOMPARE(FCalls, (QStringList{"RefreshFromServer"}));
        QCOMPARE(FTold, (QList<int>{2}));
        FForms->UndeleteAnswer = 0;
        FCalls.clear();
        FFrame->actUndeleteForm->trigger();
        QVERIFY(FCalls.isEmpty());
        QCOMPARE(FTold, (QList<int>{2}));
    }
};

QTEST_MAIN(TestClinFormsFrame)
#include "tst_clinforms_frame.moc"
