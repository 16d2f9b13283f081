// Record page templates with table rows from the test database: the
// patient's id reaches the query, the values are escaped, letter case of
// the tag does not matter, and a statement that would write is refused.

#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "VMR/VMR.PageProducer.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDbVmrPageProducer : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    TOwned<TObjectTree> FTree;
    TFakePatient FPatient;
    TPageProducer FPageProducer;
    TOwned<TVmrPageProducer> FProducer;
    QTemporaryDir FDir;

    QStringList Show(const QString& ATemplate)
    {
        const QString path = FDir.filePath(QStringLiteral("page.html"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(ATemplate.toUtf8());
        file.close();
        QStringList html;
        FProducer->ShowReport(path, html);
        return html;
    }

private slots:
    void initTestCase()
    {
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        FTree = MakeOwned<TObjectTree>(&FLog);
        FProducer =
            MakeOwned<TVmrPageProducer>(nullptr, &FPatient, &FPageProducer, FTree.get(), FDb.get(), &FLog);
    }

    void cleanupTestCase()
    {
        FProducer.reset();
        FTree.reset();
        FDb.reset();
    }

    void Rowset_data()
    {
        QTest::addColumn<int>("personId");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("person id in the query, values escaped")
            << 21
            << "<table>\n<#ROWSET SQL=\"SELECT n, n * :PersonId AS m, 'x<' || n AS t FROM generate_series(1, "
               "2) AS n\" "
               "Fields=n,m,t Classes=a,,b>\n</table>"
            << QStringList{"<table>",
                           "  <tr>",
                           "<td class=\"a\">1</td>",
                           "<td>21</td>",
                           "<td class=\"b\">x&lt;1</td>",
                           "  </tr>",
                           "  <tr>",
                           "<td class=\"a\">2</td>",
                           "<td>42</td>",
                           "<td class=\"b\">x&lt;2</td>",
                           "  </tr>",
                           "",
                           "</table>"};
        QTest::newRow("tag name in small letters, no rows")
            << 5 << "<#rowset SQL='SELECT 1 AS a WHERE :PersonId < 0' Fields=a>" << QStringList{};
        QTest::newRow("a writing statement is refused")
            << 5 << "<#ROWSET SQL=\"UPDATE dbo.x SET a = :PersonId\" Fields=a>"
            << QStringList{"  <tr><td class=\"error\">Kan bare hente data med EXEC og SELECT</td>  </tr>"};
    }

    void Rowset()
    {
        QFETCH(int, personId);
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        FPatient.Id = personId;
        QCOMPARE(Show(page), expected);
    }
};

QTEST_GUILESS_MAIN(TestDbVmrPageProducer)
#include "tst_db_vmr_pageproducer.moc"
