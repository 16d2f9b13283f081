// The demo study in the main window with prescriptions on: the queue frame
// sits on the tab "Resept" and shows Kari Nordmann's new prescriptions; her
// white prescription, ticked and printed through the program's report
// engine to a PDF file, lists the drug and is stored as printed; the
// window then shuts down with the frame leaving the queue list first.

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/DemoMainWindow.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_rxwindow");
const QString kKari = QStringLiteral("14035120085");
} // namespace

class TestRxFrameMainWindow : public QObject
{
    Q_OBJECT

    TRecordingLog FLog; // outlives the window, which writes to it while it closes
    TDemoMainWindow FDemo{kDemoDatabase};
    TfrmMainQuenlar* FForm = nullptr;
    int FKari = 0;

private Q_SLOTS:
    void initTestCase()
    {
        const QString loaded = FDemo.Load({kKari});
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        FKari = FDemo.PersonId(kKari);
        auto env = FDemo.Environment(&FLog);
        CopyFolder(SourceDir() + QStringLiteral("/src/EPR/Resources/Reports"),
                   FDemo.Folder() + QStringLiteral("/Reports"));
        env.Settings->WriteString(TSettingsScope::ssInstall, QStringLiteral("Application"),
                                  QStringLiteral("Prescriptions"), QStringLiteral("1"));
        env.AutoLogin = QStringLiteral("Skorm");
        FForm = FDemo.Start(env);
        QCOMPARE(FForm->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY(FForm->DrugPrescriptionList());
        QVERIFY(FForm->Prescriptions());
        QVERIFY(FForm->FastReports());
    }

    void cleanupTestCase()
    {
        FForm = nullptr;
        FDemo.Stop();
    }

    void whitePrescriptionPrinted()
    {
        TfrmPrescriptions* frame = FForm->Prescriptions();
        QCOMPARE(GlobalModuleCatalog().GetViewer(TEprViewerClass::cvPrescribe), frame);
        QTabWidget* drugs = FForm->Layout()->pgDrugs;
        const int tab = drugs->indexOf(FForm->Layout()->tbsRx);
        QVERIFY(tab >= 0 && drugs->isTabVisible(tab));
        QCOMPARE(drugs->tabText(tab), QStringLiteral("Resept"));
        QVERIFY(FForm->Layout()->tbsRx->isAncestorOf(frame));

        QVERIFY(FForm->Context()->ActiveCase()->Select(FKari));
        // The printed one is hidden: the white Febrilon and the blue one.
        QCOMPARE(frame->lbQueue->count(), 2);
        int white = -1;
        for (int row = 0; row < frame->lbQueue->count(); ++row)
            if (frame->PrescriptionAt(row)->GetRxType() == TRxType::rxtWhite)
                white = row;
        QVERIFY(white >= 0);
        const int prescId = frame->PrescriptionAt(white)->PrescId();
        QVERIFY(frame->lbQueue->item(white)->text().contains(QLatin1String("Febrilon tablett 500 mg")));
        frame->lbQueue->item(white)->setCheckState(Qt::Checked);
        QVERIFY(frame->PrescriptionAt(white)->MarkedForPrinting());

        // The shipped reports, as they lie beside the program.
        FForm->FastReports()->ProgramFolder = FDemo.Folder();
        const QString pdf = FDemo.Folder() + QStringLiteral("/hvit.pdf");
        FForm->FastReports()->OnSelectPrinter = [&](QPrinter* APrinter) {
            APrinter->setOutputFormat(QPrinter::PdfFormat);
            APrinter->setOutputFileName(pdf);
            return true;
        };
        frame->actPrintWhite->trigger();
        QVERIFY2(FForm->FastReports()->isVisible(), qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FForm->FastReports()->PrintShown());
        FForm->FastReports()->hide();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QLatin1String("Febrilon tablett 500 mg")), qPrintable(printed));
        QVERIFY2(printed.contains(QLatin1String("Kari")), qPrintable(printed));
        QVERIFY2(!printed.contains(QLatin1String("Glukovar")), qPrintable(printed));

        // Stored as printed: read again, it shows only with the printed ones.
        frame->ReloadData();
        QCOMPARE(frame->lbQueue->count(), 1);
        TDrugPrescriptionList* queue = FForm->DrugPrescriptionList();
        bool found = false;
        for (int i = 0; i < queue->Count(); ++i)
            if (queue->Get_Item(i)->PrescId() == prescId)
                found = queue->Get_Item(i)->Printed();
        QVERIFY(found);
    }
};

QTEST_MAIN(TestRxFrameMainWindow)
#include "tst_db_rx_frame_mainwindow.moc"
