// The reaction wizard over the test cluster: the scales and the
// description's length as the database gives them; a reaction chosen from
// the drugs the patient was given stored without a treatment, one for a
// treatment stored with it; a login without access to the patient refused
// by the server, the wizard staying open with the server's message and
// nothing stored.

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/DrugFixtures.h"
#include "common/ModalTestSupport.h"
#include "common/PatientAccessFixture.h"
#include "common/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Adr-Frame.42");
const QString kDoctor = QStringLiteral("qt_adrf_lege");
const QString kOutsider = QStringLiteral("qt_adrf_ute");
const QString kWorld = QStringLiteral("Adrframe");

QString Value(const QString& ASql)
{
    return TestDatabaseValue(ASql);
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugReaction WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = 'Adrframe')"),
             QStringLiteral(
                 "DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                 "WHERE LstName = 'Adrframe')"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

// The wizard and the reaction list over one login, the patient open.
struct TSession
{
    TScriptedLog Log;
    std::unique_ptr<TSimpleDatabase> Db;
    TOwned<TAdverseDrugReactionList> List;
    std::unique_ptr<TfrmAddAdverseDrugReaction> Wizard;
    TDrugPatient Patient;

    TSession(const QString& AUser, int APersonId) : Patient(APersonId)
    {
        Db = TestConnectAs(&Log, AUser, kPassword);
        List = MakeOwned<TAdverseDrugReactionList>(QStringLiteral("DrugReactions"), Db.get(), &Log);
        Wizard = std::make_unique<TfrmAddAdverseDrugReaction>(nullptr, List.get(), Db.get(), &Log);
        List->AfterLogin(Db.get());
        Wizard->AfterLogin(Db.get());
        try {
            List->AfterPersonOpen(&Patient);
        } catch (const std::exception&) {
            // A login without access reads no reactions.
        }
    }
};

// Description, outcome, severity and relatedness rows, then "Lagre".
void FillAndSave(TfrmAddAdverseDrugReaction* AWizard, const QString& AText)
{
    AWizard->memDescription->setPlainText(AText);
    AWizard->cbOutcome->setCurrentIndex(1);
    QTest::mouseClick(AWizard->btnNext, Qt::LeftButton);
    AWizard->lbSeverity->setCurrentRow(2);
    QTest::mouseClick(AWizard->btnNext, Qt::LeftButton);
    AWizard->lbCertainty->setCurrentRow(3);
    QCOMPARE(AWizard->btnNext->text(), QStringLiteral("Lagre"));
    QTest::mouseClick(AWizard->btnNext, Qt::LeftButton);
}
} // namespace

