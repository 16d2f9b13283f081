// The drug lists without a server: stop entries derived from the loaded
// treatments (same day, next day, future), pauses with and without their
// restart and stop, the rows' texts (escaped, "(ikke oppgitt)"), finding a
// treatment by id and exact ATC code, person 0, and a reload that fails
// part-way: the list is left empty, the failure reaches the caller and the
// listeners hear once.

#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "common/DrugFixtures.h"

#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

class TCountingListener : public IListener
{
public:
    explicit TCountingListener(TEPRObjectList* AList) : List(AList) { List->Attach(this); }
    ~TCountingListener() override { List->Detach(this); }
    void AfterUpdate(QObject*) override { Sizes.append(List->Count()); }
    QList<int> Sizes; // the list's size each time it was told
    TEPRObjectList* List;
};

TDrugRow Treatment(int AId, TDateTime AStart, TDateTime AStop, const QString& AStopReason = QString())
{
    TDrugRow row;
    row.TreatId = AId;
    row.StartAt = AStart;
    row.StopAt = AStop;
    row.StopReason = AStopReason;
    row.StopBy = 4;
    return row;
}

} // namespace

class TestDrugLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stopEntries();
    void stopEntryRow_data();
    void stopEntryRow();
    void pauseFragments_data();
    void pauseFragments();
    void findTreatment();
    void personZero();
    void failingReloadEmptiesTheList_data();
    void failingReloadEmptiesTheList();
};

void TestDrugLists::stopEntries()
{
    TFixedClock clock(kNow);
    TCannedSql sql;
    sql.OnQuery = [](const QString& ASQL, const QVariantList&, TMemoryDataSet& AData) {
        const TDateTime start = EncodeDateTime(2024, 6, 1, 8, 0, 0);
        DrugRows(AData, {Treatment(1, start, EncodeDateTime(2024, 6, 1, 20, 0, 0)), // same day
                         Treatment(2, start, EncodeDateTime(2024, 6, 2, 7, 0, 0)),  // the next day
                         Treatment(3, start, EncodeDateTime(2024, 7, 1, 0, 0, 0)),  // in the future
                         Treatment(4, start, TDateTime())});                       // not stopped
    };
    TRecordingLog log;
    auto treatments = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &sql, &log);
    auto stops = MakeOwned<TDrugStopList>(treatments.get());
    TDrugPatient person(42);
    treatments->AfterPersonOpen(&person);
    stops->AfterPersonOpen(&person);
    QCOMPARE(sql.Statements, QStringList{"EXEC dbo.GetDrugs :PersonId, :OnGoing [42|0]"});
    QCOMPARE(treatments->Count(), 4);
    QCOMPARE(treatments->Treatment(0)->TimeStamp(), EncodeDateTime(2024, 6, 1, 8, 0, 0));
    QCOMPARE(stops->Name(), QStringLiteral("DrugStopList"));
    QCOMPARE(stops->EntryList()->Name(), QStringLiteral("DrugStopList"));
    QCOMPARE(stops->Count(), 2);
    auto* nextDay = dynamic_cast<TDrugStopEntry*>(stops->Get_Item(0));
    auto* future = dynamic_cast<TDrugStopEntry*>(stops->Get_Item(1));
    QVERIFY(nextDay && future);
    QCOMPARE(nextDay->TimeStamp(), EncodeDateTime(2024, 6, 2, 7, 0, 0));
    QCOMPARE(future->TimeStamp(), EncodeDateTime(2024, 7, 1, 0, 0, 0));
    QCOMPARE(nextDay->FragmentType(), TEpjFragmentType::epjFragmentNote);
    QCOMPARE(nextDay->GetStopBy(), 4);
}

void TestDrugLists::stopEntryRow_data()
{
    QTest::addColumn<QString>("atc");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("expected");
    const QString cells = QStringLiteral(
        "<td class=\"TVmrDate\">02.06.2024</td><td class=\"TVmrSource\">CRx</td><td class=\"TDrugStopEntry\">"
        "<span class=\"StoppedDrug\"><b>PARACET</b> tablett 500 mg</span> seponert.  <b>Begrunnelse:</b> ");
    QTest::newRow("no reason") << "n02be01" << "" << cells + "(ikke oppgitt)<span class=\"Creator\">U4</span></td>";
    QTest::newRow("blank reason") << "N02BE01" << "   "
                                  << cells + "(ikke oppgitt)<span class=\"Creator\">U4</span></td>";
    QTest::newRow("reason escaped") << "N02 BE01" << " Kvalme & <uro> "
                                    << cells + "Kvalme &amp; &lt;uro&gt;<span class=\"Creator\">U4</span></td>";
}

