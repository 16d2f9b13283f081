// Reminders on the test cluster: the server's rule evaluation and rights,
// and the reminder list over a real connection (loading, the HTML rows,
// snoozing, manual reminders, the filter and the settings).
//
// The rules of the test study are five rule functions, one per level, each
// answering the rows of a flags table for its level; what a test puts in
// that table is what "applies" to the patient.

#include "EPR/CDSS/EPR.CDSS.List.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/FakeSettings.h"
#include "common/FakeStudy.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/RefusalTable.h"
#include "common/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Alert-Test.42");
const QString kDoctor = QStringLiteral("qt_alert_lege");
const QString kOutsider = QStringLiteral("qt_alert_ute");
const QString kName = QStringLiteral("Alerttest");

class TPatient : public IPersonId
{
public:
    explicit TPatient(int AId) : FId(AId) {}
    int PersonId() const override { return FId; }

private:
    int FId;
};

// Counts the statements that reach the connection.
class TCountingSql : public ISQL
{
public:
    explicit TCountingSql(ISQL* AInner) : FInner(AInner) {}
    int Count = 0;
    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& A) override { return ++Count, FInner->ExecuteCommand(A); }
    int ExecuteCommand(const QString& A, const QVariantList& P) override { return ++Count, FInner->ExecuteCommand(A, P); }
    TDataSet* FastQuery(const QString& A) override { return ++Count, FInner->FastQuery(A); }
    TDataSet* FastQuery(const QString& A, const QVariantList& P) override { return ++Count, FInner->FastQuery(A, P); }

private:
    ISQL* FInner;
};

class TFixedDate : public IDateSelector
{
public:
    bool Answer = true;
    TDateTime Chosen;
    int Asked = 0;
    bool TrySelectDate(const QString&, const QString&, TDateTime& ADate) override
    {
        ++Asked;
        if (Answer)
            ADate = Chosen;
        return Answer;
    }
};

class TNewAlert : public IAlert
{
public:
    QString Header, Message;
    int Level = 2;
    TDateTime HideUntil;
    QString GetHeader() override { return Header; }
    TDateTime GetHideUntil() override { return HideUntil; }
    QString GetMessage() override { return Message; }
    int GetLevel() override { return Level; }
};

struct TClockAt
{
    explicit TClockAt(TDateTime ANow) { SetClock([ANow] { return ANow; }); }
    ~TClockAt() { ResetClock(); }
};

void RemoveRows(TPatientAccessFixture& AWorld)
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DSSAlert WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                                    "WHERE LstName = '%1')").arg(kName));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DSSEvaluation WHERE PersonId IN (SELECT PersonId FROM "
                                    "dbo.Person WHERE LstName = '%1')").arg(kName));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DSSRule WHERE RuleId BETWEEN 9100 AND 9199"));
    TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS public.qt_alert_flags CASCADE"));
    for (int level = 0; level <= 4; ++level)
        TestDatabaseExec(QStringLiteral("DROP FUNCTION IF EXISTS dss.qt_level%1(int, int)").arg(level));
    AWorld.Remove();
}
} // namespace

