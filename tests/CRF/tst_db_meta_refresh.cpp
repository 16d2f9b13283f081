// The web form refresh against the test cluster and a loopback metadata
// server: rows inserted, updated and skipped by LastUpdate; a failed
// download, a malformed document, a refused row or a user without rights
// leaving all six tables as they were; the progress in six steps, each set
// before its table is written; and the study's form catalogue loaded from
// the stored headers.

#include "CRF/CRF.Loader.Form.Web.h"
#include "CRF/CRF.Meta.Form.List.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLog.h"
#include "common/RecordingSql.h"
#include "common/TestDatabase.h"

#include <QTimeZone>
#include <QtTest>

namespace {
const QString kReader = QStringLiteral("qt_mr_reader");
const QString kPassword = QStringLiteral("Leser-Test.31");
constexpr int kForm = 9601;
constexpr int kCommonForm = 9602;
constexpr int kClosedForm = 9603;

// A UTC time of the documents as the local wall-clock time the tables hold.
QString Local(const char* AUtc)
{
    return QDateTime::fromString(QString::fromLatin1(AUtc), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every stored row of the test's forms, one table per line, so that a
// comparison shows any change.
QString Snapshot()
{
    const QString ids = QStringLiteral("(%1,%2,%3)").arg(kForm).arg(kCommonForm).arg(kClosedForm);
    QStringList lines;
    for (const QString& sql : {
             QStringLiteral(
                 "SELECT FormId||':'||FormName||':'||FormTitle||':'||SurveyStatus||':'||LastUpdate FROM "
                 "dbo.MetaForm WHERE FormId IN %1"),
             QStringLiteral("SELECT ItemId||':'||VarName||':'||UnitStr||':'||MinNormal||':'||LastUpdate FROM "
                            "dbo.MetaItem WHERE ItemId BETWEEN 96000 AND 96999"),
             QStringLiteral(
                 "SELECT AnswerId||':'||ItemId||':'||OrderNumber||':'||OptionText FROM dbo.MetaItemAnswer "
                 "WHERE ItemId BETWEEN 96000 AND 96999"),
             QStringLiteral(
                 "SELECT PageId||':'||PageNumber||':'||PageTitle FROM dbo.MetaFormPage WHERE FormId IN %1"),
             QStringLiteral(
                 "SELECT FormItemId||':'||ItemId||':'||OrderNumber||':'||ItemText FROM dbo.MetaFormItem "
                 "WHERE FormId IN %1"),
             QStringLiteral("SELECT OrderNumber||':'||MasterId||':'||DetailId||':'||MasterEnumVal FROM "
                            "dbo.MetaFormAction WHERE FormId IN %1"),
         })
        lines << TestDatabaseValue(
            QStringLiteral("SELECT coalesce(string_agg(r, ' ' ORDER BY r), '') FROM (") + sql.arg(ids) +
            QStringLiteral(") AS t(r)"));
    return lines.join(QLatin1Char('\n'));
}

void RemoveRows()
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.MetaFormAction WHERE FormId BETWEEN 9600 AND 9699"),
             QStringLiteral("DELETE FROM dbo.MetaFormItem WHERE FormId BETWEEN 9600 AND 9699"),
             QStringLiteral("DELETE FROM dbo.MetaFormPage WHERE FormId BETWEEN 9600 AND 9699"),
             QStringLiteral("DELETE FROM dbo.MetaItemAnswer WHERE ItemId BETWEEN 96000 AND 96999"),
             QStringLiteral("DELETE FROM dbo.MetaItem WHERE ItemId BETWEEN 96000 AND 96999"),
             QStringLiteral("DELETE FROM dbo.MetaForm WHERE FormId BETWEEN 9600 AND 9699"),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName IN ('QtRefresh', 'QtRefreshAnnen')"),
         })
        TestDatabaseExec(s);
    TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kReader));
}

