// The form input frame over stand-ins for the form list, the clinical data,
// the definition loader, the printers, the report engine and the browser,
// with the real input control offscreen: the autosave countdown, the save
// path and its failures, signing, reopening, refreshing, the comment pane,
// the header, the question width, the definition checks, print routing and
// the other actions.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinEvent.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Input.Item.h"
#include "CRF/CRF.Loader.Form.Web.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Output.Interfaces.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeReportEngine.h"
#include "common/FormControlFixtures.h"
#include "common/FormFixtures.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// Every call the stand-ins saw that belongs to the save and sign paths, in
// the order made.
using TCalls = QStringList;

class TAnswerLog : public TRecordingLog
{
public:
    bool Answer = true;
    bool AskYesNo(const QString& AText, TLogLevel ALevel, bool ACancelAllowed = false) override
    {
        TRecordingLog::AskYesNo(AText, ALevel, ACancelAllowed);
        return Answer;
    }
    // The texts logged at that level through Add and AddFmt.
    QStringList Shown(TLogLevel ALevel) const
    {
        QStringList result;
        for (const TEntry& entry : Entries)
            if (entry.Kind == QStringLiteral("Add") && entry.Level == ALevel)
                result << entry.Text;
        return result;
    }
};

class TSwitchSql : public TCannedSql
{
public:
    bool Connected = true;
    bool GetConnected() const override { return Connected; }
};

class TRecordingCase : public TFakeActiveCase
{
public:
    TRecordingCase(ISQL* ASql, ILog* ALog, TCalls* ACalls) : TFakeActiveCase(ASql, ALog), FCalls(ACalls) {}
    void BeginEdit() override { ++Depth; }
    // The patient's observers hear of an edit when the outermost one ends.
    void EndEdit() override
    {
        if (--Depth == 0 && OnEdited)
            OnEdited();
    }
    std::function<void()> OnEdited;
    void TouchStudyCase() override { FCalls->append(QStringLiteral("TouchStudyCase")); }
    int Depth = 0;

private:
    TCalls* FCalls;
};

// A stored form that the forms list would hand over.
class TStoredForm : public QObject, public TFakeClinForm
{
public:
    TStoredForm(int AClinFormId, int AFormId, const QString& AName,
                TCRFFormStatus AStatus = TCRFFormStatus::fsComplete)
    {
        FClinFormId = AClinFormId;
        FFormId = AFormId;
        FName = AName;
        FStatus = AStatus;
        FEventId = AClinFormId > 0 ? 500 : 0;
        FEventNum = AClinFormId > 0 ? 9000 : 0;
        FEventTime = EncodeDate(2025, 3, 3);
    }
};

// Definitions by form id, built into the loader's form as the real loader
// does it; an unknown id leaves an empty form without a name.
class TFakeLoader : public ICRFFormLoader
{
public:
    explicit TFakeLoader(TCRFForm* AForm) : FForm(AForm) {}
    QHash<int, std::function<void(TCRFForm*)>> Definitions;
    bool Fails = false;
    int Loads = 0;

    ICRFForm* GetForm() const override { return FForm; }
    bool Load(int AMetaFormId, TCRFFormLocation) override
    {
        ++Loads;
        FForm->ClearMetadata();
        if (Fails)
            throw Exception(QStringLiteral("Definisjonen mangler"));
        if (const auto build = Definitions.value(AMetaFormId))
            build(FForm);
        FForm->Normalize();
        return true;
    }

private:
    TCRFForm* FForm;
};

class TFakeClinData : public IClinData
{
public:
    explicit TFakeClinData(TCalls* ACalls) : FCalls(ACalls) {}
    // Stored values by variable name, loaded into every form.
    QVariantMap Stored;
    bool SaveOk = true;
    int Saved = 1;
    int Failed = 0;
    std::function<void()> DuringSave;
    QList<QPair<int, TDateTime>> Events; // event number, time
    QList<QPair<int, TDateTime>> Refreshes;

    bool TryGetDatapoint(const QString&, int) override { return false; }
    void LoadCurrent(ICRFItem*) override {}
    int Count() const override { return 0; }
    void GoToFirst() override {}
    bool GoToNext() override { return false; }
    bool Bof() const override { return true; }
    bool Eof() const override { return true; }
    IClinDatapoint* Current() const override { return nullptr; }
    int Load(ICRFForm* AForm) override
    {
        FCalls->append(QStringLiteral("Load"));
        AForm->BeginLoad(TCRFRowType::rtStandard);
        for (auto it = Stored.cbegin(); it != Stored.cend(); ++it) {
            ICRFItem* item = nullptr;
            if (AForm->TryGetItem(it.key(), item)) {
                item->SetOriginalValue(it.value(), QString(), AForm->EventNum(), AForm->EventId(), 1);
                item->SetOriginalStatus(TCRFItemReadStatus::rsDirect, TCRFItemLockStatus::lckUnlocked, 1, 0);
            }
        }
        AForm->EndLoad();
        return Stored.size();
    }
    bool TrySaveForm(ICRFForm*, int& ASavedItems, int& AErrorCount) override
    {
        FCalls->append(QStringLiteral("TrySaveForm"));
        if (DuringSave)
            DuringSave();
        ASavedItems = Saved;
        AErrorCount = Failed;
        return SaveOk;
    }
    void FindEventsWithSimilarData(ICRFForm*, IClinEventList* AEvents) override
    {
        for (const auto& [num, time] : Events)
            AEvents->Add(num, num, time);
    }
    void Populate(ICRFItem*, ICRFForm*) override {}
    void RefreshFromServer() override {}
    void RefreshSingleFormData(int AClinFormId, TDateTime AChangesAfter, int& AChangeCount) override
    {
        FCalls->append(QStringLiteral("RefreshSingleFormData %1").arg(AClinFormId));
        Refreshes << qMakePair(AClinFormId, AChangesAfter);
        AChangeCount = 0;
    }

private:
    TCalls* FCalls;
};

