// The demo study in the main window, as a clinician meets it after
// ./run.sh: every demo form opens with the status, fill grade and narrated
// text it was stored with (nothing changes when it is shown); the
// chronology shows each form's title once and the values of every form, and
// the drug treatments, pauses and stops; the overview lists the ongoing
// treatments, narrates the last annual check on every build, after
// "Oppdater" and after a form was signed, and shows the signed form as
// signed.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.ClinForm.List.h"
#include "CRF/CRF.ClinForm.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Overview/GUI/EPR.Overview.GUI.Frame.h"
#include "EPR/Quenlar.Startup.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Settings.IniFile.h"
#include "common/DemoMainWindow.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kDemoDatabase = QStringLiteral("quenlar_demowindow");
// The demo persons with forms; Kari Nordmann first.
const QStringList kNationalIds = {QStringLiteral("14035120085"), QStringLiteral("02116720119"),
                                  QStringLiteral("23078220082"), QStringLiteral("30054620027")};

// The overview's "Siste årskontroll": the summary section of the page.
QString SummaryOf(TfrmHtmlView* AHome)
{
    const QString page = AHome->Lines().join(QLatin1Char('\n'));
    const qsizetype start = page.indexOf(QStringLiteral("<div class=\"summary\">"));
    const qsizetype end = page.indexOf(QStringLiteral("</div>"), start);
    return start < 0 || end < 0 ? QString() : page.mid(start, end - start);
}

// The overview's row of the forms table that holds AText.
QString OverviewRowWith(TfrmHtmlView* AHome, const QString& AText)
{
    const QString page = AHome->Lines().join(QLatin1Char('\n'));
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>.*?</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString text = it.next().captured(0);
        if (text.contains(AText))
            return text;
    }
    return QString();
}
} // namespace

class TestMainWindowDemo : public QObject
{
    Q_OBJECT

    TRecordingLog FLog; // outlives the window, which writes to it while it closes
    TDemoMainWindow FDemo{kDemoDatabase};
    TfrmMainQuenlar* FForm = nullptr;
    struct TStored
    {
        QString Status;
        int Complete = 0;
        QString CachedText;
    };
    QHash<int, TStored> FStored; // by ClinFormId, as loaded

