// The drug module over the test cluster, in the world of
// TPatientAccessFixture (patient Anne; the doctor, whose profession has the
// drug right, has access; the outsider has neither): a treatment started,
// packed, dosed, signed, paused, restarted and stopped through TDrugAPI
// reads back through the three lists as the main window loads them, and
// the duplicate check stops a similar treatment. The outsider is refused:
// the permission question answers why, writes show the refusal and change
// nothing, and a reload of Anne's lists leaves them empty and raises.

#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "common/DrugFixtures.h"
#include "common/PatientAccessFixture.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kName = QStringLiteral("Drugtest");
const QString kPassword = QStringLiteral("Drug-Test.42");
const QString kDoctor = QStringLiteral("qt_drug_lege");
const QString kOutsider = QStringLiteral("qt_drug_ute");
const QString kReason = QStringLiteral("Drugtest-smerter");

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString anne =
        QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = '%1')").arg(kName);
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN %1").arg(anne),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ReasonText LIKE 'Drugtest-%'"),
             QStringLiteral("UPDATE dbo.UserList SET ProfId = NULL WHERE UserName IN ('%1', '%2')")
                 .arg(kDoctor, kOutsider),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = '%1lege'").arg(kName));
}

// The three lists of the main window, told of Anne in its order.
struct TLists
{
    TOwned<TDrugPauseList> Pauses;
    TOwned<TDrugTreatmentList> Treatments;
    TOwned<TDrugStopList> Stops;
    TLists(ISQL* ASql, ILog* ALog)
        : Pauses(MakeOwned<TDrugPauseList>(QStringLiteral("DrugPauses"), ASql, ALog)),
          Treatments(MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), ASql, ALog)),
          Stops(MakeOwned<TDrugStopList>(Treatments.get()))
    {
    }
    void Open(IPersonId* APerson)
    {
        Pauses->AfterPersonOpen(APerson);
        Treatments->AfterPersonOpen(APerson);
        Stops->AfterPersonOpen(APerson);
    }
};

} // namespace

class TestDbDrugLists : public QObject
{
    Q_OBJECT

    TScriptedLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    int FDoctorId = 0;

