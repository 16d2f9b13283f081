// Text export recipes: choosing the recipe by title, the templates and
// their change event, visibility by expression (rounding, failures), the
// header put into its template as text, statements with quotes doubled,
// and the inputs that are not read: a text that is not XML, a document type
// declaration, a segment holding markup.

#include "LIB/Service/Ovrane.Classes.TextExport.h"

#include "LIB/Service/Ovrane.Classes.TextExpand.h"
#include "LIB/Service/Ovrane.Expressions.Interfaces.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <map>

namespace {
// Expands "[X]" to "x!" so that a test sees what went through it.
class TMarkingProcessor : public ITextProcessor
{
public:
    QString ProcessText(const QString& AText) override
    {
        QString result = AText;
        return result.replace(QStringLiteral("[X]"), QStringLiteral("x!"));
    }
};

// Expressions are names of canned values; an unknown name fails.
class TCannedCalculator : public ICalculator
{
public:
    std::map<QString, double> Values;
    bool TryParseExpression(const QString& AExpression, double& AValue) override
    {
        const auto it = Values.find(AExpression);
        if (it == Values.end()) {
            AValue = 0;
            return false;
        }
        AValue = it->second;
        return true;
    }
};

const QString kTwoRecipes =
    QStringLiteral("<Notes><Group>"
                   "<TextExport Title=\"Note\"><Templates HeaderTemplate=\"[%s]\" DataTemplate=\"%s kg\"/>"
                   "<TextSegment Name=\"A\">første</TextSegment></TextExport></Group>"
                   "<TextExport Title=\"note\"><TextSegment Name=\"B\">andre</TextSegment></TextExport>"
                   "<TextExport><TextSegment Name=\"C\">uten tittel</TextSegment></TextExport>"
                   "</Notes>");
} // namespace

class TestTextExport : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TMarkingProcessor FProcessor;
    TCannedCalculator FCalc;

    QStringList Lines(TTextExport& AExport)
    {
        QStringList lines;
        AExport.Prepare(lines);
        return lines;
    }

