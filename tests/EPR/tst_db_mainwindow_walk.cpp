// The whole program as a clinician walks through it after ./run.sh: the
// main window with the "Skorm" profile and the demo's install settings
// (important information, prescriptions and the registry page on) over the
// demo database. Log in; the case list; Kari Nordmann opened from it; her
// forms and one form edited and saved; "Oversikt" and "Kronologi" as the
// browser shows them; the lab page with its grid, a chart and a percentile;
// the drug list with the start wizard cancelled and the prescription queue;
// the problem list; the reminders with one snoozed; a generated note; the
// registry grid; the important information. Then a second patient opened
// and back again, no page keeping the first one's data; the patient closed,
// the program closed and its session row closed. Each step checks what the
// user sees and, where the step stores, the row in the database.

#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Input.Form.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Frame.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.ClinForms.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/CaseList/EPR.CaseList.GUI.Frame.h"
#include "EPR/Cave/GUI/EPR.Cave.GUI.Frame.h"
#include "EPR/Chronology/GUI/EPR.Chronology.GUI.Frame.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"
#include "EPR/GUI/EPR.Titlebar.GUI.Frame.h"
#include "EPR/GUI/Trov.VclFrame.Layout.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.LabGrid.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Comp.PercentileChart.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.Detail.h"
#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Main.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Grid.Study.h"
#include "EPR/Quenlar.Config.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/GUI/Ovrane.Html.LocalScheme.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "common/GuiTestSupport.h"
#include "common/ModalTestSupport.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QLineSeries>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <libpq-fe.h>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_walk");
const QString kKari = QStringLiteral("14035120085");
const QString kOla = QStringLiteral("02116720119");

// One value of the demo database, read over bare libpq as the demo's user
// (the first column of the first row; empty for no row). Raises on a
// refused statement.
QString DemoValue(const QString& ASql)
{
    const QByteArray info = TestLibpqConnInfo() + " dbname='" + kDemoDatabase.toUtf8() + "'";
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(info.constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("connect: ") + PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), ASql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(res.get()));
    return PQntuples(res.get()) > 0 ? QString::fromUtf8(PQgetvalue(res.get(), 0, 0)) : QString();
}

