// The start and change-dosing wizard over the drug module on the test
// cluster, as the doctor of the patient-access world: a drug found in the
// register, dosed and saved (treatment, pack type and dosing details
// stored); a change of dosing (a new treatment, the old one stopped at its
// start); a save failing after the start was stored leaving nothing in the
// database and the wizard open; a user without the drug right getting the
// rights message with nothing stored.

#include "EPR/Drug/EPR.Drug.DataModule.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.Search.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "common/DrugFixtures.h"
#include "common/PatientAccessFixture.h"
#include "common/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString kPassword = QStringLiteral("Drugwiz-Test.42");
const QString kWorld = QStringLiteral("Drugwiz");

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

// Every treatment and dosing row of the world's patient, as one text.
QString PatientDrugs(int APersonId)
{
    return Value(QStringLiteral("SELECT coalesce(string_agg(CAST(t AS text), ',' ORDER BY t.TreatId), '') || '/' || "
                                "coalesce((SELECT string_agg(CAST(d AS text), ',' ORDER BY d.TreatId) FROM "
                                "dbo.DrugDoseDetail d JOIN dbo.DrugTreatment x ON x.TreatId = d.TreatId "
                                "WHERE x.PersonId = %1), '') FROM dbo.DrugTreatment t WHERE t.PersonId = %1")
                     .arg(APersonId));
}

// The drug module with one call that fails, as a broken connection would.
class TFailingModule : public TDrugAPI
{
public:
    using TDrugAPI::TDrugAPI;
    void UpdateDrugMultidose(int ATreatId, double A1, double A2, double A3, double A4, double A5,
                             double A6) override
    {
        TDrugAPI::UpdateDrugMultidose(ATreatId, A1, A2, A3, A4, A5, A6);
        throw Exception(QStringLiteral("forbindelsen ble brutt"));
    }
};

void RemoveRows(TPatientAccessFixture& AWorld)
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Drugwiz')"),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ATC LIKE 'QW0%'"),
             QStringLiteral("DELETE FROM fest.Drug WHERE ATC LIKE 'QW0%'"),
             QStringLiteral("UPDATE dbo.UserList SET ProfId = NULL WHERE UserName IN ('qt_drugwiz_lege', "
                            "'qt_drugwiz_ute')"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName LIKE 'Drugwiz-%'"));
}

} // namespace

class TestDbDrugWizard : public QObject
{
    Q_OBJECT

    TScriptedLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor;
    TPatientAccessFixture FWorld{kWorld, QStringLiteral("qt_drugwiz_lege"), QStringLiteral("qt_drugwiz_ute"),
                                 kPassword};
    int FAnne = 0;

    // A wizard over AModule, logged in, on Anne.
    std::unique_ptr<TfrmNewDrug> Wizard(IDrugModule* AModule)
    {
        auto wizard = std::make_unique<TfrmNewDrug>(nullptr, FDoctor.get(), AModule, &FLog);
        wizard->AfterLogin(FDoctor.get());
        wizard->SetPersonId(FAnne);
        return wizard;
    }