    void Open(const QString& ANationalId)
    {
        QVERIFY(FDemo.Open(ANationalId));
        QCOMPARE(FForm->ClinForms()->PersonId(), FDemo.PersonId(ANationalId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The persons, and every form as it was stored (the forms list
        // shows a form's status as the form input computes it once shown).
        const QString loaded = FDemo.Load(
            kNationalIds,
            QStringLiteral("SELECT 'F|' || ClinFormId || '|' || FormStatus || '|' || FormComplete || "
                           "'|' || encode(convert_to(CachedText, 'UTF8'), 'hex') FROM dbo.ClinForm;"));
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        for (const QString& line : FDemo.Lines()) {
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.value(0) == QLatin1String("F"))
                FStored.insert(fields.value(1).toInt(),
                               {fields.value(2), fields.value(3).toInt(),
                                QString::fromUtf8(QByteArray::fromHex(fields.value(4).toLatin1()))});
        }
        // The program folder as ./run.sh leaves it: the connection file to
        // the demo database and the demo study's pages beside the program.
        auto env = FDemo.Environment(&FLog);
        // As run.sh installs the demo: prescriptions on.
        env.Settings->WriteString(TSettingsScope::ssInstall, "Application", "Prescriptions", "1");
        FForm = FDemo.Start(env);
        QCOMPARE(FForm->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        QVERIFY(FForm->CrfInput());
        QVERIFY(FForm->HomeFrame());
        QVERIFY2(QFileInfo(FForm->HomeFrame()->HomePage()).isFile(),
                 qPrintable(FForm->HomeFrame()->HomePage()));
    }

    void cleanupTestCase()
    {
        FForm = nullptr;
        FDemo.Stop();
    }

    // Each demo form, shown in the form input, has the status and fill
    // grade it was stored with and narrates the text it was stored with:
    // the form input would store nothing new.
    void storedFormsAreWhatTheProgramComputes()
    {
        TfrmCrfInput* frame = FForm->CrfInput();
        auto narrator = MakeOwned<TCRFFormNarrator>(
            std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfSimpleHtml), &FLog);
        int forms = 0;
        QSet<QString> statuses;
        for (const QString& id : kNationalIds) {
            Open(id);
            TClinFormList* list = FForm->ClinForms();
            for (int i = 0; i < list->Count(); ++i) {
                TClinForm* stored = list->Get_Item(i);
                const QString what = QStringLiteral("%1 %2 %3")
                                         .arg(id, stored->FormTitle(), DateTimeToStr(stored->EventTime()));
                QVERIFY(FStored.contains(stored->ClinFormId()));
                const QString status = FStored.value(stored->ClinFormId()).Status;
                const int complete = FStored.value(stored->ClinFormId()).Complete;
                const QString cached = FStored.value(stored->ClinFormId()).CachedText;
                frame->SelectForm(stored);
                TCRFForm* input = FForm->InputForm();
                QCOMPARE(input->ClinFormId(), stored->ClinFormId());
                QVERIFY2(FormStatusToStr(input->FormStatus()) == status,
                         qPrintable(what + QStringLiteral(": ") + FormStatusToStr(input->FormStatus()) +
                                    QStringLiteral(" stored as ") + status));
                QVERIFY2(
                    input->FormComplete() == complete,
                    qPrintable(
                        what +
                        QStringLiteral(": %1 % stored as %2 %").arg(input->FormComplete()).arg(complete)));
                narrator->ClearSkiplist();
                const QString text = narrator->GetFormBody(input);
                QVERIFY2(text == cached, qPrintable(what + QStringLiteral(":\n") + text +
                                                    QStringLiteral("\nstored as\n") + cached));
                // A calculated value was stored as the form computes it.
                for (int item = 0; item < input->Count(); ++item)
                    if (input->Get_Item(item)->HasExpression())
                        QVERIFY2(!input->Get_Item(item)->NeedsSaving(),
                                 qPrintable(what + QStringLiteral(": ") + input->Get_Item(item)->VarName()));
                statuses << status;
                ++forms;
            }
        }
        QVERIFY(forms > 40);
        // Signed, complete and incomplete forms are all there.
        QVERIFY2(statuses.contains(QStringLiteral("L")) && statuses.contains(QStringLiteral("C")) &&
                     statuses.contains(QStringLiteral("I")),
                 qPrintable(QStringList(statuses.values()).join(QLatin1Char(','))));
    }

    // "Kronologi": each form's title once, in its title cell; every blood
    // pressure form with its values.
    void chronologyShowsTitlesOnceAndValues()
    {
        Open(kNationalIds.first());
        const QString page =
            FForm->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        for (const QString& title :
             {QStringLiteral("Årskontroll diabetes"), QStringLiteral("Blodtrykksmåling")}) {
            const qsizetype cells =
                page.count(QStringLiteral("class=\"formtitle\">") + title + QLatin1Char('<'));
            QVERIFY2(cells > 0, qPrintable(title + QStringLiteral("\n") + page));
            QCOMPARE(page.count(title), cells);
        }
        QCOMPARE(page.count(QStringLiteral("Systolisk trykk")),
                 page.count(QStringLiteral("class=\"formtitle\">Blodtrykksmåling<")));
    }

    // "Kronologi" also shows the drug lists: the treatments, the pauses and
    // the stops of Kari Nordmann, each as rows of its own class.
    void chronologyShowsTheDrugLists()
    {
        Open(kNationalIds.first());
        QVERIFY(FForm->DrugOrdinationList()->Count() > 0);
        QVERIFY(FForm->DrugPauseList()->Count() > 0);
        QVERIFY(FForm->DrugStopList()->Count() > 0);
        const QString page =
            FForm->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        for (const QString& rowClass : {QStringLiteral("TDrugTreatment"), QStringLiteral("TDrugPause"),
                                        QStringLiteral("TDrugStopEntry")})
            QVERIFY2(page.contains(QStringLiteral("<td class=\"%1\">").arg(rowClass)), qPrintable(rowClass));
        QVERIFY(page.contains(QStringLiteral(" seponert.  <b>Begrunnelse:</b> ")));
    }

    // "Oversikt" lists Kari Nordmann's ongoing treatments through the drug
    // list narrator, one a line with the name in bold; an ended cure and a
    // replaced dosing are not listed.
    void overviewListsTheOngoingDrugs()
    {
        Open(kNationalIds.first());
        const QString page = FForm->HomeFrame()->Lines().join(QLatin1Char('\n'));
        const qsizetype start = page.indexOf(QStringLiteral("<h2>Legemidler i bruk</h2>"));
        QVERIFY2(start >= 0, qPrintable(page));
        const QString drugs = page.mid(start, page.indexOf(QStringLiteral("</div>"), start) - start);
        QVERIFY2(drugs.contains(QStringLiteral(
                     "<b>Glukovar tablett 500 mg</b>, Dosering: 2 tablett x 2. Tas til måltid, "
                     "Indikasjon: Diabetes mellitus type 2<br>")),
                 qPrintable(drugs));
        QVERIFY2(!drugs.contains(QStringLiteral("Penivar")) &&
                     !drugs.contains(QStringLiteral("1 tablett x 2,")),
                 qPrintable(drugs));
    }

    // With prescriptions on, Kari Nordmann's print queue holds her white and
    // blue prescriptions, printed ones too, and "Kronologi" shows each as a
    // "Resept på ..." row.
    void chronologyShowsThePrescriptions()
    {
        Open(kNationalIds.first());
        TDrugPrescriptionList* queue = FForm->DrugPrescriptionList();
        QVERIFY(queue);
        QCOMPARE(queue->Count(), 3);
        QList<int> types, states;
        for (int i = 0; i < queue->Count(); ++i) {
            types << int(queue->Get_Item(i)->GetRxType());
            states << int(queue->Get_Item(i)->PrintStatus());
        }
        QCOMPARE(types, (QList<int>{1, 2, 1}));
        QCOMPARE(states, (QList<int>{2, 1, 0}));
        QCOMPARE(queue->Get_Item(1)->ProblemCode(), QStringLiteral("T90"));
        const QString page =
            FForm->HtmlChronologyProducer()->ContentFromString(QStringLiteral("<#VmrViewer .FilteredVmr>"));
        QCOMPARE(page.count(QStringLiteral("<td class=\"TDrugPrescription\">Resept på <b>")), 3);
        QVERIFY2(page.contains(QStringLiteral("Resept på <b>Glukovar tablett 500 mg</b> 300 stk")), qPrintable(page));
    }

    // "Oversikt": the last annual check is narrated on every build of the
    // page; a signed form is shown as signed as soon as it is signed.
    void overviewNarratesEveryBuildAndShowsTheSignature()
    {
        Open(kNationalIds.first());
        TfrmHtmlView* home = FForm->HomeFrame();
        const QString summary = SummaryOf(home);
        QVERIFY2(summary.contains(QStringLiteral("Vekt")), qPrintable(home->Lines().join(QLatin1Char('\n'))));
        QVERIFY2(!summary.contains(QStringLiteral("</b>Målinger")), qPrintable(summary));
        // The latest body mass index, calculated on the form and stored with
        // it, and the date of the next check.
        const QString page = home->Lines().join(QLatin1Char('\n'));
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("Siste BMI</td><td>\\d+(,\\d)? kg/m²"))),
                 qPrintable(page));
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("Neste kontroll</td><td>\\d\\d\\.\\d\\d\\.\\d{4}"))),
                 qPrintable(page));
        home->actRefresh->trigger();
        QCOMPARE(SummaryOf(home), summary);

        // The newest blood pressure form, complete and not signed, is signed.
        TClinFormList* list = FForm->ClinForms();
        TClinForm* newest = nullptr;
        for (int i = 0; i < list->Count() && !newest; ++i)
            if (list->Get_Item(i)->Name() == QLatin1String("BLODTRYKK"))
                newest = list->Get_Item(i);
        QVERIFY(newest);
        QCOMPARE(newest->FormStatus(), TCRFFormStatus::fsComplete);
        const QString date = FormatDateTime(QStringLiteral("dd.mm.yyyy"), newest->EventTime());
        QVERIFY2(OverviewRowWith(home, date).contains(QStringLiteral("Utfylt")),
                 qPrintable(OverviewRowWith(home, date)));
        TfrmCrfInput* frame = FForm->CrfInput();
        frame->SelectForm(newest);
        QVERIFY(frame->actLockForm->isEnabled());
        frame->actLockForm->trigger();
        QVERIFY(FForm->InputForm()->IsSigned());
        const QString row = OverviewRowWith(home, date);
        QVERIFY2(row.contains(QStringLiteral("Signert")) && !row.contains(QStringLiteral("Utfylt")),
                 qPrintable(row));
        QCOMPARE(SummaryOf(home), summary);
    }
};

QTEST_MAIN(TestMainWindowDemo)
#include "tst_db_mainwindow_demo.moc"
