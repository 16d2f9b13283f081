// The chronological record table: the time window and its edges, the
// fragments that are no rows, short, long, invalid and case-differing
// filters, matches that lie only in markup, highlighting, and the lines
// around the rows.

#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Container.h"
#include "VMR/VMR.Html.Strings.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {

// A row as the entry modules write them, with a class attribute holding a
// word that is not in its visible text.
class TRow : public TVmrStoredFragment, public IVmrFragmentRow
{
public:
    TRow(TDateTime ATimeStamp, const QString& ATitle)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, ATimeStamp, TVmrDataSource::vmrCrfForm),
          Title(ATitle)
    {
    }
    QString AsHtml() override
    {
        return DateCellsHtml() + "<td class=\"pumpe\">" + HtmlEscape(Title) + "</td>";
    }
    QString Title;
};

// Can draw a row but is none of the chronology's rows.
class TNotARow : public TVmrStoredFragment
{
public:
    explicit TNotARow(TDateTime ATimeStamp)
        : TVmrStoredFragment(TEpjFragmentType::epjFragmentNote, ATimeStamp, TVmrDataSource::vmrCrfForm)
    {
    }
    QString AsHtml() override { return DateCellsHtml() + "<td>Insulin Blodtrykk Kontroll</td>"; }
};

const TDateTime Day = EncodeDateTime(2024, 3, 5, 10, 0, 0);
const TDateTime Newest = Day;
const TDateTime Middle = Day - 1;
const TDateTime Oldest = Day - 5;
const double Second = 1.0 / 86400;

struct TRecord
{
    TRecordingLog Log;
    TVmr Vmr{&Log};
    TVmrObjectList List{"Rows", true};
    QList<TRow*> Rows;
    TRecord()
    {
        Vmr.RegisterList(&List);
        // Added oldest first: the table shows them newest first.
        Add(Oldest, QStringLiteral("Kontroll (årlig)"));
        List.Add(new TNotARow(Middle));
        Add(Middle, QStringLiteral("Blodtrykk <høyt> & fint"));
        Add(Newest, QStringLiteral("Insulin startet"));
    }
    ~TRecord() { Vmr.RemoveAllObjectLists(); }
    void Add(TDateTime ATime, const QString& ATitle)
    {
        Rows << new TRow(ATime, ATitle);
        List.Add(Rows.last());
    }
    // The titles of the rows of the lines, in order.
    QStringList Titles(const TVmrHtmlStrings& AStrings) const
    {
        QStringList titles;
        for (const QString& line : AStrings.Lines())
            for (TRow* row : Rows)
                if (line.contains(row->GUIDString()))
                    titles << row->Title;
        return titles;
    }
};

} // namespace

Q_DECLARE_METATYPE(TDateTime)

class TestVmrHtmlStrings : public QObject
{
    Q_OBJECT

private slots:
    void Window_data()
    {
        QTest::addColumn<TDateTime>("start");
        QTest::addColumn<TDateTime>("stop");
        QTest::addColumn<QStringList>("titles");
        const QStringList all{"Insulin startet", "Blodtrykk <høyt> & fint", "Kontroll (årlig)"};
        QTest::newRow("both edges exactly on rows") << Oldest << Newest << all;
        QTest::newRow("wide") << Oldest - 100 << Newest + 100 << all;
        QTest::newRow("start a second after the oldest") << Oldest + Second << Newest << all.mid(0, 2);
        QTest::newRow("stop a second before the newest") << Oldest << Newest - Second << all.mid(1);
        QTest::newRow("one instant") << Middle << Middle << all.mid(1, 1);
        QTest::newRow("between rows") << Oldest + 1 << Middle - Second << QStringList{};
        QTest::newRow("stop before start") << Newest << Oldest << QStringList{};
    }

    void Window()
    {
        QFETCH(TDateTime, start);
        QFETCH(TDateTime, stop);
        QFETCH(QStringList, titles);
        TRecord record;
        TVmrHtmlStrings strings(&record.Vmr, &record.Log);
        strings.PrepareHtml(start, stop);
        QCOMPARE(record.Titles(strings), titles);
        QCOMPARE(strings.Count(), titles.size() + 2);
        QCOMPARE(strings.Lines().first(), QStringLiteral("<table class=\"TVmrHtmlStrings\">"));
        QCOMPARE(strings.Lines().last(), QStringLiteral("</table>"));
        QVERIFY(!strings.Text().contains(QStringLiteral("Insulin Blodtrykk")));
        QCOMPARE(strings.TimeRangeStart(), start);
        QCOMPARE(strings.TimeRangeStop(), stop);
    }

