// The T-SQL to PostgreSQL rewrite and the ":Name" marker parser, as tables.

#include "LIB/Service/Ovrane.Database.Dialect.h"

#include <QtTest>

class TestDatabaseDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translate_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exec without arguments") << "EXEC dbo.GetDatabaseInfo"
                                                << "SELECT * FROM dbo.GetDatabaseInfo()";
        QTest::newRow("exec with markers") << "EXEC dbo.AddRoleMember :RoleName,:MemberName"
                                           << "SELECT * FROM dbo.AddRoleMember(:RoleName,:MemberName)";
        QTest::newRow("exec mixed case schema, literals and NULL")
            << "EXEC dbo.AddMyself :DOB, :GenderId, :FstName, NULL, :LstName, 1"
            << "SELECT * FROM dbo.AddMyself(:DOB, :GenderId, :FstName, NULL, :LstName, 1)";
        QTest::newRow("exec lower case keyword, CRF schema") << "  exec CRF.GetClinForm :ClinFormId  "
                                                             << "SELECT * FROM CRF.GetClinForm(:ClinFormId)";
        QTest::newRow("exec without schema keeps the search path")
            << "EXEC sp_grantdbaccess :UserName"
            << "SELECT * FROM sp_grantdbaccess(:UserName)";
        QTest::newRow("exec without schema, trailing blank") << "EXEC GetCaseListMyRelations "
                                                             << "SELECT * FROM GetCaseListMyRelations()";
        QTest::newRow("execute, brackets, semicolon") << "EXECUTE [dbo].[GetRoles];"
                                                      << "SELECT * FROM dbo.GetRoles()";
        QTest::newRow("exec over lines") << "EXEC dbo.AddAlert :StudyId,\r\n  :PersonId"
                                         << "SELECT * FROM dbo.AddAlert(:StudyId,\r\n  :PersonId)";
        QTest::newRow("exec with quoted text is kept") << "EXEC dbo.X 'it''s @@SERVERNAME', :A"
                                                       << "SELECT * FROM dbo.X('it''s @@SERVERNAME', :A)";
        QTest::newRow("xact abort") << "SET XACT_ABORT ON"
                                    << "SELECT 1";
        QTest::newRow("xact abort off") << "set xact_abort off;"
                                        << "SELECT 1";
        QTest::newRow("dateformat ymd") << "SET DATEFORMAT ymd"
                                        << "SET DateStyle = 'ISO, YMD'";
        QTest::newRow("dateformat dmy") << "SET DATEFORMAT dmy"
                                        << "SET DateStyle = 'ISO, DMY'";
        QTest::newRow("servername") << "SELECT @@SERVERNAME,DB_NAME()"
                                    << "SELECT compat.servername(),DB_NAME()";
        QTest::newRow("servername lower case") << "select @@servername"
                                               << "select compat.servername()";
        QTest::newRow("servername inside quotes is text") << "SELECT '@@SERVERNAME'"
                                                          << "SELECT '@@SERVERNAME'";
        QTest::newRow("top") << "SELECT TOP 1 * FROM MetaForm"
                             << "SELECT * FROM MetaForm LIMIT 1";
        QTest::newRow("top in parentheses") << "SELECT TOP (10) a,b FROM t WHERE x=1;"
                                            << "SELECT a,b FROM t WHERE x=1 LIMIT 10";
        QTest::newRow("datediff year")
            << "SELECT PersonId,'AGE' AS VarName,DATEDIFF(YYYY,DOB,getdate()) AS NumResult FROM Person"
            << "SELECT PersonId,'AGE' AS VarName,DATEDIFF('YYYY',DOB,getdate()) AS NumResult FROM Person";
        QTest::newRow("datediff day lower case, blanks") << "SELECT datediff( dd , a, b)"
                                                         << "SELECT datediff( 'dd' , a, b)";
        QTest::newRow("datediff already quoted") << "SELECT DATEDIFF('mm', a, b)"
                                                 << "SELECT DATEDIFF('mm', a, b)";
        QTest::newRow("datediff column named like a part is kept") << "SELECT DATEDIFF(yearly, a)"
                                                                   << "SELECT DATEDIFF(yearly, a)";
        QTest::newRow("grant to superuser as dbo")
            << "GRANT UPDATE,INSERT,DELETE ON MetaForm TO [superuser] AS [dbo]"
            << "SELECT compat.assert_table_grant('UPDATE,INSERT,DELETE', 'MetaForm', 'superuser')";
        QTest::newRow("grant select to public")
            << "GRANT SELECT ON dbo.MetaItem TO [public]"
            << "SELECT compat.assert_table_grant('SELECT', 'dbo.MetaItem', 'public')";
        QTest::newRow("revoke")
            << "REVOKE UPDATE,INSERT,DELETE ON MetaForm TO [superuser] AS [dbo]"
            << "SELECT compat.assert_table_grant('UPDATE,INSERT,DELETE', 'MetaForm', 'superuser')";
        QTest::newRow("grant with a quote in the table name")
            << "GRANT SELECT ON x'y TO [public]"
            << "SELECT compat.assert_table_grant('SELECT', 'x''y', 'public')";
        QTest::newRow("plain select unchanged") << "SELECT StudyId FROM dbo.Study WHERE StudName=:StudyName"
                                                << "SELECT StudyId FROM dbo.Study WHERE StudName=:StudyName";
        QTest::newRow("functions that exist as they are")
            << "SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()"
            << "SELECT ISNULL(ProbListId,4) FROM dbo.UserList WHERE UserId = USER_ID()";
        QTest::newRow("truncate unchanged") << "TRUNCATE TABLE MetaForm"
                                            << "TRUNCATE TABLE MetaForm";
        QTest::newRow("word exec inside a select") << "SELECT 'EXEC x' AS a"
                                                   << "SELECT 'EXEC x' AS a";
        QTest::newRow("empty") << ""
                               << "";
    }
    void translate()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, expected);
        QCOMPARE(TranslateSql(tsql), expected);
    }

    void markers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two markers in order")
            << "EXEC dbo.AddRoleMember :RoleName,:MemberName"
            << "EXEC dbo.AddRoleMember $1,$2" << QStringList{"RoleName", "MemberName"};
        QTest::newRow("after equals, at the end") << "SELECT 1 FROM t WHERE a=:A"
                                                  << "SELECT 1 FROM t WHERE a=$1" << QStringList{"A"};
        QTest::newRow("name ends at parenthesis and semicolon") << "f(:A);:B;"
                                                                << "f($1);$2;" << QStringList{"A", "B"};
        QTest::newRow("name ends at line breaks") << ":A\r\n:B\n"
                                                  << "$1\r\n$2\n"
                                                  << QStringList{"A", "B"};
        QTest::newRow("repeated name is a parameter of its own") << ":Id, :Id"
                                                                 << "$1, $2" << QStringList{"Id", "Id"};
        QTest::newRow("double colon is one colon") << "SELECT a::text, :B"
                                                   << "SELECT a:text, $1" << QStringList{"B"};
        QTest::newRow("single quotes") << "SELECT ':NotMe', :Me"
                                       << "SELECT ':NotMe', $1" << QStringList{"Me"};
        QTest::newRow("doubled quote inside single quotes")
            << "SELECT 'it''s :NotMe', :Me"
            << "SELECT 'it''s :NotMe', $1" << QStringList{"Me"};
        QTest::newRow("double quotes") << "SELECT \":col\" FROM t WHERE x=:X"
                                       << "SELECT \":col\" FROM t WHERE x=$1" << QStringList{"X"};
        QTest::newRow("back quotes") << "SELECT `:col`, :X"
                                     << "SELECT `:col`, $1" << QStringList{"X"};
        QTest::newRow("double colon inside quotes stays") << "SELECT '::' , :X"
                                                          << "SELECT '::' , $1" << QStringList{"X"};
        QTest::newRow("lone colon") << "SELECT 1 : 2"
                                    << "SELECT 1 : 2" << QStringList{};
        QTest::newRow("unterminated quote") << "SELECT ':A"
                                            << "SELECT ':A" << QStringList{};
        QTest::newRow("more than nine") << ":a,:b,:c,:d,:e,:f,:g,:h,:i,:j"
                                        << "$1,$2,$3,$4,$5,$6,$7,$8,$9,$10"
                                        << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        QTest::newRow("non-ASCII name") << "x=:Navn_Æ"
                                        << "x=$1" << QStringList{"Navn_Æ"};
    }
    void markers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const TSqlParameterMarkers m = ReplaceParameterMarkers(sql);
        QCOMPARE(m.Text, expected);
        QCOMPARE(m.Names, names);
    }

    // The dialect runs first, then the markers: a rewritten EXEC keeps its
    // markers, and the closing parenthesis it adds ends the last name.
    void translateThenMarkers()
    {
        const auto m = ReplaceParameterMarkers(TranslateSql("EXEC dbo.GetRoleMembers :RoleName"));
        QCOMPARE(m.Text, QStringLiteral("SELECT * FROM dbo.GetRoleMembers($1)"));
        QCOMPARE(m.Names, QStringList{"RoleName"});
    }
};

QTEST_GUILESS_MAIN(TestDatabaseDialect)
#include "tst_database_dialect.moc"
