// The drug list narrator over a loaded treatment list: every form empty
// without ongoing treatments; one treatment's line (dose code, "Se tekst",
// Rx text alone and with the dose code, indication); joining with "; " or
// the format's paragraph break; the RTF bold group, "\~" and outer braces;
// data escaped once per format; the HTML rows; the KITH elements, never of
// a stopped treatment; macro requests by name, "Current" keeping the format
// of the last request, unknown names; and a request through the macro
// mediator.

#include "EPR/Drug/EPR.Drug.Narrator.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"

#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Macro.Synonyms.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "common/DrugFixtures.h"

#include <QtTest>

namespace {

const TDateTime kNow = EncodeDateTime(2024, 6, 15, 12, 0, 0);

TDrugRow Row(const QString& AName, const QString& ADoseCode, const QString& ARxText, const QString& AReason,
             TDateTime AStopAt = TDateTime())
{
    static int id = 0;
    TDrugRow row;
    row.TreatId = ++id;
    row.DrugName = AName;
    row.DoseCode = ADoseCode;
    row.RxText = ARxText;
    row.StartReason = AReason;
    row.StartAt = EncodeDateTime(2024, 1, 1, 8, 0, 0);
    row.StopAt = AStopAt;
    return row;
}

// A treatment list loaded from rows and a narrator over it.
struct TWorld
{
    TFixedClock Clock{kNow};
    TCannedSql Sql;
    TRecordingLog Log;
    TDrugPatient Patient{7};
    TOwned<TDrugTreatmentList> List;
    std::unique_ptr<TEPRDrugNarrator> Narrator;

    explicit TWorld(const QList<TDrugRow>& ARows)
    {
        Sql.OnQuery = [ARows](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            DrugRows(AData, ARows);
        };
        List = MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), &Sql, &Log);
        List->AfterPersonOpen(&Patient);
        Narrator = std::make_unique<TEPRDrugNarrator>(List.get(), &Log);
    }

    QString Ask(const QString& AName, const QString& AParams, bool* AAnswered = nullptr)
    {
        TParamList params(AParams);
        QString value = QStringLiteral("stale");
        const bool answered = Narrator->TryGetString(AName, &params, value);
        if (AAnswered)
            *AAnswered = answered;
        return value;
    }
};

const TDateTime kStopped = EncodeDateTime(2024, 3, 1, 8, 0, 0);

} // namespace

Q_DECLARE_METATYPE(TDrugRow)

