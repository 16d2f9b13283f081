// The form input frame in the main window against the real database: log
// in, open a patient, show one of the patient's forms, type a value, save
// it (the value and the narrated text reach the database) and sign it.

#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Input.Form.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "common/GuiTestSupport.h"
#include "common/MainWindowSeed.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {
// The profile's study with the login's user at a work place, one patient
// with a relation to the user and one filled-in weight form of two items.
const TMainWindowSeed kSeed{
    QStringLiteral("Skjematest"),
    QStringLiteral("Skjema"),
    QStringLiteral("Skjemapasient"),
    QStringLiteral("(FstName, LstName, DOB) VALUES ('Kari', 'Skjemapasient', '1967-11-02')"),
    {
        QStringLiteral("INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle) SELECT 9661, StudyId, "
                       "'QtSkjemaVekt', 'Vektkontroll' FROM dbo.Study WHERE StudName = 'Skorm'"),
        QStringLiteral("INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr) VALUES (96611, 'QT_VEKT', 1, "
                       "'kg'), (96612, 'QT_MERKNAD', 4, '')"),
        QStringLiteral("INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText, Optional) "
                       "VALUES (966111, 9661, 96611, 1, 'Vekt', false), (966112, 9661, 96612, 2, 'Merknad', true)"),
        QStringLiteral(
            "INSERT INTO dbo.ClinEvent (StudyId, PersonId, EventTime, EventNum) SELECT g.StudyId, p.PersonId, "
            "timestamp '2025-03-03 10:00', dbo.EventNumOf(timestamp '2025-03-03 10:00', 1) FROM dbo.StudyGroup g, "
            "dbo.Person p WHERE g.GroupName = 'Skjema A' AND p.LstName = 'Skjemapasient'"),
        QStringLiteral(
            "INSERT INTO dbo.ClinForm (EventId, StudyId, PersonId, FormId, CreatedBy, FormStatus) SELECT e.EventId, "
            "e.StudyId, e.PersonId, 9661, u.UserId, 'E' FROM dbo.ClinEvent e JOIN dbo.Person p ON p.PersonId = "
            "e.PersonId, dbo.UserList u WHERE p.LstName = 'Skjemapasient' AND u.UserName = "
            "CAST(CAST(session_user AS text) AS citext)"),
    },
    {
        QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormId = 9661"),
        QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId IN (96611, 96612)"),
        QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId = 9661"),
    },
};

QString FormValue(const QString& AColumn)
{
    return TestDatabaseValue(QStringLiteral("SELECT %1 FROM dbo.ClinForm WHERE FormId = 9661").arg(AColumn));
}
} // namespace

class TestMainWindowFormInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kSeed.Seed();
    }
    void cleanupTestCase()
    {
        kSeed.Unseed();
    }

    void typeSaveAndSign()
    {
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        TRecordingLog log;
        auto env = folder.Environment();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        // The frame is placed in the clinical-data page.
        TfrmCrfInput* frame = form->CrfInput();
        QVERIFY(frame);
        QVERIFY(form->Layout()->isAncestorOf(frame));
        const int kari =
            TestDatabaseValue(
                QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = 'Skjemapasient'"))
                .toInt();
        QVERIFY(form->Context()->ActiveCase()->Select(kari));
        QCOMPARE(form->ClinForms()->Count(), 1);
        frame->SelectForm(form->ClinForms()->Get_Item(0));
        TCRFForm* input = form->InputForm();
        QCOMPARE(input->Name(), QStringLiteral("QtSkjemaVekt"));
        QCOMPARE(input->Count(), 2);
        QCOMPARE(frame->lblFormHeader->text(), QStringLiteral("Vektkontroll"));
        QVERIFY(frame->InputControl()->DataSource() == static_cast<ICRFForm*>(input));

        // The layout shows the form page, as after a choice in the forms
        // list; the user types the weight into the selected row.
        form->Layout()->SelectForm(form->ClinForms()->Get_Item(0));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(frame->InputControl()->isVisible());
        ICRFItem* weight = nullptr;
        QVERIFY(input->TryGetItem(QStringLiteral("QT_VEKT"), weight));
        frame->InputControl()->setFocus();
        frame->InputControl()->SetSelectedItem(weight);
        QCoreApplication::processEvents();
        QVERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("82"));
        QVERIFY(frame->InputControl()->InplaceEdit());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(weight->AsString(), QStringLiteral("82"));
        QVERIFY(frame->ItemsEdited());
        QVERIFY(frame->actSaveForm->isEnabled());
        GrabToPng(form.get(), QStringLiteral("mainwindow_form_input"));
        frame->actSaveForm->trigger();
        QVERIFY(!frame->Edited());
        const QString stored = TestDatabaseValue(
            QStringLiteral("SELECT Quantity FROM dbo.ClinObservation WHERE ItemId = 96611"));
        QVERIFY2(stored == QStringLiteral("82"), qPrintable(log.Lines().join(QLatin1Char('\n')).right(6000)));
        const QString cached = FormValue(QStringLiteral("CachedText"));
        QVERIFY2(cached.contains(QStringLiteral("82")), qPrintable(cached));

        // Signing stores the status and the signer; the frame shows it.
        QVERIFY(frame->actLockForm->isEnabled());
        frame->actLockForm->trigger();
        QCOMPARE(FormValue(QStringLiteral("FormStatus")), QStringLiteral("L"));
        QVERIFY(!FormValue(QStringLiteral("SignedBy")).isEmpty());
        QVERIFY(input->IsSigned());
        QCOMPARE(frame->lblAutosave->text(), QStringLiteral("Signert skjema"));
        QCOMPARE(frame->btnLockForm->defaultAction(), frame->actUnlockForm);

        // "Historikk": the shown form's title, signature and stored values.
        QVERIFY(form->FastReports());
        form->FastReports()->ProgramFolder = SourceDir() + QStringLiteral("/src/EPR/Resources");
        frame->actShowFormHistory->trigger();
        QVERIFY(form->FastReports()->Shown());
        const QString history = form->FastReports()->Shown()->BodyHtml();
        for (const QString& expected :
             {QStringLiteral("Vektkontroll"), QStringLiteral("03.03.2025 10:00"), QStringLiteral("Vekt"),
              QStringLiteral("82 kg"), QStringLiteral("Ja")})
            QVERIFY2(history.contains(expected), qPrintable(expected + QStringLiteral("\n") + history));
        QVERIFY2(!history.contains(QStringLiteral("class=\"error\"")), qPrintable(history));
        QVERIFY(!history.contains(QStringLiteral("(usignert)")));
        form->FastReports()->close();

        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestMainWindowFormInput)
#include "tst_db_mainwindow_form_input.moc"
