// The drug list frame and the stop dialog without a server: the treatment
// list reads canned rows, and the drug module, the open case, the start
// wizard, the prescription queue, the browser, the narrator and the note
// clipboard are fakes that write each call into one journal, so that every
// action's calls are checked in their order. Covered: the enabled, visible
// and caption states for nothing selected, ongoing, paused, stopped and
// signed treatments; reselection by id, then by ATC code; the filter panel,
// the orange header and the counts; signing without a reload; a favourite
// start closed unchanged; deleting without a question; copying to the note
// clipboard; the drug reference's address; F5; refusals inside an action;
// and the stop dialog's stop times.

#include "CRF/CRF.User.Interfaces.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Narrator.Interfaces.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/DrugFixtures.h"
#include "common/FakeActiveCase.h"
#include "common/FakeActiveUser.h"
#include "common/FakeReportEngine.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 30, 0);
using TCalls = QStringList;

QString Num(double AValue)
{
    return QString::number(AValue, 'g', 10);
}

class TJournalModule : public IDrugModule
{
public:
    explicit TJournalModule(TCalls* ACalls) : FCalls(ACalls) {}
    bool Permission = true;
    QString Refusal = QStringLiteral("Du har ikke rett til å endre medisinlisten.");
    int NewId = 77;
    // The call that raises the database's refusal, by its name.
    QString FailOn;
    QStringList Reasons{QStringLiteral("Bivirkning"), QStringLiteral("Ikke effekt")};

    int AddDrug(int, const QString&, const QString&, const QString&, double, const QString&, double,
                TDateTime, int, const QString&, const QString&, const QString&, TTreatType) override
    {
        return Call(QStringLiteral("AddDrug"), NewId);
    }
    int AddDrugByRestart(int ATreatId) override
    {
        return Call(QStringLiteral("AddDrugByRestart(%1)").arg(ATreatId), NewId);
    }
    int AddDrugFromTemplate(int APersonId, int ATemplateId) override
    {
        return Call(QStringLiteral("AddDrugFromTemplate(%1,%2)").arg(APersonId).arg(ATemplateId), NewId);
    }
    bool CheckDuplication(int, const QString&, const QString&, double, TTreatType&, TPackType&) override
    {
        return false;
    }
    bool GetDrugTreatPackType(const QString&, const QString&, TTreatType&, TPackType&) override
    {
        return false;
    }
    bool SuggestDrugDosing(const QString&, const QString&, TTreatType, TPackType, TSixDoses&) override
    {
        return false;
    }
    int UpdateDrugPackType(int, QChar) override { return 0; }
    int UpdateDrugStrength(int ATreatId, double ANewStrength, const QString& ANewUnit,
                           const QString& AText) override
    {
        return Call(QStringLiteral("UpdateDrugStrength(%1,%2,%3,%4)")
                        .arg(ATreatId)
                        .arg(Num(ANewStrength), ANewUnit, AText),
                    NewId);
    }
    // Runs after DeleteDrug was recorded.
    std::function<void()> AfterDelete;
    void DeleteDrug(int ATreatId) override
    {
        Call(QStringLiteral("DeleteDrug(%1)").arg(ATreatId));
        if (AfterDelete)
            AfterDelete();
    }
    void DeleteDrugTemplate(const QString&) override {}
    void GetPackTypes(QStringList&) override {}
    void GetReasonList(const QString& AATC, TReasonType AReasonType, QStringList& AItems) override
    {
        Call(QStringLiteral("GetReasonList(%1,%2)").arg(AATC).arg(int(AReasonType)));
        AItems = Reasons;
    }
    void GetTreatTypes(QStringList&) override {}
    void SignTreatment(int ATreatId) override { Call(QStringLiteral("SignTreatment(%1)").arg(ATreatId)); }
    void UpdateDrugDosette(int, double, double, double, double) override {}
    void UpdateDrugMultidose(int, double, double, double, double, double, double) override {}
    void UpdateDrugStop(int ATreatId, TDateTime AStopAt, int AStopFuzzy, const QString& AStopReason,
                        int ASaveThisReason) override
    {
        Call(QStringLiteral("UpdateDrugStop(%1,%2,%3,%4,%5)")
                 .arg(ATreatId)
                 .arg(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), AStopAt))
                 .arg(AStopFuzzy)
                 .arg(AStopReason)
                 .arg(ASaveThisReason));
    }
    void UpdateDrugWeek(int, IWeeklyDosing*) override {}
    void UpdateDrugPause(int ATreatId, int APauseStatus) override
    {
        Call(QStringLiteral("UpdateDrugPause(%1,%2)").arg(ATreatId).arg(APauseStatus));
    }
    bool GetDrugPermission(QString& AErrorMessage) override
    {
        Call(QStringLiteral("GetDrugPermission"));
        AErrorMessage = Permission ? QString() : Refusal;
        return Permission;
    }

private:
    int Call(const QString& AText, int AResult = 0)
    {
        FCalls->append(AText);
        if (!FailOn.isEmpty() && AText.startsWith(FailOn))
            throw Exception(QStringLiteral("Ingen tilgang til pasienten"));
        return AResult;
    }
    TCalls* FCalls;
};

class TJournalCase : public TFakeActiveCase
{
public:
    TJournalCase(ISQL* ASql, ILog* ALog, TCalls* ACalls) : TFakeActiveCase(ASql, ALog), FCalls(ACalls) {}
    void BeginEdit() override { FCalls->append(QStringLiteral("BeginEdit")); }
    void EndEdit() override { FCalls->append(QStringLiteral("EndEdit")); }

private:
    TCalls* FCalls;
};

