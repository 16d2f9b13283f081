// The regular-expression engine (case-insensitive PCRE through
// QRegularExpression), RTF stripping and the wildcard pattern matcher.

#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QtTest>

class TestRegEx : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("matched"); // empty: no match
        QTest::newRow("capitals match small letters") << "KREATININ"
                                                      << "s-kreatinin"
                                                      << "kreatinin";
        QTest::newRow("small letters match capitals") << "hba1c"
                                                      << "HbA1c 48"
                                                      << "HbA1c";
        QTest::newRow("Norwegian letters ignore case")
            << QString::fromUtf8("BLÅBÆR") << QString::fromUtf8("blåbær") << QString::fromUtf8("blåbær");
        QTest::newRow("letter class covers Norwegian letters")
            << "\\p{L}+" << QString::fromUtf8("Ærlig 12") << QString::fromUtf8("Ærlig");
        QTest::newRow("lookahead") << "kolesterol(?=\\s+total)"
                                   << "LDL-kolesterol; Kolesterol total"
                                   << "Kolesterol";
        QTest::newRow("negative lookahead") << "hb(?!a1c)"
                                            << "HbA1c, Hb"
                                            << "Hb";
        QTest::newRow("no match") << "natrium"
                                  << "kalium"
                                  << "";
        QTest::newRow("items pattern") << "Items\\(\\s*\\d+\\s*\\)"
                                       << "items( 12 ).Value"
                                       << "items( 12 )";
    }
    void matching()
    {
        QFETCH(QString, regex);
        QFETCH(QString, subject);
        QFETCH(QString, matched);
        TVyrRegEx engine;
        engine.SetRegEx(regex);
        engine.SetSubject(subject);
        QCOMPARE(engine.Match(), !matched.isEmpty());
        QCOMPARE(engine.GetMatchedExpression(), matched);
        if (!matched.isEmpty())
            QCOMPARE(subject.mid(engine.MatchedExpressionOffset(), engine.MatchedExpressionLength()),
                     matched);
    }

    void wordClassRefused()
    {
        TVyrRegEx engine;
        try {
            engine.SetRegEx("\\w+");
            QFAIL("no assertion");
        } catch (const EAssertionFailed& E) {
            QVERIFY(E.Message().startsWith(
                "The \"\\w\" expression is not supported for Unicode, use \\p{L} or similar constructs"));
        }
        engine.SetRegEx("\\p{L}+");
        QCOMPARE(engine.RegEx(), QStringLiteral("\\p{L}+"));
    }

    void matchAgainWalksTheSubject()
    {
        TVyrRegEx engine;
        engine.SetRegEx("\\d+");
        engine.SetSubject("a1b22c333");
        QVERIFY(engine.Match());
        QStringList texts{engine.GetMatchedExpression()};
        QList<int> offsets{engine.MatchedExpressionOffset()};
        while (engine.MatchAgain()) {
            texts << engine.GetMatchedExpression();
            offsets << engine.MatchedExpressionOffset();
        }
        QCOMPARE(texts, (QStringList{"1", "22", "333"}));
        QCOMPARE(offsets, (QList<int>{1, 3, 6}));
        QCOMPARE(engine.MatchedExpressionOffset(), -1);
        QVERIFY(!engine.MatchAgain());
    }

    void replacements_data()
    {
        QTest::addColumn<QString>("regex");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("any");
        QTest::addColumn<QString>("result");
        QTest::newRow("groups") << "(\\d+)-(\\d+)"
                                << "\\2/\\1"
                                << "10-20 og 3-4" << true << "20/10 og 4/3";
        QTest::newRow("whole match") << "hb"
                                     << "<b>\\0</b>"
                                     << "Hb og HB" << true << "<b>Hb</b> og <b>HB</b>";
        QTest::newRow("literal backslash") << "a"
                                           << "\\\\"
                                           << "bab" << true << "b\\b";
        QTest::newRow("missing group is empty") << "(a)"
                                                << "[\\5]"
                                                << "a" << true << "[]";
        QTest::newRow("replacement holding the match") << "a"
                                                       << "aa"
                                                       << "aXa" << true << "aaXaa";
        QTest::newRow("removal") << "\\s+"
                                 << ""
                                 << " a  b " << true << "ab";
        QTest::newRow("empty matches") << "x*"
                                       << "-"
                                       << "ab" << true << "-a-b-";
        QTest::newRow("empty match after a match") << "a*"
                                                   << "-"
                                                   << "baac" << true << "-b--c-";
        QTest::newRow("none") << "z"
                              << "-"
                              << "abc" << false << "abc";
    }
    void replacements()
    {
        QFETCH(QString, regex);
        QFETCH(QString, replacement);
        QFETCH(QString, subject);
        QFETCH(bool, any);
        QFETCH(QString, result);
        TVyrRegEx engine;
        engine.SetRegEx(regex);
        engine.SetReplacement(replacement);
        engine.SetSubject(subject);
        QCOMPARE(engine.ReplaceAll(), any);
        QCOMPARE(engine.GetSubject(), result);
    }

    void replaceAnswersTheInsertedText()
    {
        TVyrRegEx engine;
        engine.SetRegEx("(\\d+) mg");
        engine.SetReplacement("\\1 milligram");
        engine.SetSubject("5 mg og 10 mg");
        QVERIFY(engine.Match());
        QCOMPARE(engine.Replace(), QStringLiteral("5 milligram"));
        QCOMPARE(engine.GetMatchedExpression(), QStringLiteral("5 milligram"));
        QVERIFY(engine.MatchAgain());
        QCOMPARE(engine.GetMatchedExpression(), QStringLiteral("10 mg"));
        QCOMPARE(engine.MatchedExpressionOffset(), 15);
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, TVyrRegEx().Replace());
    }

    // An expression that does not compile raises, with a log line, and the
    // engine stays usable.
    void badExpression()
    {
        TVyrRegEx engine;
        engine.SetRegEx("(abc");
        engine.SetSubject("abc");
        const int before = GlobalLog()->GetCount();
        try {
            engine.Match();
            QFAIL("no exception");
        } catch (const ERegExError& E) {
            QVERIFY2(E.Message().startsWith("Error in regular expression at offset 4: "),
                     qPrintable(E.Message()));
        }
        QVERIFY(GlobalLog()->GetCount() > before);
        QVERIFY_THROWS_EXCEPTION(ERegExError, engine.Study());
        engine.SetRegEx("");
        QVERIFY_THROWS_EXCEPTION(ERegExError, engine.Match());
        engine.SetRegEx("b");
        engine.Study();
        QVERIFY(engine.Match());
    }

    void stripRtf_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("rich edit document") << "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil "
                                               "Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                                               "Hei\\par verden\\par }"
                                            << "Hei\r\nverden";
        QTest::newRow("hexadecimal escapes")
            << "{\\rtf1 Bl\\'e5b\\'e6r\\par }" << QString::fromUtf8("Blåbær");
        QTest::newRow("escape of code page 1252") << "{\\rtf1 \\'80 100}" << QString::fromUtf8("€ 100");
        QTest::newRow("malformed escape") << "a\\'zzb"
                                          << "a b";
        QTest::newRow("escape cut off at the end") << "ab\\'e"
                                                   << "ab";
        QTest::newRow("empty groups") << "{}{}x"
                                      << "x";
        QTest::newRow("one brace stays") << "}"
                                         << "}";
        QTest::newRow("our own document") << "{\\rtf1\\ansi\\ansicpg1252\\deff0 Notat}"
                                          << "Notat";
    }
    void stripRtf()
    {
        QFETCH(QString, source);
        QFETCH(QString, plain);
        QCOMPARE(TVyrRegEx().StripRTF(source), plain);
    }

    void patternToRegEx_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("regex");
        QTest::newRow("stars at both ends") << "*kreatinin*"
                                            << "kreatinin";
        QTest::newRow("question mark") << "abc?"
                                       << "^abc.$";
        QTest::newRow("star inside") << "a*b"
                                     << "^a.*b$";
        QTest::newRow("leading star only") << "*tal"
                                           << "tal$";
        QTest::newRow("only a star") << "*"
                                     << "$";
        QTest::newRow("escaped characters") << "Hb (g/dl)"
                                            << "^Hb\\s\\(g\\/dl\\)$";
        QTest::newRow("point and hyphen") << "1.5-2"
                                          << "^1\\.5\\-2$";
        QTest::newRow("backslash") << "c:\\x"
                                   << "^c:\\\\x$";
        QTest::newRow("other characters stay") << "a+b"
                                               << "^a+b$";
    }
    void patternToRegEx()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, regex);
        QCOMPARE(TPatternMatcher::PatternToRegEx(pattern), regex);
    }

    void findPattern_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("contains") << "S-Kreatinin"
                                  << "*KREATININ*" << true;
        QTest::newRow("anchored at the start") << "S-Kreatinin"
                                               << "kreatinin*" << false;
        QTest::newRow("anchored at the end") << "Kreatinin-clearance"
                                             << "*kreatinin" << false;
        QTest::newRow("one character") << "abcd"
                                       << "abc?" << true;
        QTest::newRow("one character missing") << "abc"
                                               << "abc?" << false;
        QTest::newRow("blank and parentheses") << "Hb (g/dl)"
                                               << "hb (g/dl)" << true;
        QTest::newRow("empty pattern") << "x"
                                       << "" << false;
        QTest::newRow("expression that does not compile") << "a[b"
                                                          << "*[*" << false;
    }
    void findPattern()
    {
        QFETCH(QString, subject);
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        QCOMPARE(TPatternMatcher::FindPattern(subject, pattern), found);
    }

    void found()
    {
        QString text;
        QVERIFY(TPatternMatcher::Found("natrium,kalium", "S-Kalium 4,1", true, text));
        QCOMPARE(text, QStringLiteral("Kalium"));
        QVERIFY(!TPatternMatcher::Found("natrium,kalium", "S-Kalium 4,1", false, text));
        QCOMPARE(text, QString());
        QVERIFY(TPatternMatcher::Found("\\d+", "pH 7", false));
        try {
            TPatternMatcher::Found("", "abc", false);
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("PrepareRegEx failed (no expression)"));
        }
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TPatternMatcher::Found("\\w", "abc", false));
        QVERIFY_THROWS_EXCEPTION(ERegExError, TPatternMatcher::Found("(", "abc", false));
        QCOMPARE(GlobalPatternMatcher()->RegEx()->RegEx(), QStringLiteral("("));
    }

    // The process-wide engine keeps its expression and subject from one use
    // to the next, and the pattern matcher's work never changes them.
    void globalEngine()
    {
        QVERIFY(GlobalRegEx());
        QVERIFY(GlobalRegEx() != GlobalPatternMatcher()->RegEx());
        GlobalRegEx()->SetRegEx(QStringLiteral("kalium"));
        GlobalRegEx()->SetSubject(QStringLiteral("S-Kalium 4,1; U-Kalium"));
        QVERIFY(
            TPatternMatcher::Found(QStringLiteral("natrium,kreatinin"), QStringLiteral("S-Natrium"), true));
        QCOMPARE(GlobalRegEx()->RegEx(), QStringLiteral("kalium"));
        QVERIFY(GlobalRegEx()->Match());
        QCOMPARE(GlobalRegEx()->GetMatchedExpression(), QStringLiteral("Kalium"));
        QVERIFY(GlobalRegEx()->MatchAgain());
        QCOMPARE(GlobalRegEx()->MatchedExpressionOffset(), 16);
        QVERIFY(!GlobalRegEx()->MatchAgain());
    }
};

QTEST_GUILESS_MAIN(TestRegEx)
#include "tst_regex.moc"
