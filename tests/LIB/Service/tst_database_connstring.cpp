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
        QTest::newRow("equals sign") << "a=b"
                                     << "Password=\"a=b\"";
        QTest::newRow("leading single quote") << "'pw"
                                              << "Password=\"'pw\"";
        QTest::newRow("leading double quote") << "\"pw"
                                              << "Password=\"\"\"pw\"";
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

    // Every occurrence of a repeated key is read, replaced and removed
    // alike; the value read is the last one, as the server's client reads it.
    void repeatedKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("afterSet");
        QTest::addColumn<QString>("afterRemove");
        QTest::newRow("database") << "Initial Catalog=first;Data Source=s;Initial Catalog=second"
                                  << "Initial Catalog"
                                  << "second"
                                  << "Initial Catalog=ny;Data Source=s"
                                  << "Data Source=s";
        QTest::newRow("integrated security, empty first") << "Integrated Security=;Integrated Security=SSPI"
                                                          << "Integrated Security"
                                                          << "SSPI"
                                                          << "Integrated Security=ny"
                                                          << "";
        QTest::newRow("password in other letter case and blanks")
            << "password=a;User ID=u; PASSWORD =second-secret"
            << "Password"
            << "second-secret"
            << "Password=ny;User ID=u"
            << "User ID=u";
    }
    void repeatedKeys()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, read);
        QFETCH(QString, afterSet);
        QFETCH(QString, afterRemove);
        TMSSQLConnString c;
        c.SetValue(text);
        QCOMPARE(c.Values(key), read);
        c.SetValues(key, QStringLiteral("ny"));
        QCOMPARE(c.Value(), afterSet);
        c.SetValue(text);
        c.SetValues(key, QString());
        QCOMPARE(c.Value(), afterRemove);
    }

    void setLoginReplacesEveryOccurrence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("integrated security twice") << "Integrated Security=;Integrated Security=SSPI";
        QTest::newRow("old login twice") << "User ID=old1;Password=old2;Integrated Security=SSPI;"
                                            "User ID=old3;Password=old4;integrated security=sspi";
    }
    void setLoginReplacesEveryOccurrence()
    {
        QFETCH(QString, text);
        TMSSQLConnString c;
        c.SetValue(text);
        c.SetLogin(QStringLiteral("ola"), QStringLiteral("nytt"));
        QVERIFY(!c.IntegratedSecurity());
        QCOMPARE(c.Username(), QStringLiteral("ola"));
        QCOMPARE(c.Password(), QStringLiteral("nytt"));
        QVERIFY2(!c.Value().contains(QStringLiteral("old")), qPrintable(c.Value()));
        QVERIFY2(!c.Value().contains(QStringLiteral("ntegrated"), Qt::CaseInsensitive),
                 qPrintable(c.Value()));
    }

    void safeValueMasksEveryPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("repeated") << "Password=a;Password=second-secret"
                                  << "Password=*****;Password=*****";
        QTest::newRow("empty last") << "Password=secret;User ID=u;Password="
                                    << "Password=*****;User ID=u;Password=*****";
        QTest::newRow("pwd") << "Pwd=secret;User ID=u"
                             << "Pwd=*****;User ID=u";
        QTest::newRow("key ending in Password") << "Jet OLEDB:Database Password=secret;Data Source=x"
                                                << "Jet OLEDB:Database Password=*****;Data Source=x";
        QTest::newRow("quoted") << "User ID=u;password='a;secret'"
                                << "User ID=u;password=*****";
        QTest::newRow("alone, with a blank") << "Password=my secret"
                                             << "Password=*****";
    }
    void safeValueMasksEveryPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        TMSSQLConnString c;
        c.SetValue(text);
        QCOMPARE(c.SafeValue(), safe);
    }

    // Values as a login dialog, a settings file or a server list may hand
    // them over: whatever they hold, the string reads back as the same pairs
    // and no value adds, hides or changes another key.
    void hostileValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("afterUdl"); // quote character: ' after a data-link file, else "
        const QStringList values = {QStringLiteral("'pw"),
                                    QStringLiteral("\"pw"),
                                    QStringLiteral("a;b=c"),
                                    QStringLiteral("a=b"),
                                    QStringLiteral("="),
                                    QStringLiteral(";"),
                                    QStringLiteral("==;;"),
                                    QStringLiteral("'"),
                                    QStringLiteral("\""),
                                    QStringLiteral("''"),
                                    QStringLiteral("\"\""),
                                    QStringLiteral("\"'"),
                                    QStringLiteral("'a;b'"),
                                    QStringLiteral("\"a;b\""),
                                    QStringLiteral("a'b\"c;d"),
                                    QStringLiteral("a\"\"b"),
                                    QStringLiteral(";Integrated Security=SSPI"),
                                    QStringLiteral("x';Password=injected"),
                                    QStringLiteral("x\";Password=injected"),
                                    QStringLiteral("'pw;FILE NAME=/nonexistent/q.UDL"),
                                    QStringLiteral(" 'leading blank"),
                                    QStringLiteral("trailing quote'"),
                                    QStringLiteral(" a b "),
                                    QStringLiteral("line\nbreak"),
                                    QStringLiteral("blåbær")};
        for (const bool afterUdl : {false, true})
            for (const QString& value : values)
                QTest::addRow("%s %s", afterUdl ? "'" : "\"", qPrintable(value)) << value << afterUdl;
    }
    void hostileValuesRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(bool, afterUdl);
        QTemporaryDir dir;
        TMSSQLConnString c(QStringLiteral("srv"), QStringLiteral("db"));
        if (afterUdl) {
            const QString name = dir.filePath(QStringLiteral("q.UDL"));
            WriteUdl(name, {"[oledb]", "; c", "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=db"});
            c.LoadFromUdl(name);
        }
        c.SetServer(value);
        c.SetDatabase(value);
        c.SetLogin(value, value);
        c.SetValues(QStringLiteral("Application Name"), value);
        QCOMPARE(c.Count(), 6);
        TMSSQLConnString back;
        back.SetValue(c.Value());
        QCOMPARE(back.Lines(), c.Lines());
        QCOMPARE(back.Password(), value);
        QVERIFY(!back.IntegratedSecurity());
    }

    // A text read and written again reads back as the same pairs, also
    // where a whole pair stands in quotes.
    void readTextsRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("pair quoted whole, key with semicolon") << "\"a;b=c\";d=e" << 2;
        QTest::newRow("pair quoted whole, single quotes") << "'k;x=it''s';Data Source=s" << 2;
        QTest::newRow("key without value") << "noequals;\"k;x\";Password=" << 3;
        QTest::newRow("quoted value with text after it") << "Password='a;b'c;User ID='u'" << 2;
        QTest::newRow("empty key") << "=x;='y;z'" << 2;
    }
    void readTextsRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        TMSSQLConnString c;
        c.SetValue(text);
        QCOMPARE(c.Count(), count);
        TMSSQLConnString back;
        back.SetValue(c.Value());
        QCOMPARE(back.Lines(), c.Lines());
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
