// TSimpleDatabase against the real test cluster: login with and without the
// dialog, login observers, statements, parameters, errors and the log.

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "LIB/Service/Ovrane.Variants.h"
#include "common/MacrosTestLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kUser = QStringLiteral("kari_test");
const QString kPassword = QStringLiteral("Hemmelig-Ord;7");

class TFakeLoginDialog : public IDatabaseLoginDialog
{
public:
    int Calls = 0;
    bool Accept = true;
    QString UserName;
    QString Password;
    bool Login(QString& AUsername, QString& APassword) override
    {
        ++Calls;
        AUsername = UserName;
        APassword = Password;
        return Accept;
    }
};

class TRecordingObserver : public ILoginObserver
{
public:
    TRecordingObserver(QString AName, QStringList* AOrder) : FName(std::move(AName)), FOrder(AOrder) {}
    bool Fail = false;
    IDatabaseConnection* LastSender = nullptr;
    void AfterLogin(IDatabaseConnection* Sender) override
    {
        LastSender = Sender;
        FOrder->append(FName);
        if (Fail)
            throw EInvalidOperation(FName + QStringLiteral(" refuses"));
    }
    QString GetNamePath() const override { return FName; }
    QString GetDisplayName() const override { return FName; }

private:
    QString FName;
    QStringList* FOrder;
};

// The test cluster's socket folder and database, with a login but no
// integrated security.
QString PasswordConnectionString()
{
    const TTestDatabaseParams p = TestDatabaseParams();
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2").arg(p.Host, p.Database);
}
} // namespace

class TestDbSimple : public QObject
{
    Q_OBJECT

    TMacrosTestLog FLog;
    std::unique_ptr<TSimpleDatabase> FDb;

