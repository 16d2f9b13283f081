// The prescription queue frame on the test cluster with the program's
// report engine and the shipped "WhiteRx" and "BlueRx" reports: a preview
// closed without printing marks nothing; a white print to PDF lists the
// ticked white prescription (not the blue one, not an unticked one) and
// marks only it printed; the blue report lists its reimbursement code; a
// user without the drug right gets the rights message and the tick back.

#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Simple.h"

#include "common/FakeActiveCase.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QAction>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("RxFrame-Test.42");
const QString kDoctor = QStringLiteral("qt_rxf_lege");
const QString kNurse = QStringLiteral("qt_rxf_pleier");
const QString kOutsider = QStringLiteral("qt_rxf_ute");
const QString kWorld = QStringLiteral("Rxframe");

const QString kAddDrug = QStringLiteral(
    "EXEC dbo.AddDrug :PersonId,:ATC,:DrugName,:DrugForm,:Strength,:StrengthUnit,:Dose24hCount,:StartAt,"
    ":StartUncertainty,:StartReason,:DoseCode,:RxText,:TreatType");
const QString kAddRx = QStringLiteral(
    "EXEC dbo.AddRx :TreatId,:CodeId,:PackName,:PackSize,:PackSizeUnit,:PackCount,:Refills,:RxText,:RxType,:RxPrint");

class TLookup : public IVariantDictionary
{
public:
    QVariantMap Values;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        if (!Values.contains(AName))
            return false;
        AValue = Values.value(AName);
        return true;
    }
};

QString RxPrint(int APrescId)
{
    return TestDatabaseValue(QStringLiteral("SELECT RxPrint FROM dbo.DrugPrescription WHERE PrescId = %1").arg(APrescId));
}

QString PdfText(const QString& AFile)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), AFile, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return QStringLiteral("pdftotext did not finish");
    return QString::fromUtf8(text.readAllStandardOutput());
}

void RemoveRows(TPatientAccessFixture& AWorld)
{
    const QString persons = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName = 'Rxframe')");
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.DrugPrescription WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.DrugTreatment WHERE PersonId IN %1").arg(persons),
             QStringLiteral("DELETE FROM dbo.RxTextSuggestion WHERE ATC LIKE 'QF0%'"),
             QStringLiteral("DELETE FROM dbo.DrugReason WHERE ATC LIKE 'QF0%'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

// The frame of one login over the patient's queue, with the program's
// report engine reading the shipped reports.
struct TQueueView
{
    TRecordingLog Log;
    TFakeActiveCase Case;
    TLookup Lookup;
    std::unique_ptr<QWidget> Owner;
    TOwned<TDrugPrescriptionList> List;
    TfrmRxDetails* Dialog = nullptr;
    TfrmPrescriptions* Frame = nullptr;
    std::unique_ptr<TfrmFastReport> Engine;

    TQueueView(ISQL* ASql, int APersonId) : Case(ASql, &Log)
    {
        Lookup.Values = {{"Patient.PersonId", APersonId},
                         {"Patient.FullName", QStringLiteral("Anne Rxframe")},
                         {"Patient.NationalId", QStringLiteral("01015012345")}};
        Engine = std::make_unique<TfrmFastReport>(nullptr, nullptr, nullptr, ASql, &Lookup, nullptr, &Log);
        Engine->ProgramFolder = QStringLiteral(QUENLAR_SOURCE_DIR "/src/EPR/Resources");
        GlobalModuleCatalog().Add(Engine.get(), TEprReportEngineClass::coPrintReports);
        List = MakeOwned<TDrugPrescriptionList>(QStringLiteral("DrugPrescriptions"), ASql, &Log);
        Owner = std::make_unique<QWidget>();
        Dialog = new TfrmRxDetails(Owner.get(), ASql, &Log);
        Frame = new TfrmPrescriptions(Owner.get(), &Case, Dialog, List.get(), ASql, &Log);
        Case.FPersonId = APersonId;
        Frame->AfterPersonOpen(&Case);
    }
    ~TQueueView()
    {
        delete Frame;
        Owner.reset();
        Engine.reset();
        GlobalModuleCatalog().Clear();
    }
    // Prints the previewed report to the file through the print button's
    // path; its text as pdftotext reads it.
    QString PrintToPdf(const QString& AFile)
    {
        Engine->OnSelectPrinter = [AFile](QPrinter* APrinter) {
            APrinter->setOutputFormat(QPrinter::PdfFormat);
            APrinter->setOutputFileName(AFile);
            return true;
        };
        if (!Engine->PrintShown())
            return QStringLiteral("not printed");
        return PdfText(AFile);
    }
    int RowOf(int APrescId) const
    {
        for (int row = 0; row < Frame->lbQueue->count(); ++row)
            if (TDrugPrescription* p = Frame->PrescriptionAt(row); p && p->PrescId() == APrescId)
                return row;
        return -1;
    }
};
} // namespace

