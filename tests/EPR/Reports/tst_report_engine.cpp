// The report engine without a database: where a report name is found, the
// report variables and what the log keeps of them, messages for missing and
// broken reports, a form's report and PDF version, the manual build the
// form printer drives, and when the after-print event runs.

#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Html.Table.h"

#include "common/RecordingLog.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>
#include <algorithm>

namespace {
class TLookup : public IVariantDictionary
{
public:
    QVariantMap Values;
    QStringList Asked;
    bool TryGetValue(const QString& AName, QVariant& AValue) override
    {
        Asked << AName;
        for (auto it = Values.cbegin(); it != Values.cend(); ++it)
            if (it.key().compare(AName, Qt::CaseInsensitive) == 0) {
                AValue = it.value();
                return true;
            }
        return false;
    }
};

void Write(const QString& AFile, const QString& AText)
{
    QDir().mkpath(QFileInfo(AFile).absolutePath());
    QFile file(AFile);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(AFile));
    file.write(AText.toUtf8());
}

QString Report(const QString& ABody, const QString& AHead = QString())
{
    return QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(AHead, ABody);
}
} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TLookup FLookup;
    std::unique_ptr<QTemporaryDir> FTemp;
    TOwned<TCRFStudyContextFileSystem> FStudy;
    std::unique_ptr<TfrmFastReport> FEngine;

    QString Root() const { return FTemp->path() + QLatin1Char('/'); }
    QString Program() const { return Root() + QStringLiteral("program/"); }

    // The place names of the lookup table, as folders under the root.
    QString Place(const QString& APlace) const
    {
        static const QHash<QString, QString> folders{{"given", "elsewhere/"},
                                                     {"patient", "Skorm/Patient/"},
                                                     {"shared patient", "Patient/"},
                                                     {"population", "Skorm/Population/"},
                                                     {"shared population", "Population/"},
                                                     {"program", "program/Reports/"}};
        return Root() + folders.value(APlace);
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FLookup.Values.clear();
        FLookup.Asked.clear();
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        FStudy = MakeOwned<TCRFStudyContextFileSystem>(FTemp->path(), &FLog);
        FStudy->SetStudyName(QStringLiteral("Skorm"));
        FEngine = std::make_unique<TfrmFastReport>(nullptr, nullptr, FStudy.get(), nullptr, &FLookup, nullptr,
                                                   &FLog);
        FEngine->ProgramFolder = Program();
    }
    void cleanup()
    {
        FEngine.reset();
        FStudy.reset();
    }

    void lookupOrder_data()
    {
        QTest::addColumn<QStringList>("places"); // where a "CaseList.qrt" lies
        QTest::addColumn<QString>("found");      // the place whose file is found; empty: none
        const QStringList all{"given",      "patient",           "shared patient",
                              "population", "shared population", "program"};
        QTest::newRow("as given before every folder") << all << "given";
        QTest::newRow("patient folder before the shared one") << all.mid(1) << "patient";
        QTest::newRow("shared patient folder before the population") << all.mid(2) << "shared patient";
        QTest::newRow("population folder before the shared one") << all.mid(3) << "population";
        QTest::newRow("shared population folder before the program") << all.mid(4) << "shared population";
        QTest::newRow("program's reports folder last") << all.mid(5) << "program";
        QTest::newRow("population before program, nothing between")
            << QStringList{"program", "population"} << "population";
        QTest::newRow("nowhere") << QStringList() << "";
    }
    void lookupOrder()
    {
        QFETCH(QStringList, places);
        QFETCH(QString, found);
        for (const QString& place : places)
            Write(Place(place) + QStringLiteral("CaseList.qrt"), Report(QStringLiteral("<p>x</p>")));
        // "given" is the only place asked for by its full path.
        const QString name = places.contains(QStringLiteral("given"))
                                 ? Place(QStringLiteral("given")) + "CaseList"
                                 : QStringLiteral("CaseList");
        const QString expected = found.isEmpty() ? QString() : Place(found) + QStringLiteral("CaseList.qrt");
        QCOMPARE(FEngine->ReportFile(name), expected);
        QCOMPARE(FEngine->ReportExists(name), !found.isEmpty());
        QVERIFY2(FLog.Contains(QStringLiteral("TfrmFastReport.ReportFile(%1): %2").arg(name, expected)),
                 qPrintable(FLog.Lines().join('\n')));
    }

    // Names found as a Windows file system finds them.
    void letterCase_data()
    {
        QTest::addColumn<QString>("file"); // in the program's reports folder
        QTest::addColumn<QString>("name"); // asked for
        QTest::newRow("extension in capitals not added twice") << "CaseList.QRT"
                                                               << "CaseList.QRT";
        QTest::newRow("extension in capitals on the disk") << "CaseList.QRT"
                                                           << "CaseList";
        QTest::newRow("name in other letters") << "caselist.qrt"
                                               << "CASELIST";
        QTest::newRow("letters beyond ASCII") << "Årsrapport.qrt"
                                              << "årsrapport.qrt";
    }
    void letterCase()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        Write(Place(QStringLiteral("program")) + file, Report(QStringLiteral("<p>x</p>")));
        QCOMPARE(FEngine->ReportFile(name), Place(QStringLiteral("program")) + file);
    }

    // Only the variable's name and whether it was found reach the log
    // above debug level; its value is patient data.
    void variables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("state"); // the info line's end; empty: no line
        QTest::newRow("found") << "Patient.FullName" << true << true << " (found)";
        QTest::newRow("not found") << "Patient.Nothing" << true << false << " (not found)";
        QTest::newRow("unassigned") << "Patient.Empty" << true << true << " (unassigned)";
        QTest::newRow("begins with <") << "<Page#>" << false << false << "";
        QTest::newRow("begins with a quote") << "'tekst'" << false << false << "";
        QTest::newRow("empty") << "" << false << false << "";
    }
    void variables()
    {
        QFETCH(QString, name);
        QFETCH(bool, asked);
        QFETCH(bool, found);
        QFETCH(QString, state);
        FLookup.Values.insert(QStringLiteral("Patient.FullName"),
                              QStringLiteral("Kari Nordmann med et langt navn etter"));
        FLookup.Values.insert(QStringLiteral("Patient.Empty"), QVariant());
        QVariant value;
        QCOMPARE(FEngine->GetValue(name, value), found);
        QCOMPARE(FLookup.Asked.contains(name), asked);
        if (state.isEmpty())
            QCOMPARE(FLog.CountOf(QStringLiteral("GetValue")), 0);
        else
            QVERIFY(FLog.Contains(QStringLiteral("TfrmFastReport.GetValue(%1): %2").arg(name, state)));
        // The value: once, at debug level, its first 32 characters.
        QStringList values;
        for (const TRecordingLog::TEntry& entry : std::as_const(FLog.Entries))
            if (entry.Text.contains(QLatin1String("Kari"))) {
                QCOMPARE(entry.Level, TLogLevel::ltDebug);
                values << entry.Text;
            }
        QCOMPARE(values.size(), name == QLatin1String("Patient.FullName") ? 1 : 0);
        if (!values.isEmpty())
            QVERIFY2(values.first().endsWith(QLatin1String("= Kari Nordmann med et langt navn ")),
                     qPrintable(values.first()));
    }

    // A variable beginning with "<" in a report file is not looked up and
    // stays in the page as written.
    void reportVariables()
    {
        FLookup.Values.insert(QStringLiteral("Patient.FullName"), QStringLiteral("Kari <Nordmann> & co"));
        FLookup.Values.insert(QStringLiteral("Text"), QStringLiteral("[Patient.FullName]"));
        TReportDocument report;
        report.OnGetValue = [this](const QString& AName, QVariant& AValue) {
            return FEngine->GetValue(AName, AValue);
        };
        report.LoadFromText(
            Report(QStringLiteral("<p>[Patient.FullName]|[&lt;Page#&gt;]|[Text]|[Ukjent]|[ ikke]</p>")));
        report.Prepare();
        QDomDocument filled;
        QVERIFY(filled.setContent(report.BodyHtml()));
        QCOMPARE(filled.elementsByTagName(QStringLiteral("p")).at(0).toElement().text(),
                 QStringLiteral("Kari <Nordmann> & co|[<Page#>]|[Patient.FullName]||[ ikke]"));
        QCOMPARE(FLookup.Asked, (QStringList{"Patient.FullName", "Text", "Ukjent"}));
    }

    // A report variable inside the style sheet is text in every page's
    // header and footer as it is in the body: a value that ends the style
    // element puts no markup of its own on any page.
    void styleSheetVariablesStayText()
    {
        TReportDocument report;
        report.OnGetValue = [](const QString& AName, QVariant& AValue) {
            if (AName != QLatin1String("Farge"))
                return false;
            AValue = QStringLiteral("red; }</style><b id=\"injected\">Fremmed</b><style>td { color: blue");
            return true;
        };
        report.LoadFromText(
            Report(QStringLiteral("<div id=\"PageHeader\">Topp</div><table><tr><td>Tekst</td>"
                                  "</tr></table><div id=\"PageFooter\">Bunn</div>"),
                   QStringLiteral("<title>Farger</title><style>td { color: [Farge]; }</style>")));
        report.Prepare();
        const QList<std::pair<QString, QString>> pages{{report.HeaderHtml(), QStringLiteral("Topp")},
                                                       {report.FooterHtml(), QStringLiteral("Bunn")},
                                                       {report.BodyHtml(), QStringLiteral("Tekst")}};
        for (const auto& [html, text] : pages) {
            QVERIFY2(!html.contains(QLatin1String("<b id")), qPrintable(html));
            QDomDocument parsed;
            QVERIFY2(parsed.setContent(html), qPrintable(html));
            QCOMPARE(parsed.elementsByTagName(QStringLiteral("b")).size(), 0);
            QCOMPARE(parsed.elementsByTagName(QStringLiteral("style")).size(), 1);
            QTextDocument shown;
            shown.setHtml(html);
            QVERIFY2(!shown.toPlainText().contains(QLatin1String("Fremmed")), qPrintable(html));
            QVERIFY2(shown.toPlainText().contains(text), qPrintable(shown.toPlainText()));
        }
        QCOMPARE(report.Title(), QStringLiteral("Farger"));
    }

    // The preview is titled with the report's own title (macros filled),
    // the file's name only when the report has none; "Skriv ut" has a
    // print icon, not the save icon, and room for its whole text.
    void previewTitleAndPrintButton_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("title");
        QTest::newRow("own title") << "<title>Skjemahistorikk for [Patient.FullName]</title>"
                                   << "Skjemahistorikk for Kari <Nordmann>";
        QTest::newRow("no title") << ""
                                  << "FormHistory";
    }
    void previewTitleAndPrintButton()
    {
        QFETCH(QString, head);
        QFETCH(QString, title);
        FLookup.Values.insert(QStringLiteral("Patient.FullName"), QStringLiteral("Kari <Nordmann>"));
        Write(Place(QStringLiteral("program")) + QStringLiteral("FormHistory.qrt"),
              Report(QStringLiteral("<p>x</p>"), head));
        QVERIFY(FEngine->ShowReport(QStringLiteral("FormHistory")));
        QCOMPARE(FEngine->windowTitle(), title);
        const QImage print = FEngine->actPrint->icon().pixmap(16, 16).toImage();
        QVERIFY(!print.isNull());
        QVERIFY(print !=
                FEngine->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16).toImage());
        auto* bar = FEngine->findChild<QToolBar*>(QStringLiteral("tbPreview"));
        QVERIFY(bar);
        QWidget* button = bar->widgetForAction(FEngine->actPrint);
        QVERIFY(button);
        QVERIFY(QTest::qWaitForWindowExposed(FEngine.get()));
        QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(QStringLiteral("Skriv ut")) + 16,
                 qPrintable(QString::number(button->width())));
    }

    void missingAndBrokenReports_data()
    {
        QTest::addColumn<QString>("text"); // of Reports/Broken.qrt; empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << ""
                                 << "Rapporten Broken finnes ikke.";
        QTest::newRow("not well-formed")
            << "<html><body><p>x</body></html>"
            << "Rapporten %1 kunne ikke vises.\\nFeilmelding: XML-feil i linje 1";
        QTest::newRow("macro value breaking nothing") << "<html><body><p>[A]</p></body></html>"
                                                      << "";
    }
    void missingAndBrokenReports()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString file = Place(QStringLiteral("program")) + QStringLiteral("Broken.qrt");
        if (!text.isEmpty())
            Write(file, text);
        FLookup.Values.insert(QStringLiteral("A"), QStringLiteral("</p><p>"));
        const bool shown = FEngine->ShowReport(QStringLiteral("Broken"));
        QCOMPARE(shown, message.isEmpty());
        QCOMPARE(FEngine->isVisible(), message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(FLog.Contains(message.contains(QLatin1String("%1")) ? message.arg(file) : message),
                     qPrintable(FLog.Lines().join('\n')));
    }

    void formReportAndPdf_data()
    {
        QTest::addColumn<QString>("report"); // in the population folder; empty: none
        QTest::addColumn<QString>("pdf");    // in the protocol folder; empty: none
        QTest::addColumn<bool>("canPrintForm");
        QTest::addColumn<bool>("canPrintPdf");
        QTest::newRow("neither") << ""
                                 << "" << false << false;
        QTest::newRow("report") << "Aarskontroll.qrt"
                                << "" << true << false;
        QTest::newRow("pdf in other letters") << ""
                                              << "AARSKONTROLL.pdf" << false << true;
        QTest::newRow("both") << "aarskontroll.QRT"
                              << "Aarskontroll.PDF" << true << true;
    }
    void formReportAndPdf()
    {
        QFETCH(QString, report);
        QFETCH(QString, pdf);
        QFETCH(bool, canPrintForm);
        QFETCH(bool, canPrintPdf);
        if (!report.isEmpty())
            Write(Place(QStringLiteral("population")) + report, Report(QStringLiteral("<p>Skjema</p>")));
        if (!pdf.isEmpty())
            Write(FStudy->Path() + pdf, QStringLiteral("%PDF-1.4"));
        TOwned<TCRFForm> form = MakeOwned<TCRFForm>(&FLog);
        form->ChangeIdentity(12, QStringLiteral("Aarskontroll"));
        QStringList opened;
        FEngine->OnOpenFile = [&](const QString& AFile) {
            opened << AFile;
            return true;
        };
        QCOMPARE(FEngine->CanPrintForm(form.get()), canPrintForm);
        QCOMPARE(FEngine->CanPrintPdf(form.get()), canPrintPdf);
        QCOMPARE(FEngine->PrintForm(form.get()), canPrintForm);
        QCOMPARE(FEngine->PrintPdf(form.get()), canPrintPdf);
        QCOMPARE(opened, canPrintPdf ? QStringList{FStudy->Path() + pdf} : QStringList());
        QCOMPARE(FLog.CountOf(QStringLiteral("Det finnes ikke en egen PDF-versjon av dette skjemaet.")),
                 canPrintPdf ? 0 : 1);
        QCOMPARE(FEngine->CanPrintForm(nullptr), false);
        QCOMPARE(FEngine->CanPrintPdf(nullptr), false);
    }

    // A completed job runs the event once; the preview, a cancelled choice
    // of printer and a job that fails do not.
    void afterPrint_data()
    {
        QTest::addColumn<QString>("choice"); // "cancel", "pdf", "unwritable"; empty: preview only
        QTest::addColumn<bool>("printed");
        QTest::newRow("preview only") << "" << false;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("pdf chosen in the dialog") << "pdf" << true;
        QTest::newRow("failed job") << "unwritable" << false;
    }
    void afterPrint()
    {
        QFETCH(QString, choice);
        QFETCH(bool, printed);
        Write(Place(QStringLiteral("program")) + QStringLiteral("Liste.qrt"),
              Report(QStringLiteral("<p>Liste</p>")));
        QList<QObject*> events;
        FEngine->SetAfterPrint([&](QObject* Sender) { events << Sender; });
        const QString out = Root() + QStringLiteral("out.pdf");
        FEngine->OnSelectPrinter = [&](QPrinter* APrinter) {
            if (choice == QLatin1String("cancel"))
                return false;
            APrinter->setOutputFormat(QPrinter::PdfFormat);
            APrinter->setOutputFileName(choice == QLatin1String("pdf") ? out
                                                                       : Root() + "no/such/folder/out.pdf");
            return true;
        };
        QVERIFY(FEngine->ShowReport(QStringLiteral("Liste")));
        QVERIFY(FEngine->isVisible());
        QCoreApplication::processEvents();
        if (!choice.isEmpty())
            QCOMPARE(FEngine->PrintShown(), printed);
        QCOMPARE(events.size(), printed ? 1 : 0);
        if (printed)
            QCOMPARE(events.first(), static_cast<QObject*>(FEngine->Standalone()));
        QCOMPARE(QFileInfo::exists(out), printed);
        QCOMPARE(FLog.CountOf(QStringLiteral("Kunne ikke skrive ut rapporten")),
                 choice == QLatin1String("unwritable") ? 1 : 0);
        // Saving the shown report as PDF is no print job.
        QVERIFY(FEngine->SaveShownAsPdf(Root() + QStringLiteral("copy.pdf")));
        QCOMPARE(events.size(), printed ? 1 : 0);
    }

    // The form printer's use: bands repeated with what their memos held at
    // each Show, in the order shown, memos outside bands filled in place,
    // and space left after a heading.
    void manualBuild()
    {
        TReportDocument report;
        report.LoadFromText(Report(QStringLiteral(
            "<div id=\"PageHeader\"><span id=\"Title\">x</span></div>"
            "<table><tr id=\"HeaderBand\"><td id=\"Header\">h</td></tr>"
            "<tr id=\"DataBand\"><td id=\"ItemId\">1</td><td id=\"Question\">q</td></tr></table>"
            "<p id=\"CommentBand\"><span id=\"Comment\">c</span></p>")));
        QVERIFY(report.FindBand(QStringLiteral("databand")));
        QVERIFY(report.FindMemo(QStringLiteral("Question")));
        QVERIFY(!report.FindMemo(QStringLiteral("DataBand")));
        QVERIFY(!report.FindBand(QStringLiteral("Question")));
        QCOMPARE(report.MemoNames().size(), 5);
        report.OnManualBuild = [](IReportObject* R) {
            R->FindMemo(QStringLiteral("Title"))->SetText(QStringLiteral("Tittel"));
            R->FindMemo(QStringLiteral("Header"))->SetText(QStringLiteral("<b>Side 1</b>\r\nInnledning"));
            R->FindBand(QStringLiteral("HeaderBand"))->Show();
            R->AddSpace(4);
            for (int i = 1; i <= 2; ++i) {
                R->FindMemo(QStringLiteral("ItemId"))->SetText(QString::number(i));
                R->FindMemo(QStringLiteral("Question"))->SetBackgroundColor(i == 2 ? 0xE0FFFF : clNone);
                R->FindMemo(QStringLiteral("Question"))->SetText(QStringLiteral("Spørsmål %1").arg(i));
                R->FindBand(QStringLiteral("DataBand"))->Show();
            }
        };
        report.Prepare();
        const QString body = report.BodyHtml();
        QVERIFY2(!body.contains(QLatin1String("CommentBand")), qPrintable(body));
        QCOMPARE(body.count(QLatin1String("id=\"DataBand\"")), 2);
        const qsizetype header = body.indexOf(QLatin1String("<b>Side 1</b><br/>Innledning"));
        const qsizetype first = body.indexOf(QStringLiteral("Spørsmål 1"));
        const qsizetype second = body.indexOf(QStringLiteral("Spørsmål 2"));
        QVERIFY2(header >= 0 && header < first && first < second, qPrintable(body));
        QVERIFY(body.indexOf(QLatin1String("font-size:4pt")) > header);
        QVERIFY(body.indexOf(QLatin1String("#ffffe0")) > first);
        QVERIFY(report.HeaderHtml().contains(QLatin1String("Tittel")));
    }

    // The reports the program and the demo study ship are well-formed once
    // filled, have a page header, and ask only for statements the table
    // producer runs, whose markers are report variables of the program.
    void shippedReports()
    {
        QStringList shipped;
        for (const char* folder :
             {QUENLAR_SOURCE_DIR "/src/EPR/Resources", QUENLAR_SOURCE_DIR "/db/demo/study"}) {
            QDirIterator files(QString::fromUtf8(folder), {QStringLiteral("*.qrt")}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                shipped << files.next();
        }
        int count = 0;
        for (const QString& file : std::as_const(shipped)) {
            ++count;
            TReportDocument report;
            QStringList statements;
            report.OnRowSet = [&](const QStringList& AParams) {
                statements << THtmlTableProducer::ParamValue(AParams, QStringLiteral("SQL"));
                return QStringLiteral("<tr><td>rad</td></tr>");
            };
            QStringList values;
            report.OnGetValue = [&](const QString& AName, QVariant& AValue) {
                values << AName;
                AValue = QStringLiteral("<verdi & mer>");
                return true;
            };
            report.LoadFromFile(file);
            try {
                report.Prepare();
            } catch (const std::exception& e) {
                QFAIL(qPrintable(file + QStringLiteral(": ") + QString::fromUtf8(e.what())));
            }
            QVERIFY2(!report.HeaderHtml().isEmpty(), qPrintable(file));
            // The form template is filled by the form printer, not by
            // queries; a report of narrated text by an object's macro
            // (not only the header's patient and user).
            const bool filledByPrinter = QFileInfo(file).completeBaseName() == QLatin1String("FormTemplate");
            const bool narrated = std::any_of(values.cbegin(), values.cend(), [](const QString& AName) {
                return !AName.startsWith(QLatin1String("Patient.")) && !AName.startsWith(QLatin1String("User.")) &&
                       AName.contains(QLatin1Char('.'));
            });
            QVERIFY2(filledByPrinter || narrated || !statements.isEmpty(), qPrintable(file));
            for (const QString& sql : std::as_const(statements)) {
                QVERIFY2(THtmlTableProducer::IsAllowedStatement(sql), qPrintable(sql));
                // Shipped reports take only the study, the open patient,
                // the form shown in the form input frame, the lines the
                // case list shows and the drug list narrator's rows.
                for (const QString& marker : ReplaceParameterMarkers(sql).Names)
                    QVERIFY2(marker == QStringLiteral("Session.StudyId") ||
                                 marker == QStringLiteral("Patient.PersonId") ||
                                 marker == QStringLiteral("Form.ClinFormId") ||
                                 marker == QStringLiteral("CaseList.Rows") ||
                                 marker == QStringLiteral("DrugList.HtmlRowset"),
                             qPrintable(marker));
            }
        }
        QVERIFY(count >= 3);
    }

    void pageSetup_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("margins");
        QTest::addColumn<QSizeF>("paper"); // mm, portrait
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QMarginsF>("mm"); // left, top, right, bottom
        QTest::addColumn<bool>("problem");
        QTest::newRow("default") << ""
                                 << "" << QSizeF(210, 297) << false << QMarginsF(15, 15, 15, 15) << false;
        QTest::newRow("A5 landscape, two margins")
            << "A5 landscape"
            << "20 10" << QSizeF(148, 210) << true << QMarginsF(10, 20, 10, 20) << false;
        QTest::newRow("own size, four margins")
            << "100x150"
            << "1 2 3 4" << QSizeF(100, 150) << false << QMarginsF(4, 1, 2, 3) << false;
        QTest::newRow("three margins")
            << "letter"
            << "5 6 7" << QSizeF(215.9, 279.4) << false << QMarginsF(6, 5, 6, 7) << false;
        QTest::newRow("unknown words keep the default")
            << "B9"
            << "x" << QSizeF(210, 297) << false << QMarginsF(15, 15, 15, 15) << true;
        QTest::newRow("negative margin")
            << ""
            << "-5" << QSizeF(210, 297) << false << QMarginsF(15, 15, 15, 15) << true;
    }
    void pageSetup()
    {
        QFETCH(QString, size);
        QFETCH(QString, margins);
        QFETCH(QSizeF, paper);
        QFETCH(bool, landscape);
        QFETCH(QMarginsF, mm);
        QFETCH(bool, problem);
        QString message;
        const TReportPageSetup setup = TReportPageSetup::FromMeta(size, margins, &message);
        const QSizeF got = setup.Size.size(QPageSize::Millimeter);
        QVERIFY2(qAbs(got.width() - paper.width()) < 0.5 && qAbs(got.height() - paper.height()) < 0.5,
                 qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
        QCOMPARE(setup.Orientation == QPageLayout::Landscape, landscape);
        QCOMPARE(setup.Margins, mm);
        QCOMPARE(!message.isEmpty(), problem);
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