class TJournalWizard : public IDrugStartWizard
{
public:
    explicit TJournalWizard(TCalls* ACalls) : FCalls(ACalls) {}
    int PersonId = 0;
    bool Modified = false;
    int GetPersonId() const override { return PersonId; }
    void SetPersonId(int APersonId) override { PersonId = APersonId; }
    bool Add() override
    {
        FCalls->append(QStringLiteral("Wizard.Add"));
        return Modified;
    }
    bool Edit(int ATreatId) override
    {
        FCalls->append(QStringLiteral("Wizard.Edit(%1)").arg(ATreatId));
        return Modified;
    }
    bool GetModified() const override { return Modified; }
    void AfterLogin(IDatabaseConnection*) override { FCalls->append(QStringLiteral("Wizard.AfterLogin")); }

private:
    TCalls* FCalls;
};

class TJournalQueue : public IDrugTreatments
{
public:
    explicit TJournalQueue(TCalls* ACalls) : FCalls(ACalls) {}
    void AddPrescription(IDrugTreatment* ADrugTreatment) override
    {
        FCalls->append(QStringLiteral("AddPrescription(%1)").arg(ADrugTreatment->GetTreatId()));
    }

private:
    TCalls* FCalls;
};

class TJournalFinder : public IDrugFinder
{
public:
    explicit TJournalFinder(TCalls* ACalls) : FCalls(ACalls) {}
    QStringList Strengths{QStringLiteral("1000 mg")};
    int PopulateDrugList(const QString&, TDrugObjectList&, double, int) override { return 0; }
    int PopulateStrengthList(const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                             TDrugObjectList& AItems, double AExclude) override
    {
        FCalls->append(QStringLiteral("PopulateStrengthList(%1,%2,%3,%4)")
                           .arg(AATC, ADrugName, ADrugForm, Num(AExclude)));
        AItems.clear();
        for (const QString& text : Strengths) {
            auto strength = std::make_unique<TDrugStrength>(ADrugName, ADrugForm);
            strength->ParseStrength(text, QString());
            AItems.push_back(std::move(strength));
        }
        return int(AItems.size());
    }

private:
    TCalls* FCalls;
};

// A pick list that answers SelectInteger from its queue and picks the
// first object offered.
class TObjectPickList : public TFakePickList
{
public:
    QStringList Offered;
    bool TrySelectObject(const QString& AHeader, const QString&, const QList<QObject*>& AItems,
                         QObject*& ASelected) override
    {
        Offered << AHeader;
        for (QObject* item : AItems)
            Offered << dynamic_cast<IListBoxBase*>(item)->AsListbox(true);
        ASelected = AItems.isEmpty() ? nullptr : AItems.first();
        return ASelected != nullptr;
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

class TFakeNarrator : public IEPRDrugNarrator
{
public:
    bool LineBreak = false;
    QString GetText() override
    {
        return LineBreak ? QStringLiteral("Paracet 500 mg\nAlbyl-E") : QStringLiteral("x");
    }
    bool GetLineBreak() const override { return LineBreak; }
    void SetLineBreak(bool AValue) override { LineBreak = AValue; }
};

class TFakeClipboard : public INoteClipboard
{
public:
    QStringList Notes; // "<person id>: <text>"
    void ClearClipboardData() override {}
    void SetExternalPerson(IPersonIdentity*, const QString&) override {}
    void SetClipboardData(IPersonIdentity* APerson, const QString& AText) override
    {
        Notes << QStringLiteral("%1: %2").arg(APerson->PersonId()).arg(AText);
    }
    void SetClipboardRtf(IPersonIdentity*, const QByteArray&) override {}
};

// The open patient with an identity (what the note clipboard binds to).
class TPatient : public IPersonIdentity
{
public:
    explicit TPatient(int AId) : Id(AId) {}
    int PersonId() const override { return Id; }
    TSex Sex() const override { return TSex::sexFemale; }
    QString NationalId() const override { return QStringLiteral("01017012345"); }
    TDateTime DOB() const override { return EncodeDate(1970, 1, 1); }
    int Id;
};

TDrugRow Row(int AId, const QString& AName, const QString& AATC, int ASignedBy = 3, int APause = 0,
             TDateTime AStop = TDateTime())
{
    TDrugRow row;
    row.TreatId = AId;
    row.DrugName = AName;
    row.ATC = AATC;
    row.StartAt = EncodeDateTime(2024, 6, 1, 8, 0, 0);
    row.StopAt = AStop;
    row.SignedBy = ASignedBy;
    row.CreatedBy = ASignedBy;
    row.PauseStatus = APause;
    return row;
}

const TDateTime kStopped = EncodeDateTime(2024, 6, 10, 0, 0, 0);

// One frame over one canned list, with every collaborator a fake.
struct TWorld
{
    TCalls Calls;
    TFixedClock Clock{kNow};
    TScriptedLog Log;
    TCannedSql Sql;
    QList<TDrugRow> Rows;
    TJournalCase Case{&Sql, &Log, &Calls};
    TJournalModule Module{&Calls};
    TJournalWizard Wizard{&Calls};
    TJournalQueue Queue{&Calls};
    TJournalFinder Finder{&Calls};
    TFakeBrowser Browser;
    TFakeNarrator Narrator;
    TFakeClipboard Clipboard;
    TFakeUser User;
    TFakeSettings Settings;
    TPatient Patient{42};
    TOwned<TDrugTreatmentList> List;
    std::unique_ptr<TfrmStopDrug> Stop;
    std::unique_ptr<TfrmDrug> Frame;
    QList<int> Reactions;

    explicit TWorld(const QList<TDrugRow>& ARows, bool AWithWizard = true, bool AWithQueue = true)
        : Rows(ARows)
    {
        Sql.OnQuery = [this](const QString& ASQL, const QVariantList& AParams, TMemoryDataSet& AData) {
            Calls << QStringLiteral("GetDrugs(%1)").arg(AParams.value(0).toInt());
            QVERIFY(ASQL.startsWith(QLatin1String("EXEC dbo.GetDrugs")));
            DrugRows(AData, Rows);
        };
        Sql.OnCommand = [this](const QString& ASQL, const QVariantList& AParams) {
            Calls << QStringLiteral("%1 [%2]").arg(ASQL).arg(AParams.value(0).toInt());
        };
        List = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &Sql, &Log);
        Stop = std::make_unique<TfrmStopDrug>();
        Frame = std::make_unique<TfrmDrug>(nullptr, &User, &Case, &Module, &Finder, List.get(),
                                           AWithQueue ? &Queue : nullptr, nullptr, &Browser, nullptr,
                                           &Narrator, &Clipboard, &Sql, &Settings, &Log,
                                           AWithWizard ? &Wizard : nullptr, Stop.get());
        Frame->OnAddAdverseDrugReaction = [this](IDrugTreatment* ASender) {
            Reactions << ASender->GetTreatId();
        };
        Frame->resize(700, 500);
        List->AfterPersonOpen(&Patient);
        Calls.clear();
    }
    ~TWorld()
    {
        Frame.reset();
        List.reset();
    }
    void Select(int ATreatId)
    {
        Frame->SelectByTreatId(ATreatId);
        QCOMPARE(Frame->SelectedTreatment() ? Frame->SelectedTreatment()->TreatId() : -1, ATreatId);
    }
    QStringList Shown(TLogLevel ALevel) const
    {
        QStringList result;
        for (const auto& entry : Log.Entries)
            if (entry.Kind == QLatin1String("Add") && entry.Level == ALevel)
                result << entry.Text;
        return result;
    }
};

// "name=ev" per action: e enabled, v visible, "-" for either not.
QString States(TfrmDrug* AFrame)
{
    QStringList result;
    for (QAction* action :
         {AFrame->actStop, AFrame->actRestart, AFrame->actPause, AFrame->actNewStrength,
          AFrame->actChangeDosing, AFrame->actAddADR, AFrame->actDeleteDrug, AFrame->actPrescribe,
          AFrame->actInfoButton, AFrame->actSignDrug, AFrame->actNewDrug, AFrame->actAddFavorite,
          AFrame->actCreateTemplate, AFrame->actCopyDrugList})
        result << QStringLiteral("%1=%2%3")
                      .arg(action->objectName().mid(3))
                      .arg(action->isEnabled() ? QLatin1Char('e') : QLatin1Char('-'))
                      .arg(action->isVisible() ? QLatin1Char('v') : QLatin1Char('-'));
    return result.join(QLatin1Char(' '));
}

} // namespace

class TestDrugFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void actionStates_data();
    void actionStates();
    void nothingSelectedKeepsVisibility();
    void captions();
    void withoutCollaborators();
    void reselectAfterReload_data();
    void reselectAfterReload();
    void filterPanelAndHeader();
    void signingHidesRedPanel();
    void actionCalls_data();
    void actionCalls();
    void favouriteStart_data();
    void favouriteStart();
    void deleteAsksNothing();
    void copyToNoteClipboard();
    void lookupAddress_data();
    void lookupAddress();
    void infoButtonOpensAddress();
    void f5DoesNothing();
    void dropsRefused();
    void narrowPaneKeepsCaptions();
    void loginReachesWizard();
    void stopTimes_data();
    void stopTimes();
    void stopThroughDialog();
    void screenshot();
};

void TestDrugFrame::actionStates_data()
{
    QTest::addColumn<QList<TDrugRow>>("rows");
    QTest::addColumn<int>("select");
    QTest::addColumn<QString>("states");
    const QString common = QStringLiteral("NewDrug=ev AddFavorite=ev CreateTemplate=ev CopyDrugList=ev");
    QTest::newRow("ongoing, signed")
        << QList<TDrugRow>{Row(1, "Paracet", "N02BE01")} << 1
        << "Stop=ev Restart=-- Pause=ev NewStrength=ev ChangeDosing=ev AddADR=ev "
           "DeleteDrug=ev Prescribe=ev InfoButton=ev SignDrug=-- " +
               common;
    QTest::newRow("ongoing, unsigned")
        << QList<TDrugRow>{Row(1, "Paracet", "N02BE01", 0)} << 1
        << "Stop=ev Restart=-- Pause=ev NewStrength=ev ChangeDosing=ev AddADR=ev "
           "DeleteDrug=ev Prescribe=ev InfoButton=ev SignDrug=ev " +
               common;
    QTest::newRow("paused") << QList<TDrugRow>{Row(1, "Paracet", "N02BE01", 3, 1)} << 1
                            << "Stop=ev Restart=ev Pause=-- NewStrength=ev ChangeDosing=ev AddADR=ev "
                               "DeleteDrug=ev Prescribe=ev InfoButton=ev SignDrug=-- " +
                                   common;
    QTest::newRow("stopped") << QList<TDrugRow>{Row(1, "Paracet", "N02BE01", 3, 0, kStopped)} << 1
                             << "Stop=-v Restart=ev Pause=-- NewStrength=-v ChangeDosing=-v AddADR=ev "
                                "DeleteDrug=ev Prescribe=ev InfoButton=ev SignDrug=-- " +
                                    common;
}

void TestDrugFrame::actionStates()
{
    QFETCH(QList<TDrugRow>, rows);
    QFETCH(int, select);
    QFETCH(QString, states);
    TWorld world(rows);
    world.Frame->cbShowAll->click(); // a stopped treatment is shown only with all
    world.Select(select);
    QCOMPARE(States(world.Frame.get()), states);
}