    void ConnectIntegrated()
    {
        FDb->SetConnectionString(TestConnectionString());
        FDb->Connect();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString access = TestDatabaseParams().Database + QStringLiteral("_public");
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kUser));
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                             .arg(kUser, QString(kPassword).replace("'", "''"), access));
        TestDatabaseExec(QStringLiteral("CREATE OR REPLACE FUNCTION dbo.TestPair(p_first text, p_second "
                                        "text) RETURNS TABLE (\"Result\" text) "
                                        "LANGUAGE sql AS $$ SELECT p_first || '|' || p_second $$"));
        TestDatabaseExec(
            QStringLiteral("CREATE OR REPLACE FUNCTION dbo.TestWarn() RETURNS void LANGUAGE plpgsql "
                           "AS $$ BEGIN RAISE WARNING 'bare en advarsel'; END $$"));
        TestDatabaseExec(
            QStringLiteral("CREATE OR REPLACE FUNCTION dbo.TestNotice() RETURNS void LANGUAGE plpgsql "
                           "AS $$ BEGIN RAISE NOTICE 'bare til orientering'; END $$"));
        TestDatabaseExec(
            QStringLiteral("CREATE OR REPLACE FUNCTION dbo.TestFail(p_why text) RETURNS void LANGUAGE "
                           "plpgsql AS $$ BEGIN RAISE EXCEPTION 'Kan ikke: %', p_why; END $$"));
    }
    void cleanupTestCase()
    {
        FDb.reset();
        TestDatabaseExec(QStringLiteral(
            "DROP FUNCTION IF EXISTS dbo.TestPair, dbo.TestWarn, dbo.TestNotice, dbo.TestFail"));
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kUser));
    }
    void init()
    {
        FLog.Entries.clear();
        FDb = std::make_unique<TSimpleDatabase>(&FLog);
    }
    void cleanup()
    {
        FDb.reset();
        // Whatever a test did, no password reached the log.
        QVERIFY2(!FLog.Dump().contains(QStringLiteral("Hemmelig")), qPrintable(FLog.Dump()));
    }

    void constructionDefaults()
    {
        QCOMPARE(FDb->objectName(), QStringLiteral("DB"));
        QVERIFY(!FDb->GetConnected());
        QVERIFY(FDb->ConnectionParameters().IntegratedSecurity());
        QCOMPARE(FDb->ConnectionParameters().Database(), QStringLiteral("master"));
        QCOMPARE(FDb->ConnectionParameters().Server(), ComputerName());
        QVERIFY(FLog.CountContaining(QStringLiteral("GetDataAccessVersion")) == 1);
    }

    void integratedLoginNeverShowsTheDialog()
    {
        TFakeLoginDialog dialog;
        FDb->SetLoginDialog(&dialog);
        ConnectIntegrated();
        QVERIFY(FDb->GetConnected());
        QCOMPARE(dialog.Calls, 0);
        const TTestDatabaseParams p = TestDatabaseParams();
        QCOMPARE(FDb->DatabaseName(), p.Database);
        QCOMPARE(FDb->ServerName(), QStringLiteral("quenlar-test"));
        QCOMPARE(FDb->GetUserName(), OsUserName());
        QCOMPARE(FDb->GetPassword(), QString());
        QCOMPARE(
            FLog.CountContaining(QStringLiteral("TSimpleDatabase.Connect: SERVER=quenlar-test, DATABASE=")),
            1);
        // A second Connect while connected does nothing and logs nothing.
        const int count = FLog.GetCount();
        FDb->Connect();
        QCOMPARE(FLog.GetCount(), count);
        // The session knows this computer's name.
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT HOST_NAME() AS WorkstationName"));
        QCOMPARE(ds->FieldByName(QStringLiteral("workstationname")).AsString(), ComputerName());
        ds->Close();
        FDb->Disconnect();
        QVERIFY(!FDb->GetConnected());
        QCOMPARE(FLog.CountContaining(QStringLiteral("TSimpleDatabase.Disconnect")), 1);
    }

    void loginThroughTheDialog()
    {
        TFakeLoginDialog dialog;
        dialog.UserName = kUser.toUpper(); // the dialog upper-cases what is typed
        dialog.Password = kPassword;
        FDb->SetLoginDialog(&dialog);
        FDb->SetConnectionString(PasswordConnectionString());
        FDb->Connect();
        QVERIFY(FDb->GetConnected());
        QCOMPARE(dialog.Calls, 1);
        QCOMPARE(FLog.Texts(QStringLiteral("silent-warning")).filter(QStringLiteral("Login needed")).size(),
                 1);
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT session_user AS Who"));
        QCOMPARE(ds->Fields(0).AsString(), kUser);
        ds->Close();
        // Reconnecting uses the user name and password given before.
        FDb->Disconnect();
        FDb->Connect();
        QCOMPARE(dialog.Calls, 1);
        QCOMPARE(FLog.CountContaining(QStringLiteral("Username and password present")), 1);
    }

    void cancelledDialog()
    {
        TFakeLoginDialog dialog;
        dialog.Accept = false;
        FDb->SetLoginDialog(&dialog);
        FDb->SetConnectionString(PasswordConnectionString());
        QVERIFY_THROWS_EXCEPTION(ELoginCancelled, FDb->Connect());
        try {
            FDb->Connect();
        } catch (const ELoginCancelled& E) {
            QCOMPARE(E.Message(), QStringLiteral("Bruker avbrøt innlogging."));
        }
        QVERIFY(!FDb->GetConnected());
    }

    void missingDialog()
    {
        FDb->SetConnectionString(PasswordConnectionString());
        try {
            FDb->Connect();
            QFAIL("no exception");
        } catch (const ELoginInterfaceMissing& E) {
            QCOMPARE(E.Message(), QStringLiteral("Påloggingsinformasjon mangler!"));
        }
        QVERIFY(!FDb->GetConnected());
    }

    void emptyPasswordShowsTheDialog()
    {
        TFakeLoginDialog dialog;
        dialog.UserName = kUser;
        dialog.Password = kPassword;
        FDb->SetLoginDialog(&dialog);
        FDb->SetConnectionString(PasswordConnectionString() +
                                 QStringLiteral(";User ID=%1;Password=").arg(kUser));
        FDb->Connect();
        QCOMPARE(dialog.Calls, 1);
        QVERIFY(FDb->GetConnected());
    }

    void refusedPasswordIsTriedAgainWithoutTheDialog()
    {
        TFakeLoginDialog dialog;
        dialog.UserName = kUser;
        dialog.Password = QStringLiteral("Hemmelig-men-feil");
        FDb->SetLoginDialog(&dialog);
        FDb->SetConnectionString(PasswordConnectionString());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->Connect());
        QVERIFY(!FDb->GetConnected());
        QCOMPARE(dialog.Calls, 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->Connect());
        QCOMPARE(dialog.Calls, 1);
        QCOMPARE(FDb->ConnectionParameters().Username(), kUser);
    }

    void unreachableServer()
    {
        FDb->SetConnectionString(
            QStringLiteral("Data Source=/nonexistent/quenlar;Initial Catalog=x;Integrated Security=SSPI"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->Connect());
        QVERIFY(!FDb->GetConnected());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->ExecuteCommand(QStringLiteral("SELECT 1")));
    }

    void observersInOrder()
    {
        QStringList order;
        TRecordingObserver a(QStringLiteral("A"), &order), b(QStringLiteral("B"), &order),
            c(QStringLiteral("C"), &order);
        FDb->AddLoginObserver(&a);
        FDb->AddLoginObserver(&b);
        FDb->AddLoginObserver(&c);
        FDb->RemoveLoginObserver(&c);
        FDb->AddLoginObserver(&c);
        ConnectIntegrated();
        QCOMPARE(order, (QStringList{"A", "B", "C"}));
        QCOMPARE(a.LastSender, static_cast<IDatabaseConnection*>(FDb.get()));
        QVERIFY(dynamic_cast<ISQL*>(a.LastSender) != nullptr);
        QCOMPARE(FLog.CountContaining(QStringLiteral("Notify class B of successful login.")), 1);
        // Observers are added before login only.
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, FDb->AddLoginObserver(&a));
    }

    void failingObserverStopsTheLoginAndClosesTheConnection()
    {
        QStringList order;
        TRecordingObserver a(QStringLiteral("A"), &order), b(QStringLiteral("B"), &order),
            c(QStringLiteral("C"), &order);
        b.Fail = true;
        FDb->AddLoginObserver(&a);
        FDb->AddLoginObserver(&b);
        FDb->AddLoginObserver(&c);
        try {
            ConnectIntegrated();
            QFAIL("no exception");
        } catch (const EInvalidOperation& E) {
            QCOMPARE(E.Message(), QStringLiteral("B refuses"));
        }
        QCOMPARE(order, (QStringList{"A", "B"}));
        QVERIFY(!FDb->GetConnected());
        QCOMPARE(FLog.Texts(QStringLiteral("silent-error")),
                 QStringList{"TSimpleDatabase.Connect: B refuses"});
        // The next Connect runs the login and every observer again.
        b.Fail = false;
        order.clear();
        FDb->Connect();
        QCOMPARE(order, (QStringList{"A", "B", "C"}));
        QVERIFY(FDb->GetConnected());
        FDb->Disconnect();
        FDb->RemoveAllLoginObservers();
        order.clear();
        FDb->Connect();
        QVERIFY(order.isEmpty());
    }

    void statementGuard()
    {
        try {
            FDb->FastQuery(QStringLiteral("SELECT 1"));
            QFAIL("no exception");
        } catch (const EDatabaseError& E) {
            QCOMPARE(E.Message(), QStringLiteral("Implicit connect not allowed"));
        }
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->ExecuteCommand(QStringLiteral("SELECT 1"), {1}));
        QVERIFY(!FDb->GetConnected());
    }

    void parametersBindInMarkerOrder()
    {
        ConnectIntegrated();
        TDataSet* ds = FDb->FastQuery(QStringLiteral("EXEC dbo.TestPair :RoleName,:MemberName"),
                                      {QStringLiteral("rolle"), QStringLiteral("medlem")});
        QCOMPARE(ds->FieldByName(QStringLiteral("result")).AsString(), QStringLiteral("rolle|medlem"));
        // A value is never part of the statement: quotes and SQL in it are just text.
        const QString nasty = QStringLiteral("x'); DROP TABLE dbo.Person; --");
        ds = FDb->FastQuery(QStringLiteral("EXEC dbo.TestPair :A, :B"), {nasty, QString()});
        QCOMPARE(ds->Fields(0).AsString(), nasty + QStringLiteral("|"));
        QVERIFY(FDb->ObjectExists(QStringLiteral("dbo.Person"), TDbObjectType::otUserTable));
        // Null and unassigned values are NULL; an empty text is not.
        ds = FDb->FastQuery(
            QStringLiteral("SELECT CAST(:A AS int) IS NULL, CAST(:B AS text) IS NULL, CAST(:C AS text) = ''"),
            QVariantList{NullVariant(), UnassignedVariant(), QString()});
        QCOMPARE(ds->Fields(0).AsBoolean(), true);
        QCOMPARE(ds->Fields(1).AsBoolean(), true);
        QCOMPARE(ds->Fields(2).AsBoolean(), true);
        ds->Close();
    }

    // A list is bound as one array value ("= ANY(:Ids)"): every element
    // comes back as it was given, whatever quotes, backslashes, braces or
    // commas it holds; a null element is NULL, the text "NULL" is text.
    void listsBindAsArrays()
    {
        ConnectIntegrated();
        const QStringList texts = {QStringLiteral("a"), QStringLiteral("x\",\\'}{y"), QStringLiteral("NULL"),
                                   QStringLiteral(" spaced "), QString()};
        TDataSet* ds = FDb->FastQuery(
            QStringLiteral("SELECT cardinality(CAST(:A AS text[])), array_to_string(CAST(:B AS text[]), '|', '<null>'), "
                           "CAST(:C AS int[]) = ARRAY[1, 2, 3], 5 = ANY(:D), cardinality(CAST(:E AS int[])), "
                           "(CAST(:F AS int[]))[2] IS NULL"),
            {QVariant(texts), QVariant(texts), QVariantList{1, 2, 3}, QVariantList{4, 5}, QVariantList{},
             QVariantList{1, NullVariant(), 3}});
        QCOMPARE(ds->Fields(0).AsInteger(), 5);
        QCOMPARE(ds->Fields(1).AsString(), texts.mid(0, 4).join(QLatin1Char('|')) + QStringLiteral("|"));
        QCOMPARE(ds->Fields(2).AsBoolean(), true);
        QCOMPARE(ds->Fields(3).AsBoolean(), true);
        QCOMPARE(ds->Fields(4).AsInteger(), 0);
        QCOMPARE(ds->Fields(5).AsBoolean(), true);
        ds->Close();
        // An element is never part of the statement.
        ds = FDb->FastQuery(QStringLiteral("SELECT count(*) FROM dbo.Person WHERE LstName = ANY(:Names)"),
                            {QStringList{QStringLiteral("x') OR ('1'='1")}});
        QCOMPARE(ds->Fields(0).AsInteger(), 0);
        ds->Close();
        // Arrays of arrays are not sent.
        QVERIFY_THROWS_EXCEPTION(EConvertError, FDb->FastQuery(QStringLiteral("SELECT :A"),
                                                               {QVariant(QVariantList{QVariant(QVariantList{1})})}));
    }

    void quotedColons()
    {
        ConnectIntegrated();
        // Without values the command goes unparsed.
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("SELECT ':NotAParameter'")), 1);
        TDataSet* ds =
            FDb->FastQuery(QStringLiteral("SELECT ':NotMe' AS A, :Me AS B"), {QStringLiteral("v")});
        QCOMPARE(ds->FieldByName(QStringLiteral("a")).AsString(), QStringLiteral(":NotMe"));
        QCOMPARE(ds->FieldByName(QStringLiteral("b")).AsString(), QStringLiteral("v"));
        ds->Close();
    }

    void wrongParameterCountIsRefused()
    {
        ConnectIntegrated();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDb->FastQuery(QStringLiteral("EXEC dbo.TestPair :A, :B"),
                                                                {QStringLiteral("a")}));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 FDb->ExecuteCommand(QStringLiteral("EXEC dbo.TestPair :A, :B"), {1, 2, 3}));
        QVERIFY(FDb->GetConnected());
    }

    void unconvertibleParameterIsLoggedWithoutItsValue()
    {
        ConnectIntegrated();
        const QString value = QStringLiteral("Hemmelig") + QChar(0) + QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 FDb->ExecuteCommand(QStringLiteral("EXEC dbo.TestPair :First, :Second"),
                                                     {QStringLiteral("ok"), value}));
        const QStringList errors = FLog.Texts(QStringLiteral("silent-error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(
                     QStringLiteral("TSimpleDatabase.PrepareCommandParameters: Parameter 1 (Second)")),
                 qPrintable(errors[0]));
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 FDb->FastQuery(QStringLiteral("SELECT :A"), {QVariant(QVariantMap())}));
        QVERIFY(FLog.CountContaining(QStringLiteral("PrepareQueryParameters: Parameter 0 (A)")) == 1);
    }

    void errorProcessing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sqlState");
        QTest::newRow("raised by a procedure")
            << "EXEC dbo.TestFail :Why" << QVariantList{"nei"} << "Kan ikke: nei"
            << "P0001";
        QTest::newRow("no such procedure")
            << "EXEC dbo.NoSuchProcedure" << QVariantList{} << "function dbo.nosuchprocedure() does not exist"
            << "42883";
        QTest::newRow("only a warning still fails")
            << "EXEC dbo.TestWarn" << QVariantList{} << "bare en advarsel"
            << "01000";
    }
    void errorProcessing()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        QFETCH(QString, sqlState);
        ConnectIntegrated();
        try {
            FDb->ExecuteCommand(sql, params);
            QFAIL("no exception");
        } catch (const EDatabaseCommandFailed& E) {
            QCOMPARE(E.Message(), message);
            QCOMPARE(E.SqlState(), sqlState);
        }
        QCOMPARE(FDb->ErrorMessages(), QStringList{message});
        QCOMPARE(FDb->ErrorLevel(), TLogLevel::ltWarning);
        const QStringList warnings = FLog.Texts(QStringLiteral("silent-warning"));
        QCOMPARE(warnings
                     .filter(QStringLiteral(
                                 "TSimpleDatabase.ProcessErrors: NativeError=0 Number=0 SQLState=\"%1\"")
                                 .arg(sqlState))
                     .size(),
                 1);
        // The connection stays usable.
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("SET XACT_ABORT ON")), 1);
    }

    void noticesAreNotErrors()
    {
        ConnectIntegrated();
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("EXEC dbo.TestNotice")), 1);
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("SET DATEFORMAT ymd")), 1);
    }

    void failingQueryRaisesAndLogsItsText()
    {
        ConnectIntegrated();
        FDb->SetLogSql(true);
        try {
            FDb->FastQuery(QStringLiteral("SELECT * FROM dbo.NoSuchTable WHERE x=:X"),
                           {QStringLiteral("Hemmelig")});
            QFAIL("no exception");
        } catch (const EDatabaseError& E) {
            QCOMPARE(E.SqlState(), QStringLiteral("42P01"));
        }
        QCOMPARE(FLog.Texts(QStringLiteral("query")),
                 QStringList{"SELECT * FROM dbo.NoSuchTable WHERE x=:X"});
        QVERIFY(FDb->GetConnected());
    }

    void statementLogging()
    {
        ConnectIntegrated();
        FDb->ExecuteCommand(QStringLiteral("EXEC dbo.TestPair :A, :B"), {QStringLiteral("Hemmelig1"), 2});
        QVERIFY(FLog.Texts(QStringLiteral("command")).isEmpty());
        FDb->SetLogSql(true);
        FDb->ExecuteCommand(QStringLiteral("EXEC dbo.TestPair :A, :B"), {QStringLiteral("Hemmelig1"), 2});
        FDb->FastQuery(QStringLiteral("EXEC dbo.TestPair :A, :B"), {QStringLiteral("Hemmelig2"), 2})->Close();
        QCOMPARE(FLog.Texts(QStringLiteral("command")), QStringList{"EXEC dbo.TestPair :A, :B"});
        const QStringList queries = FLog.Texts(QStringLiteral("query"));
        QCOMPARE(queries.size(), 1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^EXEC dbo\\.TestPair :A, :B \\.\\.\\. \\( \\d+,\\d ms \\)$"))
                .match(queries[0])
                .hasMatch(),
            qPrintable(queries[0]));
    }

    void oneSharedForwardOnlyResult()
    {
        ConnectIntegrated();
        TDataSet* first = FDb->FastQuery(QStringLiteral("SELECT generate_series(1, 3) AS N"));
        QCOMPARE(first->RecordCount(), 3);
        int sum = 0;
        while (!first->Eof()) {
            sum += first->FieldByName(QStringLiteral("n")).AsInteger();
            first->Next();
        }
        QCOMPARE(sum, 6);
        QVERIFY(first->Fields(0).IsNull()); // past the end every field is null
        TDataSet* second = FDb->FastQuery(QStringLiteral("SELECT 'x' AS Y WHERE false"));
        QCOMPARE(second, first); // the next query replaces the result
        QVERIFY(second->Eof());
        QVERIFY(second->IsEmpty());
        QCOMPARE(second->FieldNames(), QStringList{"y"});
        second->Close();
        QVERIFY(!second->Active());
    }

    void columnsByNameWithoutRegardToCase()
    {
        ConnectIntegrated();
        TDataSet* ds = FDb->FastQuery(QStringLiteral("EXEC dbo.GetDatabaseInfo"));
        QVERIFY(ds->FieldByName(QStringLiteral("databaseversion")).AsInteger() >= 510);
        QVERIFY(ds->FindField(QStringLiteral("DATABASEVERSION")) ==
                ds->FindField(QStringLiteral("DatabaseVersion")));
        QCOMPARE(ds->FieldByName(QStringLiteral("DatabaseVersion")).FieldName(),
                 QStringLiteral("DatabaseVersion"));
        QVERIFY(ds->FindField(QStringLiteral("NoSuchColumn")) == nullptr);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->FieldByName(QStringLiteral("NoSuchColumn")));
        // Plain tables answer lower-case names.
        ds = FDb->FastQuery(QStringLiteral("SELECT * FROM dbo.Person WHERE PersonId=:PersonId"), {-1});
        QVERIFY(ds->FindField(QStringLiteral("PersonId")) != nullptr);
        QVERIFY(ds->FindField(QStringLiteral("NationalId")) != nullptr);
        ds->Close();
    }

    // The answers to names asked before belong to their result only: a
    // later result with other columns answers for its own.
    void namesAskedBeforeAnswerForTheirResultOnly()
    {
        ConnectIntegrated();
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT 1 AS \"FirstOnly\", 2 AS Shared"));
        QCOMPARE(ds->FieldByName(QStringLiteral("firstonly")).AsInteger(), 1);
        QCOMPARE(ds->FieldByName(QStringLiteral("SHARED")).AsInteger(), 2);
        QVERIFY(ds->FindField(QStringLiteral("SecondOnly")) == nullptr);
        ds = FDb->FastQuery(QStringLiteral("SELECT 3 AS SecondOnly, 4 AS Other, 5 AS Shared"));
        QVERIFY(ds->FindField(QStringLiteral("firstonly")) == nullptr);
        QCOMPARE(ds->FieldByName(QStringLiteral("SecondOnly")).AsInteger(), 3);
        QCOMPARE(ds->FieldByName(QStringLiteral("SHARED")).AsInteger(), 5);
        QCOMPARE(ds->FieldByName(QStringLiteral("SHARED")).Index(), 2);
        ds->Close();
    }

    // Row by row, the typed readers answer what the row's variant holds:
    // texts and dates that repeat from the row before, change, come back,
    // turn null, and a column of texts that never repeat.
    void typedReadersAgreeWithTheVariantOnEveryRow()
    {
        ConnectIntegrated();
        TDataSet* ds = FDb->FastQuery(QStringLiteral(
            "SELECT g AS N, CASE WHEN g % 7 = 0 THEN NULL ELSE 'Navn ' || (g / 3 % 4) END AS Repeated, "
            "'Unik ' || g AS Unique, CASE WHEN g % 11 = 0 THEN NULL "
            "ELSE timestamp '2015-01-05 09:30:15.125' + (g / 5 % 3) * interval '1 day 1 hour' END AS Stamp, "
            "CAST(g / 4 % 3 AS float8) / 4 AS Amount, CAST(date '1999-12-31' + g / 9 % 2 AS date) AS Day "
            "FROM generate_series(1, 700) g"));
        int rows = 0;
        for (; !ds->Eof(); ds->Next(), ++rows) {
            const int n = ds->FieldByName(QStringLiteral("n")).AsInteger();
            QCOMPARE(n, rows + 1);
            for (const char* name : {"Repeated", "Unique"}) {
                const TField& f = ds->FieldByName(QString::fromLatin1(name));
                const QVariant v = f.AsVariant();
                QCOMPARE(f.AsString(), VarIsClear(v) ? QString() : v.toString());
            }
            for (const char* name : {"Stamp", "Day"}) {
                const TField& f = ds->FieldByName(QString::fromLatin1(name));
                const QVariant v = f.AsVariant();
                const TDateTime expected =
                    VarIsClear(v) ? TDateTime(0)
                    : v.typeId() == QMetaType::QDate ? TDateTime::FromQDate(v.toDate())
                                                     : TDateTime::FromQDateTime(v.toDateTime());
                QCOMPARE(f.AsDateTime(), expected);
            }
            const TField& amount = ds->FieldByName(QStringLiteral("Amount"));
            QCOMPARE(amount.AsFloat(), amount.AsVariant().toDouble());
            QCOMPARE(amount.AsFloat(), double(n / 4 % 3) / 4);
        }
        QCOMPARE(rows, 700);
        ds->Close();
    }

    void valueTypes()
    {
        ConnectIntegrated();
        TDataSet* ds = FDb->FastQuery(
            QStringLiteral(
                "SELECT true AS B, CAST(42 AS int) AS I, CAST(9000000000 AS bigint) AS L, CAST(2.5 AS "
                "float8) AS F, "
                "CAST(1234.5678 AS numeric(19,4)) AS C, CAST('2024-06-09 13:45:10.250' AS timestamp(3)) AS "
                "T, "
                "CAST('1951-03-14' AS date) AS D, CAST('Blåbær' AS citext) AS S, CAST(NULL AS int) AS N, "
                "CAST(:Stamp AS timestamp) AS P, CAST(:Num AS float8) AS Q, "
                "CAST('1850-01-01 06:00' AS timestamp) AS Old, CAST('infinity' AS timestamp) AS Inf"),
            {QVariant::fromValue(EncodeDateTime(2001, 2, 3, 4, 5, 6, 7)), 0.1});
        QCOMPARE(ds->FieldByName("b").DataType(), TFieldType::ftBoolean);
        QCOMPARE(ds->FieldByName("b").AsBoolean(), true);
        QCOMPARE(ds->FieldByName("b").AsString(), QStringLiteral("True"));
        QCOMPARE(ds->FieldByName("i").DataType(), TFieldType::ftInteger);
        QCOMPARE(ds->FieldByName("i").AsInteger(), 42);
        QCOMPARE(ds->FieldByName("l").DataType(), TFieldType::ftLargeint);
        QCOMPARE(ds->FieldByName("l").AsLargeInt(), Q_INT64_C(9000000000));
        QCOMPARE(ds->FieldByName("f").DataType(), TFieldType::ftFloat);
        QCOMPARE(ds->FieldByName("f").AsFloat(), 2.5);
        QCOMPARE(ds->FieldByName("f").AsString(), QStringLiteral("2,5"));
        QCOMPARE(ds->FieldByName("c").AsCurrency(), 1234.5678);
        QCOMPARE(ds->FieldByName("t").DataType(), TFieldType::ftDateTime);
        QCOMPARE(ds->FieldByName("t").AsDateTime(), EncodeDateTime(2024, 6, 9, 13, 45, 10, 250));
        QCOMPARE(ds->FieldByName("d").DataType(), TFieldType::ftDate);
        QCOMPARE(ds->FieldByName("d").AsDateTime(), EncodeDate(1951, 3, 14));
        QCOMPARE(ds->FieldByName("s").DataType(), TFieldType::ftString);
        QCOMPARE(ds->FieldByName("s").AsString(), QStringLiteral("Blåbær"));
        QVERIFY(ds->FieldByName("n").IsNull());
        QVERIFY(VarIsNull(ds->FieldByName("n").AsVariant()));
        QCOMPARE(ds->FieldByName("n").AsInteger(), 0);
        QCOMPARE(ds->FieldByName("n").AsString(), QString());
        QCOMPARE(ds->FieldByName("p").AsDateTime(), EncodeDateTime(2001, 2, 3, 4, 5, 6, 7));
        QCOMPARE(ds->FieldByName("q").AsFloat(), 0.1);
        QCOMPARE(ds->FieldByName("old").AsDateTime(), EncodeDateTime(1850, 1, 1, 6, 0, 0));
        QCOMPARE(ds->FieldByName("old").AsDateTime(),
                 TDateTime::FromQDateTime(ds->FieldByName("old").AsVariant().toDateTime()));
        QVERIFY(ds->FieldByName("inf").IsNull() || VarIsNull(ds->FieldByName("inf").AsVariant()));
        QCOMPARE(ds->FieldByName("inf").AsDateTime(), TDateTime(0));
        ds->Close();
    }

    void caseInsensitiveTextOnTheServer()
    {
        ConnectIntegrated();
        TDataSet* ds =
            FDb->FastQuery(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName=:StudyName"),
                           {QStringLiteral("no such study")});
        QVERIFY(ds->IsEmpty());
        ds = FDb->FastQuery(QStringLiteral("SELECT CAST(:A AS citext) = :B"),
                            {QStringLiteral("ÆRLIG"), QStringLiteral("ærlig")});
        QVERIFY(ds->Fields(0).AsBoolean());
        ds->Close();
    }

    void dialectStatementsRunOnTheServer()
    {
        ConnectIntegrated();
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("SET XACT_ABORT ON")), 1);
        QCOMPARE(FDb->ExecuteCommand(QStringLiteral("SET DATEFORMAT ymd")), 1);
        TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT TOP 1 * FROM dbo.RoleMap"));
        QCOMPARE(ds->RecordCount(), 1);
        ds = FDb->FastQuery(QStringLiteral("SELECT DATEDIFF(YYYY,CAST(:Dob AS timestamp),getdate()) AS Age"),
                            {QDate(2000, 1, 1)});
        QCOMPARE(ds->Fields(0).AsInteger(), QDate::currentDate().year() - 2000);
        ds = FDb->FastQuery(QStringLiteral("SELECT @@SERVERNAME,DB_NAME()"));
        QCOMPARE(ds->Fields(1).AsString(), TestDatabaseParams().Database);
        ds->Close();
    }

    void objectExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("exists");
        QTest::newRow("table") << "dbo.Person" << int(TDbObjectType::otUserTable) << true;
        QTest::newRow("table asked as view") << "dbo.Person" << int(TDbObjectType::otView) << false;
        QTest::newRow("procedure") << "dbo.GetDatabaseInfo" << int(TDbObjectType::otStoredProcedure) << true;
        QTest::newRow("scalar function") << "compat.getdate" << int(TDbObjectType::otScalarFunction) << true;
        QTest::newRow("foreign key") << "userlist_person_fk" << int(TDbObjectType::otForeignKeyConstraint)
                                     << true;
        QTest::newRow("missing procedure")
            << "dbo.NoSuchThing" << int(TDbObjectType::otStoredProcedure) << false;
        QTest::newRow("quote in the name") << "dbo.No'Such" << int(TDbObjectType::otUserTable) << false;
    }
    void objectExists()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(bool, exists);
        ConnectIntegrated();
        QCOMPARE(FDb->ObjectExists(name, TDbObjectType(type)), exists);
    }

    void newPasswordTravelsAsAVerifier()
    {
        ConnectIntegrated();
        QCOMPARE(FDb->EncryptPassword(kUser, QString()), QString());
        const QString verifier = FDb->EncryptPassword(kUser.toUpper(), QStringLiteral("Hemmelig-Ny;8"));
        QVERIFY2(verifier.startsWith(QStringLiteral("SCRAM-SHA-256$")), qPrintable(verifier));
        QVERIFY(!verifier.contains(QStringLiteral("Hemmelig")));
        FDb->ExecuteCommand(QStringLiteral("SELECT 1"));
        // The server accepts the verifier as the role's password.
        TestDatabaseExec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(kUser, verifier));
        TSimpleDatabase other(&FLog);
        other.SetConnectionString(PasswordConnectionString());
        other.ConnectionParameters().SetLogin(kUser, QStringLiteral("Hemmelig-Ny;8"));
        other.Connect();
        QVERIFY(other.GetConnected());
        TestDatabaseExec(
            QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(kUser, QString(kPassword).replace("'", "''")));
    }

    void publishedPropertiesHideThePassword()
    {
        FDb->SetConnectionString(PasswordConnectionString());
        FDb->ConnectionParameters().SetLogin(kUser, kPassword);
        const QString published = FDb->property("ConnectionString").toString();
        QVERIFY(published.contains(QStringLiteral("User ID=kari_test")));
        QVERIFY(!published.contains(QStringLiteral("Hemmelig")));
        QCOMPARE(FDb->property("Connected").toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestDbSimple)
#include "tst_db_simple.moc"