void TestDrugLists::stopEntryRow()
{
    QFETCH(QString, atc);
    QFETCH(QString, reason);
    QFETCH(QString, expected);
    TDrugTreatment treatment(kNow);
    treatment.SetATC(QString());
    TMemoryDataSet data;
    TDrugRow row = Treatment(2, EncodeDateTime(2024, 6, 1, 8, 0, 0), EncodeDateTime(2024, 6, 2, 7, 0, 0), reason);
    row.ATC = atc;
    DrugRows(data, {row});
    treatment.Load(&data);
    TDrugStopEntry stop(&treatment);
    QCOMPARE(stop.ATC(), QStringLiteral("N02BE01")); // normalised
    QCOMPARE(stop.DrugForm(), QStringLiteral("tablett"));
    QCOMPARE(stop.AsHtml(), expected);
}

void TestDrugLists::pauseFragments_data()
{
    QTest::addColumn<double>("restart"); // days after the pause
    QTest::addColumn<double>("stop");
    QTest::addColumn<QStringList>("rows");
    const QString pauseCells = QStringLiteral(
        "<td class=\"TVmrDate\">03.06.2024</td><td class=\"TVmrSource\">CRx</td><td class=\"TDrugPause\">");
    const QString drug = QStringLiteral("<b>PARACET &amp; CO</b> tablett 500 mg");
    // The pause keeps the code as loaded; the restart's setter normalises it.
    const QString tail = QStringLiteral("<span class=\"ATC\">n02be01</span><span class=\"Creator\">U3</span></td>");
    QTest::newRow("not restarted")
        << 0.0 << -1.0
        << QStringList{pauseCells + drug + " midlertidig stoppet <b>03.06 kl 08:30</b> av <b>U3</b>." + tail};
    QTest::newRow("restart before the pause")
        << -1.0 << 0.0
        << QStringList{pauseCells + drug + " midlertidig stoppet <b>03.06 kl 08:30</b> av <b>U3</b>." + tail};
    QTest::newRow("restarted")
        << 2.0 << 0.0
        << QStringList{pauseCells + drug +
                           " midlertidig stoppet <b>03.06 kl 08:30</b> av <b>U3</b>. Startet på nytt <b>05.06 kl "
                           "08:30</b> av <b>U6</b>." + tail,
                       "<td class=\"TVmrDate\">05.06.2024</td><td class=\"TVmrSource\">CRx</td><td "
                       "class=\"TDrugPauseRestart\"><b>PARACET &amp; CO</b> 500 mg Startet på nytt <b>05.06 kl 08:30</b> av <b>U6</b>. Ble midlertidig stoppet "
                           "<b>03.06 kl 08:30</b> av <b>U3</b>.<span class=\"ATC\">N02BE01</span><span "
                           "class=\"Creator\">U6</span></td>"};
    QTest::newRow("stopped after the pause")
        << 0.0 << 1.0
        << QStringList{pauseCells + "<span class=\"StoppedDrug\">" + drug +
                       "</span> midlertidig stoppet <b>03.06 kl 08:30</b> av <b>U3</b>. Seponert <b>04.06 kl 08:30</b> "
                       "av <b>U7</b>." + tail};
}

void TestDrugLists::pauseFragments()
{
    QFETCH(double, restart);
    QFETCH(double, stop);
    QFETCH(QStringList, rows);
    TCannedSql sql;
    sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        TPauseRow row;
        row.DrugName = QStringLiteral("Paracet & Co");
        row.ATC = QStringLiteral("n02be01");
        row.PausedAt = EncodeDateTime(2024, 6, 3, 8, 30, 0);
        row.RestartAt = row.PausedAt + restart;
        row.RestartBy = 6;
        row.StopAt = row.PausedAt + stop;
        row.StopBy = 7;
        PauseRows(AData, {row});
    };
    TRecordingLog log;
    auto pauses = MakeOwned<TDrugPauseList>(QStringLiteral("DrugPauses"), &sql, &log);
    TCountingListener listener(pauses.get());
    TDrugPatient person(42);
    pauses->AfterPersonOpen(&person);
    QCOMPARE(sql.Statements, QStringList{"EXEC dbo.GetDrugPauses :PersonId [42]"});
    QCOMPARE(listener.Sizes, QList<int>{rows.size()});
    QStringList html;
    for (int i = 0; i < pauses->Count(); ++i)
        html << dynamic_cast<IVmrFragment*>(pauses->Get_Item(i))->AsHtml();
    QCOMPARE(html, rows);
    auto* pause = dynamic_cast<TDrugPause*>(pauses->Get_Item(0));
    QCOMPARE(pause->CreatedBy(), 3);
    QCOMPARE(pause->ATC(), QStringLiteral("n02be01")); // as loaded
    if (pauses->Count() == 2) {
        auto* restarted = dynamic_cast<TDrugPauseRestart*>(pauses->Get_Item(1));
        QCOMPARE(restarted->Pause(), pause);
        QCOMPARE(restarted->ATC(), QStringLiteral("N02BE01"));
        QCOMPARE(restarted->DrugForm(), QString());
        QCOMPARE(restarted->CreatedBy(), 6);
        QCOMPARE(restarted->TimeStamp(), pause->RestartAt());
    }
}