void TestDrugFrame::nothingSelectedKeepsVisibility()
{
    // Restart and Pause keep what the last selection made of them.
    TWorld world({Row(1, "Paracet", "N02BE01", 3, 1)});
    world.Select(1);
    world.Rows.clear();
    world.Frame->ReloadData();
    QVERIFY(!world.Frame->SelectedTreatment());
    QCOMPARE(
        States(world.Frame.get()),
        QStringLiteral("Stop=-v Restart=-v Pause=-- NewStrength=-v ChangeDosing=-v AddADR=-v DeleteDrug=-v "
                       "Prescribe=-v InfoButton=-- SignDrug=-- NewDrug=ev AddFavorite=ev CreateTemplate=ev "
                       "CopyDrugList=ev"));
    // Add to favourites is enabled, but asks for a selection first.
    world.Calls.clear();
    world.Frame->actCreateTemplate->trigger();
    QCOMPARE(world.Shown(TLogLevel::ltMessage), QStringList{"Du må først markere et preparat på listen!"});
    QCOMPARE(world.Calls, QStringList());
}

void TestDrugFrame::captions()
{
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06", 3, 0, kStopped)});
    world.Frame->cbShowAll->click();
    world.Select(1);
    TfrmDrug* f = world.Frame.get();
    QCOMPARE(f->actStop->text(), QStringLiteral("Seponer Paracet"));
    QCOMPARE(f->actStop->toolTip(), QStringLiteral("Seponer Paracet"));
    QCOMPARE(f->actAddADR->text(), QStringLiteral("Registrer bivirkning for Paracet"));
    QCOMPARE(f->actPause->text(), QStringLiteral("Stopp Paracet midlertidig"));
    QCOMPARE(f->actRestart->text(), QStringLiteral("Start Paracet på nytt"));
    QCOMPARE(f->actDeleteDrug->text(), QStringLiteral("Slett Paracet"));
    QCOMPARE(f->actChangeDosing->text(), QStringLiteral("Endre dosering for Paracet"));
    QCOMPARE(f->actNewStrength->text(), QStringLiteral("Endre styrke for Paracet"));
    QCOMPARE(f->actPrescribe->text(), QStringLiteral("Ny resept på Paracet"));
    QCOMPARE(f->actCreateTemplate->text(), QStringLiteral("Legg til Paracet i favoritter"));
    QCOMPARE(f->actSignDrug->text(), QStringLiteral("Signer behandling med Paracet"));
    QCOMPARE(f->actInfoButton->text(), QStringLiteral("Paracet i Felleskatalogen"));
    QCOMPARE(f->actNewDrug->toolTip(), QStringLiteral("Ny ordinasjon"));
    world.Select(2);
    QCOMPARE(f->actStop->text(), QStringLiteral("Albyl-E ble seponert 10.06.2024"));
    // Without a selection no earlier drug name stays behind.
    world.Rows.clear();
    f->ReloadData();
    QCOMPARE(f->actStop->text(), QStringLiteral("Seponer medisin"));
    QCOMPARE(f->actDeleteDrug->text(), QStringLiteral("Slett medisin"));
    QCOMPARE(f->actInfoButton->text(), QStringLiteral("Felleskatalogen"));
}

void TestDrugFrame::withoutCollaborators()
{
    // No start wizard, no prescription queue, no reaction wizard: their
    // actions are disabled (or hidden) and do nothing.
    TWorld world({Row(1, "Paracet", "N02BE01")}, false, false);
    world.Frame->OnAddAdverseDrugReaction = nullptr;
    world.Select(1);
    QCOMPARE(
        States(world.Frame.get()),
        QStringLiteral("Stop=ev Restart=-- Pause=ev NewStrength=ev ChangeDosing=-v AddADR=-v DeleteDrug=ev "
                       "Prescribe=-- InfoButton=ev SignDrug=-- NewDrug=-v AddFavorite=-v CreateTemplate=ev "
                       "CopyDrugList=ev"));
    world.Frame->actNewDrugExecute();
    world.Frame->actChangeDosingExecute();
    world.Frame->actAddFavoriteExecute();
    world.Frame->actAddADRExecute();
    world.Frame->ListView()->OnDblClick(nullptr);
    QCOMPARE(world.Calls, QStringList());
    world.Frame->actPrescribeExecute();
    QCOMPARE(world.Shown(TLogLevel::ltMessage),
             QStringList{"Forskrivningsmodulen er ikke tilgjengelig i denne versjonen."});
    // The login reaches no wizard, and is not stopped for it.
    TBareConnection connection;
    world.Frame->AfterLogin(&connection);
    QVERIFY(
        world.Log.Contains(QStringLiteral("frmNewDrug must be assigned"), QStringLiteral("SilentWarning")));
}

void TestDrugFrame::reselectAfterReload_data()
{
    QTest::addColumn<QList<TDrugRow>>("after");
    QTest::addColumn<int>("selected");
    QTest::newRow("by id") << QList<TDrugRow>{Row(3, "Zyrtec", "R06AE07"), Row(1, "Paracet", "N02BE01"),
                                              Row(2, "Selo-Zok", "C07AB02")}
                           << 2;
    // The dosing change replaced treatment 2 by treatment 5 of the same code.
    QTest::newRow("by ATC") << QList<TDrugRow>{Row(1, "Paracet", "N02BE01"), Row(5, "Selo-Zok", "C07AB02")}
                            << 5;
    QTest::newRow("gone: the first") << QList<TDrugRow>{Row(4, "Zyrtec", "R06AE07"),
                                                        Row(1, "Paracet", "N02BE01")}
                                     << 4;
}

void TestDrugFrame::reselectAfterReload()
{
    QFETCH(QList<TDrugRow>, after);
    QFETCH(int, selected);
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Selo-Zok", "C07AB02")});
    world.Select(2);
    world.Rows = after;
    world.Frame->ReloadData();
    QCOMPARE(world.Frame->SelectedTreatment()->TreatId(), selected);
    QCOMPARE(world.Frame->ListView()->ReselectStrategy(), TReselectStrategy::rsNoChange);
    QCOMPARE(world.Calls, QStringList({"BeginEdit", "GetDrugs(42)", "EndEdit"}));
}