    void Filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("marked");
        const QString insulin = QStringLiteral("Insulin startet");
        const QString blood = QStringLiteral("Blodtrykk <høyt> & fint");
        const QString check = QStringLiteral("Kontroll (årlig)");
        const QStringList all{insulin, blood, check};
        QTest::newRow("none") << "" << all << QStringList{};
        QTest::newRow("two characters: all rows, unmarked") << "in" << all << QStringList{};
        QTest::newRow("two characters of nothing: all rows") << "zq" << all << QStringList{};
        QTest::newRow("three characters filter and mark")
            << "ins" << QStringList{insulin} << QStringList{"Ins"};
        QTest::newRow("case of the filter ignored")
            << "INSULIN" << QStringList{insulin} << QStringList{"Insulin"};
        QTest::newRow("expression") << "blod|kontroll" << QStringList{blood, check}
                                    << QStringList{"Blod", "Kontroll"};
        QTest::newRow("word of a class attribute only") << "pumpe" << QStringList{} << QStringList{};
        QTest::newRow("class of the row tag only") << "tvmrrowentry" << QStringList{} << QStringList{};
        QTest::newRow("text of the row's id only") << "tr id" << QStringList{} << QStringList{};
        QTest::newRow("escaped text matches as read") << "<høyt> &" << QStringList{blood} << QStringList{};
        QTest::newRow("an entity's name is not text") << "amp" << QStringList{} << QStringList{};
        QTest::newRow("invalid expression: plain text")
            << "(årlig" << QStringList{check} << QStringList{"(årlig"};
        QTest::newRow("invalid expression, other case: plain text")
            << "(ÅRLIG" << QStringList{check} << QStringList{"(årlig"};
        QTest::newRow("an expression the marker refuses still filters")
            << "\\w+trykk" << QStringList{blood} << QStringList{};
        QTest::newRow("nothing matches") << "hjerte" << QStringList{} << QStringList{};
    }

    void Filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, marked);
        TRecord record;
        TVmrHtmlStrings strings(&record.Vmr, &record.Log);
        strings.SetFilter(filter);
        strings.PrepareHtml(Oldest, Newest);
        QCOMPARE(record.Titles(strings), titles);
        const QString text = strings.Text();
        const int marks = int(text.count(THtmlTagger::HighlightStart));
        QCOMPARE(marks, marked.size());
        for (const QString& mark : marked)
            QVERIFY2(text.contains(THtmlTagger::HighlightStart + mark + THtmlTagger::HighlightStop),
                     qPrintable(text));
        // Marking never changes the markup: the row's tags stay as they were.
        for (TRow* row : record.Rows)
            if (titles.contains(row->Title))
                QVERIFY(text.contains(
                    QStringLiteral("<tr id=\"%1\" class=\"TVmrRowEntry\">").arg(row->GUIDString())));
    }

    void FilterChanged()
    {
        TRecord record;
        TVmrHtmlStrings strings(&record.Vmr, &record.Log);
        QVERIFY(!strings.FilterChanged(QString()));
        QVERIFY(strings.FilterChanged(QStringLiteral("ins")));
        strings.SetFilter(QStringLiteral("ins"));
        QVERIFY(!strings.FilterChanged(QStringLiteral("ins")));
        QVERIFY(strings.FilterChanged(QStringLiteral("INS")));
    }

    void StylesheetAndChange()
    {
        TRecord record;
        TVmrHtmlStrings strings(&record.Vmr, &record.Log);
        strings.SetStylesheet(QStringLiteral("file:///a b/\"x\".css"));
        QList<QObject*> changed;
        strings.SetOnChange([&changed](QObject* ASender) { changed << ASender; });
        strings.PrepareHtml(Middle, Newest);
        QCOMPARE(strings.Lines().value(0),
                 QStringLiteral(
                     "<link rel=\"stylesheet\" href=\"file:///a b/&quot;x&quot;.css\" type=\"text/css\">"));
        QCOMPARE(strings.Lines().value(1), QStringLiteral("<table class=\"TVmrHtmlStrings\">"));
        // Rows shown pass their changes on; a row outside the window was not
        // given the callback.
        for (TRow* row : record.Rows)
            row->TriggerChange();
        QCOMPARE(changed, (QList<QObject*>{record.Rows[1], record.Rows[2]}));

        // A second page starts afresh.
        strings.SetStylesheet(QString());
        strings.PrepareHtml(Oldest, Oldest);
        QCOMPARE(strings.Count(), 3);
        QCOMPARE(strings.Lines().first(), QStringLiteral("<table class=\"TVmrHtmlStrings\">"));
    }
};

QTEST_GUILESS_MAIN(TestVmrHtmlStrings)
#include "tst_vmr_htmlstrings.moc"