class TFakeFormList : public ICRFClinFormList
{
public:
    explicit TFakeFormList(TCalls* ACalls) : FCalls(ACalls) {}
    QList<TStoredForm*> Forms; // not owned
    bool SignAllowed = true;
    bool UnsignAllowed = true;
    QString Reason = QStringLiteral("Skjemaet er signert av en annen bruker");
    bool CommentFails = false;
    // "id status percent" of every status update.
    QStringList Statuses;

    int GetCount() override { return int(Forms.size()); }
    QObject* GetItem(int AIndex) override { return Forms.value(AIndex); }
    int Count() override { return GetCount(); }
    TClinForm* Get_Item(int) override { return nullptr; }
    int EventsPerDay() override { return 24; }
    bool IncludeArchived() const override { return false; }
    int PersonId() const override { return 1; }
    ICRFClinForm* SelectedClinForm() const override { return nullptr; }
    void SetIncludeArchived(bool) override {}
    bool AnythingSelected() override { return false; }
    int AddClinForm(int, TDateTime) override { return -1; }
    bool CanSignForm(int, QString& AErrorMsg) override
    {
        FCalls->append(QStringLiteral("CanSignForm"));
        if (!SignAllowed)
            AErrorMsg = Reason;
        return SignAllowed;
    }
    bool CanUnSignForm(int, QString& AErrorMsg) override
    {
        if (!UnsignAllowed)
            AErrorMsg = Reason;
        return UnsignAllowed;
    }
    bool DeleteClinForm(int) override { return false; }
    bool FormExists(int) override { return false; }
    bool Get_ClinForm(int, ICRFClinForm*&) override { return false; }
    bool MoveForm(int, TDateTime) override { return false; }
    bool SaveLockedForm(ICRFClinForm*) override { return false; }
    bool TryGetForm(int, ICRFClinForm*&) override { return false; }
    bool TryGetFormAtEvent(int, int, ICRFClinForm*&) override { return false; }
    int UndeleteForm() override { return 0; }
    bool UnsignForm(int AClinFormId) override
    {
        FCalls->append(QStringLiteral("UnsignForm %1").arg(AClinFormId));
        if (TStoredForm* form = Find(AClinFormId))
            form->FStatus = TCRFFormStatus::fsComplete;
        return true;
    }
    bool UpdateArchiveStatus(ICRFClinForm*) override { return false; }
    void RefreshForm(ICRFClinForm* AClinForm) override
    {
        FCalls->append(QStringLiteral("RefreshForm %1").arg(AClinForm->ClinFormId()));
    }
    void UpdateClinForm(ICRFClinForm* AClinForm, const QString& AComment) override
    {
        FCalls->append(QStringLiteral("UpdateClinForm %1 %2").arg(AClinForm->ClinFormId()).arg(AComment));
        if (CommentFails)
            throw Exception(QStringLiteral("Tilkoblingen brutt"));
    }
    void SetSelectedClinForm(ICRFClinForm*) override {}
    void UpdateFormText(int AEventId, int AMetaFormId, const QString&) override
    {
        FCalls->append(QStringLiteral("UpdateFormText %1 %2").arg(AEventId).arg(AMetaFormId));
    }
    void UpdateStatus(int AClinFormId, TCRFFormStatus AFormStatus, int ACompleteness) override
    {
        Statuses << QStringLiteral("%1 %2 %3").arg(AClinFormId).arg(int(AFormStatus)).arg(ACompleteness);
        if (TStoredForm* form = Find(AClinFormId))
            form->UpdateStatus(AFormStatus, ACompleteness, QString());
    }

private:
    TStoredForm* Find(int AClinFormId) const
    {
        for (TStoredForm* form : Forms)
            if (form->ClinFormId() == AClinFormId)
                return form;
        return nullptr;
    }
    TCalls* FCalls;
};

class TFakeCustomPrinter : public IPrintForm
{
public:
    bool Available = true;
    bool Prints = true;
    QStringList Calls;
    bool PrintForm(ICRFForm*) override
    {
        Calls << QStringLiteral("PrintForm");
        return Prints;
    }
    bool PrintPdf(ICRFForm*) override
    {
        Calls << QStringLiteral("PrintPdf");
        return true;
    }
    bool CanPrintForm(ICRFForm*) override { return Available; }
    bool CanPrintPdf(ICRFForm*) override { return Available; }
};

class TFakeGenericPrinter : public IPrintFormGeneric
{
public:
    QStringList Calls;
    void ShowForm(ICRFForm* ACRF, bool AShowInvisible) override
    {
        Calls << QStringLiteral("ShowForm %1 %2").arg(ACRF->Name()).arg(AShowInvisible);
    }
};

class TFakeBrowser : public IBrowser
{
public:
    QStringList Opened;
    int OpenUrl(const QString& AText) override
    {
        Opened << AText;
        return BrowserOpened;
    }
};

class TFakeMetaUpdate : public ICRFMetaFormUpdate
{
public:
    QList<int> Forms;
    bool HadProgress = false;
    bool Fails = false;
    void UpdateFormMetadata(int AFormId, IProgress* AProgress) override
    {
        Forms << AFormId;
        HadProgress = AProgress != nullptr;
        if (Fails)
            throw EMetaUpdateFailure(QStringLiteral("TFormLoaderWeb: Ingen kontakt med serveren"));
    }
};

const QString kSaveWarning = QStringLiteral("Lagret %1 variable, men %2 kunne ikke lagres.");

// The form "VEKT" (id 12): a weight that makes the form complete, and an
// optional note. The form "TOMT" (id 13) has no items.
void BuildWeightForm(TCRFForm* AForm)
{
    LoadFormHeader(AForm, 12, QStringLiteral("VEKT"), {{"FormTitle", "Vektkontroll"}});
    AForm->AddPage(1)->SetPageTitle(QStringLiteral("Målinger"));
    AddFormItem(AForm, 1, 1001, TCRFItemType::lsQN,
                {{"VarName", "KG"}, {"ItemText", "Vekt"}, {"MinExpression", "20"}, {"MaxExpression", "300"}});
    AddFormItem(AForm, 1, 1002, TCRFItemType::lsNAR, {{"VarName", "NOTAT"}, {"Optional", true}});
}

