// Table rows for HTML templates from queries on the test database: allowed
// statements, classes per column, escaping, missing fields, refused texts,
// and statements that try to write.

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Html.Table.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {

// Sends every query with a text added to it, as though the producer's own
// check had missed a second statement, so that the server's answer to it
// can be seen.
class TSuffixedSql : public ISQL
{
public:
    TSuffixedSql(ISQL* AInner, const QString& ASuffix) : FInner(AInner), FSuffix(ASuffix) {}
    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return FInner->ExecuteCommand(ASQL); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        return FInner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return FInner->FastQuery(ASQL + FSuffix); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        return FInner->FastQuery(ASQL + FSuffix, AParams);
    }

private:
    ISQL* FInner;
    QString FSuffix;
};

} // namespace

class TestDbHtmlTable : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;
    TOwned<THtmlTableProducer> FProducer;

    QString Run(const QString& ASQL, const QString& AFields, const QString& AClasses = QString())
    {
        QStringList params{QStringLiteral("SQL=") + ASQL, QStringLiteral("Fields=") + AFields};
        if (!AClasses.isNull())
            params << QStringLiteral("Classes=") + AClasses;
        return FProducer->GetReplacement(QStringLiteral("Rows"), params);
    }
    static QString Lines(const QStringList& ALines)
    {
        return ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    static QString ErrorRow(const QString& AMessage)
    {
        return Lines({QStringLiteral("  <tr><td class=\"error\">%1</td>  </tr>").arg(AMessage)});
    }
    int TableCount()
    {
        TDataSet* data = FDb->FastQuery(QStringLiteral("SELECT count(*) AS n FROM html_table_probe"));
        const int n = data->FieldByName(QStringLiteral("n")).AsInteger();
        data->Close();
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS html_table_probe"));
        TestDatabaseExec(QStringLiteral("CREATE TABLE html_table_probe (a int, b text)"));
        TestDatabaseExec(QStringLiteral("INSERT INTO html_table_probe VALUES (1, 'one')"));
        TestDatabaseExec(QStringLiteral("DROP SEQUENCE IF EXISTS html_table_seq"));
        TestDatabaseExec(QStringLiteral("CREATE SEQUENCE html_table_seq"));
        TestDatabaseExec(QStringLiteral("GRANT ALL ON html_table_probe, html_table_seq TO PUBLIC"));
        TestDatabaseExec(
            QStringLiteral("CREATE OR REPLACE FUNCTION dbo.html_table_write() RETURNS TABLE (a int) "
                           "LANGUAGE sql AS 'UPDATE html_table_probe SET a = a + 1 RETURNING a'"));
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
        FProducer = MakeOwned<THtmlTableProducer>(&FLog, FDb.get());
    }
    void cleanupTestCase()
    {
        FProducer.reset();
        FDb.reset();
        TestDatabaseExec(QStringLiteral("DROP TABLE IF EXISTS html_table_probe"));
        TestDatabaseExec(QStringLiteral("DROP SEQUENCE IF EXISTS html_table_seq"));
        TestDatabaseExec(QStringLiteral("DROP FUNCTION IF EXISTS dbo.html_table_write()"));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("expected");
        const QString twoRows =
            QStringLiteral("select * from (values (1, 'x<y>&\"z'), (2, NULL)) AS t(a, b)");
        QTest::newRow("small letters, one class for two fields")
            << twoRows << "a,b"
            << "x"
            << Lines({"  <tr>", "<td class=\"x\">1</td>", "<td>x&lt;y&gt;&amp;&quot;z</td>", "  </tr>",
                      "  <tr>", "<td class=\"x\">2</td>", "<td></td>", "  </tr>"});
        QTest::newRow("trimmed class, blank class")
            << twoRows << "b, a"
            << " , y "
            << Lines({"  <tr>", "<td>x&lt;y&gt;&amp;&quot;z</td>", "<td class=\"y\">1</td>", "  </tr>",
                      "  <tr>", "<td></td>", "<td class=\"y\">2</td>", "  </tr>"});
        QTest::newRow("missing field in every row")
            << twoRows << "a,nope" << QString()
            << Lines({"  <tr>", "<td>1</td>", "<td class=\"error\">Field &#39;nope&#39; not found</td>",
                      "  </tr>", "  <tr>", "<td>2</td>",
                      "<td class=\"error\">Field &#39;nope&#39; not found</td>", "  </tr>"});
        QTest::newRow("closing semicolon") << QStringLiteral("SELECT a FROM html_table_probe;") << "a"
                                           << QString() << Lines({"  <tr>", "<td>1</td>", "  </tr>"});
        QTest::newRow("semicolon in a text") << QStringLiteral("SELECT 'a;b' AS s") << "s" << QString()
                                             << Lines({"  <tr>", "<td>a;b</td>", "  </tr>"});
        QTest::newRow("apostrophe escaped")
            << QStringLiteral("SELECT 'x'' onmouseover=''y' AS s") << "s"
            << "c'" << Lines({"  <tr>", "<td class=\"c&#39;\">x&#39; onmouseover=&#39;y</td>", "  </tr>"});
        QTest::newRow("E string holding a quote and a semicolon")
            << QStringLiteral("SELECT E'it\\'s;' AS s") << "s" << QString()
            << Lines({"  <tr>", "<td>it&#39;s;</td>", "  </tr>"});
        QTest::newRow("dollar quote holding a semicolon")
            << QStringLiteral("SELECT $q$a;b$q$ AS s, $$;$$ AS t") << "s,t" << QString()
            << Lines({"  <tr>", "<td>a;b</td>", "<td>;</td>", "  </tr>"});
        QTest::newRow("nested comment holding a semicolon")
            << QStringLiteral("SELECT 1 AS a /* /* */ ; */") << "a" << QString()
            << Lines({"  <tr>", "<td>1</td>", "  </tr>"});
        QTest::newRow("comment after the closing semicolon")
            << QStringLiteral("SELECT 1 AS a; -- done\r\n/* end */ ;") << "a" << QString()
            << Lines({"  <tr>", "<td>1</td>", "  </tr>"});
        QTest::newRow("no rows") << QStringLiteral("SELECT a FROM html_table_probe WHERE a < 0") << "a"
                                 << QString() << QString();
        QTest::newRow("empty SQL") << QString() << "a" << QString() << QString();
    }
    void rows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, fields);
        QFETCH(QString, classes);
        QFETCH(QString, expected);
        FLog.Clear();
        QCOMPARE(Run(sql, fields, classes), expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << QStringLiteral("UPDATE html_table_probe SET a = 5");
        QTest::newRow("delete") << QStringLiteral("delete from html_table_probe");
        QTest::newRow("with") << QStringLiteral(
            "WITH d AS (DELETE FROM html_table_probe RETURNING a) SELECT a FROM d");
        QTest::newRow("second statement") << QStringLiteral("SELECT 1 AS a; DELETE FROM html_table_probe");
        QTest::newRow("second statement after comment")
            << QStringLiteral("SELECT 1 AS a /* ; */ ; DELETE FROM html_table_probe");
        QTest::newRow("word that only begins with select") << QStringLiteral("SELECTED 1");
        // Texts that hide a second statement from a check that reads them
        // otherwise than the server does.
        QTest::newRow("line comment ended by a carriage return")
            << QStringLiteral("SELECT 1 AS a -- x\r; DELETE FROM html_table_probe");
        QTest::newRow("E string with an escaped quote")
            << QStringLiteral("SELECT E'\\'' AS a; DELETE FROM html_table_probe; SELECT '");
        QTest::newRow("dollar quote")
            << QStringLiteral("SELECT $$'$$ AS a; DELETE FROM html_table_probe; SELECT '");
        QTest::newRow("tagged dollar quote")
            << QStringLiteral("SELECT $x$'$x$ AS a; DELETE FROM html_table_probe; SELECT '");
        QTest::newRow("dollar signs inside a name are no quote")
            << QStringLiteral("SELECT 1 AS a, ø$$; DELETE FROM html_table_probe; SELECT $$");
        QTest::newRow("statement after a comment after the semicolon")
            << QStringLiteral("SELECT 1 AS a; /* x */ DELETE FROM html_table_probe");
    }
    void refused()
    {
        QFETCH(QString, sql);
        QCOMPARE(Run(sql, QStringLiteral("a")),
                 ErrorRow(QStringLiteral("Kan bare hente data med EXEC og SELECT")));
        QCOMPARE(TableCount(), 1);
    }

    void writesFailInTheReadOnlyTransaction_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("nextval") << QStringLiteral("SELECT nextval('html_table_seq') AS a");
        QTest::newRow("select into") << QStringLiteral("SELECT a INTO html_table_copy FROM html_table_probe");
        QTest::newRow("function that writes") << QStringLiteral("SELECT dbo.html_table_write() AS a");
        QTest::newRow("procedure that writes") << QStringLiteral("EXEC dbo.html_table_write");
    }
    void writesFailInTheReadOnlyTransaction()
    {
        QFETCH(QString, sql);
        const QString html = Run(sql, QStringLiteral("a"));
        QVERIFY2(html.startsWith(QStringLiteral("  <tr><td class=\"error\">")), qPrintable(html));
        QVERIFY(html.endsWith(QStringLiteral("</td>  </tr>\r\n")));
        QVERIFY2(html.contains(QStringLiteral("read-only transaction")), qPrintable(html));
        // Nothing was written, and the connection works on after the rollback.
        TDataSet* data =
            FDb->FastQuery(QStringLiteral("SELECT to_regclass('html_table_copy') IS NULL AS gone, "
                                          "(SELECT last_value FROM html_table_seq) AS seq, "
                                          "(SELECT max(a) FROM html_table_probe) AS a"));
        QCOMPARE(data->FieldByName(QStringLiteral("a")).AsInteger(), 1);
        QVERIFY(data->FieldByName(QStringLiteral("gone")).AsBoolean());
        QCOMPARE(data->FieldByName(QStringLiteral("seq")).AsInteger(), 1);
        data->Close();
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("UPDATE html_table_probe SET b = 'one'")), 1);
    }

    // A second statement that reaches the server gets the same refusal row
    // as one the producer finds itself, not the server's English text.
    void serverRefusalOfSeveralStatements()
    {
        TSuffixedSql sql(FDb.get(), QStringLiteral("; DELETE FROM html_table_probe"));
        TOwned<THtmlTableProducer> producer = MakeOwned<THtmlTableProducer>(&FLog, &sql);
        QCOMPARE(producer->GetReplacement(QStringLiteral("Rows"),
                                          {QStringLiteral("SQL=SELECT 1 AS a"), QStringLiteral("Fields=a")}),
                 ErrorRow(QStringLiteral("Kan bare hente data med EXEC og SELECT")));
        QCOMPARE(TableCount(), 1);
        // Other server errors keep their own text.
        QVERIFY(Run(QStringLiteral("SELECT nope FROM html_table_probe"), QStringLiteral("a"))
                    .contains(QStringLiteral("nope")));
    }

    // With the event assigned, markers are bound as parameters (a value
    // never becomes statement text); a marker it does not know is an error
    // row and nothing is run.
    void markersBoundFromTheEvent_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two markers, one repeated")
            << "SELECT :Who AS w, CAST(:N AS int) + CAST(:N AS int) AS n"
            << Lines(
                   {"  <tr>", "<td>x&#39;); DROP TABLE html_table_probe; --</td>", "<td>4</td>", "  </tr>"});
        QTest::newRow("dotted name") << "SELECT :Session.StudyId AS w, 1 AS n"
                                     << Lines({"  <tr>", "<td>7</td>", "<td>1</td>", "  </tr>"});
        QTest::newRow("unknown marker") << "SELECT :Nope AS w, 1 AS n" << ErrorRow("Ukjent parameter: Nope");
        QTest::newRow("marker in a text is no marker")
            << "SELECT ':N' AS w, 1 AS n" << Lines({"  <tr>", "<td>:N</td>", "<td>1</td>", "  </tr>"});
    }
    void markersBoundFromTheEvent()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        TOwned<THtmlTableProducer> producer = MakeOwned<THtmlTableProducer>(&FLog, FDb.get());
        QStringList asked;
        producer->OnGetParameter = [&](const QString& AName, QVariant& AValue) {
            asked << AName;
            const QVariantMap values{
                {"Who", "x'); DROP TABLE html_table_probe; --"}, {"N", 2}, {"Session.StudyId", 7}};
            if (!values.contains(AName))
                return false;
            AValue = values.value(AName);
            return true;
        };
        QCOMPARE(producer->GetReplacement(QStringLiteral("Rows"),
                                          {QStringLiteral("SQL=") + sql, QStringLiteral("Fields=w,n")}),
                 expected);
        QCOMPARE(TableCount(), 1);
        QVERIFY(!asked.isEmpty() || !sql.contains(QLatin1String(" :")));
    }

    // Every way out of GetReplacement, failures included, leaves the log
    // scope it entered, so the lines logged after it are not nested in it.
    void logScopeIsLeftOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("rows") << QStringLiteral("SELECT 1 AS a");
        QTest::newRow("empty") << QString();
        QTest::newRow("refused") << QStringLiteral("UPDATE html_table_probe SET a = 2");
        QTest::newRow("server error") << QStringLiteral("SELECT nope FROM html_table_probe");
        QTest::newRow("write refused by the server")
            << QStringLiteral("SELECT nextval('html_table_seq') AS a");
    }
    void logScopeIsLeftOnEveryWayOut()
    {
        QFETCH(QString, sql);
        FLog.Clear();
        Run(sql, QStringLiteral("a"));
        int depth = 0;
        for (const TRecordingLog::TEntry& entry : FLog.Entries) {
            if (entry.Kind == QLatin1String("Enter"))
                ++depth;
            else if (entry.Kind == QLatin1String("Leave"))
                --depth;
            QVERIFY2(depth >= 0, qPrintable(FLog.Lines().join('\n')));
        }
        QVERIFY2(FLog.Contains(QStringLiteral("GetReplacement(Rows)"), QStringLiteral("Enter")),
                 qPrintable(FLog.Lines().join('\n')));
        QVERIFY2(depth == 0, qPrintable(FLog.Lines().join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestDbHtmlTable)
#include "tst_db_htmltable.moc"