void TestDrugFrame::filterPanelAndHeader()
{
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06"),
                  Row(3, "Pinex", "N02BE01", 3, 0, kStopped)});
    TfrmDrug* f = world.Frame.get();
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QColor header = f->panTitle->palette().color(QPalette::Window);
    QVERIFY(f->panFilter->isHidden());
    QCOMPARE(f->lblCount->text(), QStringLiteral("n = 2"));
    f->cbShowAll->click();
    QVERIFY(f->panFilter->isVisible());
    QTRY_VERIFY(f->edtFilter->hasFocus());
    QCOMPARE(f->lblCount->text(), QStringLiteral("n = 3"));
    QTest::keyClicks(f->edtFilter, QStringLiteral("PARAc"));
    QCOMPARE(f->lblCount->text(), QStringLiteral("n = 1 av 3"));
    QCOMPARE(f->panTitle->palette().color(QPalette::Window), QColor(0xFF, 0xA5, 0x00));
    QCOMPARE(f->hdrBlue->palette().color(QPalette::WindowText), QColor(Qt::black));
    f->edtFilter->clear();
    QCOMPARE(f->lblCount->text(), QStringLiteral("n = 3"));
    QCOMPARE(f->panTitle->palette().color(QPalette::Window), header);
    f->cbShowAll->click();
    QVERIFY(f->panFilter->isHidden());
    QCOMPARE(f->lblCount->text(), QStringLiteral("n = 2"));
    QCOMPARE(f->GetShowAllCaption(), QStringLiteral("Vis seponerte medisiner"));
    QCOMPARE(f->GetHeaderCaption(), QStringLiteral("&Legemidler"));
    QCOMPARE(f->GetPanoramaKind(), quint8(0));
}

void TestDrugFrame::signingHidesRedPanel()
{
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06", 0)});
    TfrmDrug* f = world.Frame.get();
    QVERIFY(!f->panUnsignedDrugs->isHidden());
    QCOMPARE(f->UnsignedTreatments(), 1);
    world.Select(2);
    f->actSignDrug->trigger();
    QCOMPARE(world.Calls, QStringList({"BeginEdit", "SignTreatment(2)", "EndEdit"}));
    QVERIFY(f->panUnsignedDrugs->isHidden());
    QVERIFY(f->SelectedTreatment()->IsSigned());
    QCOMPARE(f->SelectedTreatment()->SignedBy(), 3);
    QVERIFY(!f->actSignDrug->isVisible());
    // Signing a signed one says so and calls nothing.
    world.Calls.clear();
    f->actSignDrugExecute();
    QCOMPARE(world.Calls, QStringList({"BeginEdit", "EndEdit"}));
    QCOMPARE(world.Shown(TLogLevel::ltMessage), QStringList{"Behandlingen er allerede signert"});
}

void TestDrugFrame::actionCalls_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("select");
    QTest::addColumn<bool>("permission");
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("selectedAfter");
    const QStringList reload{"BeginEdit", "GetDrugs(42)", "EndEdit"};
    QTest::newRow("new") << "actNewDrug" << 1 << true << "" << false
                         << (QStringList{"GetDrugPermission", "BeginEdit", "Wizard.Add"} + reload +
                             QStringList{"EndEdit"})
                         << 1;
    QTest::newRow("new, refused") << "actNewDrug" << 1 << false << "" << false
                                  << QStringList{"GetDrugPermission"} << 1;
    QTest::newRow("change dosing, saved")
        << "actChangeDosing" << 1 << true << "" << true
        << (QStringList{"BeginEdit", "Wizard.Edit(1)"} + reload + QStringList{"EndEdit"}) << 1;
    QTest::newRow("change dosing, closed") << "actChangeDosing" << 1 << false << "" << false
                                           << QStringList{"BeginEdit", "Wizard.Edit(1)", "EndEdit"} << 1;
    QTest::newRow("new strength") << "actNewStrength" << 1 << true << "" << false
                                  << (QStringList{"BeginEdit",
                                                  "PopulateStrengthList(N02BE01,Paracet,tablett,500)",
                                                  "UpdateDrugStrength(1,1000,mg,Ny styrke: 1000 mg)"} +
                                      reload + QStringList{"EndEdit"})
                                  << 77;
    QTest::newRow("pause") << "actPause" << 1 << false << "" << false
                           << QStringList{"BeginEdit", "UpdateDrugPause(1,1)", "EndEdit"} << 1;
    QTest::newRow("pause, refused by the server")
        << "actPause" << 1 << true << "UpdateDrugPause" << false
        << QStringList{"BeginEdit", "UpdateDrugPause(1,1)", "EndEdit"} << 1;
    QTest::newRow("restart paused") << "actRestart" << 2 << true << "" << false
                                    << QStringList{"GetDrugPermission", "BeginEdit", "UpdateDrugPause(2,0)",
                                                   "EndEdit"}
                                    << 2;
    QTest::newRow("restart stopped") << "actRestart" << 3 << true << "" << false
                                     << (QStringList{"GetDrugPermission", "BeginEdit",
                                                     "AddDrugByRestart(3)"} +
                                         reload + QStringList{"EndEdit"})
                                     << 77;
    QTest::newRow("restart, refused")
        << "actRestart" << 3 << false << "" << false << QStringList{"GetDrugPermission"} << 3;
    QTest::newRow("delete") << "actDeleteDrug" << 1 << true << "" << false
                            << QStringList{"GetDrugPermission", "BeginEdit", "DeleteDrug(1)", "EndEdit"} << 2;
    QTest::newRow("delete, refused by the server")
        << "actDeleteDrug" << 1 << true << "DeleteDrug" << false
        << QStringList{"GetDrugPermission", "BeginEdit", "DeleteDrug(1)", "EndEdit"} << 1;
    QTest::newRow("favourites") << "actCreateTemplate" << 1 << true << "" << false
                                << QStringList{"EXEC dbo.AddDrugTemplateByExample :TreatId [1]"} << 1;
    QTest::newRow("prescribe") << "actPrescribe" << 1 << true << "" << false
                               << QStringList{"GetDrugPermission", "AddPrescription(1)"} << 1;
    QTest::newRow("prescribe, refused")
        << "actPrescribe" << 1 << false << "" << false << QStringList{"GetDrugPermission"} << 1;
}