// The stored definition of form 9601 before a refresh: one item on one
// page with an answer list of two, and a rule.
void StoreForm()
{
    const QString stored = Local("2026-03-01T10:00:00Z");
    for (const QString& s : {
             QStringLiteral(
                 "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, LastUpdate) SELECT %1, "
                 "StudyId, 'QtBlodtrykk', 'Blodtrykk', '%2' FROM dbo.Study WHERE StudName = 'QtRefresh'")
                 .arg(kForm)
                 .arg(stored),
             QStringLiteral(
                 "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, LastUpdate) VALUES (%1, "
                 "NULL, 'QtFelles', 'Felles', '%2')")
                 .arg(kCommonForm)
                 .arg(stored),
             QStringLiteral(
                 "INSERT INTO dbo.MetaForm (FormId, StudyId, FormName, FormTitle, SurveyStatus, LastUpdate) "
                 "SELECT %1, StudyId, 'QtBlodtrykk', 'Gammelt blodtrykk', 'Closed', '%2' "
                 "FROM dbo.Study WHERE StudName = 'QtRefresh'")
                 .arg(kClosedForm)
                 .arg(stored),
             QStringLiteral(
                 "INSERT INTO dbo.MetaItem (ItemId, VarName, ItemType, UnitStr, LastUpdate) VALUES "
                 "(96001, 'QtR_SYS', 0, 'mmHg', '%1'), (96002, 'QtR_ARM', 2, '', '%1'), "
                 "(96009, 'QtR_ANNET', 0, 'kg', '%1')")
                 .arg(stored),
             QStringLiteral(
                 "INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber, OptionText) VALUES "
                 "(96001, 96002, 1, 'Høyre'), (96002, 96002, 2, 'Venstre')"),
             QStringLiteral("INSERT INTO dbo.MetaFormPage (PageId, FormId, PageNumber, PageTitle) VALUES "
                            "(96001, %1, 1, 'Måling')")
                 .arg(kForm),
             QStringLiteral(
                 "INSERT INTO dbo.MetaFormItem (FormItemId, FormId, ItemId, OrderNumber, ItemText) VALUES "
                 "(96001, %1, 96001, 1, 'Systolisk'), (96002, %1, 96002, 2, 'Arm')")
                 .arg(kForm),
             QStringLiteral(
                 "INSERT INTO dbo.MetaFormAction (OrderNumber, FormId, MasterId, DetailId, MasterEnumVal) "
                 "VALUES (96001, %1, 96002, 96001, 1)")
                 .arg(kForm),
         })
        TestDatabaseExec(s);
}

QByteArray Document(const QByteArray& ARows)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><xml><data>" + ARows + "</data></xml>";
}

// The server's current definition of form 9601.
QMap<QString, QByteArray> CurrentDefinition()
{
    return {
        {"MetaForm", Document("<Row FormId=\"9601\" FormName=\"QtBlodtrykk\" FormTitle=\"Blodtrykk (ny)\" "
                              "LastUpdate=\"2026-03-05T08:00:00Z\"/>")},
        // 96001 has the stored time: skipped, its new unit is not taken.
        // 96002 is a second newer: updated. 96003 is new.
        {"MetaItem", Document("<Row ItemId=\"96001\" VarName=\"QtR_SYS\" UnitStr=\"mm Hg\" "
                              "LastUpdate=\"2026-03-01T10:00:00Z\"/>"
                              "<Row ItemId=\"96002\" VarName=\"QtR_ARM\" ItemType=\"2\" MinNormal=\"0,5\" "
                              "LastUpdate=\"2026-03-01T10:00:01Z\"/>"
                              "<Row ItemId=\"96003\" VarName=\"QtR_DIA\" ItemType=\"0\" UnitStr=\"mmHg\" "
                              "MaxNormal=\"90.5\" LastUpdate=\"2026-03-05T08:00:00Z\"/>")},
        {"MetaItemAnswer",
         Document("<Row AnswerId=\"96001\" ItemId=\"96002\" OrderNumber=\"1\" OptionText=\"Høyre\"/>"
                  "<Row AnswerId=\"96003\" ItemId=\"96002\" OrderNumber=\"2\" "
                  "OptionText=\"Venstre &amp; høyre\"/>")},
        {"MetaFormPage",
         Document("<Row PageId=\"96001\" FormId=\"9601\" PageNumber=\"1\" PageTitle=\"Måling\"/>"
                  "<Row PageId=\"96002\" FormId=\"9601\" PageNumber=\"2\" PageTitle=\"Merknad\"/>")},
        {"MetaFormItem",
         Document("<Row FormItemId=\"96001\" FormId=\"9601\" ItemId=\"96001\" OrderNumber=\"1\" "
                  "ItemText=\"Systolisk\"/>"
                  "<Row FormItemId=\"96003\" FormId=\"9601\" ItemId=\"96003\" OrderNumber=\"2\" "
                  "ItemText=\"Diastolisk\"/>"
                  "<Row FormItemId=\"96002\" FormId=\"9601\" ItemId=\"96002\" OrderNumber=\"3\" "
                  "ItemText=\"Arm\" PageNumber=\"2\"/>")},
        {"MetaFormAction",
         Document("<Row OrderNumber=\"96002\" FormId=\"9601\" MasterId=\"96002\" DetailId=\"96003\" "
                  "MasterEnumVal=\"2\"/>")},
    };
}