void BuildEmptyForm(TCRFForm* AForm)
{
    LoadFormHeader(AForm, 13, QStringLiteral("TOMT"));
}
} // namespace

class TestFormInputFrame : public QObject
{
    Q_OBJECT

    TCalls FCalls;
    TAnswerLog FLog;
    TSwitchSql FSql;
    TOwned<TRecordingCase> FCase;
    TOwned<TCRFForm> FForm;
    std::unique_ptr<TFakeLoader> FLoader;
    std::unique_ptr<TFakeClinData> FData;
    std::unique_ptr<TFakeFormList> FForms;
    TFakeCustomPrinter FCustom;
    TFakeGenericPrinter FGeneric;
    TFakeReportEngine FReports;
    TFakeBrowser FBrowser;
    std::vector<std::unique_ptr<TStoredForm>> FStored;
    std::unique_ptr<TfrmCrfInput> FFrame;

    void MakeFrame(IReportEngine* AReports)
    {
        FFrame.reset();
        FFrame = std::make_unique<TfrmCrfInput>(nullptr, nullptr, FCase.get(), FForm.get(), FData.get(),
                                                AReports, nullptr, FForms.get(), FLoader.get(), &FSql, &FLog);
        FFrame->resize(900, 700);
    }

    TStoredForm* Stored(int AClinFormId, int AFormId, const QString& AName,
                        TCRFFormStatus AStatus = TCRFFormStatus::fsComplete)
    {
        FStored.push_back(std::make_unique<TStoredForm>(AClinFormId, AFormId, AName, AStatus));
        FForms->Forms << FStored.back().get();
        return FStored.back().get();
    }

    // The weight form 345 selected, its weight stored as 70.
    TStoredForm* SelectWeight(TCRFFormStatus AStatus = TCRFFormStatus::fsComplete)
    {
        FData->Stored.insert(QStringLiteral("KG"), 70.0);
        TStoredForm* stored = Stored(345, 12, QStringLiteral("VEKT"), AStatus);
        FFrame->SelectForm(stored);
        FCalls.clear();
        FLog.Clear();
        return stored;
    }

    ICRFItem* Weight() const
    {
        ICRFItem* item = nullptr;
        FForm->TryGetItem(QStringLiteral("KG"), item);
        return item;
    }

    void Edit(double AValue) { Weight()->SetAsDouble(AValue); }

    int CountOf(const QString& ACall) const { return int(FCalls.filter(ACall).size()); }

private Q_SLOTS:
    void init()
    {
        FCalls.clear();
        FLog.Clear();
        FLog.Answer = true;
        FSql.Connected = true;
        FCase = MakeOwned<TRecordingCase>(&FSql, &FLog, &FCalls);
        FForm = MakeOwned<TCRFForm>(&FLog);
        FLoader = std::make_unique<TFakeLoader>(FForm.get());
        FLoader->Definitions.insert(12, BuildWeightForm);
        FLoader->Definitions.insert(13, BuildEmptyForm);
        FData = std::make_unique<TFakeClinData>(&FCalls);
        FForms = std::make_unique<TFakeFormList>(&FCalls);
        FCustom = TFakeCustomPrinter();
        FGeneric = TFakeGenericPrinter();
        FReports.Shown.clear();
        FBrowser = TFakeBrowser();
        MakeFrame(&FReports);
        FFrame->SetBrowser(&FBrowser);
        FFrame->SetPrinters(&FCustom, &FGeneric);
    }

    void cleanup()
    {
        FFrame.reset();
        FStored.clear();
        FForms.reset();
        FData.reset();
        FLoader.reset();
        FForm.reset();
        FCase.reset();
    }

