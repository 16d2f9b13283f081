// Filling record page templates: what a tag becomes (globals, properties,
// objects' own answers, formats, unknown names, failures), what is escaped,
// the template text prepared before the tags ([ExePath], chart data,
// :PersonId), and what ShowReport logs and raises.

#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Macro.Application.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "VMR/VMR.PageProducer.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Published values of every kind a template reads.
class TSample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Weight READ Weight)
    Q_PROPERTY(double Zero READ Zero)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString Empty READ Empty)
    Q_PROPERTY(QDate Born READ Born)
    Q_PROPERTY(QString Password READ Password)
public:
    double Weight() const { return 72.28; }
    double Zero() const { return 0; }
    int Count() const { return 3; }
    QString Name() const { return QStringLiteral("Ola <b>\"Nordmann\"</b> & co"); }
    QString Empty() const { return QString(); }
    QDate Born() const { return QDate(1950, 3, 7); }
    QString Password() const { return QStringLiteral("hemmelig"); }
};

// An object that answers macro requests itself, with HTML of its own; it
// shows the parameters it was given.
class TNarrator : public QObject, public IMacroRequestFulfiller
{
    Q_OBJECT
public:
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override
    {
        if (AVarName.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) != 0)
            return false;
        AValue = QStringLiteral("<ul><li>%1</li></ul>")
                     .arg(AParams->ReadString(QStringLiteral("Title"), QString()));
        return true;
    }
};

// Chart data of one variable; remembers what it was asked.
class TProvider : public QObject, public ITimeSeriesProvider
{
    Q_OBJECT
public:
    QStringList Asked;
    void PopulateTimeSeries(ITimeSeriesContainer* AContainer, const QString& AVarName) override
    {
        Asked << AVarName;
        if (AVarName != QLatin1String("HBA1C"))
            return;
        AContainer->AddData(EncodeDateTime(2015, 1, 31, 8, 5, 0), AVarName, 5.5);
        AContainer->AddData(EncodeDateTime(2016, 2, 1, 9, 0, 0), AVarName, 6);
    }
};

// A tree whose "FORM" has the child "WEIGHT".
class TParent : public QObject, public IObjectTree
{
    Q_OBJECT
public:
    TSample Child;
    bool TryGetObject(const QString& AName, QObject*& AObject) override
    {
        AObject = AName.compare(QLatin1String("WEIGHT"), Qt::CaseInsensitive) == 0 ? &Child : nullptr;
        return AObject;
    }
    void GetObjectNames(QStringList& AStrings) override { AStrings << QStringLiteral("WEIGHT"); }
};

// A tree that answers macros for its children itself (as "ITEM" does for
// study items): "WEIGHT" with the parameter it was given, nothing else.
class TAnsweringParent : public TParent, public IMacroRequestFulfiller
{
    Q_OBJECT
public:
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override
    {
        if (AVarName.compare(QLatin1String("WEIGHT"), Qt::CaseInsensitive) != 0)
            return false;
        AValue = QStringLiteral("<b>vekt</b> ") + AParams->ReadString(QStringLiteral("MaxAge"), QString());
        return true;
    }
};

// Any statement fails: these tests run no ROWSET against a database.
class TNoSql : public ISQL
{
public:
    QString GetConnectionString() const override { return QString(); }
    bool GetConnected() const override { return false; }
    void Connect() override {}
    void Disconnect() override {}
    int ExecuteCommand(const QString&) override { throw Exception(QStringLiteral("no database")); }
    int ExecuteCommand(const QString&, const QVariantList&) override
    {
        throw Exception(QStringLiteral("no database"));
    }
    TDataSet* FastQuery(const QString&) override { throw Exception(QStringLiteral("no database")); }
    TDataSet* FastQuery(const QString&, const QVariantList&) override
    {
        throw Exception(QStringLiteral("no database"));
    }
};

const QString RedStart = QStringLiteral("<span style=\"background-color: red; color: white;\">");

} // namespace

Q_DECLARE_METATYPE(TMacroFindStatus)

class TestVmrPageProducer : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TOwned<TObjectTree> FTree;
    TSample FSample;
    TNarrator FNarrator;
    TProvider FProvider;
    TParent FForm;
    TAnsweringParent FItems;
    TFakePatient FPatient;
    TNoSql FSql;
    TMacroSynonyms FSynonyms;
    TPageProducer FPageProducer;
    TOwned<TVmrPageProducer> FProducer;