class TProgressRecorder : public IProgress
{
public:
    explicit TProgressRecorder(TRecordingSql* ASql) : FSql(ASql) {}
    QList<double> Progress;
    QStringList Infos;
    // The number of statements run when each text was set.
    QList<int> StatementsAtInfo;
    int DoneCount = 0;

    QString GetInfo() const override { return Infos.value(Infos.size() - 1); }
    void SetInfo(const QString& AValue) override
    {
        Infos << AValue;
        StatementsAtInfo << int(FSql->Statements.size());
    }
    void Done() override { ++DoneCount; }
    void SetProgress(double AValue) override { Progress << AValue; }
    void SetHeader(const QString&) override {}

private:
    TRecordingSql* FSql;
};
} // namespace

class TestDbMetaRefresh : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FOwner;
    std::unique_ptr<TLoopbackServer> FServer;
    std::shared_ptr<TFileDownloader> FDownloader;

    void Serve(const QMap<QString, QByteArray>& ADocuments)
    {
        FServer->Answers.clear();
        for (auto it = ADocuments.cbegin(); it != ADocuments.cend(); ++it) {
            TLoopbackServer::TAnswer answer;
            answer.Body = it.value();
            FServer->Answers.insert("/crf/" + it.key().toLatin1() + ".asp?FormId=9601", answer);
        }
    }
    std::shared_ptr<TFormLoaderWeb> Refresher(ISQL* ASQL)
    {
        auto refresher = std::make_shared<TFormLoaderWeb>(FDownloader, ASQL, &FLog);
        refresher->SetMetadataBaseUrl(FServer->Url(QStringLiteral("/crf")));
        return refresher;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows();
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('QtRefresh'), ('QtRefreshAnnen')"));
        TestDatabaseExec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                .arg(kReader, kPassword, TestDatabaseParams().Database + QStringLiteral("_public")));
        FOwner = std::make_unique<TSimpleDatabase>(&FLog);
        FOwner->SetConnectionString(TestConnectionString());
        FOwner->Connect();
        FServer = std::make_unique<TLoopbackServer>();
        FServer->StatusLine = "404 Not Found";
        FServer->ResponseBody = "not here";
        FDownloader = std::make_shared<TFileDownloader>(&FLog);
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
        TestDatabaseExec(
            QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('QtRefresh'), ('QtRefreshAnnen')"));
        TestDatabaseExec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                .arg(kReader, kPassword, TestDatabaseParams().Database + QStringLiteral("_public")));
        StoreForm();
        Serve(CurrentDefinition());
    }

    void rowsAreInsertedUpdatedAndSkippedByLastUpdate()
    {
        Refresher(FOwner.get())->UpdateFormMetadata(kForm, nullptr);
        const QStringList tables = Snapshot().split(QLatin1Char('\n'));
        const QString stored = Local("2026-03-01T10:00:00Z");
        QCOMPARE(tables.value(0),
                 QStringLiteral("9601:QtBlodtrykk:Blodtrykk (ny):Open:%1 9602:QtFelles:Felles:Open:%2 "
                                "9603:QtBlodtrykk:Gammelt blodtrykk:Closed:%2")
                     .arg(Local("2026-03-05T08:00:00Z"), stored));
        // Items are shared by forms: 96009 is not on the form and stays; the
        // skipped 96001 keeps its unit; 96002 took the decimal comma.
        QCOMPARE(tables.value(1),
                 QStringLiteral("96001:QtR_SYS:mmHg:0:%1 96002:QtR_ARM::0.5:%2 "
                                "96003:QtR_DIA:mmHg:0:%3 96009:QtR_ANNET:kg:0:%1")
                     .arg(stored, Local("2026-03-01T10:00:01Z"), Local("2026-03-05T08:00:00Z")));
        // The form's answers, pages, items and rules are the server's now.
        QCOMPARE(tables.value(2), QStringLiteral("96001:96002:1:Høyre 96003:96002:2:Venstre & høyre"));
        QCOMPARE(tables.value(3), QStringLiteral("96001:1:Måling 96002:2:Merknad"));
        QCOMPARE(tables.value(4),
                 QStringLiteral("96001:96001:1:Systolisk 96002:96002:3:Arm 96003:96003:2:Diastolisk"));
        QCOMPARE(tables.value(5), QStringLiteral("96002:96002:96003:2"));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT MaxNormal FROM dbo.MetaItem WHERE ItemId = 96003")),
                 QStringLiteral("90.5"));
        QVERIFY(
            FLog.Contains(QStringLiteral("TMetadataDownloader.UpdatePreparedTable: Updated: 1, Inserted: 1, "
                                         "Skipped: 1")));
        // A second refresh of the same documents changes nothing.
        const QString after = Snapshot();
        Refresher(FOwner.get())->UpdateFormMetadata(kForm, nullptr);
        QCOMPARE(Snapshot(), after);
    }

    void aFailedRefreshChangesNothing_data()
    {
        QTest::addColumn<QString>("table");   // the table whose answer is replaced
        QTest::addColumn<QByteArray>("body"); // empty: 404
        QTest::addColumn<bool>("asReader");   // a user without write rights
        QTest::addColumn<QString>("cause");   // in the raised message
        QTest::newRow("pages not found") << "MetaFormPage" << QByteArray() << false << "404 Not Found";
        QTest::newRow("items not well-formed")
            << "MetaFormItem" << QByteArray("<xml><Row FormItemId=\"1\"></xml>") << false
            << "Klarte ikke å lese gyldige XML-data";
        QTest::newRow("a document type declaration")
            << "MetaForm" << QByteArray("<!DOCTYPE xml [<!ENTITY a \"b\">]><xml/>") << false
            << "Klarte ikke å lese gyldige XML-data";
        QTest::newRow("a rule the table refuses")
            << "MetaFormAction"
            << Document("<Row OrderNumber=\"96002\" FormId=\"9601\" MasterId=\"96002\" DetailId=\"96003\" "
                        "ComparisonType=\"9\"/>")
            << false << "FMetaData.Parse returned false, check log.";
        QTest::newRow("an item of a form that does not exist")
            << "MetaFormItem" << Document("<Row FormItemId=\"96005\" FormId=\"9699\" ItemId=\"96001\"/>")
            << false << "FMetaData.Parse returned false, check log.";
        QTest::newRow("a user without rights") << "" << QByteArray() << true << "permission denied";
    }
    void aFailedRefreshChangesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, body);
        QFETCH(bool, asReader);
        QFETCH(QString, cause);
        QMap<QString, QByteArray> documents = CurrentDefinition();
        if (!table.isEmpty()) {
            if (body.isEmpty())
                documents.remove(table);
            else
                documents[table] = body;
        }
        Serve(documents);
        const QString before = Snapshot();
        std::unique_ptr<TSimpleDatabase> reader;
        ISQL* sql = FOwner.get();
        if (asReader) {
            reader = TestConnectAs(&FLog, kReader, kPassword);
            sql = reader.get();
        }
        try {
            Refresher(sql)->UpdateFormMetadata(kForm, nullptr);
            QFAIL("no failure raised");
        } catch (const EMetaUpdateFailure& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("TFormLoaderWeb: ")), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(cause), qPrintable(e.Message()));
        }
        QCOMPARE(Snapshot(), before);
        // The connection is usable afterwards: no transaction was left open.
        TDataSet* data = sql->FastQuery(QStringLiteral("SELECT 1"));
        QCOMPARE(data->Fields(0).AsInteger(), 1);
        data->Close();
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in "
                                    "transaction%' AND datname = current_database()")),
                 QStringLiteral("0"));
    }

    void progressRunsInSixStepsBeforeEachTable()
    {
        TRecordingSql sql(FOwner.get());
        TProgressRecorder progress(&sql);
        Refresher(&sql)->UpdateFormMetadata(kForm, &progress);
        QCOMPARE(progress.Progress,
                 QList<double>({0, 0, 100.0 / 6, 200.0 / 6, 50, 400.0 / 6, 500.0 / 6, 100}));
        QStringList expected = {QStringLiteral("Nullstiller skjema...")};
        const QStringList tables = {"MetaForm",     "MetaItem",     "MetaItemAnswer",
                                    "MetaFormPage", "MetaFormItem", "MetaFormAction"};
        for (const QString& table : tables)
            expected << QStringLiteral("Oppdaterer tabellen \"%1\" ...").arg(table);
        QCOMPARE(progress.Infos, expected);
        QCOMPARE(progress.DoneCount, 1);
        // Each table is written between its own text and the next one.
        for (int k = 0; k < tables.size(); ++k) {
            const int from = progress.StatementsAtInfo[k + 1];
            const int to = k + 2 < progress.StatementsAtInfo.size() ? progress.StatementsAtInfo[k + 2]
                                                                    : int(sql.Statements.size());
            for (int i = 0; i < sql.Statements.size(); ++i) {
                const QString& s = sql.Statements[i];
                if (s.startsWith(QStringLiteral("INSERT INTO dbo.%1 (").arg(tables[k])) ||
                    s.startsWith(QStringLiteral("UPDATE dbo.%1 SET ").arg(tables[k])))
                    QVERIFY2(i >= from && i < to, qPrintable(s));
            }
        }
        // The deletions come after every download and before the first table.
        QCOMPARE(sql.Statements.indexOf(QStringLiteral("BEGIN TRANSACTION")) < progress.StatementsAtInfo[1],
                 true);
        QCOMPARE(sql.Statements.last(), QStringLiteral("COMMIT"));
        // A failure tells the window Done too.
        FServer->Answers.clear();
        TProgressRecorder failed(&sql);
        QVERIFY_THROWS_EXCEPTION(EMetaUpdateFailure, Refresher(&sql)->UpdateFormMetadata(kForm, &failed));
        QCOMPARE(failed.DoneCount, 1);
    }

    void formCatalogueLoadsTheStudysForms()
    {
        const int study =
            TestDatabaseValue(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtRefresh'"))
                .toInt();
        const int other =
            TestDatabaseValue(
                QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = 'QtRefreshAnnen'"))
                .toInt();
        auto forms = MakeOwned<TMetaFormList>(FOwner.get(), &FLog);
        forms->Load(study);
        QCOMPARE(forms->FormId(QStringLiteral("qtblodtrykk")),
                 kForm); // the closed form of that name is passed
        QVERIFY(forms->IsObsolete(kClosedForm));
        QCOMPARE(forms->FormTitle(kCommonForm), QStringLiteral("Felles"));
        forms->Clear();
        forms->Load(other); // only the form of every study
        QCOMPARE(forms->Count() >= 1, true);
        QCOMPARE(forms->FormId(QStringLiteral("QtBlodtrykk")), -1);
        QCOMPARE(forms->FormId(QStringLiteral("QtFelles")), kCommonForm);
    }
};

QTEST_GUILESS_MAIN(TestDbMetaRefresh)
#include "tst_db_meta_refresh.moc"
