// The metadata downloader against the test cluster and a loopback metadata
// server: the steps of one table in order with the step display's calls; a
// failed step and the tables after it; emptying a table by TRUNCATE or by
// DELETE; a refused row delete that leaves the transaction usable; the
// cache file with and without the internet; the address query with and
// without database information; unregistered tables refused before any
// statement; and procedure sources run only when the publisher signed them.

#include "MetaUpdate/MetaUpdate.Downloader.h"

#include "LIB/Service/Ovrane.Database.Info.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "common/LoopbackHttpServer.h"
#include "common/PublisherSignature.h"
#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {
const QString kBase = QStringLiteral("/meta");

class TFakeDatabaseInfo : public IDatabaseInfo
{
public:
    QString DbName() const override { return QStringLiteral("qt meta"); }
    int DbVersion() const override { return 612; }
    QString ServerName() const override { return QStringLiteral("loopback"); }
};

// Records the step display's calls as "Call:step[:value]".
class TRecordingGrid : public IProgressGrid
{
public:
    QStringList Calls;
    QStringList Captions;

    int AddStep(const QString& ACaption) override
    {
        Captions << ACaption;
        return int(Captions.size()) - 1;
    }
    int StepCount() const override { return int(Captions.size()); }
    void Clear() override
    {
        Captions.clear();
        Calls << QStringLiteral("Clear");
    }
    void SetDetail(int AStep, const QString& AText) override { Calls << QStringLiteral("Detail:%1:%2").arg(AStep).arg(AText); }
    void MarkStarted(int AStep) override { Calls << QStringLiteral("Started:%1").arg(AStep); }
    void MarkDone(int AStep) override { Calls << QStringLiteral("Done:%1").arg(AStep); }
    void MarkFailed(int AStep) override { Calls << QStringLiteral("Failed:%1").arg(AStep); }
    void SetMaximum(int AStep, int AMaximum) override { Calls << QStringLiteral("Maximum:%1:%2").arg(AStep).arg(AMaximum); }
    void SetPosition(int AStep, int APosition) override
    {
        Calls << QStringLiteral("Position:%1:%2").arg(AStep).arg(APosition);
    }
    void ResetAll() override { Calls << QStringLiteral("ResetAll"); }
    void FinishAll() override { Calls << QStringLiteral("FinishAll"); }
};

QByteArray Rows(const QByteArray& ARows)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><xml>" + ARows + "</xml>";
}

// The statements of a run, each cut to its first words, without the
// transaction's own.
QStringList Heads(const QStringList& AStatements, int AWords = 4)
{
    QStringList heads;
    for (const QString& s : AStatements)
        heads << s.section(QLatin1Char(' '), 0, AWords - 1);
    return heads;
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.MetaFormAction WHERE OrderNumber BETWEEN 97000 AND 97999"),
             QStringLiteral("DELETE FROM dbo.MetaFormPage WHERE PageId BETWEEN 97000 AND 97999"),
             QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 97000 AND 97999"),
             QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9700 AND 9799"),
             QStringLiteral("DROP TABLE IF EXISTS public.qt_procsrc"),
             QStringLiteral("DROP TABLE IF EXISTS public.qt_saved_actions"),
             QStringLiteral("DROP TRIGGER IF EXISTS qt_refuse_delete ON dbo.MetaFormAction"),
             QStringLiteral("DROP FUNCTION IF EXISTS public.qt_refuse_delete()"),
             QStringLiteral("DROP FUNCTION IF EXISTS dbo.qtmetaprobe()"),
             QStringLiteral("DROP FUNCTION IF EXISTS dbo.qtmetaprobe2()"),
             QStringLiteral("DROP FUNCTION IF EXISTS dbo.qtmetaprobe3()"),
         })
        TestDatabaseExec(s);
}
} // namespace

