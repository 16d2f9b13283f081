// The code-list search on the test cluster: codes by prefix and names by a
// part, "%" as a wildcard and the other search characters taken literally;
// the chapter headers; the caller's own choices of the last year and
// everybody's most used codes; the caller's current code list, changed
// only to a list that exists; the finder over a real connection; and the
// indexes the search can use. Codes live in list 8 and begin with "W9",
// which no other rows use.

#include "EPR/Problem/EPR.Problem.MetaProblem.h"
#include "EPR/Problem/EPR.Problem.Search.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QProcess>
#include <QtTest>

namespace {
const QString kName = QStringLiteral("Kodesoktest");
const QString kPassword = QStringLiteral("Kode-Sok.Test.42");
const QString kDoctor = QStringLiteral("qt_nom_lege");
const QString kOutsider = QStringLiteral("qt_nom_ute");

void RemoveRows(TPatientAccessFixture& AWorld)
{
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.ClinProblem WHERE ListId = 8 AND ProbCode LIKE 'W9%'"),
             QStringLiteral("DELETE FROM dbo.MetaNomItem WHERE ListId = 8 AND (ItemCode LIKE 'W9%' OR ItemCode LIKE 'X8%')"),
             QStringLiteral("DELETE FROM dbo.MetaNomGroup WHERE ListId = 8 AND GroupCode LIKE 'W%'"),
         })
        TestDatabaseExec(s);
    AWorld.Remove();
}

QStringList Column(ISQL* ASql, const QString& AStatement, const QVariantList& AParams, int AColumn = 0)
{
    QStringList values;
    TDataSet* data = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next())
        values << data->Fields(AColumn).AsString();
    return values;
}

QStringList Rows(ISQL* ASql, const QString& AStatement, const QVariantList& AParams = {})
{
    QStringList rows;
    TDataSet* data = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next()) {
        QStringList fields;
        for (int i = 0; i < data->FieldCount(); ++i)
            fields << data->Fields(i).AsString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// The plans of the search's own statements, as auto_explain tells them.
QString SearchPlans(const QString& AText)
{
    const TTestDatabaseParams params = TestDatabaseParams();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), params.Host);
    env.insert(QStringLiteral("PGPORT"), QString::number(params.Port));
    env.insert(QStringLiteral("PGDATABASE"), params.Database);
    env.insert(QStringLiteral("PGUSER"), params.User);
    psql.setProcessEnvironment(env);
    const QString script = QStringLiteral("LOAD 'auto_explain';\n"
                                          "SET auto_explain.log_min_duration = 0;\n"
                                          "SET auto_explain.log_nested_statements = on;\n"
                                          "SET auto_explain.log_level = notice;\n"
                                          "SET client_min_messages = notice;\n"
                                          "SET enable_seqscan = off;\n"
                                          "SELECT count(*) FROM dbo.GetNomMatch('%1', 8);\n")
                               .arg(AText);
    const QString bindir = TestDatabaseValue(QStringLiteral("SELECT setting FROM pg_config WHERE name = 'BINDIR'"));
    psql.start(bindir + QStringLiteral("/psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-c"), script});
    psql.waitForFinished(60000);
    return QString::fromUtf8(psql.readAllStandardError()) + QString::fromUtf8(psql.readAllStandardOutput());
}
} // namespace

class TestDbProblemSearch : public QObject
{
    Q_OBJECT

