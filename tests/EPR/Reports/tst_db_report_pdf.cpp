// A report printed to PDF against the test database and read back as text:
// its macros filled, its ROWSET rows from the logged-in connection (with a
// bound ":Name" marker), the page header with page numbers on every page;
// and what refused or failing queries leave in the report.

#include "EPR/Reports/EPR.Reports.Document.h"
#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Simple.h"

#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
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

void Write(const QString& AFile, const QString& AText)
{
    QDir().mkpath(QFileInfo(AFile).absolutePath());
    QFile file(AFile);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(AFile));
    file.write(AText.toUtf8());
}

const char* const RowsReport =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "  <meta name=\"page-size\" content=\"A5\"/>\n"
    "  <meta name=\"page-margins\" content=\"10\"/>\n"
    "  <style>td.label { color: #336699; }</style>\n"
    "</head>\n"
    "<body>\n"
    "  <div id=\"PageHeader\">Pasientrapport for [Patient.FullName] side [Page] av [Pages]</div>\n"
    "  <h1>Kontroller [Title]</h1>\n"
    "  <table>\n"
    "    <#ROWSET SQL=\"SELECT n, 'Kontroll nr ' || n AS label FROM generate_series(1, :Limit) AS n\" "
    "Fields=\"n,label\" Classes=\",label\">\n"
    "  </table>\n"
    "  <p id=\"PageFooter\">Bunntekst</p>\n"
    "</body>\n"
    "</html>\n";
} // namespace

class TestDbReportPdf : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TLookup FLookup;
    std::unique_ptr<TSimpleDatabase> FDb;
    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<TfrmFastReport> FEngine;

    QString Reports() const { return FTemp->path() + QStringLiteral("/Reports/"); }

private Q_SLOTS:
    void initTestCase()
    {
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
    }
    void init()
    {
        FLog.Clear();
        FLookup.Values = {{"Patient.FullName", "Kari Nordmann"}, {"Title", "<2024 & 2025>"}, {"Limit", 90}};
        FEngine =
            std::make_unique<TfrmFastReport>(nullptr, nullptr, nullptr, FDb.get(), &FLookup, nullptr, &FLog);
        FEngine->ProgramFolder = FTemp->path();
    }
    void cleanup() { FEngine.reset(); }
    void cleanupTestCase() { FDb.reset(); }

    void printedToPdf()
    {
        Write(Reports() + QStringLiteral("Kontroller.qrt"), QString::fromUtf8(RowsReport));
        const QString pdf = FTemp->path() + QStringLiteral("/kontroller.pdf");
        int printed = 0;
        FEngine->SetAfterPrint([&](QObject*) { ++printed; });
        FEngine->OnSelectPrinter = [&](QPrinter* APrinter) {
            APrinter->setOutputFormat(QPrinter::PdfFormat);
            APrinter->setOutputFileName(pdf);
            return true;
        };
        QVERIFY2(FEngine->ShowReport(QStringLiteral("Kontroller")), qPrintable(FLog.Lines().join('\n')));
        QVERIFY(FEngine->PrintShown());
        QCOMPARE(printed, 1);

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.waitForFinished(60000), "pdftotext did not finish");
        QCOMPARE(text.exitCode(), 0);
        const QString all = QString::fromUtf8(text.readAllStandardOutput());
        QStringList pages = all.split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY2(pages.size() >= 2, qPrintable(all));
        for (int i = 0; i < pages.size(); ++i) {
            const QString expected =
                QStringLiteral("Pasientrapport for Kari Nordmann side %1 av %2").arg(i + 1).arg(pages.size());
            QVERIFY2(pages[i].contains(expected), qPrintable(pages[i]));
            QVERIFY2(pages[i].contains(QLatin1String("Bunntekst")), qPrintable(pages[i]));
        }
        QVERIFY2(all.contains(QLatin1String("Kontroller <2024 & 2025>")), qPrintable(all));
        for (int n : {1, 45, 90})
            QVERIFY2(all.contains(QStringLiteral("Kontroll nr %1\n").arg(n)) ||
                         all.contains(QStringLiteral("Kontroll nr %1 ").arg(n)),
                     qPrintable(QString::number(n)));
        QVERIFY(!all.contains(QLatin1String("Kontroll nr 91")));
        QCOMPARE(all.count(QLatin1String("Kontroll nr ")), 90);
    }

    // Failing and refused queries leave an error row and the report is
    // still shown; nothing is written.
    void queriesThatFail_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("row");
        QTest::newRow("writing statement refused") << "UPDATE dbo.Person SET FstName = 'x'"
                                                   << "Kan bare hente data med EXEC og SELECT";
        QTest::newRow("two statements refused") << "SELECT 1 AS n; DELETE FROM dbo.Person"
                                                << "Kan bare hente data med EXEC og SELECT";
        QTest::newRow("unknown marker") << "SELECT :Nope AS n"
                                        << "Ukjent parameter: Nope";
        QTest::newRow("server error") << "SELECT n FROM no_such_table"
                                      << "no_such_table";
    }
    void queriesThatFail()
    {
        QFETCH(QString, sql);
        QFETCH(QString, row);
        const QString persons =
            TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.Person WHERE FstName = 'x'"));
        Write(Reports() + QStringLiteral("Feil.qrt"),
              QStringLiteral(
                  "<html><body><table><#ROWSET SQL=\"%1\" Fields=\"n\"></table><p>[Patient.FullName]</p>"
                  "</body></html>")
                  .arg(sql));
        QVERIFY(FEngine->ShowReport(QStringLiteral("Feil")));
        const QString body = FEngine->Standalone()->BodyHtml();
        QVERIFY2(body.contains(QLatin1String("class=\"error\"")) && body.contains(row), qPrintable(body));
        QVERIFY(body.contains(QLatin1String("Kari Nordmann")));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.Person WHERE FstName = 'x'")),
                 persons);
    }
};

QTEST_MAIN(TestDbReportPdf)
#include "tst_db_report_pdf.moc"
