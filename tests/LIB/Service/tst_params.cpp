// TParamList (parsing of parameter texts and the command line, typed reads)
// and TExeParams (raw command-line arguments).

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Utils.ExeParams.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <QtTest>

class TestParams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("blanks, TAB and quotes") << "a  b\t\"c d\"" << QStringList{"a", "b", "c d"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("two double quotes") << "\"\"" << QStringList{};
        QTest::newRow("quoted value keeps its blank") << "Title=\"A B\"" << QStringList{"Title=A B"};
        QTest::newRow("quote in the middle is removed") << "ab\"c\"d" << QStringList{"abcd"};
        QTest::newRow("CR LF separate") << "x=1\r\ny=2\r\n" << QStringList{"x=1", "y=2"};
        QTest::newRow("quoted line break stays") << "a=\"1\r\n2\"" << QStringList{"a=1\r\n2"};
        QTest::newRow("quoted blanks alone are trimmed away") << "\"  \" x" << QStringList{"x"};
        QTest::newRow("unclosed quote runs to the end") << "a=\"b c" << QStringList{"a=b c"};
        QTest::newRow("options, switches, flags, duplicates")
            << "-v /s flag x=1 x=2" << QStringList{"-v", "/s", "flag", "x=1", "x=2"};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        TParamList p(text);
        QCOMPARE(p.Count(), tokens.size());
        for (int i = 0; i < tokens.size(); ++i)
            QCOMPARE(p.Get_Item(i), tokens[i]);
        QString expectedText;
        for (const QString& t : tokens)
            expectedText += t + "\r\n";
        QCOMPARE(p.Text(), expectedText);
    }

    void parseReplacesTheOldTokens()
    {
        TParamList p(QStringLiteral("a=1 b=2"));
        p.Parse(QStringLiteral("c=3"));
        QCOMPARE(p.Count(), 1);
        QVERIFY(!p.Exists(QStringLiteral("a")));
        QVERIFY_THROWS_EXCEPTION(EListError, p.Get_Item(1));
        QVERIFY_THROWS_EXCEPTION(EListError, p.Get_Item(-1));
        p.Clear();
        QCOMPARE(p.Count(), 0);
    }

    void flagsOptionsAndNames()
    {
        const TParamList p(QStringLiteral("autoclose AutoLogin=1 X= -Verbose /Silent"));
        QVERIFY(p.Flag(QStringLiteral("AutoClose")));
        QVERIFY(!p.Flag(QStringLiteral("AutoLogin"))); // the token is AutoLogin=1
        QVERIFY(p.Exists(QStringLiteral("autologin")));
        QVERIFY(!p.Exists(QStringLiteral("AutoClose"))); // a flag, not a name=value
        QVERIFY(p.Exists(QStringLiteral("X")));
        QCOMPARE(p.ReadString(QStringLiteral("X"), QStringLiteral("def")), QStringLiteral("def"));
        QVERIFY(p.Option(QStringLiteral("verbose")));
        QVERIFY(!p.Option(QStringLiteral("Silent")));
        QVERIFY(p.Switch(QStringLiteral("SILENT")));
        QVERIFY(!p.Switch(QStringLiteral("Verbose")));
        QVERIFY(p.Flag(QStringLiteral("-verbose")));
    }

    void firstDuplicateWins()
    {
        const TParamList p(QStringLiteral("x=1 X=2"));
        QCOMPARE(p.ReadInteger(QStringLiteral("x"), 0), 1);
        QCOMPARE(p.ReadString(QStringLiteral("X"), QString()), QStringLiteral("1"));
    }

    void valueContainingEquals()
    {
        const TParamList p(QStringLiteral("Filter=a=b"));
        QCOMPARE(p.ReadString(QStringLiteral("Filter"), QString()), QStringLiteral("a=b"));
        QVERIFY(!p.Exists(QStringLiteral("Filter=a")));
    }

    void readBool_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("TRUE") << "TRUE" << false << true;
        QTest::newRow("False") << "False" << true << false;
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        QTest::newRow("-7") << "-7" << false << true;
        QTest::newRow("decimal comma number") << "0,5" << false << true;
        QTest::newRow("yes is unreadable") << "yes" << true << true;
        QTest::newRow("yes is unreadable, false default") << "yes" << false << false;
        QTest::newRow("empty") << "" << true << true;
    }
    void readBool()
    {
        QFETCH(QString, value);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        TParamList p;
        p.Parse(QStringLiteral("B=") + value);
        QCOMPARE(p.ReadBool(QStringLiteral("b"), defaultValue), expected);
        QCOMPARE(p.ReadBool(QStringLiteral("absent"), defaultValue), defaultValue);
    }

    void readNumbersAndDates_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<double>("date");
        const double d = EncodeDate(2024, 3, 5).Value;
        QTest::newRow("integer") << "42" << 42 << 42.0 << -1.0;
        QTest::newRow("hex") << "0x1F" << 31 << -1.0 << -1.0;
        QTest::newRow("decimal comma") << "1,5" << -1 << 1.5 << -1.0;
        QTest::newRow("decimal point is unreadable") << "1.55" << -1 << -1.0 << -1.0;
        QTest::newRow("date") << "05.03.2024" << -1 << -1.0 << d;
        QTest::newRow("date with time is not a date") << "\"05.03.2024 10:00\"" << -1 << -1.0 << -1.0;
        QTest::newRow("too large") << "99999999999" << -1 << 99999999999.0 << -1.0;
        QTest::newRow("text") << "abc" << -1 << -1.0 << -1.0;
    }
    void readNumbersAndDates()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(double, real);
        QFETCH(double, date);
        TParamList p(QStringLiteral("V=") + value);
        QCOMPARE(p.ReadInteger(QStringLiteral("v"), -1), integer);
        QCOMPARE(p.ReadFloat(QStringLiteral("v"), -1.0), real);
        QCOMPARE(p.ReadDate(QStringLiteral("v"), TDateTime(-1.0)).Value, date);
    }

    void writeSetsTheFirstOrAppends()
    {
        TParamList p(QStringLiteral("a=1 F=x a=2"));
        p.WriteFloat(QStringLiteral("f"), 2.5);
        p.WriteBool(QStringLiteral("A"), false);
        p.WriteBool(QStringLiteral("New"), true);
        QCOMPARE(p.Text(), QStringLiteral("A=False\r\nf=2,5\r\na=2\r\nNew=True\r\n"));
        QCOMPARE(p.ReadFloat(QStringLiteral("F"), 0), 2.5);
        QVERIFY(!p.ReadBool(QStringLiteral("a"), true));
        QVERIFY(p.ReadBool(QStringLiteral("new"), false));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("program and arguments")
            << QStringList{"/opt/quenlar/quenlar", "Title=Demo", "AutoClose"}
            << QStringList{"/opt/quenlar/quenlar", "Title=Demo", "AutoClose"};
        // The platform has removed the quotes, so a value cannot hold blanks.
        QTest::newRow("argument with a blank splits")
            << QStringList{"/p/q", "Title=A B"} << QStringList{"/p/q", "Title=A", "B"};
        QTest::newRow("program path split at its blanks")
            << QStringList{"/my apps/quenlar", "x=1"} << QStringList{"/my", "apps/quenlar", "x=1"};
        QTest::newRow("empty argument skipped") << QStringList{"/p", "", "y"} << QStringList{"/p", "y"};
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, tokens);
        TParamList p;
        p.ParseCommandLine(arguments);
        QStringList got;
        for (int i = 0; i < p.Count(); ++i)
            got << p.Get_Item(i);
        QCOMPARE(got, tokens);
    }

    void commandLineOfThisProcess()
    {
        const TParamList p = TParamList::CreateFromCommandLine();
        QVERIFY(p.Count() >= 1);
        QVERIFY(p.Get_Item(0).endsWith(QStringLiteral("tst_params")));
        QCOMPARE(GlobalExeParams().Get(0), QCoreApplication::applicationFilePath());
        QCOMPARE(&GlobalExeParams(), &GlobalExeParams());
    }

    void exeParams()
    {
        const TExeParams e(QStringList{"/p/prog", "Dir=/data/studier", "autoclose", "Title=A B", "x="});
        QCOMPARE(e.Count(), 5);
        QCOMPARE(e.Get(0), QStringLiteral("/p/prog"));
        QVERIFY_THROWS_EXCEPTION(EListError, e.Get(5));
        // Items are kept whole: no parsing of blanks.
        QCOMPARE(e.Values(QStringLiteral("title")), QStringLiteral("A B"));
        QVERIFY(e.AutoClose());
        QVERIFY(!e.AutoRun());

        QString value = QStringLiteral("untouched");
        QVERIFY(!e.GetOverride(QStringLiteral("AutoLogin"), value));
        QCOMPARE(value, QStringLiteral("untouched"));
        QVERIFY(e.GetOverride(QStringLiteral("DIR"), value));
        QCOMPARE(value, QStringLiteral("/data/studier"));
        QVERIFY(e.GetOverride(QStringLiteral("X"), value));
        QCOMPARE(value, QString());
        // "autoclose" is a flag, not a name.
        QVERIFY(!e.GetOverride(QStringLiteral("AutoClose"), value));

        const TExeParams run(QStringList{"/p/prog", "AutoClose=1", "AUTORUN"});
        QVERIFY(!run.AutoClose());
        QVERIFY(run.AutoRun());
    }

    void globalExeParamsCanBeReplaced()
    {
        ReplaceGlobalExeParams(QStringList{"/p/prog", "AutoLogin=Demo"});
        QCOMPARE(GlobalExeParams().Values(QStringLiteral("autologin")), QStringLiteral("Demo"));
        ReplaceGlobalExeParams(ProgramArguments());
        QVERIFY(!GlobalExeParams().AutoClose());
    }
};

QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