private slots:
    void initTestCase()
    {
        FTree = MakeOwned<TObjectTree>(&FLog);
        FTree->RegisterObject(QStringLiteral("Sample"), &FSample);
        FTree->RegisterObject(QStringLiteral("Narr"), &FNarrator);
        FTree->RegisterObject(QStringLiteral("Lab"), &FProvider);
        FTree->RegisterObject(QStringLiteral("Form"), &FForm);
        FTree->RegisterObject(QStringLiteral("Item"), &FItems);
        FSynonyms.AddSynonym(QStringLiteral("Vekt"), QStringLiteral("Sample.Weight"));
        FSynonyms.AddSynonym(QStringLiteral("Now2"), QStringLiteral("NOW"));
        FProducer =
            MakeOwned<TVmrPageProducer>(&FSynonyms, &FPatient, &FPageProducer, FTree.get(), &FSql, &FLog);
    }

    void init() { FLog.Clear(); }

    void GetReplacement_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<TMacroFindStatus>("status");
        using S = TMacroFindStatus;
        const QString now = QStringLiteral("05.03.2024 14:30:15");
        QTest::newRow("NOW, any case") << "now" << QStringList{} << now << S::mfsFoundGlobal;
        QTest::newRow("NOW through a synonym") << "Now2" << QStringList{} << now << S::mfsFoundGlobal;
        QTest::newRow("other global: nothing, also with Unassigned")
            << "TODAY" << QStringList{"Unassigned=ukjent"} << QString() << S::mfsUnknownGlobal;
        QTest::newRow("dotted tag name") << "Sample.Count" << QStringList{} << "3" << S::mfsFoundProperty;
        QTest::newRow("property as first parameter, any case")
            << "sample" << QStringList{".count"} << "3" << S::mfsFoundProperty;
        QTest::newRow("float without format: decimal comma")
            << "Sample" << QStringList{".Weight"} << "72,28" << S::mfsFoundProperty;
        QTest::newRow("float with a ¤ format")
            << "Sample" << QStringList{".Weight", "Format=¤.1f kg"} << "72,3 kg" << S::mfsFoundProperty;
        QTest::newRow("float with a % format")
            << "Sample" << QStringList{".Weight", "Format=%.3f"} << "72,280" << S::mfsFoundProperty;
        QTest::newRow("zero float with format is a number")
            << "Sample" << QStringList{".Zero", "Format=¤.1f"} << "0,0" << S::mfsFoundProperty;
        QTest::newRow("synonym for the whole path")
            << "Vekt" << QStringList{"Format=¤.0f"} << "72" << S::mfsFoundProperty;
        QTest::newRow("text is escaped")
            << "Sample" << QStringList{".Name"} << "Ola &lt;b&gt;&quot;Nordmann&quot;&lt;/b&gt; &amp; co"
            << S::mfsFoundProperty;
        QTest::newRow("text with a format: escaped, then formatted")
            << "Sample" << QStringList{".Name", "Format=<i>¤s</i>"}
            << "<i>Ola &lt;b&gt;&quot;Nordmann&quot;&lt;/b&gt; &amp; co</i>" << S::mfsFoundProperty;
        QTest::newRow("integer with a text format")
            << "Sample" << QStringList{".Count", "Format=[¤s]"} << "[3]" << S::mfsFoundProperty;
        QTest::newRow("date in the program's format")
            << "Sample" << QStringList{".Born"} << "07.03.1950" << S::mfsFoundProperty;
        QTest::newRow("empty text: empty span with Unassigned")
            << "Sample" << QStringList{".Empty", "Unassigned=ikke satt"}
            << "<span class=\"empty\">ikke satt</span>" << S::mfsFoundProperty;
        QTest::newRow("empty text without Unassigned")
            << "Sample" << QStringList{".Empty"} << "<span class=\"empty\"></span>" << S::mfsFoundProperty;
        QTest::newRow("unknown property: unassigned span")
            << "Sample" << QStringList{".Nope", "Unassigned=mangler"}
            << "<span class=\"unassigned\">mangler</span>" << S::mfsUnknownProperty;
        QTest::newRow("unknown property without Unassigned")
            << "Sample" << QStringList{".Nope"} << QString() << S::mfsUnknownProperty;
        QTest::newRow("secret property is unknown")
            << "Sample" << QStringList{".Password", "Unassigned=x"} << "<span class=\"unassigned\">x</span>"
            << S::mfsUnknownProperty;
        QTest::newRow("unknown object: unassigned span")
            << "Nobody" << QStringList{".Name", "Unassigned=ukjent"}
            << "<span class=\"unassigned\">ukjent</span>" << S::mfsUnknownObject;
        QTest::newRow("unknown object without Unassigned")
            << "Nobody.Name" << QStringList{} << QString() << S::mfsUnknownObject;
        QTest::newRow("path through a missing child")
            << "Form.HEIGHT.Weight" << QStringList{"Unassigned=u"} << "<span class=\"unassigned\">u</span>"
            << S::mfsUnknownObject;
        QTest::newRow("path through a child")
            << "Form.WEIGHT" << QStringList{".Count"} << "3" << S::mfsFoundProperty;
        QTest::newRow("a child answered by its parent, with the parameters")
            << "Item.WEIGHT" << QStringList{"MaxAge=30"} << "<b>vekt</b> 30" << S::mfsViaMacroInterface;
        QTest::newRow("a child named in the first parameter, answered by its parent")
            << "Item" << QStringList{".weight", "MaxAge=5"} << "<b>vekt</b> 5" << S::mfsViaMacroInterface;
        QTest::newRow("a property of a child its parent does not answer")
            << "Item.WEIGHT" << QStringList{".Count"} << "3" << S::mfsFoundProperty;
        QTest::newRow("own answer is HTML on purpose, with the parameters")
            << "Narr" << QStringList{".Text", "Title=A & B"} << "<ul><li>A & B</li></ul>"
            << S::mfsViaMacroInterface;
        QTest::newRow("own answer refused") << "Narr" << QStringList{".Other", "Unassigned=u"}
                                            << "<span class=\"unassigned\">u</span>" << S::mfsUnknownProperty;
        QTest::newRow("bad format on a number: red span, escaped message")
            << "Sample" << QStringList{".Weight", "Format=<¤d>"}
            << RedStart + "Format &#39;&lt;%d&gt;&#39; invalid or incompatible with argument</span>"
            << S::mfsFoundProperty;
        QTest::newRow("bad format on a text: red span")
            << "Sample" << QStringList{".Count", "Format=¤d"}
            << RedStart + "Format &#39;%d&#39; invalid or incompatible with argument</span>"
            << S::mfsFoundProperty;
    }

    void GetReplacement()
    {
        QFETCH(QString, tag);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        QFETCH(TMacroFindStatus, status);
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 14, 30, 15));
        QCOMPARE(FProducer->GetReplacement(tag, params), expected);
        QCOMPARE(MacroFindStatusName(FProducer->FindStatus()), MacroFindStatusName(status));
        // A failure is logged; nothing else is.
        QCOMPARE(FLog.CountOf(QStringLiteral("GetReplacement"), QStringLiteral("SilentError")),
                 expected.startsWith(RedStart) ? 1 : 0);
    }

    // Tags of a whole page: ROWSET goes to the table producer, whose failure
    // is a row of its own; the platform's tags are removed.
    void Content()
    {
        TFixedClock clock(EncodeDateTime(2024, 3, 5, 0, 0, 0));
        FPageProducer.SetHTMLDoc(
            QStringLiteral("<p><#NOW> <#Sample .Count> <#LINK HREF=x> <#Vekt Format=\"¤.1f kg\"></p>"
                           "<#rowset SQL=\"SELECT 1 AS a\" Fields=a>"));
        const QString content = FPageProducer.Content();
        QVERIFY2(content.startsWith(QStringLiteral("<p>05.03.2024 3  72,3 kg</p>")), qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("<td class=\"error\">no database</td>")),
                 qPrintable(content));
    }

    void Preprocess_data()
    {
        QTest::addColumn<int>("personId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString exePath = TPublishedApp().ExePath();
        QTest::newRow("[ExePath] in any case")
            << 1 << "<img src=\"[ExePath]a.png\"><link href=\"[exepath]b.css\">"
            << "<img src=\"" + exePath + "a.png\"><link href=\"" + exePath + "b.css\">";
        QTest::newRow(":PersonId after = and a blank, any case")
            << 42 << "SQL=\"EXEC dbo.X :PersonId\" A=:personid,:PERSONID."
            << "SQL=\"EXEC dbo.X 42\" A=42,42.";
        QTest::newRow(":PersonId followed by a word character stays")
            << 42 << ":PersonIds :PersonId2 :PersonId_x :PersonIdé :PersonId"
            << ":PersonIds :PersonId2 :PersonId_x :PersonIdé 42";
        QTest::newRow("no patient: 0") << 0 << "id=:PersonId"
                                       << "id=0";
        QTest::newRow("chart data")
            << 1 << "series: [{ timeSeries: {varName: 'Lab.HBA1C'} }]"
            << "series: [{ data: [[Date.UTC(2015,00,31,08,05),5.5]\r\n,[Date.UTC(2016,01,01,09,00),6]\r\n] "
               "}]";
        QTest::newRow("chart placeholder with blanks and in another case")
            << 1 << "TIMESERIES:\n  {varName:\t'Lab.HBA1C' }"
            << "data: [[Date.UTC(2015,00,31,08,05),5.5]\r\n,[Date.UTC(2016,01,01,09,00),6]\r\n]";
        QTest::newRow("blanks where the placeholder allows none: no placeholder")
            << 1 << "timeSeries : {varName : 'Lab.HBA1C'}"
            << "timeSeries : {varName : 'Lab.HBA1C'}";
        QTest::newRow("two charts, one without data")
            << 1 << "timeSeries:{varName:'Lab.HBA1C'}|timeSeries: {varName: 'Lab.LDL' }"
            << "data: [[Date.UTC(2015,00,31,08,05),5.5]\r\n,[Date.UTC(2016,01,01,09,00),6]\r\n]|data: []";
        QTest::newRow("a placeholder without a name of the right case gives no data")
            << 1 << "timeseries: {VARNAME: 'Lab.HBA1C'} timeSeries: {varName: 'Lab.HBA1C'}"
            << "data: [] data: [[Date.UTC(2015,00,31,08,05),5.5]\r\n,[Date.UTC(2016,01,01,09,00),6]\r\n]";
        QTest::newRow("an object without time series") << 1 << "timeSeries: {varName: 'Sample.HBA1C'}"
                                                       << "data: []";
        QTest::newRow("an unknown object") << 1 << "timeSeries: {varName: 'Nobody.HBA1C'}"
                                           << "data: []";
        QTest::newRow("a variable without an object") << 1 << "timeSeries: {varName: 'HBA1C'}"
                                                      << "data: []";
    }

    void Preprocess()
    {
        QFETCH(int, personId);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        FPatient.Id = personId;
        QCOMPARE(FProducer->Preprocess(text), expected);
    }

    void GetTimeSeries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("provider") << "Lab.HBA1C" << false << QStringList{"HBA1C"};
        QTest::newRow("provider, unknown variable") << "LAB.LDL" << false << QStringList{"LDL"};
        QTest::newRow("not a provider") << "Sample.HBA1C" << false << QStringList{};
        QTest::newRow("unknown object") << "Nobody.HBA1C" << true << QStringList{};
        QTest::newRow("unknown child") << "Lab.Sub.HBA1C" << true << QStringList{};
        QTest::newRow("no object path") << "HBA1C" << true << QStringList{};
    }

    void GetTimeSeries()
    {
        QFETCH(QString, path);
        QFETCH(bool, warned);
        QFETCH(QStringList, asked);
        FProvider.Asked.clear();
        const QString json = FProducer->GetTimeSeries(path);
        QCOMPARE(json.isEmpty(), path != QLatin1String("Lab.HBA1C"));
        QCOMPARE(FProvider.Asked, asked);
        QCOMPARE(FLog.Contains(QStringLiteral("TVmrPageProducer.GetTimeSeries(%1): Unknown object").arg(path),
                               QStringLiteral("SilentWarning")),
                 warned);
    }

    void ShowReport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Patient.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<h1>Pasient :PersonId</h1>\r\n<p><#Sample .Name></p>\r\n").toUtf8());
        file.close();
        FPatient.Id = 7;
        QStringList html{QStringLiteral("old")};
        FProducer->ShowReport(path, html);
        QCOMPARE(html, (QStringList{"<h1>Pasient 7</h1>",
                                    "<p>Ola &lt;b&gt;&quot;Nordmann&quot;&lt;/b&gt; &amp; co</p>"}));
        QVERIFY(FLog.Contains(QStringLiteral("TVmrPageProducer.ShowReport: ") + path, QStringLiteral("Add")));

        // A missing template raises the file error; the lines stay.
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 FProducer->ShowReport(dir.filePath(QStringLiteral("none.html")), html));
        QCOMPARE(html.size(), 2);
    }

    // The handler leaves with the object: a producer that outlives it
    // removes tags instead of calling into freed memory.
    void ProducerOutlivesEngine()
    {
        TPageProducer producer;
        {
            TOwned<TVmrPageProducer> engine =
                MakeOwned<TVmrPageProducer>(nullptr, &FPatient, &producer, FTree.get(), &FSql, &FLog);
            QCOMPARE(producer.ContentFromString(QStringLiteral("<#Sample .Count>")), QStringLiteral("3"));
        }
        QVERIFY(!producer.OnHTMLTag);
        QCOMPARE(producer.ContentFromString(QStringLiteral("a<#Sample .Count>b")), QStringLiteral("ab"));
    }

    void cleanupTestCase()
    {
        FProducer.reset();
        FTree.reset();
    }
};

QTEST_GUILESS_MAIN(TestVmrPageProducer)
#include "tst_vmr_pageproducer.moc"