class TestDrugNarrator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without an ongoing treatment every form is empty: no treatments at
    // all, or only stopped ones.
    void emptyForms_data()
    {
        QTest::addColumn<QList<TDrugRow>>("rows");
        QTest::newRow("no treatments") << QList<TDrugRow>{};
        QTest::newRow("only stopped") << QList<TDrugRow>{Row("Paracet", "1x3", "", "Smerter", kStopped)};
    }

    void emptyForms()
    {
        QFETCH(QList<TDrugRow>, rows);
        TWorld world(rows);
        QCOMPARE(world.Narrator->GetText(), QString());
        QCOMPARE(world.Narrator->GetSimpleHtml(), QString());
        QCOMPARE(world.Narrator->GetRichText(), QStringLiteral("{}"));
        QCOMPARE(world.Narrator->GetHtmlRowset(), QString());
        QCOMPARE(world.Narrator->GetAsKithInfoXml(), QString());
        for (const char* name : {"Current", "Html", "HtmlRowset", "AsKithInfoXml"})
            QCOMPARE(world.Ask(name, QStringLiteral("LineBreak")), QString());
    }

    // One treatment's line in plain text: the dosage from the dose code and
    // the Rx text, the indication when there is one.
    void treatmentLine_data()
    {
        QTest::addColumn<QString>("doseCode");
        QTest::addColumn<QString>("rxText");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");
        const QString name = QStringLiteral("Paracet tablett 500 mg");
        QTest::newRow("dose code alone") << "1x3"
                                         << ""
                                         << "Smerter" << name + ", Dosering: 1x3, Indikasjon: Smerter";
        QTest::newRow("dose code and Rx text") << "1x3"
                                               << "tas med mat"
                                               << "" << name + ", Dosering: 1x3. tas med mat";
        QTest::newRow("Rx text alone") << ""
                                       << "etter avtale"
                                       << "Feber" << name + ", Dosering: etter avtale, Indikasjon: Feber";
        QTest::newRow("Se tekst: Rx text alone") << "Se tekst"
                                                 << "2 første dag, så 1"
                                                 << "" << name + ", Dosering: 2 første dag, så 1";
        QTest::newRow("Se tekst without Rx text") << "Se tekst"
                                                  << ""
                                                  << "" << name;
        QTest::newRow("neither") << ""
                                 << ""
                                 << "Smerter" << name + ", Indikasjon: Smerter";
    }

    void treatmentLine()
    {
        QFETCH(QString, doseCode);
        QFETCH(QString, rxText);
        QFETCH(QString, reason);
        QFETCH(QString, line);
        TWorld world({Row("Paracet", doseCode, rxText, reason)});
        QCOMPARE(world.Narrator->GetText(), line);
    }

    // Two ongoing treatments (a stopped one between them left out): "; "
    // without LineBreak, the format's paragraph break with it.
    void joining_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Current"
                               << "Output=plain"
                               << "Paracet tablett 500 mg, Dosering: 1x3; Ibux tablett 500 mg, Dosering: 1x2";
        QTest::newRow("plain, line break")
            << "Current"
            << "Output=plain LineBreak"
            << "Paracet tablett 500 mg, Dosering: 1x3\r\nIbux tablett 500 mg, Dosering: 1x2";
        QTest::newRow("HTML, line break")
            << "Html"
            << "LineBreak"
            << "<b>Paracet tablett 500 mg</b>, Dosering: 1x3<br><b>Ibux tablett 500 mg</b>, Dosering: 1x2";
        QTest::newRow("HTML") << "Html"
                              << ""
                              << "<b>Paracet tablett 500 mg</b>, Dosering: 1x3; <b>Ibux tablett 500 mg</b>, "
                                 "Dosering: 1x2";
        QTest::newRow("RTF, line break")
            << "RichText"
            << "linebreak"
            << "{{\\b Paracet tablett 500 mg\\b0}, Dosering:\\~1x3{\\par}{\\b Ibux tablett 500 mg\\b0}, "
               "Dosering:\\~1x2}";
        QTest::newRow("RTF through Current") << "Current"
                                             << "Output=RTF"
                                             << "{{\\b Paracet tablett 500 mg\\b0}, Dosering:\\~1x3; {\\b "
                                                "Ibux tablett 500 mg\\b0}, Dosering:\\~1x2}";
    }

    void joining()
    {
        QFETCH(QString, name);
        QFETCH(QString, params);
        QFETCH(QString, text);
        TWorld world({Row("Paracet", "1x3", "", ""), Row("Stoppet", "1x1", "", "", kStopped),
                      Row("Ibux", "1x2", "", "")});
        bool answered = false;
        QCOMPARE(world.Ask(name, params, &answered), text);
        QVERIFY(answered);
        QCOMPARE(world.Narrator->GetLineBreak(),
                 params.contains(QLatin1String("linebreak"), Qt::CaseInsensitive));
    }

    // Data texts are escaped once for the format: "<" and "&" in HTML, "\",
    // "{" and "}" in RTF, unchanged in plain text; quotes and bars are data.
    void escaping_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain")
            << "Current"
            << "A<B>&{x} tablett 500 mg, Dosering: 1 \"x\" | 2, Indikasjon: smerte\\{hode}";
        QTest::newRow("HTML") << "Html"
                              << "<b>A&lt;B&gt;&amp;{x} tablett 500 mg</b>, Dosering: 1 &quot;x&quot; | 2, "
                                 "Indikasjon: smerte\\{hode}";
        QTest::newRow("RTF") << "RichText"
                             << "{{\\b A<B>&\\{x\\} tablett 500 mg\\b0}, Dosering:\\~1 \"x\" | 2, "
                                "Indikasjon:\\~smerte\\\\\\{hode\\}}";
        QTest::newRow("rows")
            << "HtmlRowset"
            << "<tr class=\"druglist\"><td class=\"drugname\">A&lt;B&gt;&amp;{x} 500 mg</td><td "
               "class=\"startreason\">smerte\\{hode}</td><td class=\"dosecode\">1 &quot;x&quot; | "
               "2</td></tr>\r\n";
    }

    void escaping()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        TWorld world({Row("A<B>&{x}", "1 \"x\" | 2", "", "smerte\\{hode}")});
        QCOMPARE(world.Ask(name, QString()), text);
    }

    // "Current" follows the format of the last request that named one;
    // the plain forms never depend on it.
    void currentKeepsFormat()
    {
        TWorld world({Row("Paracet", "1x3", "", "")});
        const QString html = world.Ask(QStringLiteral("Html"), QString());
        QCOMPARE(world.Ask(QStringLiteral("Current"), QStringLiteral("Output=HTML")), html);
        QCOMPARE(world.Ask(QStringLiteral("current"), QString()), html);
        QCOMPARE(world.Narrator->GetText(), QStringLiteral("Paracet tablett 500 mg, Dosering: 1x3"));
        QCOMPARE(world.Ask(QStringLiteral("Current.Extra"), QString()), html);
        QCOMPARE(world.Ask(QStringLiteral("Current"), QStringLiteral("Output=RTF")),
                 world.Narrator->GetRichText());
        QCOMPARE(world.Narrator->OutputFormat(), TOutputFormat::outRtf);
    }

    // Unknown names answer false with an empty value.
    void unknownName()
    {
        TWorld world({Row("Paracet", "1x3", "", "")});
        for (const char* name : {"Text", "SimpleHtml", "", "Currentx"}) {
            bool answered = true;
            QCOMPARE(world.Ask(name, QString(), &answered), QString());
            QVERIFY(!answered);
        }
    }

    // One KITH element per ongoing treatment, each on its own line; a
    // stopped treatment is never included.
    void kithElements()
    {
        TWorld world({Row("Paracet", "1x3", "", ""), Row("Stoppet", "1x1", "", "", kStopped),
                      Row("Ibux<", "1x2", "", "")});
        const QString xml = world.Ask(QStringLiteral("AsKithInfoXml"), QString());
        const QStringList lines = xml.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.last(), QString());
        QVERIFY(lines.at(0).startsWith(QStringLiteral("<InfItem><Type V=\"MEDB\"/>")));
        QVERIFY(lines.at(0).contains(QStringLiteral("DN=\"Paracet tablett\"")));
        QVERIFY(lines.at(1).contains(QStringLiteral("DN=\"Ibux&lt; tablett\"")));
        QVERIFY(!xml.contains(QStringLiteral("Stoppet")));
    }

    // A paused treatment is still narrated.
    void pausedIsNarrated()
    {
        TDrugRow paused = Row("Pauset", "1x1", "", "");
        paused.PauseStatus = 1;
        TWorld world({paused});
        QCOMPARE(world.Narrator->GetText(), QStringLiteral("Pauset tablett 500 mg, Dosering: 1x1"));
    }

    // Through the macro mediator as templates and notes ask it.
    void throughMediator()
    {
        TWorld world({Row("Paracet", "1x3", "", ""), Row("Ibux", "1x2", "", "")});
        auto tree = MakeOwned<TObjectTree>(&world.Log);
        tree->RegisterObject(QStringLiteral("DrugList"), world.Narrator.get());
        TMacroSynonyms synonyms;
        TMacroMediator mediator(tree.get(), &synonyms, &world.Log);
        QString value;
        QVERIFY(mediator.TryGetString(QStringLiteral("DrugList.Current Output=RTF LineBreak"), value));
        QCOMPARE(value,
                 QStringLiteral("{{\\b Paracet tablett 500 mg\\b0}, Dosering:\\~1x3{\\par}{\\b Ibux tablett "
                                "500 mg\\b0}, Dosering:\\~1x2}"));
        QCOMPARE(mediator.GetHtmlString(QStringLiteral("DrugList.Html LineBreak")),
                 QStringLiteral("<b>Paracet tablett 500 mg</b>, Dosering: 1x3<br><b>Ibux tablett 500 mg</b>, "
                                "Dosering: 1x2"));
        QVERIFY(!mediator.TryGetString(QStringLiteral("DrugList.Nothing"), value));
    }
};

QTEST_GUILESS_MAIN(TestDrugNarrator)
#include "tst_drug_narrator.moc"