    // The tool bar, the seventeen actions with their captions, hints and
    // short cuts (each reaching the frame's children only), the drop-downs.
    void toolBarAndActions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortcuts");
        QTest::newRow("print") << "actPrint"
                               << "Skriv ut"
                               << ""
                               << "Ctrl+P";
        QTest::newRow("custom") << "actPrintCustom"
                                << "Skriv ut spesialtilpasset"
                                << ""
                                << "";
        QTest::newRow("pdf") << "actPrintPDF"
                             << "Skriv ut tomt PDF-skjema"
                             << ""
                             << "Ctrl+Alt+P";
        QTest::newRow("standard") << "actPrintStandard"
                                  << "Skriv ut standard"
                                  << ""
                                  << "";
        QTest::newRow("sign") << "actLockForm"
                              << "Signer"
                              << "Signer når du er helt ferdig med skjemaet"
                              << "F10";
        QTest::newRow("show all") << "actShowAll"
                                  << "Vis skjulte linjer"
                                  << "Vis alle spørsmål, også de som er skjult av skjemalogikken"
                                  << "Ctrl+Alt+A";
        QTest::newRow("chronological") << "actChronlogical"
                                       << "Kronologisk"
                                       << "Vis som kronologisk journal"
                                       << "";
        // Ctrl+F4 is the main window's.
        QTest::newRow("done") << "actDone"
                              << "Ferdig"
                              << ""
                              << "";
        QTest::newRow("describe") << "actDescribe"
                                  << "Vis beskrivelse av skjema"
                                  << ""
                                  << "Ctrl+Alt+F";
        QTest::newRow("history") << "actShowFormHistory"
                                 << "Historikk"
                                 << ""
                                 << "";
        QTest::newRow("describe item") << "actDescribeItem"
                                       << "Vis beskrivelse av spørsmål"
                                       << ""
                                       << "Shift+F1|Ctrl+Alt+I";
        QTest::newRow("reopen") << "actUnlockForm"
                                << "Gjenåpne"
                                << ""
                                << "";
        QTest::newRow("save") << "actSaveForm"
                              << "Lagre"
                              << "Alle skjema lagres også automatisk"
                              << "";
        QTest::newRow("send") << "actSendToPartner"
                              << "Send til partner"
                              << ""
                              << "";
        QTest::newRow("definition") << "actUpdateMetaForm"
                                    << "Oppdater skjema"
                                    << ""
                                    << "";
        QTest::newRow("grid") << "actShowGrid"
                              << "Ruteark"
                              << ""
                              << "";
        QTest::newRow("refresh") << "actRefreshForm"
                                 << "Oppdater"
                                 << "Oppdater med andres endringer"
                                 << "";
    }
    void toolBarAndActions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, shortcuts);
        auto* action = FFrame->findChild<QAction*>(name);
        QVERIFY(action);
        QVERIFY(FFrame->actions().contains(action));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->toolTip(), hint.isEmpty() ? caption : hint);
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString();
        QCOMPARE(keys.join(QLatin1Char('|')), shortcuts);
        QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }

    void toolButtons()
    {
        const QStringList order = {"btnGrid",    "btnPrintForm", "btnSummary",         "btnRefresh",
                                   "btnSaveNow", "btnLockForm",  "btnShowFormHistory", "btnSendToPartner"};
        QStringList found;
        for (QAction* action : FFrame->tbrForm->actions())
            if (auto* button = qobject_cast<QToolButton*>(FFrame->tbrForm->widgetForAction(action))) {
                found << button->objectName();
                QCOMPARE(button->minimumSize(), QSize(59, 52));
                QCOMPARE(button->maximumHeight(), 52);
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            }
        QCOMPARE(found, order);
        QCOMPARE(FFrame->btnSendToPartner->text(), QStringLiteral("Send"));
        QCOMPARE(FFrame->btnSummary->text(), QStringLiteral("Notat"));
        QCOMPARE(FFrame->btnPrintForm->menu(), FFrame->popMenuPrintForm);
        QCOMPARE(FFrame->popMenuPrintForm->defaultAction(), FFrame->actPrint);
        QCOMPARE(FFrame->btnSummary->menu(), FFrame->popMenuNoteExport);
        QVERIFY(FFrame->popMenuNoteExport->isEmpty());
        QStringList menu;
        for (QAction* action : FFrame->popMenuForm->actions())
            menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(menu,
                 (QStringList{"Signer", "Skriv ut", "Kort notat (dette skjema, nye data)", "-",
                              "Vis skjulte linjer", "Vis kommentarer", "-", "Skriv ut tomt PDF-skjema",
                              "Vis beskrivelse av spørsmål", "Vis beskrivelse av skjema", "-", "Ferdig"}));
        // History needs a report engine; sending needs an open patient.
        QVERIFY(FFrame->actShowFormHistory->isEnabled());
        QVERIFY(!FFrame->actSendToPartner->isEnabled());
        MakeFrame(nullptr);
        QVERIFY(!FFrame->actShowFormHistory->isEnabled());
        QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Uendret siden lagring"));
        QCOMPARE(FFrame->pbSave->maximum(), 30);
        QVERIFY(FFrame->ShowToolbar());
        QCOMPARE(FFrame->FriendlyName(), QStringLiteral("Skjemaredigering"));
    }

    // Thirty edits a second apart never save; the save comes on the 31st
    // tick after the last one, the label counting down from 30.
    void autosaveCountdown()
    {
        SelectWeight();
        QVERIFY(!FFrame->AutosaveTimer()->isActive());
        QVERIFY(!FFrame->actSaveForm->isEnabled());
        for (int i = 0; i < 30; ++i) {
            Edit(71 + i);
            QVERIFY(FFrame->AutosaveTimer()->isActive());
            FFrame->TimedAutosave();
            QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Lagres om 30 sekunder"));
        }
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 0);
        QVERIFY(FFrame->actSaveForm->isEnabled());
        for (int tick = 2; tick <= 30; ++tick) {
            FFrame->TimedAutosave();
            QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Lagres om %1 sekunder").arg(31 - tick));
            QCOMPARE(FFrame->pbSave->value(), tick);
        }
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 0);
        FFrame->TimedAutosave();
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 1);
        QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Uendret siden lagring"));
        QVERIFY(!FFrame->AutosaveTimer()->isActive());
        QVERIFY(!FFrame->ItemsEdited());
        QVERIFY(!FFrame->actSaveForm->isEnabled());
        // A tick with nothing edited stops the countdown.
        FFrame->AutosaveTimer()->start();
        FFrame->TimedAutosave();
        QVERIFY(!FFrame->AutosaveTimer()->isActive());
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 1);
    }

    // Comment, items, narrated text, touch; a save asked for from inside the
    // save returns at once.
    void saveOrderAndNestedSave()
    {
        SelectWeight();
        FFrame->Memo()->setPlainText(QStringLiteral("Veid uten sko"));
        QVERIFY(FFrame->Edited());
        QCOMPARE(FFrame->lblCommentInfo->text(), QStringLiteral("Endret, ikke lagret"));
        Edit(72);
        int nested = 0;
        FData->DuringSave = [&] {
            ++nested;
            FFrame->ApplyUpdates();
        };
        FFrame->actSaveForm->trigger();
        QCOMPARE(nested, 1);
        QCOMPARE(FCalls, (QStringList{"UpdateClinForm 345 Veid uten sko", "TrySaveForm",
                                      "UpdateFormText 500 12", "TouchStudyCase"}));
        QCOMPARE(FCase->Depth, 0);
        QVERIFY(!FFrame->Edited());
        QCOMPARE(FFrame->lblCommentInfo->text(), QStringLiteral("Uendret siden lagring"));
        QVERIFY(FLog.Contains(QStringLiteral("ApplyItemUpdates: Save needed( EventId=500, FormId=12 )")));
        // Nothing edited: nothing is written.
        FCalls.clear();
        FFrame->ApplyUpdates();
        QVERIFY(FCalls.isEmpty());
    }

    // A refused or partial save keeps the form edited, warns once and waits
    // for the next edit; the touch still runs.
    void failedSaveStaysUnsaved_data()
    {
        QTest::addColumn<bool>("saveOk");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("failed");
        QTest::newRow("partial") << false << 1 << 2;
        QTest::newRow("refused") << false << 0 << 1;
    }
    void failedSaveStaysUnsaved()
    {
        QFETCH(bool, saveOk);
        QFETCH(int, saved);
        QFETCH(int, failed);
        SelectWeight();
        FData->SaveOk = saveOk;
        FData->Saved = saved;
        FData->Failed = failed;
        Edit(73);
        for (int tick = 0; tick < 31; ++tick)
            FFrame->TimedAutosave();
        QCOMPARE(FCalls, (QStringList{"TrySaveForm", "TouchStudyCase"}));
        const QStringList warnings = FLog.Shown(TLogLevel::ltWarning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(kSaveWarning.arg(saved).arg(failed)),
                 qPrintable(warnings.first()));
        QVERIFY(FFrame->ItemsEdited());
        QVERIFY(FFrame->actSaveForm->isEnabled());
        QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Endret, ikke lagret"));
        QVERIFY(!FFrame->AutosaveTimer()->isActive());
        // The next edit starts the countdown again.
        Edit(74);
        QVERIFY(FFrame->AutosaveTimer()->isActive());
    }

    void failedCommentSaveKeepsTheMemoModified()
    {
        SelectWeight();
        FForms->CommentFails = true;
        FFrame->Memo()->setPlainText(QStringLiteral("Ny kommentar"));
        FFrame->actSaveForm->trigger();
        const QStringList errors = FLog.Shown(TLogLevel::ltError);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(QStringLiteral("Endringer i fritekst kunne ikke lagres.")));
        QVERIFY(errors.first().contains(QStringLiteral("Tilkoblingen brutt")));
        QVERIFY(FFrame->Edited());
        QCOMPARE(FFrame->lblCommentInfo->text(), QStringLiteral("Endret, ikke lagret"));
        QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Endret, ikke lagret"));
    }

    // An edit that was undone by hand leaves nothing to store: no warning.
    void nothingLeftToSaveIsNoFailure()
    {
        SelectWeight();
        FData->SaveOk = false;
        FData->Saved = 0;
        FData->Failed = 0;
        Edit(75);
        Edit(70);
        FFrame->actSaveForm->trigger();
        QVERIFY(FLog.Shown(TLogLevel::ltWarning).isEmpty());
        QVERIFY(!FFrame->Edited());
        QCOMPARE(CountOf(QStringLiteral("UpdateFormText")), 0);
    }

    // Without a connection, clinical data or a form, nothing is saved and
    // the edits wait.
    void noSaveWithoutConnectionOrForm_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("connection") << "connection";
        QTest::newRow("clinical data") << "data";
        QTest::newRow("form id") << "form";
    }
    void noSaveWithoutConnectionOrForm()
    {
        QFETCH(QString, missing);
        if (missing == QStringLiteral("data")) {
            FFrame.reset();
            FFrame =
                std::make_unique<TfrmCrfInput>(nullptr, nullptr, FCase.get(), FForm.get(), nullptr, nullptr,
                                               nullptr, FForms.get(), FLoader.get(), &FSql, &FLog);
            FLoader->Load(12, TCRFFormLocation::flAny);
            FFrame->InputControl()->SetForm(FForm.get());
        } else if (missing == QStringLiteral("form")) {
            // A definition without an id.
            FLoader->Definitions.insert(0, [](TCRFForm* AForm) {
                LoadFormHeader(AForm, 0, QStringLiteral("UTEN"));
                AddFormItem(AForm, 1, 1001, TCRFItemType::lsQN, {{"VarName", "KG"}});
            });
            FFrame->SelectForm(Stored(351, 0, QStringLiteral("UTEN")));
            QCOMPARE(FForm->FormId(), 0);
        } else {
            SelectWeight();
            FSql.Connected = false;
        }
        FCalls.clear();
        Edit(76);
        FFrame->actSaveForm->trigger();
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 0);
        QVERIFY(FFrame->ItemsEdited());
    }

    // Signing: refused by the server, refused after a failed save, and done.
    void signing_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("saveOk");
        QTest::addColumn<bool>("isSigned");
        QTest::newRow("refused") << false << true << false;
        QTest::newRow("save failed") << true << false << false;
        QTest::newRow("signed") << true << true << true;
    }
    void signing()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, saveOk);
        QFETCH(bool, isSigned);
        TStoredForm* stored = SelectWeight();
        FForms->SignAllowed = allowed;
        FData->SaveOk = saveOk;
        FData->Failed = saveOk ? 0 : 1;
        FForms->Statuses.clear();
        QVERIFY(FFrame->actLockForm->isEnabled());
        QCOMPARE(FFrame->btnLockForm->defaultAction(), FFrame->actLockForm);
        FFrame->actLockForm->trigger();
        const QString lockedStatus = QStringLiteral("345 %1 50").arg(int(TCRFFormStatus::fsLocked));
        QCOMPARE(FForms->Statuses.contains(lockedStatus), isSigned);
        QCOMPARE(CountOf(QStringLiteral("UpdateClinForm")), isSigned ? 1 : 0);
        QCOMPARE(stored->IsSigned(), isSigned);
        QCOMPARE(FForm->IsSigned(), isSigned);
        if (!allowed) {
            QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 0);
            const QStringList warnings = FLog.Shown(TLogLevel::ltWarning);
            QCOMPARE(warnings.size(), 1);
            QVERIFY(warnings.first().contains(FForms->Reason));
        }
        if (isSigned) {
            // Saved before the status went to the server.
            QVERIFY(FCalls.indexOf(QStringLiteral("TrySaveForm")) <
                    FCalls.indexOf(QRegularExpression("UpdateClinForm.*")));
            QCOMPARE(FFrame->btnLockForm->defaultAction(), FFrame->actUnlockForm);
            QVERIFY(FFrame->actUnlockForm->isEnabled());
            QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Signert skjema"));
        } else {
            // The weight stays on screen.
            QCOMPARE(Weight()->AsDouble(), 70.0);
            QCOMPARE(FFrame->btnLockForm->defaultAction(), FFrame->actLockForm);
        }
    }

    // Signing and reopening are one edit of the patient each, told when the
    // status is stored: the overview built then shows the new status, also
    // when the save inside the sign stored values first.
    void signingTellsThePatientOnce_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("as shown") << false;
        QTest::newRow("a value typed") << true;
    }
    void signingTellsThePatientOnce()
    {
        QFETCH(bool, edited);
        TStoredForm* stored = SelectWeight();
        if (edited)
            Edit(76);
        QList<bool> seen;
        FCase->OnEdited = [&] { seen << stored->IsSigned(); };
        FFrame->actLockForm->trigger();
        QCOMPARE(seen, QList<bool>{true});
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 1);
        seen.clear();
        FFrame->actUnlockForm->trigger();
        QCOMPARE(seen, QList<bool>{false});
        QCOMPARE(FCase->Depth, 0);
    }

    void reopenAndRefresh()
    {
        TStoredForm* stored = SelectWeight(TCRFFormStatus::fsLocked);
        QCOMPARE(FFrame->btnLockForm->defaultAction(), FFrame->actUnlockForm);
        // Refused: the reason, nothing else.
        FForms->UnsignAllowed = false;
        FFrame->actUnlockForm->trigger();
        QCOMPARE(FLog.Shown(TLogLevel::ltWarning), QStringList{FForms->Reason});
        QVERIFY(FCalls.isEmpty());
        QVERIFY(stored->IsSigned());
        FForms->UnsignAllowed = true;
        FFrame->actUnlockForm->trigger();
        QCOMPARE(FCalls, (QStringList{"UnsignForm 345", "RefreshSingleFormData 345", "Load"}));
        QCOMPARE(FData->Refreshes.value(0).second, EncodeDate(1900, 1, 1));
        QVERIFY(!FForm->IsSigned());
        QCOMPARE(FFrame->btnLockForm->defaultAction(), FFrame->actLockForm);
        FCalls.clear();
        FFrame->actRefreshForm->trigger();
        QCOMPARE(FCalls, (QStringList{"RefreshForm 345", "RefreshSingleFormData 345", "Load"}));
        // A new, unsaved form has nothing to refresh.
        FCalls.clear();
        FFrame->SelectForm(Stored(0, 12, QStringLiteral("VEKT")));
        FCalls.clear();
        FFrame->actRefreshForm->trigger();
        QVERIFY(FCalls.isEmpty());
    }

    // The comment pane: none for a new form, read-only for a signed one.
    void commentPane()
    {
        // A form without items: nothing to print, no note, no control.
        FFrame->SelectForm(Stored(346, 13, QStringLiteral("TOMT")));
        QVERIFY(!FFrame->actPrint->isEnabled());
        QVERIFY(!FFrame->btnSummary->isEnabled());
        QVERIFY(FFrame->InputControl()->isHidden());
        // A new form (ClinFormId 0).
        FFrame->SelectForm(Stored(0, 12, QStringLiteral("VEKT")));
        QVERIFY(!FFrame->InputControl()->isHidden());
        QVERIFY(FFrame->actPrint->isEnabled());
        QVERIFY(FFrame->panComment->isHidden());
        QVERIFY(!FFrame->cbShowComment->isEnabled());
        // A signed form with a comment.
        TStoredForm* signed_ = Stored(347, 12, QStringLiteral("VEKT"), TCRFFormStatus::fsLocked);
        signed_->FComment = QStringLiteral("Kontrollert");
        FFrame->SelectForm(signed_);
        QVERIFY(!FFrame->panComment->isHidden());
        QCOMPARE(FFrame->Memo()->toPlainText(), QStringLiteral("Kontrollert"));
        QVERIFY(FFrame->Memo()->isReadOnly());
        QVERIFY(!FFrame->cbShowComment->isEnabled());
        QVERIFY(FFrame->cbShowComment->isChecked());
        QCOMPARE(FFrame->lblAutosave->text(), QStringLiteral("Signert skjema"));
        QCOMPARE(FFrame->cbShowComment->text(), QStringLiteral("Kommentarer er anbefalt på dette skjemaet."));
        // An open form without a comment: the box opens the pane.
        FFrame->SelectForm(Stored(348, 12, QStringLiteral("VEKT")));
        QVERIFY(FFrame->panComment->isHidden());
        QVERIFY(FFrame->cbShowComment->isEnabled());
        FFrame->cbShowComment->setChecked(true);
        QVERIFY(!FFrame->panComment->isHidden());
        QVERIFY(!FFrame->Memo()->isReadOnly());
    }

    // "FormId: Name (ClinFormId)" on the status colour blended a quarter of
    // the way toward the frame's own colour.
    void headerColouredByStatus()
    {
        SelectWeight();
        QCOMPARE(FFrame->lblFormId->text(), QStringLiteral("12: VEKT (345)"));
        QCOMPARE(FFrame->lblFormHeader->text(), QStringLiteral("Vektkontroll"));
        // The weight is valid, the optional note empty.
        QCOMPARE(FFrame->lblPercent->text(), QStringLiteral("50"));
        QCOMPARE(FForm->FormStatus(), TCRFFormStatus::fsComplete);
        const TColor neutral = QColorToColor(FFrame->palette().color(QPalette::Window));
        const TColor brush = TColorCalculator::BlendColors(RGB(0x43, 0xC4, 0x92), neutral, 25);
        QCOMPARE(FFrame->panFormHeader->palette().color(QPalette::Window), ColorToQColor(brush));
        QCOMPARE(FFrame->lblFormId->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(FFrame->panPercent->palette().color(QPalette::Window),
                 ColorToQColor(TColorCalculator::BlendColors(brush, clWhite, 50)));
        // The list hears of every status change of the shown form.
        FForms->Statuses.clear();
        Weight()->SetAsString(QString());
        QCOMPARE(FForm->FormStatus(), TCRFFormStatus::fsEmpty);
        QVERIFY(FForms->Statuses.contains(QStringLiteral("345 %1 0").arg(int(TCRFFormStatus::fsEmpty))));
        QCOMPARE(FFrame->panFormHeader->palette().color(QPalette::Window),
                 ColorToQColor(TColorCalculator::BlendColors(RGB(0xEE, 0xBD, 0x51), neutral, 25)));
        QCOMPARE(FFrame->lblPercent->text(), QStringLiteral("0"));
    }

    void questionWidth_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("question");
        QTest::newRow("narrow") << 300 << 160;
        QTest::newRow("between") << 500 << 200;
        QTest::newRow("wide") << 1000 << 320;
    }
    void questionWidth()
    {
        QFETCH(int, panel);
        QFETCH(int, question);
        QCOMPARE(QuestionWidthFor(panel), question);
        FFrame->show();
        FFrame->panFormView->resize(panel, 300);
        QCOMPARE(FFrame->InputControl()->ColumnWidth(2), question);
    }

    // A definition that does not load, or that names another form, leaves
    // the control empty and binds nothing; every selection loads again.
    void definitionChecks()
    {
        FFrame->SelectForm(Stored(345, 12, QStringLiteral("VEKT")));
        FFrame->SelectForm(FStored.back().get());
        QCOMPARE(FLoader->Loads, 2);
        QVERIFY(FForm->GetClinForm() != nullptr);
        FFrame->SelectForm(Stored(349, 12, QStringLiteral("HOYDE")));
        QCOMPARE(FLog.Shown(TLogLevel::ltError),
                 QStringList{"Skjemanavnet i beskrivelse passer ikke.\\nFunnet: VEKT\\nForventet: HOYDE"});
        QVERIFY(FForm->GetClinForm() == nullptr);
        QCOMPARE(FForm->Count(), 0);
        QVERIFY(FFrame->InputControl()->DataSource() == nullptr);
        FLog.Clear();
        FLoader->Fails = true;
        FFrame->SelectForm(Stored(350, 12, QStringLiteral("VEKT")));
        QCOMPARE(FLog.Shown(TLogLevel::ltError),
                 QStringList{"Kunne ikke laste inn skjemadefinisjon.\\nPrøv å starte programmet på nytt."});
        QVERIFY(FForm->GetClinForm() == nullptr);
        QVERIFY(FFrame->InputControl()->DataSource() == nullptr);
        // Nothing selected empties the frame.
        FLoader->Fails = false;
        FFrame->SelectForm(FStored.front().get());
        QVERIFY(FFrame->InputControl()->DataSource() != nullptr);
        FFrame->SelectForm(nullptr);
        QVERIFY(FFrame->InputControl()->DataSource() == nullptr);
        QCOMPARE(FForm->Count(), 0);
    }

    // Where "Skriv ut" and its menu items go.
    void printRouting_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("custom");  // a custom printer is set
        QTest::addColumn<bool>("prints");  // it prints this form
        QTest::addColumn<bool>("generic"); // a generic printer is set
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("customCalls");
        QTest::addColumn<QString>("genericCalls");
        QTest::addColumn<QString>("message");
        QTest::newRow("custom prints") << "actPrint" << true << true << true << false << "PrintForm"
                                       << ""
                                       << "";
        QTest::newRow("custom declines") << "actPrint" << true << false << true << false << "PrintForm"
                                         << "ShowForm VEKT 0"
                                         << "";
        QTest::newRow("no custom") << "actPrint" << false << false << true << false << ""
                                   << "ShowForm VEKT 0"
                                   << "";
        QTest::newRow("grid view") << "actPrint" << true << true << true << true << ""
                                   << "ShowForm VEKT 0"
                                   << "";
        QTest::newRow("no printer") << "actPrint" << false << false << false << false << ""
                                    << ""
                                    << "Utskrift er ikke støttet i denne versjonen!";
        QTest::newRow("special") << "actPrintCustom" << true << true << true << false << "PrintForm"
                                 << ""
                                 << "";
        QTest::newRow("special missing") << "actPrintCustom" << false << false << true << false << ""
                                         << ""
                                         << "Spesialtilpasset utskrift er ikke tilgjengelig";
        QTest::newRow("standard") << "actPrintStandard" << true << true << true << false << ""
                                  << "ShowForm VEKT 0"
                                  << "";
        QTest::newRow("empty pdf") << "actPrintPDF" << true << true << true << false << "PrintPdf"
                                   << ""
                                   << "";
    }
    void printRouting()
    {
        QFETCH(QString, action);
        QFETCH(bool, custom);
        QFETCH(bool, prints);
        QFETCH(bool, generic);
        QFETCH(bool, grid);
        QFETCH(QString, customCalls);
        QFETCH(QString, genericCalls);
        QFETCH(QString, message);
        FFrame->SetPrinters(custom ? &FCustom : nullptr, generic ? &FGeneric : nullptr);
        FCustom.Prints = prints;
        FData->Events = {{8000, EncodeDate(2024, 3, 3)}, {9000, EncodeDate(2025, 3, 3)}};
        SelectWeight();
        if (grid) {
            QVERIFY(FFrame->actShowGrid->isEnabled());
            FFrame->actShowGrid->trigger();
            QVERIFY(FFrame->GridView());
        }
        FFrame->findChild<QAction*>(action)->trigger();
        QCOMPARE(FCustom.Calls.join(QLatin1Char(',')), customCalls);
        QCOMPARE(FGeneric.Calls.join(QLatin1Char(',')), genericCalls);
        QCOMPARE(FLog.Shown(TLogLevel::ltMessage).join(QLatin1Char(',')), message);
    }

    void historyDescriptionsAndDefinition()
    {
        SelectWeight();
        FFrame->actShowFormHistory->trigger();
        QCOMPARE(FReports.Shown, QStringList{"FormHistory"});
        FFrame->SetMetadataBaseUrl(QStringLiteral("https://meta.example/crf"));
        FFrame->actDescribe->trigger();
        QCOMPARE(FBrowser.Opened, QStringList{"https://meta.example/crf/CRFShowForm.asp?FormId=12"});
        FFrame->actDescribeItem->trigger();
        QCOMPARE(FLog.Shown(TLogLevel::ltWarning), QStringList{"Nothing selected"});
        FFrame->InputControl()->SetSelectedItem(Weight());
        FFrame->actDescribeItem->trigger();
        QCOMPARE(FBrowser.Opened.value(1),
                 QStringLiteral("https://meta.example/crf/CRFShowItem.asp?ItemId=1001"));
        // The definition refresh runs under a progress window; a failure is shown.
        auto update = std::make_shared<TFakeMetaUpdate>();
        FFrame->SetMetaFormUpdate(update);
        FFrame->actUpdateMetaForm->trigger();
        QCOMPARE(update->Forms, QList<int>{12});
        QVERIFY(update->HadProgress);
        update->Fails = true;
        FFrame->actUpdateMetaForm->trigger();
        QVERIFY(FLog.Shown(TLogLevel::ltError).join(QString()).contains(QStringLiteral("Ingen kontakt")));
        // Without a report engine: the warning.
        MakeFrame(nullptr);
        FLog.Clear();
        FFrame->actShowFormHistoryExecute();
        QCOMPARE(FLog.Shown(TLogLevel::ltWarning),
                 QStringList{"Fant ikke noen rapportgenerator i applikasjonen!"});
    }

    // The frame's macros come first, then the form's items.
    void variantDictionary()
    {
        SelectWeight();
        FFrame->Memo()->setPlainText(QStringLiteral("Kort merknad"));
        const QList<QPair<QString, QVariant>> cases = {{"Comment", "Kort merknad"},
                                                       {"Edited", true},
                                                       {"showtoolbar", true},
                                                       {"AutoRefreshExport", false},
                                                       {"KG", "70"}};
        for (const auto& [name, expected] : cases) {
            QVariant value;
            QVERIFY2(FFrame->TryGetValue(name, value), qPrintable(name));
            QCOMPARE(value.toString(), expected.toString());
        }
    }

    // "Send" needs the national id, and asks before sending an unsigned
    // form; nothing is sent without both.
    void sendRefusals()
    {
        QTemporaryDir root;
        auto disk = MakeOwned<TCRFStudyContextFileSystem>(root.path(), &FLog);
        FFrame.reset();
        FFrame = std::make_unique<TfrmCrfInput>(nullptr, disk.get(), FCase.get(), FForm.get(), FData.get(),
                                                nullptr, nullptr, FForms.get(), FLoader.get(), &FSql, &FLog);
        SelectWeight();
        FFrame->AfterPersonOpen(FCase.get());
        QVERIFY(!FFrame->actSendToPartner->isEnabled());
        FFrame->actSendToPartnerExecute();
        const QStringList warnings = FLog.Shown(TLogLevel::ltWarning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith(QStringLiteral("Fullstendig personnummer er nødvendig")));
        QVERIFY(!FLog.Contains(QString(), QStringLiteral("AskYesNo")));
        FLog.Clear();
        FCase->SetNationalId(QStringLiteral("02116720119"));
        FFrame->AfterPersonOpen(FCase.get());
        QVERIFY(FFrame->actSendToPartner->isEnabled());
        FLog.Answer = false;
        FFrame->actSendToPartner->trigger();
        QCOMPARE(FLog.CountOf(QStringLiteral("Skjemaet er usignert"), QStringLiteral("AskYesNo")), 1);
        QVERIFY(FLog.Shown(TLogLevel::ltMessage).isEmpty());
        QVERIFY(FLog.Shown(TLogLevel::ltWarning).isEmpty());
        FFrame.reset();
    }

    // With AutoRefreshExport a save runs the note export: the only item of
    // the note menu, or the menu's default item; none of several without one.
    void noteExportAfterSave_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("preferred"); // -1: none marked
        QTest::addColumn<QString>("triggered");
        QTest::newRow("one item") << 1 << -1 << "Notat 0";
        QTest::newRow("the default of three") << 3 << 1 << "Notat 1";
        QTest::newRow("three, none marked") << 3 << -1 << "";
    }
    void noteExportAfterSave()
    {
        QFETCH(int, items);
        QFETCH(int, preferred);
        QFETCH(QString, triggered);
        SelectWeight();
        QStringList runs;
        for (int i = 0; i < items; ++i) {
            QAction* action = FFrame->popMenuNoteExport->addAction(QStringLiteral("Notat %1").arg(i));
            connect(action, &QAction::triggered, this, [&runs, action] { runs << action->text(); });
            if (i == preferred)
                FFrame->popMenuNoteExport->setDefaultAction(action);
        }
        FFrame->setProperty("AutoRefreshExport", true);
        QVERIFY(FFrame->AutoRefreshExport());
        Edit(78);
        FFrame->actSaveForm->trigger();
        QCOMPARE(runs.join(QLatin1Char(',')), triggered);
        // A failed save exports nothing.
        runs.clear();
        FData->SaveOk = false;
        FData->Failed = 1;
        Edit(79);
        FFrame->actSaveForm->trigger();
        QVERIFY(runs.isEmpty());
    }

    // The comment pane keeps 20 % of the height; a drag keeps the form
    // pane between 50 and 90 %.
    void splitterShare()
    {
        TStoredForm* stored = Stored(352, 12, QStringLiteral("VEKT"));
        stored->FComment = QStringLiteral("Med kommentar");
        FFrame->SelectForm(stored);
        FFrame->show();
        QCoreApplication::processEvents();
        const auto share = [this] {
            const QList<int> sizes = FFrame->splMemo->sizes();
            return qRound(sizes.value(0) * 100.0 / (sizes.value(0) + sizes.value(1)));
        };
        QVERIFY(!FFrame->panComment->isHidden());
        QCOMPARE(share(), 80);
        const int total = FFrame->splMemo->height() - FFrame->splMemo->handleWidth();
        for (const auto& [asked, kept] : QList<QPair<int, int>>{{98, 90}, {20, 50}, {70, 70}}) {
            Q_EMIT FFrame->splMemo->splitterMoved(total * asked / 100, 1);
            QCOMPARE(FFrame->SplitterPercent(), kept);
        }
        QVERIFY(qAbs(share() - 70) <= 1);
    }

    // Closing the patient saves pending edits and empties the frame.
    void closingThePatientSaves()
    {
        SelectWeight();
        Edit(77);
        FFrame->BeforePersonClose(FCase.get());
        QCOMPARE(CountOf(QStringLiteral("TrySaveForm")), 1);
        QCOMPARE(FForm->Count(), 0);
        QVERIFY(FFrame->InputControl()->DataSource() == nullptr);
        QVERIFY(!FFrame->Edited());
    }
};

QTEST_MAIN(TestFormInputFrame)
#include "tst_form_input_frame.moc"