void TestDrugFrame::actionCalls()
{
    QFETCH(QString, action);
    QFETCH(int, select);
    QFETCH(bool, permission);
    QFETCH(QString, failOn);
    QFETCH(bool, modified);
    QFETCH(QStringList, calls);
    QFETCH(int, selectedAfter);
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06", 3, 1),
                  Row(3, "Pinex", "N02BE01", 3, 0, kStopped)});
    TObjectPickList pickList;
    TGlobalPickListScope scope(&pickList);
    world.Frame->cbShowAll->click();
    world.Select(select);
    world.Module.Permission = permission;
    world.Module.FailOn = failOn;
    world.Wizard.Modified = modified;
    // The treatment the module hands back is in the reloaded list.
    if (action == QLatin1String("actNewStrength") || action == QLatin1String("actRestart"))
        world.Rows << Row(77, "Ny", "A01");
    world.Calls.clear();
    auto* qaction = world.Frame->findChild<QAction*>(action);
    QVERIFY(qaction);
    qaction->trigger();
    QCOMPARE(world.Calls, calls);
    QCOMPARE(world.Frame->SelectedTreatment()->TreatId(), selectedAfter);
    if (!permission && calls == QStringList{"GetDrugPermission"})
        QCOMPARE(world.Shown(TLogLevel::ltMessage), QStringList{world.Module.Refusal});
    if (!failOn.isEmpty()) {
        QCOMPARE(world.Shown(TLogLevel::ltWarning), QStringList{"Ingen tilgang til pasienten"});
        QCOMPARE(world.List->Count(), 3); // nothing changed in memory either
    }
    if (action == QLatin1String("actPause") && failOn.isEmpty())
        QCOMPARE(world.Frame->SelectedTreatment()->PauseStatus(), 1);
    if (action == QLatin1String("actNewStrength"))
        QCOMPARE(pickList.Offered, QStringList({"Endre styrke", "1000 mg\tParacet tablett"}));
}

void TestDrugFrame::favouriteStart_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("closed unchanged")
        << false
        << QStringList{"GetDrugPermission", "AddDrugFromTemplate(42,9)", "Wizard.Edit(77)", "DeleteDrug(77)"}
        << QStringList{"Det ble ikke gjort noen endringer på medisinlisten."};
    QTest::newRow("saved") << true << QStringList{"GetDrugPermission", "AddDrugFromTemplate(42,9)",
                                                  "Wizard.Edit(77)",   "BeginEdit",
                                                  "GetDrugs(42)",      "EndEdit"}
                           << QStringList();
}

void TestDrugFrame::favouriteStart()
{
    QFETCH(bool, modified);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, messages);
    TWorld world({Row(1, "Paracet", "N02BE01")});
    TObjectPickList pickList;
    pickList.Answers << 9;
    TGlobalPickListScope scope(&pickList);
    world.Wizard.Modified = modified;
    world.Frame->actAddFavorite->trigger();
    QCOMPARE(world.Calls, calls);
    QCOMPARE(world.Shown(TLogLevel::ltMessage), messages);
    QCOMPARE(pickList.Questions.size(), 1);
    QCOMPARE(pickList.Questions[0].Query, QStringLiteral("EXEC dbo.GetFavoriteDrugs"));
    QCOMPARE(pickList.Questions[0].Header, QStringLiteral("Favorittmedisiner"));
    QCOMPARE(pickList.Questions[0].Text, QStringLiteral("Velg en av favorittene fra listen"));
    QCOMPARE(pickList.Questions[0].EmptyMsg, QStringLiteral("Du har ingen favoritter"));
    QCOMPARE(pickList.Questions[0].MissingLevel, TLogLevel::ltMessage);
}

void TestDrugFrame::deleteAsksNothing()
{
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06")});
    world.Select(1);
    world.Frame->actDeleteDrug->trigger();
    QCOMPARE(world.Log.Questions, QStringList());
    QCOMPARE(world.List->Count(), 1);
    QCOMPARE(world.Frame->lblCount->text(), QStringLiteral("n = 1"));
    // A row missing from the local list: the deletion happened, the error is shown.
    world.Select(2);
    world.Module.AfterDelete = [&world] { world.List->Treatment(0)->SetTreatId(99); };
    world.Frame->actDeleteDrug->trigger();
    QCOMPARE(world.Shown(TLogLevel::ltError),
             QStringList{"Uventet feil: Medikamentet ble ikke slettet fra den lokale listen."});
}

void TestDrugFrame::copyToNoteClipboard()
{
    TWorld world({Row(1, "Paracet", "N02BE01")});
    world.Frame->actCopyDrugList->trigger();
    QVERIFY(world.Narrator.LineBreak);
    QCOMPARE(world.Clipboard.Notes, QStringList{"42: Paracet 500 mg\nAlbyl-E"});
    QCOMPARE(world.Shown(TLogLevel::ltMessage),
             QStringList{
                 "Medikamentlisten er nå kopiert til utklippstavlen.\\nBruk Ctrl-V for å lime inn der du vil "
                 "ha den."});
    // A person without an identity: nothing copied, a warning.
    TDrugPatient bare(43);
    world.List->AfterPersonOpen(&bare);
    world.Log.Clear();
    world.Frame->actCopyDrugList->trigger();
    QCOMPARE(world.Clipboard.Notes.size(), 1);
    QVERIFY(world.Log.Contains(QStringLiteral("Person-objektet støtter ikke IPersonIdentity!"),
                               QStringLiteral("SilentWarning")));
    QCOMPARE(world.Shown(TLogLevel::ltWarning),
             QStringList{"Kunne ikke kopiere medikamentliste til utklippstavlen!"});
}