// The text a browser frame shows (its body's innerText).
QString BodyText(TfrmDocViewer* AViewer)
{
    if (!AViewer || !AViewer->Document())
        return QString();
    return TElementFinder::RunScript(AViewer->Document(),
                                     QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}

// A user's mouse click on the browser frame's link to AHref (scripts may
// not follow the program's links).
void UserClick(TfrmDocViewer* AViewer, const QString& AHref)
{
    const QString find =
        QStringLiteral("(function() { for (const a of document.querySelectorAll('a')) if (a.getAttribute('href') "
                       "=== '%1') { a.scrollIntoView({block: 'center'}); const r = a.getBoundingClientRect(); "
                       "return [r.left + r.width / 2, r.top + r.height / 2]; } return []; })()")
            .arg(AHref);
    const QVariantList point = TElementFinder::RunScript(AViewer->Document(), find).toList();
    QCOMPARE(point.size(), 2);
    const double zoom = AViewer->Document()->zoomFactor();
    const QPoint at(qRound(point.at(0).toDouble() * zoom), qRound(point.at(1).toDouble() * zoom));
    QWidget* target = AViewer->WebBrowser()->focusProxy() ? AViewer->WebBrowser()->focusProxy() : AViewer->WebBrowser();
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

QString TabText(QTabWidget* ATabs) { return ATabs->tabText(ATabs->currentIndex()); }
} // namespace

class TestMainWindowWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TProgramFolder> FFolder;
    TRecordingLog FLog;
    std::unique_ptr<TfrmMainQuenlar> FForm;
    QHash<QString, int> FPersons; // by national id
    int FSession = 0;

    TfrmTeskPages* Layout() const { return FForm->Layout(); }
    TfrmCaseList* CaseListFrame() const { return Layout()->panFind->findChild<TfrmCaseList*>(); }

    // A double-click on the person's line in the case list, as the user
    // opens a patient; the list is on "Populasjon".
    void OpenFromCaseList(const QString& ANationalId)
    {
        const int person = FPersons.value(ANationalId);
        QVERIFY(person > 0);
        Layout()->pgMain->setCurrentWidget(Layout()->tbsPopulation);
        TfrmCaseList* frame = CaseListFrame();
        QVERIFY(frame);
        frame->edtPatFilter->clear();
        QListView* list = frame->lbPatients;
        const QString name = DemoValue(QStringLiteral("SELECT FstName FROM dbo.Person WHERE PersonId = %1").arg(person));
        const QString surname =
            DemoValue(QStringLiteral("SELECT LstName FROM dbo.Person WHERE PersonId = %1").arg(person));
        QModelIndex line;
        for (int row = 0; row < list->model()->rowCount() && !line.isValid(); ++row) {
            const QString text = list->model()->index(row, 0).data().toString();
            if (text.contains(name) && text.contains(surname, Qt::CaseInsensitive))
                line = list->model()->index(row, 0);
        }
        QVERIFY2(line.isValid(), qPrintable(name));
        list->scrollTo(line);
        const QPoint at = list->visualRect(line).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(FForm->Context()->PersonId(), person);
        QCOMPARE(TabText(Layout()->pgMain), QStringLiteral("Kliniske data"));
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Skorm Diabetes | PID=%1").arg(person));
        QVERIFY2(FForm->Header()->lblHeader->text().contains(name), qPrintable(FForm->Header()->lblHeader->text()));
    }

    // A click on the form's line in the forms list.
    void PickForm(TClinForm* AForm)
    {
        TObjectListView* view = FForm->EventsFrame()->ListView();
        int row = -1;
        for (int i = 0; i < view->Count(); ++i)
            if (view->ObjectAt(i) == AForm)
                row = i;
        QVERIFY(row >= 0);
        const QModelIndex index = view->model()->index(row, 1);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QCOMPARE(FForm->InputForm()->ClinFormId(), AForm->ClinFormId());
    }

    // The lines of an object list view: each object's code, header and
    // description as the view draws them.
    static QStringList Lines(TObjectListView* AView)
    {
        QStringList lines;
        for (int row = 0; row < AView->Count(); ++row) {
            QObject* object = AView->ObjectAt(row);
            if (auto* item = dynamic_cast<IListBoxItem*>(object))
                lines << item->GetCode() + QLatin1Char('|') + item->GetHeader() + QLatin1Char('|') +
                             item->GetDescription();
            else if (auto* line = dynamic_cast<IListBoxLine*>(object))
                lines << line->GetCode() + QLatin1Char('|') + line->GetHeader();
            else if (auto* text = dynamic_cast<ISpotLightText*>(object))
                lines << text->AsListbox(false);
        }
        return lines;
    }

    static QStringList QueueLines(TfrmPrescriptions* AFrame)
    {
        QStringList lines;
        for (int row = 0; row < AFrame->lbQueue->count(); ++row)
            lines << AFrame->lbQueue->item(row)->text();
        return lines;
    }

    // What every patient page shows of the open patient, one text a page.
    QHash<QString, QString> PatientPages()
    {
        QHash<QString, QString> pages;
        pages[QStringLiteral("header")] = FForm->Header()->lblHeader->text();
        pages[QStringLiteral("forms")] = Lines(FForm->EventsFrame()->ListView()).join(QLatin1Char('\n'));
        pages[QStringLiteral("form input")] = FForm->CrfInput()->lblFormHeader->text();
        pages[QStringLiteral("overview")] = BodyText(FForm->HomeFrame()->Viewer());
        pages[QStringLiteral("chronology")] = BodyText(FForm->ChronologyFrame()->Viewer());
        pages[QStringLiteral("drugs")] = Lines(FForm->DrugFrame()->ListView()).join(QLatin1Char('\n'));
        pages[QStringLiteral("prescriptions")] = QueueLines(FForm->Prescriptions()).join(QLatin1Char('\n'));
        pages[QStringLiteral("problems")] = Lines(FForm->ProblemFrame()->ProblemView()).join(QLatin1Char('\n'));
        pages[QStringLiteral("reminders")] = FForm->AlertBrowser()->PageText();
        pages[QStringLiteral("note")] = FForm->NoteExport()->rtfExport->toPlainText();
        TfrmCAVE* cave = Layout()->panCaveSizer->findChild<TfrmCAVE*>();
        pages[QStringLiteral("important information")] =
            cave->memCAVE->toPlainText() + QLatin1Char('\n') + cave->rtfSummary->toPlainText();
        pages[QStringLiteral("lab detail")] = FForm->LabFrame()->Detail()->lblTestName->text() + QLatin1Char('\n') +
                                              FForm->LabFrame()->Detail()->lblInfoBottom->text();
        return pages;
    }

    QElapsedTimer FStep;

private Q_SLOTS:
    void init() { FStep.start(); }
    void cleanup() { qInfo("%s: %lld ms", QTest::currentTestFunction(), FStep.elapsed()); }

    void initTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDemoDatabase));
        const TDemoCheck demo = LoadDemoDatabase(
            kDemoDatabase, QStringLiteral("SELECT NationalId || '|' || PersonId FROM dbo.Person WHERE NationalId "
                                          "IN ('%1', '%2');")
                               .arg(kKari, kOla));
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        for (const QString& line : demo.Output.split(QLatin1Char('\n')))
            FPersons.insert(line.section(QLatin1Char('|'), 0, 0), line.section(QLatin1Char('|'), 1, 1).toInt());
        QCOMPARE(FPersons.size(), 2);
        // The program folder as ./run.sh leaves it: the connection file, the
        // study's pages beside the program and the demo's install settings.
        FFolder = std::make_unique<TProgramFolder>();
        const TTestDatabaseParams params = TestDatabaseParams();
        WriteUdl(FFolder->UdlFile(),
                 TestConnectionString().replace(QStringLiteral("Initial Catalog=") + params.Database,
                                                QStringLiteral("Initial Catalog=") + kDemoDatabase));
        CopyFolder(SourceDir() + QStringLiteral("/db/demo/study"), FFolder->Dir.path());
        auto env = FFolder->Environment();
        const QString application = QStringLiteral("Application");
        env.Settings->WriteString(TSettingsScope::ssInstall, application, QStringLiteral("ConfigName"),
                                  QStringLiteral("Skorm"));
        for (const char* setting : {"CAVE", "Prescriptions", "QA"})
            env.Settings->WriteString(TSettingsScope::ssInstall, application, QString::fromLatin1(setting),
                                      QStringLiteral("1"));
        env.Dir = FFolder->Dir.path();
        env.Log = &FLog;
        FForm.reset(TfrmMainQuenlar::Create(env));
        FForm->resize(1400, 900);
    }

    void cleanupTestCase()
    {
        if (FForm)
            FForm->close();
        FForm.reset();
        FFolder.reset();
        TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDemoDatabase));
    }

    // Log in: the connection file's login opens the profile's study with a
    // session row; the window starts on "Populasjon" with every module of
    // the profile and the install settings.
    void logIn()
    {
        ShowAndWait(FForm.get());
        QCOMPARE(FForm->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY(!FForm->StartupSequence()->ProblemsFound());
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Skorm Diabetes"));
        QCOMPARE(FForm->StudyName(), QStringLiteral("Skorm"));
        FSession = FForm->Context()->SessId();
        QVERIFY(FSession > 0);
        QCOMPARE(DemoValue(QStringLiteral("SELECT count(*) FROM dbo.StudySession WHERE SessId = %1 AND ClosedAt "
                                          "IS NULL")
                               .arg(FSession)),
                 QStringLiteral("1"));
        QCOMPARE(TabText(Layout()->pgMain), QStringLiteral("Populasjon"));
        for (QWidget* tab : {Layout()->tbsPopulation, Layout()->tbsQA})
            QVERIFY2(Layout()->pgMain->isTabVisible(Layout()->pgMain->indexOf(tab)),
                     qPrintable(Layout()->pgMain->tabText(Layout()->pgMain->indexOf(tab))));
        QVERIFY(FForm->EventsFrame() && FForm->CrfInput() && FForm->HomeFrame() && FForm->ChronologyFrame());
        QVERIFY(FForm->LabFrame() && FForm->DrugFrame() && FForm->Prescriptions() && FForm->ProblemFrame());
        QVERIFY(FForm->AlertBrowser() && FForm->NoteExport() && FForm->QaFrame());
        QVERIFY(Layout()->panCaveSizer->findChild<TfrmCAVE*>());
        // The templates of the reminder list and the chronology lie beside
        // the program; here they are read where the build copies them from.
        const QString templates = SourceDir() + QStringLiteral("/src/EPR/Resources/0000");
        FForm->AlertBrowser()->SetTemplateFolder(templates);
        FForm->ChronologyFrame()->SetTemplateFile(templates + QStringLiteral("/VMR.html"));
    }

    // The case list: the study's cases, the count over the list, the demo
    // persons among them.
    void caseList()
    {
        TfrmCaseList* frame = CaseListFrame();
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        const int shown = frame->lbPatients->model()->rowCount();
        QVERIFY(shown >= 4);
        QCOMPARE(frame->lblCount->text(), QStringLiteral("n = %1").arg(shown));
        QStringList lines;
        for (int row = 0; row < shown; ++row)
            lines << frame->lbPatients->model()->index(row, 0).data().toString();
        for (const QString& name : {QStringLiteral("Kari"), QStringLiteral("Ola")})
            QVERIFY2(lines.filter(name).size() >= 1, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void openKari() { OpenFromCaseList(kKari); }

    // The forms list holds her stored forms, newest first; the newest blood
    // pressure form opens in the form input, a new systolic pressure is
    // typed into it and saved, and the database has it.
    void formsListAndFormInput()
    {
        const int kari = FPersons.value(kKari);
        TfrmEvents* events = FForm->EventsFrame();
        const QString stored = DemoValue(
            QStringLiteral("SELECT count(*) FROM dbo.ClinFormRows(%1, %2, false, NULL)")
                .arg(FForm->Context()->StudyId())
                .arg(kari));
        QCOMPARE(events->lblCount->text(), QStringLiteral("n = %1").arg(stored));
        QCOMPARE(QString::number(events->ListView()->Count()), stored);

        TClinForm* pressure = nullptr;
        for (int i = 0; i < FForm->ClinForms()->Count() && !pressure; ++i)
            if (FForm->ClinForms()->Get_Item(i)->Name() == QLatin1String("BLODTRYKK"))
                pressure = FForm->ClinForms()->Get_Item(i);
        QVERIFY(pressure);
        const int clinFormId = pressure->ClinFormId();
        PickForm(pressure);
        TfrmCrfInput* frame = FForm->CrfInput();
        TCRFForm* input = FForm->InputForm();
        QCOMPARE(input->ClinFormId(), clinFormId);
        QCOMPARE(frame->lblFormHeader->text(), QStringLiteral("Blodtrykksmåling"));
        QCOMPARE(TabText(Layout()->pgViews), QStringLiteral("Skjema"));

        FForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
        QVERIFY(frame->InputControl()->isVisible());
        ICRFItem* systolic = nullptr;
        QVERIFY(input->TryGetItem(QStringLiteral("SYSTOLISK"), systolic));
        frame->InputControl()->setFocus();
        frame->InputControl()->SetSelectedItem(systolic);
        QCoreApplication::processEvents();
        QVERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("147"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(systolic->AsString(), QStringLiteral("147"));
        QVERIFY(frame->actSaveForm->isEnabled());
        frame->actSaveForm->trigger();
        QVERIFY(!frame->Edited());
        QCOMPARE(DemoValue(QStringLiteral("SELECT o.Quantity FROM dbo.ClinObservation o JOIN dbo.ClinForm f USING "
                                          "(EventId) WHERE f.ClinFormId = %1 AND o.VarName = 'SYSTOLISK'")
                               .arg(clinFormId)),
                 QStringLiteral("147"));
        QVERIFY(DemoValue(QStringLiteral("SELECT CachedText FROM dbo.ClinForm WHERE ClinFormId = %1").arg(clinFormId))
                    .contains(QStringLiteral("147")));
        GrabToPng(FForm.get(), QStringLiteral("walk_form_input"));
    }

    // "Oversikt" as the browser shows it: her name, her ongoing drugs and
    // her newest results.
    void overview()
    {
        Layout()->pgViews->setCurrentWidget(Layout()->tbsOverview);
        TfrmHtmlView* home = FForm->HomeFrame();
        QTRY_VERIFY_WITH_TIMEOUT(BodyText(home->Viewer()).contains(QStringLiteral("Glukovar")), 30000);
        const QString text = BodyText(home->Viewer());
        for (const QString& expected :
             {QStringLiteral("Legemidler i bruk"), QStringLiteral("B-HbA1c"), QStringLiteral("Blodtrykksmåling")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        GrabToPng(FForm.get(), QStringLiteral("walk_overview"));
    }

    // "Kronologi": her forms, the new pressure, her drugs and problems as
    // rows of the record.
    void chronology()
    {
        Layout()->pgViews->setCurrentWidget(Layout()->tbsChronology);
        TfrmVMR* chronology = FForm->ChronologyFrame();
        QTRY_VERIFY_WITH_TIMEOUT(BodyText(chronology->Viewer()).contains(QStringLiteral("Blodtrykksmåling")), 30000);
        const QString text = BodyText(chronology->Viewer());
        for (const QString& expected : {QStringLiteral("Årskontroll diabetes"), QStringLiteral("147"),
                                        QStringLiteral("Glukovar"), QStringLiteral("Diabetes mellitus type 2")})
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral("\n") + text.mid(text.indexOf(QStringLiteral("Blodtrykk")) - 200, 2000)));
        GrabToPng(FForm.get(), QStringLiteral("walk_chronology"));
    }

    // The lab page: her tests in the grid, HbA1c in the chart and its
    // newest value placed among the population's percentiles.
    void labPage()
    {
        Layout()->pgMain->setCurrentWidget(Layout()->tbsLab);
        TfrmLab* lab = FForm->LabFrame();
        QVERIFY(lab->isVisible());
        TLabGrid* grid = lab->Grid();
        QVERIFY(grid->RowsInMatrix() > 5);
        int hba1c = -1;
        for (int row = grid->FixedRows(); row < grid->RowCount() && hba1c < 0; ++row)
            if (lab->DescribeCell(grid->CaptionCol(), row).Text == QLatin1String("B-HbA1c"))
                hba1c = row;
        QVERIFY(hba1c > 0);
        // The pressure saved on the form page is the latest of its row.
        int systolic = -1;
        for (int row = grid->FixedRows(); row < grid->RowCount() && systolic < 0; ++row)
            if (lab->DescribeCell(grid->CaptionCol(), row).Text == QLatin1String("Systolisk BT (skjema)"))
                systolic = row;
        QVERIFY(systolic > 0);
        QCOMPARE(lab->DescribeCell(grid->LastTestCol(), systolic).Text, QStringLiteral("147"));
        QVERIFY(!lab->ReloadPending());
        // A cell the grid shows with a result: a click picks what it drew.
        grid->repaint();
        int column = -1;
        for (int col = grid->FixedCols(); col < grid->ColCount() && column < 0; ++col)
            if (lab->CachedEntry(col, hba1c))
                column = col;
        QVERIFY(column > 0);
        // "Enkeltprøve": the chart follows the selected test.
        lab->SetGraphicsMode(1);
        grid->SetRow(hba1c);
        QVERIFY(lab->grdSelectCell(column, hba1c));
        QCOMPARE(lab->ChartSeriesCount(), 1);
        QVERIFY(lab->ChartSeries(QStringLiteral("B-HbA1c")));
        QVERIFY(lab->ChartSeries(QStringLiteral("B-HbA1c"))->count() > 1);
        QVERIFY(lab->ChartLab->isVisible());
        // The percentile page of the detail pane.
        lab->Detail()->SetPercentileVisible(true);
        lab->ShowPercentile();
        QVERIFY(lab->Detail()->CurrEntry());
        QCOMPARE(lab->Detail()->lblTestName->text(), QStringLiteral("B-HbA1c"));
        QVERIFY(lab->Percentile()->CurrPercentile() > 0);
        QVERIFY2(lab->Detail()->lblInfoBottom->text().contains(QStringLiteral("prosentilen")),
                 qPrintable(lab->Detail()->lblInfoBottom->text()));
        GrabToPng(FForm.get(), QStringLiteral("walk_lab"));
    }

    // The drug list: her ongoing treatments; the start wizard opened and
    // cancelled stores nothing; the prescription queue lists her new
    // prescriptions.
    void drugsAndPrescriptions()
    {
        Layout()->pgMain->setCurrentWidget(Layout()->tbsData);
        Layout()->pgDrugs->setCurrentWidget(Layout()->tbsDrug);
        TfrmDrug* drugs = FForm->DrugFrame();
        QCOMPARE(drugs->lblCount->text(), QStringLiteral("n = 7"));
        const QString treatments = QStringLiteral("SELECT count(*) FROM dbo.DrugTreatment WHERE PersonId = %1")
                                       .arg(FPersons.value(kKari));
        const QString before = DemoValue(treatments);
        bool shown = false;
        WhenModalShown([&shown](QWidget* AModal) {
            shown = qobject_cast<TfrmNewDrug*>(AModal) != nullptr;
            qobject_cast<QDialog*>(AModal)->reject();
        });
        drugs->actNewDrug->trigger();
        QVERIFY(shown);
        QCOMPARE(DemoValue(treatments), before);
        QCOMPARE(drugs->lblCount->text(), QStringLiteral("n = 7"));

        Layout()->pgDrugs->setCurrentWidget(Layout()->tbsRx);
        QCOMPARE(TabText(Layout()->pgDrugs), QStringLiteral("Resept"));
        const QStringList queue = QueueLines(FForm->Prescriptions());
        QCOMPARE(queue.size(), 2);
        QVERIFY2(queue.filter(QStringLiteral("Febrilon tablett 500 mg")).size() == 1, qPrintable(queue.join('\n')));
        GrabToPng(FForm.get(), QStringLiteral("walk_prescriptions"));
    }

    // "Diagnoser": her four problems.
    void problems()
    {
        TfrmProblem* frame = FForm->ProblemFrame();
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->pgProblems->tabText(frame->pgProblems->indexOf(frame->tbsDiagnoses)),
                 QStringLiteral("Diagnoser"));
        const QStringList lines = Lines(frame->ProblemView());
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.filter(QStringLiteral("Diabetes mellitus type 2")).size() == 1, qPrintable(lines.join('\n')));
    }

    // The reminders: several levels shown; one snoozed through its link is
    // stored with the new date and leaves the list.
    void remindersSnooze()
    {
        TfrmAlertBrowser* frame = FForm->AlertBrowser();
        const QString page = frame->PageText();
        QVERIFY2(page.contains(QStringLiteral("Fotundersøkelse")), qPrintable(page));
        static const QRegularExpression link(QStringLiteral("about://AlertSnooze\\?AlertId=(\\d+)&(amp;)?Delay=7\""));
        const QRegularExpressionMatch match = link.match(page);
        QVERIFY2(match.hasMatch(), qPrintable(page));
        const int alertId = match.captured(1).toInt();
        // Each level its own icon: reminders of two levels or more.
        static const QRegularExpression icon(QStringLiteral("<td class=\"AlertIcon\"><img src=\"([^\"]*)\">"));
        QSet<QString> icons;
        for (auto it = icon.globalMatch(page); it.hasNext();)
            icons << it.next().captured(1);
        QVERIFY2(icons.size() >= 2, qPrintable(page));
        // A click on its "7d" in the browser frame.
        QTRY_VERIFY_WITH_TIMEOUT(BodyText(frame->DocViewer()).contains(QStringLiteral("Fotundersøkelse")), 30000);
        UserClick(frame->DocViewer(), QStringLiteral("about://AlertSnooze?AlertId=%1&Delay=7").arg(alertId));
        const QString hidden =
            QStringLiteral("SELECT HideUntil::date - current_date FROM dbo.DSSAlert WHERE AlertId = %1").arg(alertId);
        QTRY_COMPARE_WITH_TIMEOUT(DemoValue(hidden), QStringLiteral("7"), 10000);
        QVERIFY2(!frame->PageText().contains(QStringLiteral("AlertId=%1&").arg(alertId)), qPrintable(frame->PageText()));
    }

    // The note button writes the study's default note of her into "Eksport".
    void noteExport()
    {
        // The note is made of the visit shown: her newest annual check.
        TClinForm* check = nullptr;
        for (int i = 0; i < FForm->ClinForms()->Count() && !check; ++i)
            if (FForm->ClinForms()->Get_Item(i)->Name() == QLatin1String("KONTROLL"))
                check = FForm->ClinForms()->Get_Item(i);
        QVERIFY(check);
        PickForm(check);
        Layout()->pgViews->setCurrentWidget(Layout()->tbsFormInput);
        FForm->CrfInput()->btnSummary->click();
        Layout()->pgViews->setCurrentWidget(Layout()->tbsNote);
        const QString plain = FForm->NoteExport()->rtfExport->toPlainText();
        for (const QString& expected : {QStringLiteral("KARI NORDMANN"), QStringLiteral("Vekt"),
                                        QStringLiteral("Diabetes mellitus type 2"), QStringLiteral("Glukovar")})
            QVERIFY2(plain.contains(expected), qPrintable(expected + QStringLiteral("\n") + plain));
        QVERIFY2(!plain.contains(QStringLiteral("ingen data")), qPrintable(plain));
        GrabToPng(FForm.get(), QStringLiteral("walk_note"));
    }

    // "Nøkkeltall": empty until "Oppdater", then a row for each case of the
    // population.
    void qaGrid()
    {
        Layout()->pgMain->setCurrentWidget(Layout()->tbsQA);
        TfrmQaSkorm* frame = FForm->QaFrame();
        QVERIFY(frame->isVisible());
        frame->actRefresh->trigger();
        QVERIFY(frame->Grid()->isVisible());
        QVERIFY2(frame->Grid()->GetDataRowCount() >= 4, qPrintable(QString::number(frame->Grid()->GetDataRowCount())));
        GrabToPng(FForm.get(), QStringLiteral("walk_qa"));
        Layout()->pgMain->setCurrentWidget(Layout()->tbsData);
    }

    // The important information: her allergy text and summary.
    void importantInformation()
    {
        TfrmCAVE* cave = Layout()->panCaveSizer->findChild<TfrmCAVE*>();
        QVERIFY(cave->isVisible());
        const QString summary = cave->rtfSummary->toPlainText();
        QVERIFY2(summary.contains(QStringLiteral("anafylaksi")), qPrintable(summary));
        GrabToPng(FForm.get(), QStringLiteral("walk_patient"));
    }

    // Ola Skogvik opened from the case list, then Kari again: no page shows
    // the other patient's data.
    void switchPatient()
    {
        const QHash<QString, QString> kari = PatientPages();
        OpenFromCaseList(kOla);
        Layout()->pgViews->setCurrentWidget(Layout()->tbsOverview);
        QTRY_VERIFY_WITH_TIMEOUT(BodyText(FForm->HomeFrame()->Viewer()).contains(QStringLiteral("Ola")), 30000);
        Layout()->pgViews->setCurrentWidget(Layout()->tbsChronology);
        QTRY_VERIFY_WITH_TIMEOUT(!BodyText(FForm->ChronologyFrame()->Viewer()).contains(QStringLiteral("147")), 30000);
        const QHash<QString, QString> ola = PatientPages();
        // Her markers: texts that only Kari's pages hold.
        for (const QString& marker :
             {QStringLiteral("Nordmann"), QStringLiteral("anafylaksi"), QStringLiteral("Fotundersøkelse"),
              QStringLiteral("Febrilon"), QStringLiteral("KARI")})
            for (auto it = ola.cbegin(); it != ola.cend(); ++it)
                QVERIFY2(!it.value().contains(marker),
                         qPrintable(QStringLiteral("%1 shows %2:\n%3").arg(it.key(), marker, it.value().left(2000))));
        QVERIFY2(ola.value(QStringLiteral("important information")).contains(QStringLiteral("Sulfa")),
                 qPrintable(ola.value(QStringLiteral("important information"))));
        QCOMPARE(FForm->LabFrame()->LabMatrix()->PersonId(), FPersons.value(kOla));

        OpenFromCaseList(kKari);
        Layout()->pgViews->setCurrentWidget(Layout()->tbsOverview);
        QTRY_VERIFY_WITH_TIMEOUT(BodyText(FForm->HomeFrame()->Viewer()).contains(QStringLiteral("Glukovar")), 30000);
        const QHash<QString, QString> again = PatientPages();
        for (const QString& page : {QStringLiteral("forms"), QStringLiteral("drugs"), QStringLiteral("problems"),
                                    QStringLiteral("important information")})
            QCOMPARE(again.value(page), kari.value(page));
        QVERIFY(!again.value(QStringLiteral("important information")).contains(QStringLiteral("Sulfa")));
    }

    // Ctrl+F4 closes her: back on "Populasjon", no patient in the caption,
    // the patient pages empty.
    void closePatient()
    {
        FForm->ClosePatientFrameAction()->trigger();
        QCOMPARE(FForm->Context()->PersonId(), 0);
        QCOMPARE(TabText(Layout()->pgMain), QStringLiteral("Populasjon"));
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Skorm Diabetes"));
        QCOMPARE(FForm->EventsFrame()->lblCount->text(), QStringLiteral("n = 0"));
        QCOMPARE(FForm->Prescriptions()->lbQueue->count(), 0);
        QCOMPARE(FForm->ProblemFrame()->ProblemView()->Count(), 0);
    }

    // Closing the program closes its session row.
    void closeProgram()
    {
        FForm->close();
        QVERIFY(!FForm->isVisible());
        FForm.reset();
        QCOMPARE(DemoValue(QStringLiteral("SELECT count(*) FROM dbo.StudySession WHERE SessId = %1 AND ClosedAt IS "
                                          "NOT NULL")
                               .arg(FSession)),
                 QStringLiteral("1"));
    }
};

int main(int argc, char** argv)
{
    // The browser frames' own scheme must be known before the application.
    TLocalScheme::Register();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestMainWindowWalk test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_db_mainwindow_walk.moc"