    // Start mode: the drug searched for and chosen, on the detail page.
    void ToDetails(TfrmNewDrug* AWizard, const QString& ASearch)
    {
        AWizard->PrepareAdd();
        AWizard->show();
        TfrmDrugSearch* search = AWizard->SearchFrame();
        search->edtSearch->setText(ASearch);
        search->Search();
        QVERIFY2(search->lbHits->count() > 0, qPrintable(FLog.Lines().join('\n')));
        QVERIFY(search->Valid());
        AWizard->btnNextClick();
        QCOMPARE(AWizard->pgNewDrug->currentIndex(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES "
                                        "('Drugwiz-lege', true), ('Drugwiz-pleier', false)"));
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                                        "ProfName = 'Drugwiz-lege') WHERE UserName = 'qt_drugwiz_lege'"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO fest.Drug (ATC, DrugName, DrugForm, Strength, StrengthUnit, SubstanceName, "
            "DrugNameFormStrength, DoseUnit) VALUES "
            "('QW01AA01', 'Qwizfen', 'tablett', 10, 'mg', 'Qwizfenum', 'Qwizfen tab 10 mg', 'tablett'), "
            "('QW02BB01', 'Qwizdol', 'tablett', 5, 'mg', 'Qwizdolum', 'Qwizdol tab 5 mg', 'tablett'), "
            "('QW03CC01', 'Qwizmin', 'kapsel', 1, 'mg', 'Qwizminum', 'Qwizmin kaps 1 mg', 'kapsel')"));
        FDoctor = TestConnectAs(&FLog, FWorld.Doctor(), kPassword);
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        RemoveRows(FWorld);
    }

    void startThenChangeDosing()
    {
        TDrugAPI module(nullptr, FDoctor.get(), &FLog);
        auto wizard = Wizard(&module);
        QVERIFY(wizard->cbFast->count() >= 5);
        QVERIFY(wizard->cbPacking->count() >= 4);
        ToDetails(wizard.get(), QStringLiteral("Qwizfen 10"));
        // No earlier use of the drug: a regular treatment in the maker's pack.
        QCOMPARE(wizard->cbFast->currentText().left(1), QStringLiteral("F"));
        QCOMPARE(wizard->cbPacking->currentText().left(1), QStringLiteral("O"));
        wizard->cbStartReason->setEditText(QStringLiteral("Drugwiz-indikasjon"));
        wizard->DoseBox(2)->setText(QStringLiteral("1"));
        wizard->DoseBox(4)->setText(QStringLiteral("0,5"));
        wizard->btnNextClick();
        QVERIFY2(wizard->GetModified(), qPrintable(FLog.Lines().join('\n')));
        const QString id = Value(QStringLiteral("SELECT max(TreatId) FROM dbo.DrugTreatment WHERE PersonId = %1")
                                     .arg(FAnne));
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', ATC, DrugName, Strength, TreatType, PackType, "
                                      "StartReason, DoseCode, Dose24hCount, CAST(StopAt IS NULL AS int)) "
                                      "FROM dbo.DrugTreatment WHERE TreatId = %1")
                           .arg(id)),
                 QStringLiteral("QW01AA01|Qwizfen|10|F|O|Drugwiz-indikasjon|1+0,5|1.5|1"));
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', Dose07, Dose08, Dose13, Dose18, Dose21, Dose23) FROM "
                                      "dbo.DrugDoseDetail WHERE TreatId = %1")
                           .arg(id)),
                 QStringLiteral("0|1|0|0.5|0|0"));

        // A change of dosing: the stored doses shown, a new treatment saved
        // and the old one stopped when the new one starts.
        QVERIFY(wizard->PrepareChange(id.toInt()));
        wizard->show();
        QCOMPARE(wizard->DoseBox(2)->text(), QStringLiteral("1"));
        QCOMPARE(wizard->DoseBox(4)->text(), QStringLiteral("0,5"));
        wizard->DoseBox(4)->setText(QStringLiteral("1"));
        wizard->btnNextClick();
        wizard->FinishChange();
        QVERIFY(wizard->GetModified());
        const QString newId = Value(
            QStringLiteral("SELECT max(TreatId) FROM dbo.DrugTreatment WHERE PersonId = %1").arg(FAnne));
        QVERIFY(newId != id);
        QCOMPARE(Value(QStringLiteral("SELECT concat_ws('|', o.StopReason, CAST(o.StopAt = n.StartAt AS int), "
                                      "n.DoseCode) FROM dbo.DrugTreatment o, dbo.DrugTreatment n WHERE "
                                      "o.TreatId = %1 AND n.TreatId = %2")
                           .arg(id, newId)),
                 QStringLiteral("Endret doseringsregime.|1|1 x 2"));
    }

    void failingSaveLeavesNothing()
    {
        TFailingModule module(nullptr, FDoctor.get(), &FLog);
        auto wizard = Wizard(&module);
        ToDetails(wizard.get(), QStringLiteral("Qwizdol"));
        wizard->cbStartReason->setEditText(QStringLiteral("Drugwiz-indikasjon"));
        wizard->DoseBox(1)->setText(QStringLiteral("1"));
        const QString before = PatientDrugs(FAnne);
        wizard->btnNextClick();
        QVERIFY(!wizard->GetModified());
        QVERIFY(wizard->Failed());
        QVERIFY(wizard->isVisible());
        QCOMPARE(PatientDrugs(FAnne), before);
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE ATC = 'QW02BB01'")),
                 QStringLiteral("0"));
        QVERIFY(FLog.Contains(QStringLiteral("forbindelsen ble brutt")));
        // The connection is usable afterwards: nothing was left half open.
        TDataSet* data = FDoctor->FastQuery(QStringLiteral("SELECT 2"));
        TCloseOnExit closer(data);
        QCOMPARE(data->Fields(0).AsInteger(), 2);
    }

    void noRightShowsRightsMessage()
    {
        TDrugAPI module(nullptr, FDoctor.get(), &FLog);
        auto wizard = Wizard(&module);
        ToDetails(wizard.get(), QStringLiteral("Qwizmin"));
        wizard->cbStartReason->setEditText(QStringLiteral("Drugwiz-indikasjon"));
        wizard->DoseBox(1)->setText(QStringLiteral("1"));
        const QString before = PatientDrugs(FAnne);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                                        "ProfName = 'Drugwiz-pleier') WHERE UserName = 'qt_drugwiz_lege'"));
        FLog.Clear();
        wizard->btnNextClick();
        TestDatabaseExec(QStringLiteral("UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE "
                                        "ProfName = 'Drugwiz-lege') WHERE UserName = 'qt_drugwiz_lege'"));
        QVERIFY(!wizard->GetModified());
        QVERIFY(wizard->isVisible());
        QVERIFY2(FLog.Contains(QStringLiteral("Det kan hende du mangler de nødvendige rettigheter.")),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(PatientDrugs(FAnne), before);
    }
};

QTEST_MAIN(TestDbDrugWizard)
#include "tst_db_drug_wizard.moc"