void TestDrugLists::findTreatment()
{
    TCannedSql sql;
    sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        TDrugRow a = Treatment(11, kNow - 5, TDateTime());
        TDrugRow b = Treatment(12, kNow - 4, TDateTime());
        b.ATC = QStringLiteral("C07AB02");
        TDrugRow c = Treatment(13, kNow - 3, TDateTime());
        DrugRows(AData, {a, b, c});
    };
    TRecordingLog log;
    auto treatments = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &sql, &log);
    TDrugPatient person(42);
    treatments->AfterPersonOpen(&person);
    IDrugTreatment* found = nullptr;
    QVERIFY(treatments->TryFindDrugTreatment(12, found));
    QCOMPARE(found->GetATC(), QStringLiteral("C07AB02"));
    QVERIFY(!treatments->TryFindDrugTreatment(99, found));
    QCOMPARE(found, nullptr);
    QVERIFY(treatments->TryFindDrugTreatment(QStringLiteral("N02BE01"), found));
    QCOMPARE(found->GetTreatId(), 11); // the first in list order
    QVERIFY(!treatments->TryFindDrugTreatment(QStringLiteral("n02be01"), found));
    QCOMPARE(found, nullptr);
}

void TestDrugLists::personZero()
{
    TCannedSql sql;
    TRecordingLog log;
    auto treatments = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &sql, &log);
    auto pauses = MakeOwned<TDrugPauseList>(QStringLiteral("DrugPauses"), &sql, &log);
    auto stops = MakeOwned<TDrugStopList>(treatments.get());
    TDrugPatient person(0);
    treatments->AfterPersonOpen(&person);
    pauses->AfterPersonOpen(&person);
    stops->AfterPersonOpen(&person);
    QCOMPARE(sql.Statements, QStringList());
    QCOMPARE(treatments->Count() + pauses->Count() + stops->Count(), 0);
}

void TestDrugLists::failingReloadEmptiesTheList_data()
{
    QTest::addColumn<bool>("partWay"); // the server answers, a later row fails to load
    QTest::newRow("the query fails") << false;
    QTest::newRow("a row fails part-way") << true;
}

void TestDrugLists::failingReloadEmptiesTheList()
{
    QFETCH(bool, partWay);
    bool fail = false;
    TCannedSql sql;
    sql.OnQuery = [&](const QString&, const QVariantList&, TMemoryDataSet& AData) {
        if (fail && !partWay)
            throw EDatabaseError(QStringLiteral("permission denied for person 42"), QStringLiteral("42501"));
        DrugRows(AData, {Treatment(1, kNow - 5, TDateTime()), Treatment(2, kNow - 4, kNow - 2)});
        if (fail) {
            // The second row's pause status is no number.
            TColumns columns = DrugColumns();
            columns[10].second = TFieldType::ftString;
            QVariantList good = DrugValues(Treatment(1, kNow - 5, TDateTime()));
            QVariantList bad = DrugValues(Treatment(2, kNow - 4, TDateTime()));
            bad[10] = QStringLiteral("pause");
            Rows(AData, columns, {good, bad});
        }
    };
    TRecordingLog log;
    auto treatments = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &sql, &log);
    auto stops = MakeOwned<TDrugStopList>(treatments.get());
    TDrugPatient person(42);
    treatments->AfterPersonOpen(&person);
    stops->AfterPersonOpen(&person);
    QCOMPARE(treatments->Count(), 2);
    QCOMPARE(stops->Count(), 1);

    fail = true;
    TCountingListener listener(treatments.get());
    bool raised = false;
    try {
        treatments->AfterPersonOpen(&person);
    } catch (const Exception&) {
        raised = true;
    }
    QVERIFY(raised);
    QCOMPARE(treatments->Count(), 0);
    QCOMPARE(listener.Sizes, QList<int>{0});
    // The same through ForceReload, as the drug frame calls it after a change.
    fail = false;
    treatments->ForceReload(nullptr);
    QCOMPARE(treatments->Count(), 2);
    fail = true;
    listener.Sizes.clear();
    QVERIFY_THROWS_EXCEPTION(Exception, treatments->ForceReload(nullptr));
    QCOMPARE(treatments->Count(), 0);
    QCOMPARE(listener.Sizes, QList<int>{0});
    // The stop list then reads an empty treatment list.
    stops->ForceReload(nullptr);
    QCOMPARE(stops->Count(), 0);
}

QTEST_GUILESS_MAIN(TestDrugLists)
#include "tst_drug_lists.moc"