class TestDbRxFrames : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FNurse;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword, {kNurse}};
    QTemporaryDir FTemp;
    int FAnne = 0;
    int FWhite = 0;    // white, ticked
    int FBlue = 0;     // blue with a code, ticked
    int FUnticked = 0; // white, not ticked

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FTemp.isValid());
        RemoveRows(FWorld);
        FWorld.Create();
        FAnne = FWorld.PersonId();
        // A nurse at the doctor's work place has access to Anne but not the
        // drug right.
        FWorld.SetProfessions({kNurse});
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FNurse = TestConnectAs(&FLog, kNurse, kPassword);
        const QDateTime start = QDateTime::currentDateTime().addDays(-20);
        auto treat = [&](const QString& AATC, const QString& AName) {
            return QueryFirstInt(FDoctor.get(), kAddDrug,
                                 {FAnne, AATC, AName, QStringLiteral("tablett"), 10.0, QStringLiteral("mg"),
                                  1.0, start, 0, QStringLiteral("Rxframe"), QStringLiteral("1 dgl"),
                                  QString(), QStringLiteral("F")});
        };
        const int fenorex = treat(QStringLiteral("QF01AA01"), QStringLiteral("Fenorex"));
        const int blarex = treat(QStringLiteral("QF02AA01"), QStringLiteral("Blarex"));
        const int ikkerex = treat(QStringLiteral("QF03AA01"), QStringLiteral("Ikkerex"));
        FWhite = QueryFirstInt(FDoctor.get(), kAddRx,
                               {fenorex, 0, QStringLiteral("boks"), 98.0, QStringLiteral("stk"), 2, 3,
                                QStringLiteral("1 tablett om kvelden"), 1, 1});
        FBlue = QueryFirstInt(FDoctor.get(), kAddRx,
                              {blarex, 0, QStringLiteral("blister"), 28.0, QStringLiteral("stk"), 1, 0,
                               QStringLiteral("Tas til måltid"), 2, 1});
        FDoctor->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateRxProblemCode :PrescId,:ProbCode"),
                                {FBlue, QStringLiteral("Q90")});
        FUnticked = QueryFirstInt(FDoctor.get(), kAddRx,
                                  {ikkerex, 0, QStringLiteral("boks"), 100.0, QStringLiteral("stk"), 1, 0,
                                   QStringLiteral("Ved behov"), 1, 0});
    }

    void cleanupTestCase()
    {
        FDoctor.reset();
        FNurse.reset();
        RemoveRows(FWorld);
    }

    // A preview closed unprinted marks nothing; the printed white report
    // lists only the ticked white prescription, which alone is marked.
    void whitePrintedToPdf()
    {
        TQueueView view(FDoctor.get(), FAnne);
        QCOMPARE(view.Frame->lbQueue->count(), 3);
        view.Frame->actPrintWhite->trigger();
        QVERIFY2(view.Engine->isVisible(), qPrintable(view.Log.Lines().join('\n')));
        view.Engine->OnSelectPrinter = [](QPrinter*) { return false; };
        QVERIFY(!view.Engine->PrintShown());
        view.Engine->hide();
        QCOMPARE(RxPrint(FWhite), QStringLiteral("1"));

        // Printed from the preview at last, to a PDF file.
        const QString text = view.PrintToPdf(FTemp.filePath(QStringLiteral("white.pdf")));
        QVERIFY2(text.contains(QLatin1String("Fenorex tablett 10 mg")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("2 x 98 stk boks")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("1 tablett om kvelden")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Anne Rxframe")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Blarex")) && !text.contains(QLatin1String("Ikkerex")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("error")), qPrintable(text));
        QCOMPARE(RxPrint(FWhite), QStringLiteral("2"));
        QCOMPARE(RxPrint(FBlue), QStringLiteral("1"));
        QCOMPARE(RxPrint(FUnticked), QStringLiteral("0"));
        QCOMPARE(view.RowOf(FWhite), -1);
        QVERIFY(view.RowOf(FBlue) >= 0);
    }

    // The blue report (no "BlueRxFEST" shipped) with its code.
    void bluePrintedToPdf()
    {
        TQueueView view(FDoctor.get(), FAnne);
        view.Frame->actPrintBlue->trigger();
        QVERIFY2(view.Engine->isVisible(), qPrintable(view.Log.Lines().join('\n')));
        QVERIFY(view.Engine->Shown()->FileName().endsWith(QLatin1String("/BlueRx.qrt")));
        const QString text = view.PrintToPdf(FTemp.filePath(QStringLiteral("blue.pdf")));
        QVERIFY2(text.contains(QLatin1String("Blarex tablett 10 mg")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Q90")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Fenorex")), qPrintable(text));
        QCOMPARE(RxPrint(FBlue), QStringLiteral("2"));
        QCOMPARE(RxPrint(FUnticked), QStringLiteral("0"));
    }

    // A user without the drug right: the rights message, the tick back,
    // nothing stored.
    void refusedTickRestored()
    {
        TQueueView view(FNurse.get(), FAnne);
        const int row = view.RowOf(FUnticked);
        QVERIFY(row >= 0);
        view.Frame->lbQueue->item(row)->setCheckState(Qt::Checked);
        QVERIFY2(view.Log.Contains(QStringLiteral("Du mangler nødvendige rettigheter for denne oppgaven."),
                                   QStringLiteral("Add")),
                 qPrintable(view.Log.Lines().join('\n')));
        QCOMPARE(view.Frame->lbQueue->item(row)->checkState(), Qt::Unchecked);
        QCOMPARE(RxPrint(FUnticked), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestDbRxFrames)
#include "tst_db_rx_frames.moc"