void TestDrugFrame::lookupAddress_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::newRow("default, & and blanks")
        << TfrmDrug::DefaultDrugLookupUrl << "Paracet & Co #2"
        << "https://www.felleskatalogen.no/medisin/sok?sokord=Paracet%20%26%20Co%20%232";
    QTest::newRow("name with a query of its own")
        << TfrmDrug::DefaultDrugLookupUrl << "x?sokord=y&z=1"
        << "https://www.felleskatalogen.no/medisin/sok?sokord=x%3Fsokord%3Dy%26z%3D1";
    QTest::newRow("letters beyond ASCII")
        << TfrmDrug::DefaultDrugLookupUrl << "Ibux Ø"
        << "https://www.felleskatalogen.no/medisin/sok?sokord=Ibux%20%C3%98";
    QTest::newRow("http to this computer") << "http://localhost:8080/sok?q=%s"
                                           << "Paracet"
                                           << "http://localhost:8080/sok?q=Paracet";
    QTest::newRow("http elsewhere") << "http://example.org/sok?q=%s"
                                    << "Paracet"
                                    << "";
    QTest::newRow("other scheme") << "javascript:alert('%s')"
                                  << "Paracet"
                                  << "";
    QTest::newRow("file") << "file:///tmp/%s"
                          << "Paracet"
                          << "";
    QTest::newRow("no %s") << "https://example.org/sok"
                           << "Paracet"
                           << "";
    QTest::newRow("two %s") << "https://example.org/%s?q=%s"
                            << "Paracet"
                            << "";
    QTest::newRow("the name as host") << "https://%s/"
                                      << "evil.example.org/x"
                                      << "";
}

void TestDrugFrame::lookupAddress()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QUrl url;
    QString reason;
    const bool made = TfrmDrug::TryMakeDrugLookupUrl(format, name, url, reason);
    QCOMPARE(made ? url.toString(QUrl::FullyEncoded) : QString(), address);
    QCOMPARE(reason.isEmpty(), made);
}

void TestDrugFrame::infoButtonOpensAddress()
{
    TWorld world({Row(1, "Paracet & Co", "N02BE01")});
    world.Select(1);
    world.Frame->actInfoButton->trigger();
    const QString address =
        QStringLiteral("https://www.felleskatalogen.no/medisin/sok?sokord=Paracet%20%26%20Co");
    QCOMPARE(world.Browser.Opened, QStringList{address});
    QVERIFY(world.Log.Contains(QStringLiteral("TfrmDrug.actInfoButtonExecute: ") + address));
    // The browser's own check lets the address through unchanged.
    QUrl url;
    QString reason;
    QVERIFY(TryMakeBrowserUrl(address, url, reason));
    QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("sokord=Paracet%20%26%20Co"));

    // The install setting's address; a refused one is shown, nothing opened.
    world.Settings.Set(TSettingsScope::ssInstall, QStringLiteral("DrugList"), QStringLiteral("NameLookup"),
                       QStringLiteral("http://drugs.example.org/?q=%s"));
    TfrmDrug other(nullptr, &world.User, &world.Case, &world.Module, &world.Finder, world.List.get(), nullptr,
                   nullptr, &world.Browser, nullptr, &world.Narrator, &world.Clipboard, &world.Sql,
                   &world.Settings, &world.Log, nullptr, world.Stop.get());
    QCOMPARE(other.DrugLookupUrl(), QStringLiteral("http://drugs.example.org/?q=%s"));
    other.RefreshDisplay();
    other.SelectByTreatId(1);
    other.actInfoButtonExecute();
    QCOMPARE(world.Browser.Opened.size(), 1);
    QCOMPARE(world.Shown(TLogLevel::ltWarning),
             QStringList{"Oppslaget i legemiddelkatalogen kan ikke åpnes: http://drugs.example.org/?q=%s"});
}

void TestDrugFrame::f5DoesNothing()
{
    TWorld world({Row(1, "Paracet", "N02BE01")});
    world.Frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(world.Frame.get()));
    world.Frame->ListView()->setFocus();
    QCOMPARE(world.Frame->actUpdate->shortcut(), QKeySequence(Qt::Key_F5));
    QTest::keyClick(world.Frame->ListView(), Qt::Key_F5);
    QCOMPARE(world.Calls, QStringList());
    QVERIFY(world.Log.Questions.isEmpty());
    // No other action has a shortcut.
    for (QAction* action : world.Frame->findChildren<QAction*>())
        if (action != world.Frame->actUpdate)
            QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
}

void TestDrugFrame::dropsRefused()
{
    TWorld world({Row(1, "Paracet", "N02BE01")});
    QVERIFY(!world.Frame->acceptDrops());
    QVERIFY(!world.Frame->ListView()->acceptDrops());
    QVERIFY(!world.Frame->ListView()->viewport()->acceptDrops());
}

void TestDrugFrame::narrowPaneKeepsCaptions()
{
    // In a side pane the check boxes stand one above the other and the red
    // panel's text wraps; nothing is cut.
    TWorld world({Row(1, "Paracet", "N02BE01", 0)});
    TfrmDrug* f = world.Frame.get();
    for (int width : {600, 230}) {
        f->resize(width, 500);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCoreApplication::processEvents();
        for (QWidget* caption : std::initializer_list<QWidget*>{f->cbShowAll, f->cbSimple})
            QVERIFY2(caption->width() >= caption->sizeHint().width() &&
                         caption->geometry().right() <= f->panChecks->width(),
                     qPrintable(QStringLiteral("%1 at %2").arg(caption->objectName()).arg(width)));
        QVERIFY(f->lblUnsigned->height() >= f->lblUnsigned->heightForWidth(f->lblUnsigned->width()));
        QCOMPARE(f->cbShowAll->y() < f->cbSimple->y(), width < 300);
    }
}

