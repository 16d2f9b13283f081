// TMSSQLConnString: keys, quoting, data-link files and parameter overrides.

#include "LIB/Service/Ovrane.Database.ConnectionString.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// A data-link file as Windows writes it: UTF-16 LE with byte-order mark, CR LF.
void WriteUdl(const QString& AFileName, const QStringList& ALines, bool AUtf16 = true)
{
    QFile f(AFileName);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString text = ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (AUtf16) {
        f.write("\xff\xfe", 2);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        f.write(text.toUtf8());
    }
}
} // namespace

class TestDatabaseConnString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createDefault()
    {
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("master"));
        QCOMPARE(c.Value(),
                 QStringLiteral(
                     "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=master;Integrated Security=SSPI"));
        QVERIFY(c.IntegratedSecurity());
        QCOMPARE(c.Server(), QStringLiteral("srv"));
        QCOMPARE(c.Database(), QStringLiteral("master"));
    }

    void keys()
    {
        TMSSQLConnString c;
        c.SetValue(QStringLiteral("Data Source= my host ;integrated security=sspi;User ID=ola"));
        QCOMPARE(c.Server(), QStringLiteral(" my host ")); // blanks belong to the value
        QVERIFY(c.IntegratedSecurity());                   // key and value in any letter case
        c.SetValues(QStringLiteral("USER ID"), QString()); // empty value removes the key
        QCOMPARE(c.Count(), 2);
        c.SetIntegratedSecurity(false);
        QVERIFY(!c.Value().contains(QStringLiteral("ntegrated")));
        c.SetIntegratedSecurity(true);
        QVERIFY(c.Value().endsWith(QStringLiteral("Integrated Security=SSPI")));
        c.SetProvider(TSqlProvider::sqlNativeClient11);
        QCOMPARE(c.Values(QStringLiteral("Provider")), QStringLiteral("SQLNCLI11.1"));
        c.SetProvider(TSqlProvider::sqlNativeClient10);
        QCOMPARE(c.Values(QStringLiteral("Provider")), QStringLiteral("SQLNCLI10.1"));
    }

    void login()
    {
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("db"));
        QVERIFY(!c.HasUsernameAndPassword());
        c.SetLogin(QStringLiteral("KARI"), QStringLiteral("pw"));
        QVERIFY(!c.IntegratedSecurity());
        QVERIFY(c.HasUsernameAndPassword());
        QCOMPARE(c.Username(), QStringLiteral("KARI"));
        c.SetLogin(QStringLiteral("KARI"), QString()); // an empty password is no password
        QVERIFY(!c.HasUsernameAndPassword());
        QCOMPARE(c.Password(), QString());
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "abc"
                               << "Password=abc";
        QTest::newRow("semicolon") << "a;b"
                                   << "Password=\"a;b\"";
        QTest::newRow("double quote") << "a\"b"
                                      << "Password=\"a\"\"b\"";
        QTest::newRow("single quote needs nothing") << "a'b"
                                                    << "Password=a'b";
        QTest::newRow("blanks stay") << " a b "
                                     << "Password= a b ";
    }
    void quoting()
    {
        QFETCH(QString, password);
        QFETCH(QString, written);
        TMSSQLConnString c;
        c.SetLogin(QStringLiteral("u"), password);
        QVERIFY2(c.Value().endsWith(written), qPrintable(c.Value()));
        // and it reads back
        TMSSQLConnString back;
        back.SetValue(c.Value());
        QCOMPARE(back.Password(), password);
        QCOMPARE(back.Username(), QStringLiteral("u"));
    }

    void safeValueHidesThePassword()
    {
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("db"));
        c.SetLogin(QStringLiteral("u"), QStringLiteral("Hemmelig;1"));
        QVERIFY(!c.SafeValue().contains(QStringLiteral("Hemmelig")));
        QVERIFY(c.SafeValue().contains(QStringLiteral("User ID=u")));
        QVERIFY(c.Value().contains(QStringLiteral("Hemmelig")));
    }

    void loadFromUdl()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("q.UDL"));
        WriteUdl(
            name,
            {"[oledb]", "; Everything after this line is an OLE DB initstring",
             "Provider=SQLOLEDB.1;Password=\"a;b\";User ID=ola;Initial Catalog=quenlar;Data Source=/run/q"});
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("master"));
        c.LoadFromUdl(name);
        QCOMPARE(c.Database(), QStringLiteral("quenlar"));
        QCOMPARE(c.Server(), QStringLiteral("/run/q"));
        QCOMPARE(c.Password(), QStringLiteral("a;b"));
        QVERIFY(!c.IntegratedSecurity());
        // after loading, the quote character is the single quote
        QCOMPARE(c.QuoteChar(), QLatin1Char('\''));
        QVERIFY2(c.Value().contains(QStringLiteral("Password='a;b'")), qPrintable(c.Value()));
    }

    void loadFromUtf8Udl()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("q.UDL"));
        WriteUdl(name, {"[oledb]", "; comment", "Initial Catalog=blåbær;Integrated Security=SSPI"}, false);
        TMSSQLConnString c;
        c.LoadFromUdl(name);
        QCOMPARE(c.Database(), QStringLiteral("blåbær"));
    }

    void udlWithTwoLinesChangesNothing()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("short.UDL"));
        WriteUdl(name, {"[oledb]", "Initial Catalog=other"});
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("master"));
        const QString before = c.Value();
        c.LoadFromUdl(name);
        QCOMPARE(c.Value(), before);
    }

    void missingUdlRaises()
    {
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("master"));
        const QString before = c.Value();
        QVERIFY_THROWS_EXCEPTION(EInOutError, c.LoadFromUdl(QStringLiteral("/nonexistent/q.UDL")));
        QCOMPARE(c.Value(), before);
    }

    void fileNameKeyLoadsTheFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("q.UDL"));
        WriteUdl(name, {"[oledb]", "; c", "Initial Catalog=fromfile;Data Source=x"});
        TMSSQLConnString c;
        c.SetValue(QStringLiteral("FILE NAME=") + name);
        QCOMPARE(c.Database(), QStringLiteral("fromfile"));
    }

    void parseParameters()
    {
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("master"));
        c.Parse(TParamList(QStringLiteral("Database=quenlar Username=ola")));
        QCOMPARE(c.Server(), ComputerName()); // no Server: this computer
        QCOMPARE(c.Database(), QStringLiteral("quenlar"));
        QVERIFY(c.IntegratedSecurity()); // a user name alone changes nothing
        c.Parse(TParamList(QStringLiteral("Server=db1 Username=ola Password=pw")));
        QCOMPARE(c.Server(), QStringLiteral("db1"));
        QCOMPARE(c.Database(), QStringLiteral("quenlar"));
        QVERIFY(!c.IntegratedSecurity());
        QVERIFY(c.HasUsernameAndPassword());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseConnString)
#include "tst_database_connstring.moc"
