// TTokenizer: strict splitting on a character or a separator text, quoted
// fields, trimmed field access.

#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QtTest>

class TestTokenizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitOnCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
        QTest::newRow("empty text gives no fields") << "" << QStringList{};
        QTest::newRow("blanks do not split, fields kept raw") << " a b ; c" << QStringList{" a b ", " c"};
        QTest::newRow("separator at the end gives a last empty field") << "a;" << QStringList{"a", ""};
        QTest::newRow("separator alone") << ";" << QStringList{"", ""};
        QTest::newRow("empty fields in the middle") << "a;;b" << QStringList{"a", "", "b"};
        QTest::newRow("leading separator") << ";a" << QStringList{"", "a"};
        QTest::newRow("quoted field keeps the separator") << "\"a;b\";c" << QStringList{"a;b", "c"};
        QTest::newRow("doubled quote is one quote")
            << "\"say \"\"hi\"\"\";x" << QStringList{"say \"hi\"", "x"};
        QTest::newRow("unclosed quote runs to the end") << "\"a;b" << QStringList{"a;b"};
        QTest::newRow("quote inside a field is kept") << "a\"b;c" << QStringList{"a\"b", "c"};
        QTest::newRow("text after a closing quote is its own field")
            << "\"ab\"cd;e" << QStringList{"ab", "cd", "e"};
        QTest::newRow("quoted empty field") << "\"\";a" << QStringList{"", "a"};
    }
    void splitOnCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        TTokenizer t;
        t.Prepare(text, QLatin1Char(';'));
        QCOMPARE(t.Items(), fields);
        QCOMPARE(t.Count(), fields.size());
    }

    void getAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("second") << "a;b;c" << 2 << "b";
        QTest::newRow("first") << "a;b;c" << 1 << "a";
        QTest::newRow("last") << "a;b;c" << 3 << "c";
        QTest::newRow("zero is empty") << "a;b;c" << 0 << "";
        QTest::newRow("negative is empty") << "a;b;c" << -1 << "";
        QTest::newRow("past the end is empty") << "a;b;c" << 4 << "";
        QTest::newRow("trimmed") << "x; a ;y" << 2 << "a";
        QTest::newRow("TAB trimmed, inner blank kept") << "\t a b\t;y" << 1 << "a b";
        QTest::newRow("no-break space is not trimmed")
            << QString::fromUtf8("\u00a0a;b") << 1 << QString::fromUtf8("\u00a0a");
    }
    void getAt()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        TTokenizer t;
        QCOMPARE(t.GetAt(text, n, QLatin1Char(';')), expected);
        // Get_Item counts from 0 and answers the same field.
        QCOMPARE(t.Get_Item(n - 1), expected);
    }

    void splitOnText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("AND in any case") << "x AND y and z"
                                         << " and " << QStringList{"x", "y", "z"};
        QTest::newRow("separator longer than one character at the end") << "a::b::"
                                                                        << "::" << QStringList{"a", "b", ""};
        QTest::newRow("text holding code 255 still splits")
            << QString::fromUtf8("\u00ffa--b\u00fe") << "--"
            << QStringList{QString::fromUtf8("\u00ffa"), QString::fromUtf8("b\u00fe")};
        QTest::newRow("separator not present") << "abc"
                                               << "--" << QStringList{"abc"};
        QTest::newRow("empty separator splits nothing") << "abc"
                                                        << "" << QStringList{"abc"};
    }
    void splitOnText()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, fields);
        TTokenizer t;
        t.Prepare(text, separator);
        QStringList trimmed;
        for (int i = 0; i < t.Count(); ++i)
            trimmed << t.Get_Item(i);
        QCOMPARE(trimmed, fields);
    }

    void noFreeCharacterCodeFailsAnAssertion()
    {
        QString text;
        for (int code = 0; code <= 255; ++code)
            text += QChar(char16_t(code));
        TTokenizer t;
        try {
            t.Prepare(text, QStringLiteral("and"));
            QFAIL("no exception");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Assertion failure")));
        }
    }

    void globalTokenizerIsOneObject()
    {
        QCOMPARE(&GlobalTokenizer(), &GlobalTokenizer());
        QCOMPARE(GlobalTokenizer().GetAt(QStringLiteral("p|q"), 2, QLatin1Char('|')), QStringLiteral("q"));
        QCOMPARE(GlobalTokenizer().Count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestTokenizer)
#include "tst_tokenizer.moc"