class TestDbAdrFrame : public QObject
{
    Q_OBJECT

    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword};
    int FAnne = 0;
    int FTreatId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        // Both logins are physicians with the drug right.
        FWorld.SetProfessions({});
        TScriptedLog log;
        auto doctor = TestConnectAs(&log, kDoctor, kPassword);
        TDataSet* data = doctor->FastQuery(
            QStringLiteral(
                "EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,"
                ":Dose24hCount,:StartAt,:StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType"),
            {FAnne, QStringLiteral("N02BE01"), QStringLiteral("Febrilon"), QStringLiteral("tablett"), 500.0,
             QStringLiteral("mg"), 2.0, QDateTime::currentDateTime().addDays(-10), 0,
             QStringLiteral("Smerter"), QStringLiteral("1+0+1"), QString(), QStringLiteral("F")});
        TCloseOnExit closer(data);
        QVERIFY(!data->Eof());
        FTreatId = data->Fields(0).AsInteger();
        QVERIFY(FTreatId > 0);
    }

    void cleanupTestCase() { RemoveRows(FWorld); }

    // The scales and the length from the database; a drug chosen from those
    // given to Anne is stored without a treatment, one registered for her
    // treatment with it.
    void doctorRegisters()
    {
        TSession session(kDoctor, FAnne);
        TfrmAddAdverseDrugReaction* w = session.Wizard.get();
        QCOMPARE(w->lbSeverity->count(), 5);
        QCOMPARE(w->lbCertainty->count(), 5);
        QCOMPARE(w->cbOutcome->count(), 5);
        QVERIFY(!session.Log.Contains(QStringLiteral("Kunne ikke lese inn")));
        bool saved = false;
        WhenModalShown([&](QWidget*) {
            QListWidget* hits = w->DrugSearchFrame()->lbHits;
            QCOMPARE(hits->count(), 1);
            hits->setCurrentRow(0);
            QCOMPARE(w->lblDrugName->text(), QStringLiteral("Febrilon"));
            QTest::mouseClick(w->btnNext, Qt::LeftButton);
            // The database's length of the description.
            w->memDescription->setPlainText(QString(1100, QLatin1Char('x')));
            QCOMPARE(w->memDescription->toPlainText().size(), 1024);
            FillAndSave(w, QStringLiteral("Svimmelhet"));
            saved = !w->isVisible();
        });
        w->AddWithSearch(nullptr);
        QVERIFY2(saved, qPrintable(session.Log.Lines().join(QLatin1Char('\n'))));
        TStubDrugTreatment treatment;
        treatment.Id = FTreatId;
        treatment.Atc = QStringLiteral("N02BE01");
        treatment.Name = QStringLiteral("Febrilon");
        saved = false;
        WhenModalShown([&](QWidget*) {
            FillAndSave(w, QStringLiteral("Kvalme"));
            saved = !w->isVisible();
        });
        w->AddForDrugTreatment(&treatment);
        QVERIFY2(saved, qPrintable(session.Log.Lines().join(QLatin1Char('\n'))));
        QCOMPARE(session.List->Count(), 2);
        QCOMPARE(
            Value(QStringLiteral("SELECT string_agg(DescriptiveText || '|' || coalesce(TreatId, 0) || '|' || "
                                 "Severity || Relation || Resolved || '|' || ATC, ',' ORDER BY DRId) "
                                 "FROM dbo.DrugReaction WHERE PersonId = %1")
                      .arg(FAnne)),
            QStringLiteral("Svimmelhet|0|342|N02BE01,Kvalme|%1|342|N02BE01").arg(FTreatId));
    }

    // A login without access: the server refuses, the wizard stays open
    // with the server's message and the entries, nothing is stored.
    void refusalKeepsTheWizardOpen()
    {
        const QString before =
            Value(QStringLiteral("SELECT count(*) FROM dbo.DrugReaction WHERE PersonId = %1").arg(FAnne));
        TSession session(kOutsider, FAnne);
        TfrmAddAdverseDrugReaction* w = session.Wizard.get();
        TStubDrugTreatment treatment;
        treatment.Id = FTreatId;
        treatment.Atc = QStringLiteral("N02BE01");
        bool checked = false;
        WhenModalShown([&](QWidget*) {
            FillAndSave(w, QStringLiteral("Utslett"));
            QVERIFY(w->isVisible());
            QCOMPARE(w->memDescription->toPlainText(), QStringLiteral("Utslett"));
            QVERIFY2(session.Log.Contains(QStringLiteral("Kunne ikke lagre denne bivirkningen:"), "Add"),
                     qPrintable(session.Log.Lines().join(QLatin1Char('\n'))));
            QVERIFY(session.List->LastErrorMessage() != QStringLiteral("n/a"));
            checked = true;
        });
        w->AddForDrugTreatment(&treatment);
        QVERIFY(checked);
        QCOMPARE(session.List->Count(), 0);
        QCOMPARE(
            Value(QStringLiteral("SELECT count(*) FROM dbo.DrugReaction WHERE PersonId = %1").arg(FAnne)),
            before);
    }
};

QTEST_MAIN(TestDbAdrFrame)
#include "tst_db_adr_frame.moc"