class TestDbMetadataDownloader : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TFakeDatabaseInfo FDbInfo;
    std::unique_ptr<TSimpleDatabase> FOwner;
    std::unique_ptr<TLoopbackServer> FServer;
    std::unique_ptr<TFileDownloader> FDownloader;
    std::unique_ptr<QTemporaryDir> FCache;

    void Serve(const QString& ATable, const QByteArray& ABody)
    {
        TLoopbackServer::TAnswer answer;
        answer.Body = ABody;
        FServer->Answers.insert((kBase + QLatin1Char('/') + ATable + QStringLiteral(".asp")).toLatin1(), answer);
    }
    QString Template() const { return FServer->Url(kBase + QStringLiteral("/%s.asp")); }
    TOwned<TMetadataDownloader> Downloader(ISQL* ASQL, IProgressGrid* AGrid = nullptr, bool AInfo = true)
    {
        auto downloader = MakeOwned<TMetadataDownloader>(FCache->path(), FDownloader.get(),
                                                         AInfo ? &FDbInfo : nullptr, ASQL, AGrid, &FLog);
        downloader->SetUseInternet(true);
        downloader->SetMetadataBaseUrl(FServer->Url(kBase));
        return downloader;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        FOwner = std::make_unique<TSimpleDatabase>(&FLog);
        FOwner->SetConnectionString(TestConnectionString());
        FOwner->Connect();
        FServer = std::make_unique<TLoopbackServer>();
        FServer->IgnoreQuery = true;
        FDownloader = std::make_unique<TFileDownloader>(&FLog);
    }
    void cleanupTestCase()
    {
        FOwner.reset();
        RemoveRows();
    }
    void init()
    {
        FLog.Clear();
        RemoveRows();
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.MetaForm (FormId, FormName, FormTitle, LastUpdate) VALUES (9701, 'QtMeta', 'Meta', "
            "'2026-03-01 10:00:00')"));
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, LastUpdate) VALUES (97001, 'QtM_A', 0, "
            "'2026-03-01 10:00:00'), (97002, 'QtM_B', 0, '2026-03-01 10:00:00')"));
        FServer->Answers.clear();
        FServer->Paths.clear();
        FServer->StatusLine = "404 Not Found";
        FServer->ResponseBody = "not here";
        FCache = std::make_unique<QTemporaryDir>();
    }

    void theStepsOfATableRunInOrder()
    {
        Serve(QStringLiteral("MetaItem"),
              Rows("<Row ItemId=\"97002\" VarName=\"QtM_B2\" ItemType=\"0\" LastUpdate=\"2030-01-01T00:00:00Z\"/>"
                   "<Row ItemId=\"97003\" VarName=\"QtM_C\" ItemType=\"1\"/>"));
        // Other tests' rows may be in the table too.
        const int stored = TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.MetaItem")).toInt();
        TRecordingSql sql(FOwner.get());
        TRecordingGrid grid;
        auto downloader = Downloader(&sql, &grid);
        QStringList tables;
        downloader->OnTable = [&](const QString& ATable) { tables << ATable; };
        downloader->UpdateTable(Template(), QStringLiteral("MetaItem"), QStringLiteral("Row"),
                                QStringLiteral("ItemId"), false, TExistingDataHandling::xdhUpdateExistingRows, true);
        QCOMPARE(tables, QStringList{QStringLiteral("MetaItem")});
        QCOMPARE(Heads(sql.Statements),
                 QStringList({"SELECT OBJECT_ID(:TableName)", "GRANT SELECT ON dbo.MetaItem", "SELECT * FROM dbo.MetaItem",
                              "SELECT MAX(\"lastupdate\") FROM dbo.MetaItem", "SELECT COUNT(*) FROM dbo.MetaItem",
                              "GRANT UPDATE,INSERT,DELETE ON dbo.MetaItem", "SELECT COUNT(*) FROM dbo.MetaItem",
                              "SELECT \"itemid\",\"lastupdate\" FROM dbo.MetaItem", "UPDATE dbo.MetaItem SET \"varname\"=:V1,\"itemtype\"=:V2,\"lastupdate\"=:V3",
                              "INSERT INTO dbo.MetaItem (\"itemid\",\"varname\",\"itemtype\")",
                              "REVOKE UPDATE,INSERT,DELETE ON dbo.MetaItem"}));
        QCOMPARE(grid.Captions.size(), 9);
        QCOMPARE(grid.Calls,
                 QStringList({"Clear", "Started:0", "Done:0", "Started:1", "Done:1", "Started:2", "Done:2", "Started:4",
                              "Done:4", "Started:3", "Detail:3:Leser nøkler på gamle data", QStringLiteral("Maximum:3:%1").arg(stored), "Done:3",
                              "Started:6", "Position:6:50", "Position:6:100", "Done:6", "Started:7", "Done:7",
                              "FinishAll"}));
        QCOMPARE(TestDatabaseValue(QStringLiteral(
                     "SELECT string_agg(ItemId || ':' || VarName, ' ' ORDER BY ItemId) FROM dbo.MetaItem WHERE ItemId "
                     "BETWEEN 97000 AND 97999")),
                 QStringLiteral("97001:QtM_A 97002:QtM_B2 97003:QtM_C"));
        QVERIFY(FLog.Contains(QStringLiteral("Must keep %1 untouched rows from MetaItem").arg(stored - 1)));
        QVERIFY(FLog.Contains(QStringLiteral("FieldNames: itemid,")));
        QVERIFY(FLog.Contains(QStringLiteral("DateFields: lastupdate")));
        QVERIFY(FLog.Contains(QStringLiteral("FloatFields: minnormal,maxnormal")));
        QVERIFY(!downloader->Failed());
    }

    void aFailedStepStopsTheTablesAfterIt()
    {
        Serve(QStringLiteral("MetaItem"), "<xml><Row ItemId=\"97004\"></xml>");
        Serve(QStringLiteral("MetaFormPage"), Rows("<Row PageId=\"97001\" FormId=\"9701\" PageNumber=\"1\"/>"));
        TRecordingSql sql(FOwner.get());
        TRecordingGrid grid;
        auto downloader = Downloader(&sql, &grid);
        try {
            downloader->UpdateTable(Template(), QStringLiteral("MetaItem"), QStringLiteral("Row"),
                                    QStringLiteral("ItemId"), false, TExistingDataHandling::xdhUpdateExistingRows, true);
            QFAIL("no failure");
        } catch (const EMetaXmlDownloadFailed& e) {
            QCOMPARE(e.Message(), QStringLiteral("Klarte ikke å lese gyldige XML-data"));
        }
        QVERIFY(grid.Calls.contains(QStringLiteral("Failed:2")));
        QVERIFY(!grid.Calls.contains(QStringLiteral("Started:4"))); // nothing after the failed step
        QVERIFY(!downloader->Status()->CanCommit());
        QVERIFY(FLog.Contains(QStringLiteral("TMetadataDownloader.MarkStepAsFailed: Class=\"EMetaXmlDownloadFailed\""),
                              QStringLiteral("SilentError")));
        // The next table: the update refuses, the two steps do nothing.
        sql.Statements.clear();
        QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed,
                                 downloader->UpdateTable(Template(), QStringLiteral("MetaFormPage"), QStringLiteral("Row"),
                                                         QStringLiteral("PageId"), false,
                                                         TExistingDataHandling::xdhUpdateExistingRows, true));
        downloader->PrepareSingleTableForUpdate(Template(), QStringLiteral("MetaFormPage"), true,
                                                TExistingDataHandling::xdhUpdateExistingRows, QStringLiteral("PageId"),
                                                QStringLiteral("Row"));
        downloader->UpdatePreparedTable(QString());
        QCOMPARE(sql.Statements, QStringList());
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.MetaFormPage WHERE PageId = 97001")),
                 QStringLiteral("0"));
        // After a reset the same downloader works again.
        downloader->Reset();
        downloader->UpdateTable(Template(), QStringLiteral("MetaFormPage"), QStringLiteral("Row"),
                                QStringLiteral("PageId"), false, TExistingDataHandling::xdhUpdateExistingRows, true);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.MetaFormPage WHERE PageId = 97001")),
                 QStringLiteral("1"));
    }

    void existingRowsAreDeletedFirst_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("repopulate"); // through RepopulateTable
        QTest::newRow("a form table is truncated")
            << "MetaFormAction"
            << "OrderNumber"
            << QByteArray("<row OrderNumber=\"97011\" FormId=\"9701\" MasterId=\"97001\" DetailId=\"97002\"/>")
            << "TRUNCATE TABLE dbo.MetaFormAction"
            << "SELECT count(*) || ':' || min(OrderNumber) FROM dbo.MetaFormAction" << false;
        QTest::newRow("a drug register table is emptied by DELETE")
            << "FEST.Vilkar"
            << "Id" << QByteArray("<row Id=\"97011\" RefusjonsgruppeId=\"1\" Tekst=\"Ny\"/>")
            << "DELETE FROM fest.Vilkar WHERE 1=1"
            << "SELECT count(*) || ':' || min(Id) FROM fest.Vilkar" << false;
        QTest::newRow("a drug register table rebuilt whole")
            << "FEST.Refusjonsgruppe"
            << "Id" << QByteArray("<row Id=\"97011\" GruppeNr=\"-1\" Atc=\"A10\" Navn=\"Diabetes\"/>")
            << "DELETE FROM fest.Refusjonsgruppe WHERE 1=1"
            << "SELECT count(*) || ':' || min(Id) FROM fest.Refusjonsgruppe" << true;
    }
    void existingRowsAreDeletedFirst()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QByteArray, rows);
        QFETCH(QString, emptied);
        QFETCH(QString, count);
        QFETCH(bool, repopulate);
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaFormAction (OrderNumber, FormId, MasterId, DetailId) "
                                        "VALUES (97010, 9701, 97001, 97002)"));
        Serve(table, Rows(rows));
        TRecordingSql sql(FOwner.get());
        // Inside a transaction that is rolled back: what other tests keep in
        // the table stays.
        TDatabaseTransaction transaction(&sql, &FLog, QStringLiteral("test"));
        auto downloader = Downloader(&sql);
        if (repopulate) {
            downloader->RepopulateTable(table);
        } else {
            downloader->PrepareSingleTableForUpdate(Template(), table, true,
                                                    TExistingDataHandling::xdhDeleteExistingRows, key,
                                                    QStringLiteral("row"));
            downloader->UpdatePreparedTable(QString());
        }
        QVERIFY2(sql.Statements.contains(emptied), qPrintable(sql.Statements.join('\n')));
        TDataSet* data = sql.FastQuery(count);
        QCOMPARE(data->Fields(0).AsString(), QStringLiteral("1:97011"));
        data->Close();
    }

    void aRefusedRowDeleteIsAWarning()
    {
        // The table's rows are kept aside and put back afterwards.
        TestDatabaseExec(QStringLiteral("CREATE TABLE public.qt_saved_actions AS SELECT * FROM dbo.MetaFormAction"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaFormAction (OrderNumber, FormId, MasterId, DetailId) "
                                        "VALUES (97001, 9701, 97001, 97002), (97002, 9701, 97001, 97002), "
                                        "(97003, 9701, 97001, 97002)"));
        TestDatabaseExec(QStringLiteral(
            "CREATE FUNCTION public.qt_refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN RAISE EXCEPTION ''regelen er i bruk''; END'"));
        TestDatabaseExec(QStringLiteral("CREATE TRIGGER qt_refuse_delete BEFORE DELETE ON dbo.MetaFormAction FOR EACH "
                                        "ROW WHEN (OLD.OrderNumber = 97002) EXECUTE FUNCTION public.qt_refuse_delete()"));
        Serve(QStringLiteral("MetaFormAction"),
              Rows("<Row OrderNumber=\"97003\" FormId=\"9701\" MasterId=\"97001\" DetailId=\"97002\"/>"));
        auto downloader = Downloader(FOwner.get());
        {
            TDatabaseTransaction transaction(FOwner.get(), &FLog, QStringLiteral("test"));
            downloader->UpdateTable(Template(), QStringLiteral("MetaFormAction"), QStringLiteral("Row"),
                                    QStringLiteral("OrderNumber"), true, TExistingDataHandling::xdhUpdateExistingRows,
                                    true);
            transaction.Commit();
        }
        const QString left = TestDatabaseValue(QStringLiteral(
            "SELECT string_agg(CAST(OrderNumber AS text), ' ' ORDER BY OrderNumber) FROM dbo.MetaFormAction"));
        TestDatabaseExec(QStringLiteral("DROP TRIGGER qt_refuse_delete ON dbo.MetaFormAction"));
        TestDatabaseExec(QStringLiteral("DELETE FROM dbo.MetaFormAction"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaFormAction SELECT * FROM public.qt_saved_actions"));
        QCOMPARE(left, QStringLiteral("97002 97003"));
        QVERIFY(downloader->Status()->CanCommit());
        QVERIFY(downloader->Status()->HasWarnings());
        QVERIFY2(downloader->Status()->GetWarningMessage().startsWith(
                     QStringLiteral("Kunne ikke slette i tabell MetaFormAction (97002): ")),
                 qPrintable(downloader->Status()->GetWarningMessage()));
        QVERIFY(FLog.Contains(QStringLiteral("PriKey=97002: "), QStringLiteral("SilentError")));
        QVERIFY(FLog.Contains(QStringLiteral("Need to delete"), QStringLiteral("SilentWarning")));
    }

    void theCacheFile_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("cached"); // a cache file is there before
        QTest::addColumn<QString>("raised");
        QTest::addColumn<int>("requests");
        QTest::newRow("downloaded and kept") << true << false << "" << 1;
        QTest::newRow("downloaded over an older copy") << true << true << "" << 1;
        QTest::newRow("read without the internet") << false << true << "" << 0;
        QTest::newRow("missing without the internet") << false << false << "Exception: File not found: %1" << 0;
    }
    void theCacheFile()
    {
        QFETCH(bool, internet);
        QFETCH(bool, cached);
        QFETCH(QString, raised);
        QFETCH(int, requests);
        const QByteArray served = Rows("<Row PageId=\"97002\" FormId=\"9701\" PageNumber=\"2\" PageTitle=\"Ny\"/>");
        const QByteArray older = Rows("<Row PageId=\"97002\" FormId=\"9701\" PageNumber=\"2\" PageTitle=\"Gammel\"/>");
        Serve(QStringLiteral("MetaFormPage"), served);
        const QString cacheFile = FCache->filePath(QStringLiteral("MetaFormPage.xml"));
        if (cached) {
            QFile file(cacheFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        auto downloader = Downloader(FOwner.get());
        downloader->SetUseInternet(internet);
        QCOMPARE(downloader->CacheFile(QStringLiteral("MetaFormPage")), cacheFile);
        const int before = FServer->Requests;
        QString message;
        try {
            downloader->UpdateTable(Template(), QStringLiteral("MetaFormPage"), QStringLiteral("Row"),
                                    QStringLiteral("PageId"), false, TExistingDataHandling::xdhUpdateExistingRows, true);
        } catch (const Exception& e) {
            message = e.ClassName() + QStringLiteral(": ") + e.Message();
        }
        QCOMPARE(FServer->Requests - before, requests);
        if (!raised.isEmpty()) {
            QCOMPARE(message, raised.arg(cacheFile));
            QVERIFY(!downloader->Status()->CanCommit());
            QVERIFY(FLog.Contains(QStringLiteral("Finner ikke filen:\\n\"%1\"\\nOppdateringen må avbrytes.").arg(cacheFile)));
            return;
        }
        QCOMPARE(message, QString());
        QFile file(cacheFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), internet ? served : older);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT PageTitle FROM dbo.MetaFormPage WHERE PageId = 97002")),
                 internet ? QStringLiteral("Ny") : QStringLiteral("Gammel"));
        QCOMPARE(downloader->CachedFileCount(), 0);
    }

    void theAddressQuery_data()
    {
        QTest::addColumn<bool>("info");
        QTest::addColumn<QString>("query");
        const QString user = QString::fromLatin1(QUrl::toPercentEncoding(OsUserName()));
        QTest::newRow("with database information")
            << true << "UserFullName=" + user + "&HPR=0&DbVersion=612&DbName=qt%20meta";
        QTest::newRow("without") << false << "UserFullName=" + user + "&HPR=0&DbVersion=0&DbName=%28unknown%29";
    }
    void theAddressQuery()
    {
        QFETCH(bool, info);
        QFETCH(QString, query);
        // The server answers whatever the query.
        FServer->StatusLine = "200 OK";
        FServer->ResponseBody = Rows("<Row FormId=\"9701\" FormName=\"QtMeta\" LastUpdate=\"2026-03-01T10:00:00\"/>");
        auto downloader = Downloader(FOwner.get(), nullptr, info);
        downloader->UpdateTable(FServer->Url(kBase + QStringLiteral("/%s.asp")), QStringLiteral("MetaForm"),
                                QStringLiteral("Row"), QStringLiteral("FormId"), false,
                                TExistingDataHandling::xdhUpdateExistingRows, true);
        QCOMPARE(QString::fromLatin1(FServer->Paths.last()), kBase + QStringLiteral("/MetaForm.asp?") + query);
    }

    void unregisteredTablesAreRefusedBeforeAnyStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("a table of the database") << "dbo.Person";
        QTest::newRow("a drug register table not on the list") << "fest.Drug";
        QTest::newRow("a statement in the name") << "MetaForm WHERE 1=1; DROP TABLE dbo.Person";
        QTest::newRow("quoted") << "\"MetaForm\"";
    }
    void unregisteredTablesAreRefusedBeforeAnyStatement()
    {
        QFETCH(QString, table);
        TRecordingSql sql(FOwner.get());
        auto downloader = Downloader(&sql);
        QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed,
                                 downloader->UpdateTable(Template(), table, QStringLiteral("Row"), QStringLiteral("Id"),
                                                         true, TExistingDataHandling::xdhDeleteExistingRows, true));
        QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, downloader->RepopulateTable(table));
        QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailed, downloader->ResetTable(table));
        QCOMPARE(sql.Statements, QStringList());
        QCOMPARE(FServer->Paths.size(), 0);
    }

    void onlySignedProceduresAreRecompiled()
    {
        QTemporaryDir keys;
        const QString keyFile = keys.filePath(QStringLiteral("publisher.pem"));
        {
            QFile file(keyFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(PublisherPublic);
        }
        const QString database = TestDatabaseParams().Database;
        TestDatabaseExec(QStringLiteral(
            "CREATE TABLE public.qt_procsrc (ProcId int, SourceCode text, ProcName text, MinVersion int, "
            "MaxVersion int, GrantTo text, Signature text)"));
        auto add = [&](int AId, const QString& ASource, const QString& AName, const QVariant& AMin,
                       const QVariant& AMax, const QVariant& AGrantTo, const QByteArray& ASigned) {
            FOwner->ExecuteCommand(QStringLiteral("INSERT INTO public.qt_procsrc VALUES (:Id, :Source, :Name, :Min, :Max, "
                                                  ":GrantTo, :Signature)"),
                                   {AId, ASource, AName, AMin, AMax, AGrantTo,
                                    QString::fromLatin1(Sign(ASigned).toBase64())});
        };
        const QString probe = QStringLiteral("CREATE FUNCTION dbo.QtMetaProbe() RETURNS int LANGUAGE sql AS 'SELECT %1'");
        // Signed, for the superuser role only.
        add(1, QStringLiteral("  ") + probe.arg(1) + QStringLiteral("\n"), QStringLiteral("dbo.QtMetaProbe"), 500, QVariant(),
            QStringLiteral("superuser"), probe.arg(1).toUtf8());
        // Signed, then altered.
        const QString second = QStringLiteral("CREATE FUNCTION dbo.QtMetaProbe2() RETURNS int LANGUAGE sql AS 'SELECT 2'");
        add(2, QString(second).replace(QStringLiteral("SELECT 2"), QStringLiteral("SELECT 22")),
            QStringLiteral("dbo.QtMetaProbe2"), QVariant(), QVariant(), QVariant(), second.toUtf8());
        // Signed, for databases of a later version.
        const QString third = QStringLiteral("CREATE FUNCTION dbo.QtMetaProbe3() RETURNS int LANGUAGE sql AS 'SELECT 3'");
        add(3, third, QStringLiteral("dbo.QtMetaProbe3"), 700, 800, QVariant(), third.toUtf8());
        const QString search = QStringLiteral("SELECT * FROM public.qt_procsrc ORDER BY ProcId");

        TRecordingGrid grid;
        auto downloader = Downloader(FOwner.get(), &grid);
        downloader->SetPublicKeyFile(keyFile);
        downloader->StepRecompileProcedures(search);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT dbo.QtMetaProbe()")), QStringLiteral("1"));
        QCOMPARE(TestDatabaseValue(QStringLiteral(
                     "SELECT has_function_privilege('%1_superuser', 'dbo.qtmetaprobe()', 'EXECUTE') || ':' || "
                     "has_function_privilege('%1_public', 'dbo.qtmetaprobe()', 'EXECUTE')")
                                       .arg(database)),
                 QStringLiteral("true:false"));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname IN ('qtmetaprobe2', "
                                                  "'qtmetaprobe3')")),
                 QStringLiteral("0"));
        QCOMPARE(downloader->MetaStatus().CompilerErrorCount(), 1);
        QVERIFY(FLog.Contains(QStringLiteral("Kompileringsfeil(dbo.QtMetaProbe2): The source is not signed by the "
                                             "publisher"),
                              QStringLiteral("SilentWarning")));
        QVERIFY(FLog.Contains(QStringLiteral("[ProcId=2]")));
        QVERIFY(!FLog.Contains(QStringLiteral("[ProcId=3]"), QStringLiteral("SilentWarning")));

        // A new signed body replaces the function; by default everyone may run it.
        TestDatabaseExec(QStringLiteral("DELETE FROM public.qt_procsrc"));
        add(1, probe.arg(5), QStringLiteral("dbo.QtMetaProbe"), QVariant(), QVariant(), QVariant(), probe.arg(5).toUtf8());
        // Signed with another key.
        downloader->MetaStatus().ResetStatus();
        downloader->StepRecompileProcedures(search);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT dbo.QtMetaProbe()")), QStringLiteral("5"));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT has_function_privilege('%1_public', 'dbo.qtmetaprobe()', "
                                                  "'EXECUTE')")
                                       .arg(database)),
                 QStringLiteral("t"));
        QCOMPARE(downloader->MetaStatus().CompilerErrorCount(), 0);
        // The same source checked against somebody else's key is not run.
        {
            QFile file(keyFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(OtherPublic);
        }
        TestDatabaseExec(QStringLiteral("DELETE FROM public.qt_procsrc"));
        add(1, probe.arg(6), QStringLiteral("dbo.QtMetaProbe"), QVariant(), QVariant(), QVariant(), probe.arg(6).toUtf8());
        downloader->StepRecompileProcedures(search);
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT dbo.QtMetaProbe()")), QStringLiteral("5"));
        QCOMPARE(downloader->MetaStatus().CompilerErrorCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDbMetadataDownloader)
#include "tst_db_metadata_downloader.moc"