    TPatientAccessFixture FWorld{kName, kDoctor, kOutsider, kPassword};
    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FDoctor, FOutsider;
    int FDoctorId = 0;

private Q_SLOTS:
    void initTestCase()
    {
        RemoveRows(FWorld);
        FWorld.Create();
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.MetaNomItem (ListId, ItemCode, ItemName) VALUES "
            "(8, 'W91', 'Testdiagnose Alfa'), (8, 'W910', 'Testdiagnose Alfa, akutt'),"
            "(8, 'W919', 'Testdiagnose Alfa, uspesifisert'), (8, 'W92', 'Prosent 100% sikker'),"
            "(8, 'W93', 'Under_strek'), (8, 'W94', 'Underxstrek'), (8, 'W95', 'Bak\\skrå')"));
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.MetaNomGroup (ListId, GroupCode, GroupName) VALUES "
                                        "(8, 'W', 'Testkapittel'), (8, 'W9', 'Testblokk')"));
        FDoctorId = TestDatabaseValue(
                        QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kDoctor))
                        .toInt();
        QVERIFY(FDoctorId > 0);
        const QString anne = QString::number(FWorld.PersonId());
        // The doctor chose W910 three times this year and once two years
        // ago, W919 once; somebody else chose W91 twice.
        const QString insert = QStringLiteral(
            "INSERT INTO dbo.ClinProblem (PersonId, ListId, DxSystem, ProbCode, ProbName, CreatedBy, CreatedAt, Deleted) "
            "VALUES (%1, 8, 4, '%2', 'x', %3, localtimestamp - interval '%4 days', %5)");
        const QString outsiderId =
            TestDatabaseValue(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'").arg(kOutsider));
        TestDatabaseExec(insert.arg(anne, "W910", QString::number(FDoctorId), "10", "true"));
        TestDatabaseExec(insert.arg(anne, "W910", QString::number(FDoctorId), "100", "true"));
        TestDatabaseExec(insert.arg(anne, "W910", QString::number(FDoctorId), "5", "false"));
        TestDatabaseExec(insert.arg(anne, "W910", QString::number(FDoctorId), "730", "true"));
        TestDatabaseExec(insert.arg(anne, "W919", QString::number(FDoctorId), "1", "false"));
        TestDatabaseExec(insert.arg(anne, "W91", outsiderId, "3", "true"));
        TestDatabaseExec(insert.arg(anne, "W91", outsiderId, "2", "false"));
        FDoctor = TestConnectAs(&FLog, kDoctor, kPassword);
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
    }
    void cleanupTestCase()
    {
        FDoctor.reset();
        FOutsider.reset();
        RemoveRows(FWorld);
        // The generated codes leave no dead rows or statistics behind for
        // the plans of later tests.
        TestDatabaseExec(QStringLiteral("VACUUM ANALYZE dbo.MetaNomItem"));
    }

    void Match_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("code prefix") << "W91" << QStringList{"W91", "W910", "W919"};
        QTest::newRow("code prefix, lower case") << "w91" << QStringList{"W91", "W910", "W919"};
        QTest::newRow("whole code") << "W910" << QStringList{"W910"};
        QTest::newRow("part of a name, any case") << "ALFA, A" << QStringList{"W910"};
        QTest::newRow("percent is a wildcard") << "testdiagnose%uspes" << QStringList{"W919"};
        QTest::newRow("code pattern") << "W9%0" << QStringList{"W910"};
        QTest::newRow("underscore is literal") << "r_s" << QStringList{"W93"};
        QTest::newRow("backslash is literal") << "k\\s" << QStringList{"W95"};
        QTest::newRow("blanks around") << "  W919 " << QStringList{"W919"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks") << "   " << QStringList{};
        QTest::newRow("nothing") << "W99" << QStringList{};
    }
    void Match()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QStringList found;
        for (const QString& code :
             Column(FOutsider.get(), QStringLiteral("EXEC dbo.GetNomMatch :MatchStr, :ListId"), {text, 8}))
            if (code.startsWith(QStringLiteral("W9")))
                found << code;
        QCOMPARE(found, codes);
    }

    void GroupsAndLists()
    {
        QCOMPARE(Rows(FOutsider.get(), QStringLiteral("EXEC dbo.GetProblemGroups :ListId"), {8})
                     .filter(QRegularExpression(QStringLiteral("^W"))),
                 (QStringList{"W|Testkapittel", "W9|Testblokk"}));
        const QStringList lists = Rows(FOutsider.get(), QStringLiteral("EXEC dbo.GetProblemLists"));
        QCOMPARE(lists.size(), 8);
        QCOMPARE(lists.at(3), QStringLiteral("4|ICD-10"));
    }

    // Only the caller's own choices of the last year count, deleted
    // problems too (a choice stays a choice); the counts of all users are
    // the popular ones.
    void Favorites()
    {
        QCOMPARE(Rows(FDoctor.get(), QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId"), {8}),
                 (QStringList{"W910|Testdiagnose Alfa, akutt|3", "W919|Testdiagnose Alfa, uspesifisert|1"}));
        QCOMPARE(Rows(FOutsider.get(), QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId"), {8}),
                 (QStringList{"W91|Testdiagnose Alfa|2"}));
        QCOMPARE(Rows(FDoctor.get(), QStringLiteral("EXEC dbo.GetMyFavoriteProblems :ListId"), {4}), QStringList{});
        QCOMPARE(Column(FOutsider.get(), QStringLiteral("EXEC dbo.GetPopularListItems :ListId"), {8}),
                 (QStringList{"W910", "W91", "W919"}));
    }

    void MyProblemList()
    {
        const QString mine = QStringLiteral("EXEC dbo.GetMyProblemList");
        QCOMPARE(Rows(FDoctor.get(), mine), (QStringList{"4|ICD-10"}));
        QCOMPARE(Rows(FDoctor.get(), QStringLiteral("EXEC dbo.UpdateMyProblemList :ListId"), {5}),
                 (QStringList{"ICPC-2|5"}));
        QCOMPARE(Rows(FDoctor.get(), mine), (QStringList{"5|ICPC-2"}));
        QCOMPARE(Rows(FDoctor.get(), QStringLiteral("SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()")),
                 (QStringList{"5"}));
        // Another user's list stays.
        QCOMPARE(Rows(FOutsider.get(), mine), (QStringList{"4|ICD-10"}));
        // An unknown list is refused and changes nothing.
        QVERIFY(!StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.UpdateMyProblemList :ListId"), {99}).isEmpty());
        QVERIFY(!StatementRefusal(FDoctor.get(), QStringLiteral("EXEC dbo.UpdateMyProblemList :ListId"), {QVariant()})
                     .isEmpty());
        QCOMPARE(Rows(FDoctor.get(), mine), (QStringList{"5|ICPC-2"}));
    }

    // The finder over the doctor's connection: the user's list after login,
    // headers from the database before the codes they start.
    void Finder()
    {
        TOwned<TMetaProblemFinder> finder = MakeOwned<TMetaProblemFinder>(FDoctor.get(), &FLog);
        finder->AfterLogin(FDoctor.get());
        QVERIFY(finder->ListId() > 0);
        TMetaProblemList hits;
        finder->FindMatches(8, QStringLiteral("W91"), hits);
        QStringList codes;
        for (const auto& hit : hits)
            codes << (hit->Selectable() ? hit->ProbCode() : QLatin1Char('[') + hit->ProbCode() + QLatin1Char(']'));
        QCOMPARE(codes, (QStringList{"[W]", "[W9]", "W91", "W910", "W919"}));
        QCOMPARE(hits.back()->DxSystem(), TDxSystem::dxcICD10);
        TMetaProblemList favorites;
        finder->FindPopularItems(8, favorites);
        QCOMPARE(favorites.size(), size_t(4));
        QCOMPARE(qobject_cast<TFrequentProblem*>(favorites[2].get())->Counter(), 3);
    }

    // With many codes, a code prefix and a word each find their index.
    void IndexesServeTheSearch()
    {
        TestDatabaseExec(QStringLiteral(
            "INSERT INTO dbo.MetaNomItem (ListId, ItemCode, ItemName) "
            "SELECT 8, 'X8' || lpad(g::text, 5, '0'), "
            "(ARRAY['akutt','kronisk','arvelig'])[1 + g % 3] || ' ' || (ARRAY['hjerte','lunge','nyre'])[1 + g % 3] || g "
            "FROM generate_series(1, 15000) g"));
        TestDatabaseExec(QStringLiteral("ANALYZE dbo.MetaNomItem"));
        const QString code = SearchPlans(QStringLiteral("X80"));
        QVERIFY2(code.contains(QStringLiteral("metanomitem_code_prefix_idx")), qPrintable(code));
        const QString word = SearchPlans(QStringLiteral("hjerte1234"));
        QVERIFY2(word.contains(QStringLiteral("metanomitem_name_trgm_idx")), qPrintable(word));
    }
};

QTEST_MAIN(TestDbProblemSearch)
#include "tst_db_problem_search.moc"