void TestDrugFrame::loginReachesWizard()
{
    TWorld world({Row(1, "Paracet", "N02BE01")});
    TBareConnection connection;
    world.Frame->AfterLogin(&connection);
    QCOMPARE(world.Calls, QStringList{"Wizard.AfterLogin"});
    // The wizard follows the list's person; the frame became usable.
    QCOMPARE(world.Wizard.PersonId, 42);
    QVERIFY(world.Frame->Usable());
    QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvDrug), world.Frame.get());
    QCOMPARE(world.Frame->FriendlyName(), QStringLiteral("Medikamentmodul"));
    QCOMPARE(world.Frame->GetDisplayName(), QStringLiteral("Medikamentmodul"));
    // The frame lets go of the list before it goes.
    world.Frame->BeforeDestruction();
    QCOMPARE(world.Frame->ListView()->List(), nullptr);
    world.List->ForceReload(nullptr);
}

void TestDrugFrame::stopTimes_data()
{
    QTest::addColumn<TDateTime>("day");
    QTest::addColumn<TDateTime>("stop");
    QTest::newRow("today: when shown") << EncodeDate(2024, 6, 15) << kNow;
    QTest::newRow("yesterday: the midnight that began today")
        << EncodeDate(2024, 6, 14) << EncodeDate(2024, 6, 15);
    QTest::newRow("a week ago") << EncodeDate(2024, 6, 8) << EncodeDate(2024, 6, 9);
}

void TestDrugFrame::stopTimes()
{
    QFETCH(TDateTime, day);
    QFETCH(TDateTime, stop);
    TFixedClock clock(kNow);
    TfrmStopDrug dialog;
    dialog.SetAllReasons({QStringLiteral("Bivirkning"), QStringLiteral("Ikke effekt")});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.ShowTime(), kNow);
    QCOMPARE(dialog.StopDay(), EncodeDate(2024, 6, 15));
    QCOMPARE(dialog.StopReason(), QString());
    dialog.SetStopDay(day);
    QCOMPARE(dialog.StopTime(), stop);
    QCOMPARE(dialog.StopFuzzy(), 0);
    QCOMPARE(dialog.AdminStatus(), 0);
    QVERIFY(!dialog.cbAdminStatus->isEnabled());
    dialog.cbStopReason->setEditText(QStringLiteral("Ikke effekt"));
    QVERIFY(dialog.ReasonFromList());
    dialog.cbStopReason->setEditText(QStringLiteral("Pasienten ønsket det"));
    QVERIFY(!dialog.ReasonFromList());
    QCOMPARE(dialog.StopReason(), QStringLiteral("Pasienten ønsket det"));
    QCOMPARE(dialog.AllReasons(), QStringList({"Bivirkning", "Ikke effekt"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Avslutt behandling"));
    QCOMPARE(dialog.btnOk->text(), QStringLiteral("Avslutt behandling"));
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Angre (ikke avslutt)"));
}

void TestDrugFrame::stopThroughDialog()
{
    // "Pinex 500" stopped yesterday with a typed reason; then a cancelled
    // stop, which changes nothing; then a stop with the reaction ticked.
    TWorld world({Row(1, "Paracet", "N02BE01"), Row(2, "Pinex", "N02BE51")});
    world.Select(2);
    WhenModalShown([&world](QWidget* AModal) {
        auto* dialog = qobject_cast<TfrmStopDrug*>(AModal);
        QVERIFY(dialog);
        QCOMPARE(dialog->AllReasons(), world.Module.Reasons);
        QVERIFY(dialog->cbAddADR->isVisibleTo(dialog));
        dialog->SetStopDay(EncodeDate(2024, 6, 14));
        dialog->cbStopReason->setEditText(QStringLiteral("Smertefri"));
        dialog->btnOk->click();
    });
    world.Frame->actStop->trigger();
    QCOMPARE(world.Calls, QStringList({"GetDrugPermission", "BeginEdit", "GetReasonList(N02BE51,2)",
                                       "UpdateDrugStop(2,15.06.2024 00:00,0,Smertefri,1)", "BeginEdit",
                                       "GetDrugs(42)", "EndEdit", "EndEdit"}));
    QCOMPARE(world.Reactions, QList<int>());

    world.Calls.clear();
    WhenModalShown([](QWidget* AModal) { qobject_cast<TfrmStopDrug*>(AModal)->btnCancel->click(); });
    world.Frame->actStop->trigger();
    QCOMPARE(world.Calls,
             QStringList({"GetDrugPermission", "BeginEdit", "GetReasonList(N02BE51,2)", "EndEdit"}));

    world.Calls.clear();
    WhenModalShown([](QWidget* AModal) {
        auto* dialog = qobject_cast<TfrmStopDrug*>(AModal);
        dialog->cbStopReason->setEditText(QStringLiteral("Bivirkning"));
        dialog->cbAddADR->setChecked(true);
        dialog->btnOk->click();
    });
    world.Frame->actStop->trigger();
    QCOMPARE(world.Calls.mid(3, 1), QStringList{"UpdateDrugStop(2,15.06.2024 12:30,0,Bivirkning,1)"});
    QCOMPARE(world.Reactions, QList<int>{2});
}

void TestDrugFrame::screenshot()
{
    TWorld world(
        {Row(1, "Paracet", "N02BE01"), Row(2, "Albyl-E", "B01AC06", 0), Row(3, "Pinex", "N02BE51", 3, 1)});
    world.Frame->resize(520, 420);
    world.Select(2);
    QVERIFY(!GrabToPng(world.Frame.get(), QStringLiteral("drug_frame")).isEmpty());
}

QTEST_MAIN(TestDrugFrame)
#include "tst_drug_frame.moc"