private Q_SLOTS:
    void init() { FLog.Entries.clear(); }

    void chooseByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("case ignored, first wins")
            << QStringLiteral("NOTE") << QStringList{QStringLiteral("første")};
        QTest::newRow("empty title") << QString() << QStringList{QStringLiteral("uten tittel")};
        QTest::newRow("unknown") << QStringLiteral("Annet") << QStringList();
    }

    void chooseByTitle()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        TTextExport recipe(&FProcessor, nullptr, &FLog);
        recipe.ParseXml(kTwoRecipes, title);
        QCOMPARE(Lines(recipe), lines);
    }

    // A Templates element sets only the templates it names; Clear restores
    // the header and empty templates without telling OnChange; a setter
    // tells it only for a different text.
    void templates()
    {
        TTextExport recipe(&FProcessor, nullptr, &FLog);
        int changes = 0;
        recipe.OnChange = [&] { ++changes; };
        recipe.SetDataTemplate(QStringLiteral("verdi: %s"));
        recipe.SetErrorTemplate(QStringLiteral("feil"));
        QCOMPARE(changes, 2);
        recipe.ParseXml(QStringLiteral("<R><TextExport Title=\"T\"><Templates HeaderTemplate=\"** %s **\" "
                                       "EmptyTemplate=\"-\"/></TextExport></R>"),
                        QStringLiteral("T"));
        QCOMPARE(recipe.DataTemplate(), QStringLiteral("verdi: %s"));
        QCOMPARE(recipe.HeaderTemplate(), QStringLiteral("** %s **"));
        QCOMPARE(recipe.EmptyTemplate(), QStringLiteral("-"));
        QCOMPARE(recipe.ErrorTemplate(), QStringLiteral("feil"));
        QCOMPARE(changes, 4);
        recipe.SetEmptyTemplate(QStringLiteral("-"));
        QCOMPARE(changes, 4);
        recipe.Clear();
        QCOMPARE(recipe.HeaderTemplate(), QStringLiteral("%s"));
        QCOMPARE(recipe.EmptyTemplate(), QString());
        QCOMPARE(changes, 4);
    }

    void visibility_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("warnings");
        QTest::newRow("0.4 rounds to 0") << QStringLiteral("0.4") << false << 0;
        QTest::newRow("0.5 rounds to even 0") << QStringLiteral("0.5") << false << 0;
        QTest::newRow("1.5") << QStringLiteral("1.5") << true << 0;
        QTest::newRow("-1") << QStringLiteral("-1") << true << 0;
        QTest::newRow("does not parse") << QStringLiteral("((") << true << 1;
        QTest::newRow("no expression") << QString() << true << 0;
    }

    void visibility()
    {
        QFETCH(QString, expression);
        QFETCH(bool, shown);
        QFETCH(int, warnings);
        FCalc.Values = {{"0.4", 0.4}, {"0.5", 0.5}, {"1.5", 1.5}, {"-1", -1}};
        TTextExport recipe(&FProcessor, &FCalc, &FLog);
        recipe.ParseXml(
            QStringLiteral("<R><TextExport Title=\"T\"><TextSegment Name=\"S\" VisibilityExpression=\"%1\">"
                           "tekst</TextSegment></TextExport></R>")
                .arg(expression.toHtmlEscaped()),
            QStringLiteral("T"));
        QCOMPARE(Lines(recipe), shown ? QStringList{QStringLiteral("tekst")} : QStringList());
        QCOMPARE(
            FLog.CountOf(QStringLiteral("S: Unparsed expression \"((\""), QStringLiteral("SilentWarning")),
            warnings);
    }

    // Without a parser every segment shows.
    void noParserShowsAll()
    {
        TTextExport recipe(&FProcessor, nullptr, &FLog);
        recipe.ParseXml(
            QStringLiteral("<R><TextExport><TextSegment VisibilityExpression=\"0\">ja</TextSegment>"
                           "</TextExport></R>"),
            QString());
        QCOMPARE(Lines(recipe), QStringList{QStringLiteral("ja")});
    }

    // A header goes into the template's first "%s" as text: a "%s" or "%d"
    // in the header or after the first marker stays as it is. Content and
    // header are expanded; a content of several lines stays one entry.
    void headerLines()
    {
        TTextExport recipe(&FProcessor, nullptr, &FLog);
        recipe.ParseXml(
            QStringLiteral("<R><TextExport><Templates HeaderTemplate=\"&lt;&lt;%s&gt;&gt; %s\"/>"
                           "<TextSegment Name=\"uten\">bare [X]</TextSegment>"
                           "<TextSegment Name=\"med\" Header=\"100% [X] %d\">linje 1\nlinje 2</TextSegment>"
                           "</TextExport></R>"),
            QString());
        QCOMPARE(Lines(recipe), QStringList({QStringLiteral("bare x!"), QStringLiteral("<<100% x! %d>> %s"),
                                             QStringLiteral("linje 1\nlinje 2")}));
    }

    // One statement per segment, shown or not, content trimmed, quotes
    // doubled.
    void sqlStatements()
    {
        FCalc.Values = {{"0", 0}};
        TTextExport recipe(&FProcessor, &FCalc, &FLog);
        recipe.ParseXml(
            QStringLiteral("<R><TextExport><TextSegment Name=\"O'Hara\" Header=\"h\" "
                           "VisibilityExpression=\"0\">  it's ')--  </TextSegment></TextExport></R>"),
            QString());
        QStringList sql;
        recipe.PrepareSql(sql);
        QCOMPARE(
            sql,
            QStringList{QStringLiteral(
                "INSERT INTO CRF.TextSegment (SegName,Header,Content) VALUES('O''Hara','h','it''s '')--')")});
    }

    // What cannot be read leaves nothing behind: a text that is not XML, a
    // document type declaration (no entity is resolved), a segment with
    // markup inside (dropped, the others kept).
    void unreadableInput()
    {
        TTextExport recipe(&FProcessor, nullptr, &FLog);
        recipe.ParseXml(kTwoRecipes, QStringLiteral("Note"));
        recipe.ParseXml(QStringLiteral("<R><TextExport>"), QString());
        QCOMPARE(recipe.Count(), 0);
        QCOMPARE(FLog.CountOf(QStringLiteral("TTextExport.Parse"), QStringLiteral("SilentError")), 1);

        recipe.ParseXml(
            QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                           "<R><TextExport><TextSegment>&e;</TextSegment></TextExport></R>"),
            QString());
        QCOMPARE(recipe.Count(), 0);

        recipe.ParseXml(QStringLiteral("<R><TextExport><TextSegment Name=\"a\">en <b>fet</b></TextSegment>"
                                       "<TextSegment Name=\"b\">to</TextSegment></TextExport></R>"),
                        QString());
        QCOMPARE(Lines(recipe), QStringList{QStringLiteral("to")});
        QCOMPARE(
            FLog.CountOf(QStringLiteral("TextSegment \"a\": element <b>"), QStringLiteral("SilentError")), 1);
    }
};

QTEST_MAIN(TestTextExport)
#include "tst_textexport.moc"