    int Treatments() const
    {
        return TestDatabaseValue(
                   QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES ('%1lege', true)")
                .arg(kName));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession "
                                        "WHERE ProfName = '%1lege') WHERE UserName = '%2'")
                             .arg(kName, kDoctor));
        FDoctorId =
            TestDatabaseValue(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                .toInt();
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
    }

    // A treatment through its whole life, each step read back as the lists
    // load it.
    void lifecycle()
    {
        TDrugAPI api(nullptr, FDoctor.get(), &FLog);
        QString message = QStringLiteral("left over");
        QVERIFY(api.GetDrugPermission(message));
        QCOMPARE(message, QString());

        const TDateTime start = DateOf(Now()) - 3 + 8.0 / 24;
        const int id = api.AddDrug(FAnne, QStringLiteral("N02BE01"), QStringLiteral("Paracet & \"Co\""),
                                   QStringLiteral("tablett"), 500, QStringLiteral("mg"), 2, start, 0, kReason,
                                   QStringLiteral("1+0+1+0"), QStringLiteral("tas med mat"), TTreatType::ttRegular);
        QVERIFY2(id > 0, qPrintable(FLog.Lines().join("\n")));
        QVERIFY(api.UpdateDrugPackType(id, PackTypeCode(TPackType::pckDosette)) >= -1);
        api.UpdateDrugDosette(id, 1, 0, 1, 0);

        TLists lists(FDoctor.get(), &FLog);
        TDrugPatient anne(FAnne);
        lists.Open(&anne);
        QCOMPARE(lists.Treatments->Count(), 1);
        TDrugTreatment* t = lists.Treatments->Treatment(0);
        QCOMPARE(t->TreatId(), id);
        QCOMPARE(t->DrugName(), QStringLiteral("Paracet & \"Co\""));
        QCOMPARE(t->DrugEntity(), QStringLiteral("Paracet & \"Co\" tablett 500 mg"));
        QCOMPARE(t->TreatType(), TTreatType::ttRegular);
        QCOMPARE(t->PackType(), TPackType::pckDosette);
        QCOMPARE(t->StartReason(), kReason);
        QCOMPARE(t->RxText(), QStringLiteral("tas med mat"));
        QCOMPARE(DateTimeToStr(t->DateStarted()), DateTimeToStr(start));
        QVERIFY(t->OnGoing());
        QVERIFY(!t->IsSigned());
        QVERIFY(t->AsHtml().contains(QStringLiteral("PARACET &amp; &quot;CO&quot;")));
        QCOMPARE(lists.Pauses->Count() + lists.Stops->Count(), 0);
        IDrugTreatment* found = nullptr;
        QVERIFY(lists.Treatments->TryFindDrugTreatment(id, found));

        // Signed by the caller, whoever the client names.
        api.SignTreatment(id);
        lists.Treatments->ForceReload(nullptr);
        QCOMPARE(lists.Treatments->Treatment(0)->SignedBy(), FDoctorId);

        // A pause and its restart: two rows of the pause list.
        api.UpdateDrugPause(id, 1);
        lists.Open(&anne);
        QCOMPARE(lists.Treatments->Treatment(0)->PauseStatus(), 1);
        QVERIFY(lists.Treatments->Treatment(0)->StruckOut());
        QCOMPARE(lists.Pauses->Count(), 1);
        QTest::qWait(20); // the restart comes after the pause
        api.UpdateDrugPause(id, 0);
        lists.Open(&anne);
        QCOMPARE(lists.Treatments->Treatment(0)->PauseStatus(), 0);
        QCOMPARE(lists.Pauses->Count(), 2);
        QVERIFY(dynamic_cast<TDrugPauseRestart*>(lists.Pauses->Get_Item(1)));

        // Stopped now, three days after its start: one stop row with the reason.
        api.UpdateDrugStop(id, TDrugAPI::NowLessOneSecond(), 0, QStringLiteral("Drugtest-ferdig"), 1);
        lists.Open(&anne);
        QVERIFY(!lists.Treatments->Treatment(0)->OnGoing());
        QCOMPARE(lists.Treatments->Treatment(0)->StopBy(), FDoctorId);
        QCOMPARE(lists.Stops->Count(), 1);
        QVERIFY(dynamic_cast<IVmrFragment*>(lists.Stops->Get_Item(0))
                    ->AsHtml()
                    .contains(QStringLiteral("<b>Begrunnelse:</b> Drugtest-ferdig")));
        QStringList reasons;
        api.GetReasonList(QStringLiteral("N02BE01"), TReasonType::rtStart, reasons);
        QVERIFY(reasons.contains(kReason));

        // A stopped treatment restarts as a new row.
        const int restarted = api.AddDrugByRestart(id);
        QVERIFY(restarted > id);
        lists.Open(&anne);
        QCOMPARE(lists.Treatments->Count(), 2);
    }

    // Each similar ongoing treatment is asked about; the one answered yes
    // is stopped with the reason naming the new drug and its types come
    // back.
    void duplicateStopped()
    {
        TDrugAPI api(nullptr, FDoctor.get(), &FLog);
        const int id = api.AddDrug(FAnne, QStringLiteral("N02BE05"), QStringLiteral("Drugtest-tabl"),
                                   QStringLiteral("tablett"), 250, QStringLiteral("mg"), 1, Now() - 1, 0, kReason,
                                   QStringLiteral("1"), QString(), TTreatType::ttAsNeeded);
        QVERIFY(id > 0);
        FLog.Questions.clear();
        // Two similar ongoing treatments, oldest first: this one, then the
        // restarted one of lifecycle(), which is kept.
        FLog.Answers = {mrYes, mrNo};
        TTreatType t = TTreatType::ttRegular;
        TPackType p = TPackType::pckOriginal;
        QVERIFY(api.CheckDuplication(FAnne, QStringLiteral("N02BE01"), QStringLiteral("Nytt"), 500, t, p));
        QCOMPARE(t, TTreatType::ttAsNeeded);
        QCOMPARE(FLog.Questions.size(), 2);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT StopReason FROM dbo.DrugTreatment WHERE TreatId = %1").arg(id)),
                 QStringLiteral("Erstattet med lignende behandling. Nytt 500"));
    }

    // The outsider: refused with the server's reasons, nothing written, and
    // Anne's lists stay empty.
    void outsiderRefused()
    {
        const int before = Treatments();
        TDrugAPI api(nullptr, FOutsider.get(), &FLog);
        QString message;
        QVERIFY(!api.GetDrugPermission(message));
        QVERIFY2(message.contains(QStringLiteral("medisinlisten")), qPrintable(message));
        FLog.Clear();
        QCOMPARE(api.AddDrug(FAnne, QStringLiteral("N02BE01"), QStringLiteral("Ute"), QStringLiteral("tablett"), 1,
                             QStringLiteral("mg"), 1, Now(), 0, QString(), QString(), QString(), TTreatType::ttRegular),
                 -1);
        QVERIFY2(FLog.Contains(QStringLiteral("permission denied"), QStringLiteral("Add")),
                 qPrintable(FLog.Lines().join("\n")));
        const int anyId =
            TestDatabaseValue(QStringLiteral("SELECT min(TreatId) FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne))
                .toInt();
        QVERIFY_THROWS_EXCEPTION(Exception, api.UpdateDrugPause(anyId, 1));
        QVERIFY_THROWS_EXCEPTION(Exception, api.DeleteDrug(anyId));
        QCOMPARE(Treatments(), before);

        TLists lists(FOutsider.get(), &FLog);
        TDrugPatient anne(FAnne);
        QVERIFY_THROWS_EXCEPTION(Exception, lists.Treatments->AfterPersonOpen(&anne));
        QCOMPARE(lists.Treatments->Count(), 0);
        QVERIFY_THROWS_EXCEPTION(Exception, lists.Pauses->AfterPersonOpen(&anne));
        QCOMPARE(lists.Pauses->Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDbDrugLists)
#include "tst_db_drug_lists.moc"