class TestDbAlertList : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    TFakeStudyContext FStudy;
    int FAnne = 0;

    // What the rules answer from now: (level, class, header, message).
    void SetFlags(const QList<std::tuple<int, QString, QString, QString>>& AFlags)
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM public.qt_alert_flags"));
        for (const auto& [level, cls, header, message] : AFlags)
            TestDatabaseExec(QStringLiteral("INSERT INTO public.qt_alert_flags VALUES (%1, %2, $q$%3$q$, "
                                            "$q$%4$q$, $q$%5$q$)")
                                 .arg(FAnne)
                                 .arg(level)
                                 .arg(cls, header, message));
    }
    QString Value(const QString& ASql) const { return TestDatabaseValue(ASql.arg(FAnne)); }
    int AlertIdOf(const QString& AClass) const
    {
        return Value(QStringLiteral("SELECT AlertId FROM dbo.DSSAlert WHERE PersonId = %1 AND AlertClass = '") +
                     AClass + QLatin1Char('\''))
            .toInt();
    }
    TOwned<TAlertList> MakeList(ISettings* ASettings = nullptr, ISQL* ASql = nullptr)
    {
        auto list = MakeOwned<TAlertList>(ASettings, nullptr, ASql ? ASql : FDoctor.get(), &FLog);
        list->SetStudyContext(&FStudy);
        list->SetStaticFolder(QStringLiteral("/icons/"));
        list->AfterStudyChange(&FStudy);
        return list;
    }
    void Snooze(int AAlertId, const QString& AUntil)
    {
        TestDatabaseExec(QStringLiteral("UPDATE dbo.DSSAlert SET HideUntil = %1 WHERE AlertId = %2").arg(AUntil).arg(AAlertId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        FStudy.FStudyId = FWorld.StudyId();
        TestDatabaseExec(QStringLiteral("CREATE TABLE public.qt_alert_flags (PersonId int, Lvl int, AlertClass text, "
                                        "Header text, Message text)"));
        for (int level = 0; level <= 4; ++level) {
            TestDatabaseExec(
                QStringLiteral("CREATE FUNCTION dss.qt_level%1(p_study int, p_person int) RETURNS TABLE (AlertClass "
                               "text, AlertFacet text, AlertHeader text, AlertMessage text) LANGUAGE sql STABLE AS "
                               "$$ SELECT f.AlertClass, 'F', f.Header, f.Message FROM public.qt_alert_flags f WHERE "
                               "f.PersonId = p_person AND f.Lvl = %1 $$")
                    .arg(level));
            TestDatabaseExec(QStringLiteral("INSERT INTO dbo.DSSRule (RuleId, StudyId, Title, RuleClass, AlertLevel, "
                                            "RuleFunction) VALUES (%1, %2, 'Nivå %3', '^L%3\\.', %3, 'dss.qt_level%3')")
                                 .arg(9100 + level)
                                 .arg(FStudy.FStudyId)
                                 .arg(level));
        }
        // A rule whose function does not exist runs nothing and stops nothing.
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.DSSRule (RuleId, StudyId, Title, RuleClass, AlertLevel, "
                                        "RuleFunction) VALUES (9109, %1, 'Borte', '^BORTE', 2, 'dss.qt_none')")
                             .arg(FStudy.FStudyId));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    void init()
    {
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DSSAlert WHERE PersonId = %1").arg(FAnne));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.DSSEvaluation WHERE PersonId = %1").arg(FAnne));
        SetFlags({});
        FLog.Clear();
    }

    // The rules run: new reminders come, a snooze and a manual reminder
    // survive, a reminder that no longer applies goes; the rule without a
    // function is skipped.
    void serverEvaluation()
    {
        SetFlags({{3, QStringLiteral("L3.BT"), QStringLiteral("Høyt"), QStringLiteral("a")},
                  {1, QStringLiteral("L1.ROYK"), QStringLiteral("Røyk"), QStringLiteral("b")}});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne});
        QCOMPARE(Value(QStringLiteral("SELECT string_agg(AlertClass || '/' || AlertLevel, ',' ORDER BY AlertClass) "
                                      "FROM dbo.DSSAlert WHERE PersonId = %1")),
                 QStringLiteral("L1.ROYK/1,L3.BT/3"));
        const int bt = AlertIdOf(QStringLiteral("L3.BT"));
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateAlertResponse :AlertId,:HideUntil"),
                                {bt, QVariant::fromValue(EncodeDate(2031, 1, 2))});
        TDataSet* ds = FDoctor->FastQuery(
            QStringLiteral("EXEC dbo.AddAlert :StudyId,:PersonId,:Level,:Class,:Facet,:Header,:Message,:HideUntil"),
            {FStudy.FStudyId, FAnne, 2, QStringLiteral("MAN#12345678"), QStringLiteral("Undefined"),
             QStringLiteral("Manuell"), QStringLiteral("m"), QVariant::fromValue(EncodeDate(2026, 1, 1))});
        const int manual = ds->FieldByName(QStringLiteral("AlertId")).AsInteger();
        ds->Close();
        QVERIFY(manual > 0);

        // The pressure still applies with a new text, smoking no longer.
        SetFlags({{3, QStringLiteral("L3.BT"), QStringLiteral("Høyt igjen"), QStringLiteral("c")}});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne});
        QCOMPARE(Value(QStringLiteral("SELECT string_agg(AlertClass, ',' ORDER BY AlertClass) FROM dbo.DSSAlert "
                                      "WHERE PersonId = %1")),
                 QStringLiteral("L3.BT,MAN#12345678"));
        QCOMPARE(AlertIdOf(QStringLiteral("L3.BT")), bt);
        QCOMPARE(Value(QStringLiteral("SELECT AlertHeader || '|' || to_char(HideUntil, 'YYYY-MM-DD') FROM "
                                      "dbo.DSSAlert WHERE PersonId = %1 AND AlertClass = 'L3.BT'")),
                 QStringLiteral("Høyt igjen|2031-01-02"));
        QCOMPARE(AlertIdOf(QStringLiteral("MAN#12345678")), manual);

        // Nothing applies: only the manual reminder stays.
        SetFlags({});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne});
        QCOMPARE(Value(QStringLiteral("SELECT string_agg(AlertClass, ',') FROM dbo.DSSAlert WHERE PersonId = %1")),
                 QStringLiteral("MAN#12345678"));
    }

    // GetAlertsByPerson runs the rules first for a patient never evaluated,
    // and again after the rules changed.
    void lazyEvaluation()
    {
        SetFlags({{2, QStringLiteral("L2.A"), QStringLiteral("A"), QString()}});
        auto rows = [this] {
            TDataSet* ds = FDoctor->FastQuery(QStringLiteral("EXEC dbo.GetAlertsByPerson :StudyId,:PersonId"),
                                              {FStudy.FStudyId, FAnne});
            TCloseOnExit closer(ds);
            QStringList classes;
            for (; !ds->Eof(); ds->Next())
                classes << ds->FieldByName(QStringLiteral("AlertClass")).AsString();
            return classes;
        };
        QCOMPARE(rows(), QStringList{QStringLiteral("L2.A")});
        SetFlags({{2, QStringLiteral("L2.B"), QStringLiteral("B"), QString()}});
        QCOMPARE(rows(), QStringList{QStringLiteral("L2.A")});
        TestDatabaseExec(QStringLiteral("UPDATE dbo.DSSRule SET Title = Title WHERE RuleId = 9102"));
        QCOMPARE(rows(), QStringList{QStringLiteral("L2.B")});
    }

    // A caller without access is refused by every patient function, whatever
    // ids it sends; the reminder stays as it was. Classes, levels and rule
    // ids a manual reminder may not have are refused.
    void serverRefusals()
    {
        SetFlags({{2, QStringLiteral("L2.A"), QStringLiteral("A"), QString()}});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne});
        const int id = AlertIdOf(QStringLiteral("L2.A"));
        const QString before = Value(QStringLiteral("SELECT HideUntil FROM dbo.DSSAlert WHERE PersonId = %1"));
        const QVariant until = QVariant::fromValue(EncodeDate(2030, 1, 1));
        const QString faults = RefusalFaults(
            FOutsider.get(), QStringLiteral("outsider"),
            {{QStringLiteral("EXEC dbo.GetAlertsByPerson :StudyId,:PersonId"), {FStudy.FStudyId, FAnne}},
             {QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne}},
             {QStringLiteral(
                  "EXEC dbo.AddAlert :StudyId,:PersonId,:Level,:Class,:Facet,:Header,:Message,:HideUntil"),
              {FStudy.FStudyId, FAnne, 2, QStringLiteral("MAN#00000001"), QStringLiteral("Undefined"),
               QStringLiteral("x"), QStringLiteral("x"), until}},
             {QStringLiteral("EXEC dbo.UpdateAlertResponse :AlertId,:HideUntil"), {id, until}},
             {QStringLiteral("EXEC dbo.UpdateAlertResponse :AlertId,:HideUntil"), {999999, until}}},
            QStringLiteral("permission denied"), [this] {
                return TableState({{QStringLiteral("dbo.DSSAlert"), QStringLiteral("AlertId")}});
            });
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QCOMPARE(Value(QStringLiteral("SELECT HideUntil FROM dbo.DSSAlert WHERE PersonId = %1")), before);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.DSSAlert WHERE PersonId = %1")), QStringLiteral("1"));

        const QString add =
            QStringLiteral("EXEC dbo.AddAlert :StudyId,:PersonId,:Level,:Class,:Facet,:Header,:Message,:HideUntil");
        for (const auto& [level, cls] : std::initializer_list<std::pair<int, QString>>{
                 {2, QStringLiteral("L2.A")}, {2, QStringLiteral("MAN#123")}, {2, QStringLiteral("MAN#123456789")},
                 {5, QStringLiteral("MAN#00000002")}, {-1, QStringLiteral("MAN#00000002")}})
            QVERIFY2(!StatementRefusal(FDoctor.get(), add,
                                       {FStudy.FStudyId, FAnne, level, cls, QStringLiteral("Undefined"),
                                        QStringLiteral("x"), QStringLiteral("x"), until})
                          .isEmpty(),
                     qPrintable(cls));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 TestDatabaseExec(QStringLiteral("INSERT INTO dbo.DSSRule (RuleId, StudyId, Title, "
                                                                 "RuleClass, AlertLevel, RuleFunction) VALUES (100, %1, "
                                                                 "'x', 'x', 1, 'dss.qt_level1')")
                                                      .arg(FStudy.FStudyId)));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.DSSAlert WHERE PersonId = %1")), QStringLiteral("1"));
    }

    // Without a study context nothing is loaded; a forced reload before any
    // patient calls no procedure.
    void nothingWithoutStudyOrPatient()
    {
        SetFlags({{3, QStringLiteral("L3.BT"), QStringLiteral("Høyt"), QString()}});
        TCountingSql counting(FDoctor.get());
        auto list = MakeOwned<TAlertList>(nullptr, nullptr, &counting, &FLog);
        list->ForceReload(nullptr);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(counting.Count, 0);
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(counting.Count, 0);
        list->SetStudyContext(&FStudy);
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 1);
        QVERIFY(FLog.Contains(QStringLiteral("TAlertList.AfterOpen(%1): Added 1 alerts, 1 on list").arg(FAnne),
                              QStringLiteral("SilentSuccess")));
    }

    // Which reminders are listed, their row classes and snooze blocks, as
    // text: Cutoff 2 without ShowAll leaves level 1 out and keeps level 4
    // snoozed and filtered; ShowAll lists every reminder with details.
    void rowsAsText()
    {
        SetFlags({{4, QStringLiteral("L4.BOMBE"), QStringLiteral("Bombe"), QStringLiteral("<i>b</i>")},
                  {3, QStringLiteral("L3.BT"), QStringLiteral("<script>x</script>"), QStringLiteral("melding")},
                  {2, QStringLiteral("L2.SNOOZE"), QStringLiteral("Utsatt"), QString()},
                  {1, QStringLiteral("L1.INFO"), QStringLiteral("Info"), QString()},
                  {0, QStringLiteral("L0.DEBUG"), QStringLiteral("Debug"), QString()}});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateDSSAlerts :StudyId,:PersonId"), {FStudy.FStudyId, FAnne});
        const int bomb = AlertIdOf(QStringLiteral("L4.BOMBE"));
        const int bt = AlertIdOf(QStringLiteral("L3.BT"));
        const int snoozed = AlertIdOf(QStringLiteral("L2.SNOOZE"));
        const int info = AlertIdOf(QStringLiteral("L1.INFO"));
        const int debug = AlertIdOf(QStringLiteral("L0.DEBUG"));
        Snooze(bomb, QStringLiteral("localtimestamp + interval '7 days'"));
        Snooze(snoozed, QStringLiteral("localtimestamp + interval '7 days'"));
        TFakeSettings settings;
        settings.Set(TSettingsScope::ssUser, QStringLiteral("TRuleFilter"), QStringLiteral("RuleFilter"),
                     QStringLiteral("9104"));
        auto list = MakeList(&settings);
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 5);

        const QString links = QStringLiteral(
            " - <a href=\"about://AlertSnooze?AlertId=%1&Delay=7\">7d</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=14\">14d</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=30\">30d</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=91\">3m</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=182\">6m</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=365\">1å</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=-1\">Dato</a> - <a "
            "href=\"about://AlertSnooze?AlertId=%1&Delay=41975\">Aldri</a></div>");
        const QStringList html = list->Html();
        QCOMPARE(html.size(), 4);
        QCOMPARE(html[0], QStringLiteral("<table cellspacing=\"0\" class=\"TAlertList\">"));
        QCOMPARE(html[1], QStringLiteral("<tr class=\"AlertBomb\"><td class=\"AlertIcon\"><img src=\"/icons/bomb.png\">"
                                         "</td><td><div class=\"AlertContent\"><b>Bombe</b><br><i>b</i></div></td></tr>"));
        QCOMPARE(html[2], QStringLiteral("<tr class=\"AlertVisible\"><td class=\"AlertIcon\"><img "
                                         "src=\"/icons/stop.png\"></td><td><div class=\"AlertContent\"><b>&lt;script&gt;x"
                                         "&lt;/script&gt;</b><br>melding</div><div class=\"AlertResponses\"> <b>Vis "
                                         "igjen:</b> <a href=\"about://AlertSnooze?AlertId=%1&Delay=1\">1d</a>")
                              .arg(bt) +
                          links.arg(bt) + QStringLiteral("</td></tr>"));
        QCOMPARE(html[3], QStringLiteral("</table>"));
        QVERIFY(list->Alert(0)->Filtered());

        // Everything, with the details; the snoozed one offers "Nå" first.
        list->SetShowAll(true);
        const QStringList all = list->Html();
        QCOMPARE(all.size(), 7);
        QStringList classes;
        for (const QString& row : all.mid(1, 5))
            classes << QRegularExpression(QStringLiteral("^<tr class=\"(\\w+)\"")).match(row).captured(1);
        QCOMPARE(classes, (QStringList{QStringLiteral("AlertBomb"), QStringLiteral("AlertVisible"),
                                       QStringLiteral("AlertHidden"), QStringLiteral("AlertLow"),
                                       QStringLiteral("AlertDebug")}));
        QVERIFY(all[3].contains(QStringLiteral("<b>Vis igjen:</b> <a href=\"about://AlertSnooze?AlertId=%1&Delay=0\">Nå</a>")
                                    .arg(snoozed)));
        QVERIFY(all[4].contains(QStringLiteral("Delay=1\">1d</a>")));
        for (int row : {1, 5})
            QVERIFY2(!all[row].contains(QStringLiteral("AlertResponses")), qPrintable(all[row]));
        QVERIFY(all[5].contains(QStringLiteral("<div class=\"AlertInfo\">Id:%1, Klasse: L0.DEBUG (F), Vis: ").arg(debug)));
        QVERIFY(all[4].contains(QStringLiteral("Id:%1, Klasse: L1.INFO (F)").arg(info)));
        QCOMPARE(list->property("AsHtml").toString(), all.join(QLatin1Char('\n')));
    }

    // Snoozing: "Delay" 7 at 15:00 hides until the start of the seventh day;
    // "Dato" asks the date dialog, whose cancel stores nothing; bad or
    // unknown ids are logged, answer false and change nothing.
    void snoozing()
    {
        SetFlags({{3, QStringLiteral("L3.BT"), QStringLiteral("Høyt"), QString()}});
        auto list = MakeList();
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Count(), 1);
        const int id = list->Alert(0)->AlertId();
        const QString query = QStringLiteral("SELECT to_char(HideUntil, 'YYYY-MM-DD HH24:MI') FROM dbo.DSSAlert WHERE "
                                             "PersonId = %1");
        {
            TClockAt clock(EncodeDateTime(2026, 5, 20, 15, 0, 0));
            QVERIFY(list->ExecuteCmd(QStringLiteral("alertsnooze"),
                                     {QStringLiteral("AlertId=%1").arg(id), QStringLiteral("Delay=7")}));
            QCOMPARE(list->Alert(0)->HideUntil(), EncodeDate(2026, 5, 27));
        }
        QCOMPARE(Value(query), QStringLiteral("2026-05-27 00:00"));

        TFixedDate dates;
        dates.Answer = false;
        list->SetDateSelector(&dates);
        QVERIFY(list->ExecuteCmd(QStringLiteral("AlertSnooze"), {QStringLiteral("AlertId=%1").arg(id), QStringLiteral("Delay=-1")}));
        QCOMPARE(dates.Asked, 1);
        QCOMPARE(Value(query), QStringLiteral("2026-05-27 00:00"));
        dates.Answer = true;
        dates.Chosen = EncodeDate(2027, 3, 4);
        QVERIFY(list->ExecuteCmd(QStringLiteral("AlertSnooze"), {QStringLiteral("AlertId=%1").arg(id), QStringLiteral("Delay=-1")}));
        QCOMPARE(Value(query), QStringLiteral("2027-03-04 00:00"));

        for (const QStringList& params : {QStringList{QStringLiteral("AlertId=x"), QStringLiteral("Delay=7")},
                                          QStringList{QStringLiteral("AlertId=%1").arg(id), QStringLiteral("Delay=")},
                                          QStringList{QStringLiteral("AlertId=999999"), QStringLiteral("Delay=7")}}) {
            FLog.Clear();
            QVERIFY(!list->ExecuteCmd(QStringLiteral("AlertSnooze"), params));
            QVERIFY2(FLog.Contains(QStringLiteral("TAlertList.ExecuteCmd(AlertSnooze)"), QStringLiteral("SilentError")),
                     qPrintable(params.join(QLatin1Char(','))));
        }
        QCOMPARE(Value(query), QStringLiteral("2027-03-04 00:00"));
        QCOMPARE(list->Alert(0)->HideUntil(), EncodeDate(2027, 3, 4));
        QVERIFY(!list->ExecuteCmd(QStringLiteral("AddForm"), {QStringLiteral("FormName=X")}));

        // Refused by the server: an empty list that keeps the refusal, and a
        // log line; the patient still opens.
        auto outsiderList = MakeList(nullptr, FOutsider.get());
        outsiderList->SetStudyContext(&FStudy);
        FLog.Clear();
        outsiderList->AfterPersonOpen(&anne);
        QCOMPARE(outsiderList->Count(), 0);
        QVERIFY(outsiderList->ReadFailure().contains(QStringLiteral("permission denied")));
        QVERIFY(FLog.Contains(QStringLiteral("TAlertList.AfterOpen"), QStringLiteral("SilentError")));
    }

    // A manual reminder: "MAN#" and eight digits, facet "Undefined", listed
    // first among its level only when its id is the lowest.
    void manualReminder()
    {
        SetFlags({{2, QStringLiteral("L2.A"), QStringLiteral("A"), QString()}});
        auto list = MakeList();
        TPatient anne(FAnne);
        list->AfterPersonOpen(&anne);
        const int ruleMade = list->Alert(0)->AlertId();
        TNewAlert added;
        added.Header = QStringLiteral("Ring pasienten");
        added.Message = QStringLiteral("Se <a href=\"AddForm=KONTROLL\">kontroll</a>");
        added.Level = 2;
        added.HideUntil = EncodeDate(2026, 2, 3);
        list->AddAlert(&added);
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->Alert(0)->AlertId(), ruleMade);
        TAlert* manual = list->Alert(1);
        QVERIFY(QRegularExpression(QStringLiteral("^MAN#\\d{8}$")).match(manual->AlertClass()).hasMatch());
        QCOMPARE(manual->AlertFacet(), QStringLiteral("Undefined"));
        QCOMPARE(manual->Content(), QStringLiteral("Se <a href=\"about://AddForm?FormName=KONTROLL\">kontroll</a>"));
        QCOMPARE(manual->RuleId(), 0);
        QCOMPARE(Value(QStringLiteral("SELECT AlertClass || '|' || AlertFacet || '|' || AlertLevel || '|' || "
                                      "to_char(HideUntil, 'YYYY-MM-DD') FROM dbo.DSSAlert WHERE PersonId = %1 AND "
                                      "RuleId IS NULL")),
                 manual->AlertClass() + QStringLiteral("|Undefined|2|2026-02-03"));
        // Loaded again, it falls in "Manuell".
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Alert(1)->RuleId(), 100);

        // With the lowest id at its level it comes first.
        TestDatabaseExec(QStringLiteral("UPDATE dbo.DSSAlert SET AlertId = 1 WHERE PersonId = %1 AND RuleId IS NULL").arg(FAnne));
        list->AfterPersonOpen(&anne);
        QCOMPARE(list->Alert(0)->AlertId(), 1);

        auto noStudy = MakeOwned<TAlertList>(FDoctor.get(), &FLog);
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, noStudy->AddAlert(&added));
    }

    // Groups hidden by the stored filter carry no check mark after a study
    // change; Cutoff and ShowAll are written when changed, the filter at
    // destruction.
    void filterAndSettings()
    {
        TFakeSettings settings;
        settings.Set(TSettingsScope::ssUser, QStringLiteral("TRuleFilter"), QStringLiteral("RuleFilter"),
                     QStringLiteral("9101,9103"));
        settings.Set(TSettingsScope::ssUser, QStringLiteral("TAlertList"), QStringLiteral("Cutoff"), QStringLiteral("3"));
        {
            auto list = MakeList(&settings);
            QCOMPARE(list->Cutoff(), 3);
            QStringList checked;
            for (TAlertClass* group : list->Groups()->Classes())
                checked << QStringLiteral("%1:%2").arg(group->Id()).arg(group->Checked());
            QCOMPARE(checked, (QStringList{QStringLiteral("100:1"), QStringLiteral("9100:1"), QStringLiteral("9101:0"),
                                           QStringLiteral("9102:1"), QStringLiteral("9103:0"), QStringLiteral("9104:1"),
                                           QStringLiteral("9109:1")}));
            list->SetCutoff(1);
            QCOMPARE(settings.ReadInteger(TSettingsScope::ssUser, QStringLiteral("TAlertList"), QStringLiteral("Cutoff"), 0), 1);
            list->SetShowAll(true);
            QVERIFY(settings.ReadBool(TSettingsScope::ssUser, QStringLiteral("TAlertList"), QStringLiteral("ShowAll"), false));
            list->SetFilter(9101, true);
            list->SetFilter(9100, false);
            QCOMPARE(settings.ReadString(TSettingsScope::ssUser, QStringLiteral("TRuleFilter"), QStringLiteral("RuleFilter"), QString()),
                     QStringLiteral("9101,9103"));
            list->setProperty("Cutoff", 2);
            QCOMPARE(list->Cutoff(), 2);
        }
        QCOMPARE(settings.ReadString(TSettingsScope::ssUser, QStringLiteral("TRuleFilter"), QStringLiteral("RuleFilter"), QString()),
                 QStringLiteral("9100,9103"));
        QCOMPARE(settings.ReadInteger(TSettingsScope::ssUser, QStringLiteral("TAlertList"), QStringLiteral("Cutoff"), 0), 2);
    }
};

QTEST_GUILESS_MAIN(TestDbAlertList)
#include "tst_db_alert_list.moc"
