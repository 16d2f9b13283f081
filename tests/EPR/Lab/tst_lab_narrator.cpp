// The lab narrator ("LabText.Latest") and the lab chronology over a filled
// container with a fixed clock: the text in each output format (the
// non-breaking space, bold dates, breaks, escaping), what MaxAge leaves out,
// form values left out of the text but kept in the chronology, the order of
// results of one second, rows per clock hour with their time spans, and the
// chronology dropping and rebuilding its rows around every refill of the
// container by the lab matrix.

#include "EPR/Lab/EPR.Lab.Chronology.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "EPR/Lab/EPR.Lab.Narrator.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Utils.Params.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"
#include "common/CannedSql.h"
#include "common/FakePatient.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <cmath>
#include <random>

namespace {

TVmrLabDataFragment* Add(TLabDataContainer& AData, TDateTime AWhen, int ALabCodeId, const QString& AName,
                         double AValue, TDevIndicator ADev = TDevIndicator::diNone,
                         TArithmeticComp AComp = TArithmeticComp::acNone, const QString& AText = QString())
{
    auto entry = std::make_unique<TVmrLabDataFragment>(AWhen, ALabCodeId, AName, AValue, TVmrDataSource::vmrLab);
    entry->SetDevInd(ADev);
    entry->SetArithmeticComp(AComp);
    entry->SetTextResult(AText);
    return AData.Add(entry);
}

const TDateTime kNow = EncodeDateTime(2025, 3, 10, 12, 0, 0);

// Today two results of one second, a form value, yesterday a text result,
// last year an old one.
void Fill(TLabDataContainer& AData)
{
    Add(AData, EncodeDateTime(2025, 3, 10, 9, 0, 0), 13, "S-Kreatinin", 82);
    Add(AData, EncodeDateTime(2025, 3, 10, 9, 0, 0), 10, "B-HbA1c", 53, TDevIndicator::diHigh,
        TArithmeticComp::acGreater);
    Add(AData, EncodeDateTime(2025, 3, 10, 10, 0, 0), -5, "Vekt", 80);
    Add(AData, EncodeDateTime(2025, 3, 9, 8, 0, 0), 11, "U-Stix", NAN, TDevIndicator::diNone, TArithmeticComp::acNone,
        "neg");
    Add(AData, EncodeDateTime(2024, 1, 1, 8, 0, 0), 13, "S-Kreatinin", 75);
}

} // namespace

class TestLabNarrator : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void latest_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "MaxAge=2"
                               << "B-HbA1c: > 53*; S-Kreatinin: 82; 09.03.2025: U-Stix: neg; ";
        QTest::newRow("plain, break on date") << "MaxAge=2 BreakOnDate=true"
                                              << "B-HbA1c: > 53*; S-Kreatinin: 82; 09.03.2025: U-Stix: neg; ";
        QTest::newRow("html") << "Output=HTML MaxAge=2"
                              << "B-HbA1c:&nbsp;&gt; 53*; S-Kreatinin:&nbsp;82; <b>09.03.2025: </b>"
                                 "U-Stix:&nbsp;neg; ";
        QTest::newRow("html, break on date") << "Output=HTML MaxAge=2 BreakOnDate=true"
                                             << "B-HbA1c:&nbsp;&gt; 53*; S-Kreatinin:&nbsp;82; <br>"
                                                "<b>09.03.2025: </b>U-Stix:&nbsp;neg; ";
        QTest::newRow("rtf") << "Output=RTF MaxAge=2"
                             << "{B-HbA1c:\\~> 53*; }{S-Kreatinin:\\~82; }{\\b 09.03.2025: \\b0}{U-Stix:\\~neg; }";
        QTest::newRow("rtf, break on date") << "Output=RTF MaxAge=2 BreakOnDate=true"
                                            << "{B-HbA1c:\\~> 53*; }{S-Kreatinin:\\~82; }{\\par}"
                                               "{\\b 09.03.2025: \\b0}{U-Stix:\\~neg; }";
        QTest::newRow("default age: today only") << "" << "B-HbA1c: > 53*; S-Kreatinin: 82; ";
        QTest::newRow("a year back") << "MaxAge=500"
                                     << "B-HbA1c: > 53*; S-Kreatinin: 82; 09.03.2025: U-Stix: neg; "
                                        "01.01.2024: S-Kreatinin: 75; ";
        QTest::newRow("MaxAge 0 leaves nothing") << "MaxAge=0" << "";
    }
    void latest()
    {
        QFETCH(QString, params);
        QFETCH(QString, text);
        TFixedClock clock(kNow);
        TLabDataContainer data;
        Fill(data);
        TLabNarrator narrator(&data, &FLog);
        TParamList list(params);
        QString value = QStringLiteral("old");
        QVERIFY(narrator.TryGetString(QStringLiteral("latest"), &list, value));
        QCOMPARE(value, text);
    }

    void onlyLatestIsAnswered()
    {
        TFixedClock clock(kNow);
        TLabDataContainer data;
        Fill(data);
        TLabNarrator narrator(&data, &FLog);
        QString value = QStringLiteral("old");
        QVERIFY(!narrator.TryGetString(QStringLiteral("Oldest"), nullptr, value));
        QCOMPARE(value, QString());
        // Nothing young enough: empty, but answered.
        TLabDataContainer empty;
        TLabNarrator quiet(&empty, &FLog);
        QVERIFY(quiet.TryGetString(QStringLiteral("Latest"), nullptr, value));
        QCOMPARE(value, QString());
    }

    void namesAndTextsAreEscaped_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("text");
        QTest::newRow("html") << "Output=HTML" << "Hb&lt;A1c&gt; {x}:&nbsp;&lt; 1 &amp; 2*; ";
        QTest::newRow("rtf") << "Output=RTF" << "{Hb<A1c> \\{x\\}:\\~< 1 & 2*; }";
        QTest::newRow("plain") << "" << "Hb<A1c> {x}: < 1 & 2*; ";
    }
    void namesAndTextsAreEscaped()
    {
        QFETCH(QString, params);
        QFETCH(QString, text);
        TFixedClock clock(kNow);
        TLabDataContainer data;
        Add(data, kNow - 0.1, 7, "Hb<A1c> {x}", NAN, TDevIndicator::diGeneral, TArithmeticComp::acLess, "1 & 2");
        TLabNarrator narrator(&data, &FLog);
        TParamList list(params);
        QString value;
        QVERIFY(narrator.TryGetString(QStringLiteral("Latest"), &list, value));
        QCOMPARE(value, text);
    }

    void dateComparerOrder()
    {
        // Fractions of a second round to one key: the later whole second
        // first, equal seconds by LabCodeId.
        const TDateTime t = EncodeDateTime(2025, 3, 10, 9, 0, 0);
        TVmrLabDataFragment a(t + 0.4 / SecsPerDay, 30, "A", 1, TVmrDataSource::vmrLab);
        TVmrLabDataFragment b(t, 20, "B", 1, TVmrDataSource::vmrLab);
        TVmrLabDataFragment c(t + 0.6 / SecsPerDay, 40, "C", 1, TVmrDataSource::vmrLab);
        TVmrLabDataFragment d(t - 1.0, 10, "D", 1, TVmrDataSource::vmrLab);
        std::vector<TVmrLabDataFragment*> entries{&d, &a, &b, &c};
        TDateComparer().Sort(entries);
        QCOMPARE(entries, (std::vector<TVmrLabDataFragment*>{&c, &b, &a, &d}));
        // Many stamps a few milliseconds apart sort into an order that
        // holds pairwise.
        std::mt19937 random(7);
        std::vector<std::unique_ptr<TVmrLabDataFragment>> owned;
        std::vector<TVmrLabDataFragment*> many;
        for (int i = 0; i < 2000; ++i) {
            owned.push_back(std::make_unique<TVmrLabDataFragment>(t + (random() % 5000) / MSecsPerDay,
                                                                  int(random() % 7), "X", 1, TVmrDataSource::vmrLab));
            many.push_back(owned.back().get());
        }
        TDateComparer().Sort(many);
        for (size_t i = 1; i < many.size(); ++i) {
            const qint64 left = TDateComparer::SecondKey(many[i - 1]->TimeStamp());
            const qint64 right = TDateComparer::SecondKey(many[i]->TimeStamp());
            QVERIFY(left > right || (left == right && many[i - 1]->LabCodeId() <= many[i]->LabCodeId()));
        }
    }

    void chronologyRowsPerHour()
    {
        TLabDataContainer data;
        Add(data, EncodeDateTime(2025, 3, 10, 9, 59, 0), 13, "S-Kreatinin", 82);
        Add(data, EncodeDateTime(2025, 3, 10, 10, 30, 0), 10, "B-HbA1c", 53, TDevIndicator::diHigh);
        Add(data, EncodeDateTime(2025, 3, 10, 10, 0, 0), -5, "Vekt", 80);
        Add(data, EncodeDateTime(2025, 2, 1, 0, 0, 0), 13, "S-Kreatinin", 80);
        Add(data, EncodeDateTime(2025, 2, 1, 0, 0, 0), 10, "B-HbA1c", 50);
        TCannedSql sql;
        auto chronology = MakeOwned<TEPRLabChronology>(&data, QStringLiteral("LabChronology"), &sql, &FLog);
        TFakePatient patient;
        patient.Id = 5;
        chronology->AfterPersonOpen(&patient);
        QCOMPARE(chronology->Count(), 3);
        QMap<QString, QString> rows;
        for (int i = 0; i < chronology->Count(); ++i) {
            auto* set = qobject_cast<TLabResultSet*>(chronology->Get_Item(i));
            QVERIFY(set);
            QVERIFY(dynamic_cast<IVmrFragmentRow*>(set));
            rows.insert(FormatDateTime(QStringLiteral("yyyymmddhh"), set->TimeStamp()), set->AsHtml());
        }
        QCOMPARE(rows.keys(), QStringList({"2025020100", "2025031009", "2025031010"}));
        QVERIFY2(rows["2025031009"].endsWith(QStringLiteral(" ( Kl: 09:59 )</td>")), qPrintable(rows["2025031009"]));
        // The form value is in its hour's row; names in order; the span.
        const QString ten = rows["2025031010"];
        QVERIFY2(ten.indexOf(QStringLiteral("B-HbA1c")) < ten.indexOf(QStringLiteral("Vekt")), qPrintable(ten));
        QVERIFY(ten.contains(QStringLiteral("<td class=\"TLabResultSet\">")));
        QVERIFY(ten.endsWith(QStringLiteral(" ( Kl: 10:00 - 10:30 )</td>")));
        // Results at midnight show no span.
        QVERIFY(!rows["2025020100"].contains(QStringLiteral("Kl:")));
        QVERIFY(rows["2025020100"].indexOf(QStringLiteral("B-HbA1c")) <
                rows["2025020100"].indexOf(QStringLiteral("S-Kreatinin")));
        chronology->BeforePersonClose(&patient);
        QCOMPARE(chronology->Count(), 0);
    }

    void chronologyFollowsEveryRefill()
    {
        TCannedSql sql;
        TLabDataContainer data;
        auto matrix = MakeOwned<TEprLabMatrix>(&data, nullptr, &sql, &FLog);
        auto chronology = MakeOwned<TEPRLabChronology>(&data, QStringLiteral("LabChronology"), &sql, &FLog);
        matrix->AddReloadObserver(chronology.get());
        // Each run delivers other values, as after "Oppdater fra alle kilder".
        struct TReader : IEPRLabReader
        {
            int Run = 0;
            bool GetUsable() const override { return true; }
            bool ReadLabs(int, IEPRLabDestination* ADestination) override
            {
                ++Run;
                for (int hour : {8, 11}) {
                    auto entry = std::make_unique<TVmrLabDataFragment>(EncodeDateTime(2025, 3, 10, hour, 0, 0), 13,
                                                                       "S-Kreatinin", 70 + Run,
                                                                       TVmrDataSource::vmrLab);
                    ADestination->AddLabData(entry);
                }
                return true;
            }
        } reader;
        matrix->AttachReader(&reader);
        TFakePatient patient;
        patient.Id = 9;
        matrix->AfterPersonOpen(&patient);
        chronology->AfterPersonOpen(&patient);
        QCOMPARE(chronology->Count(), 2);
        QVERIFY(qobject_cast<TLabResultSet*>(chronology->Get_Item(0))
                    ->AsHtmlRow()
                    .contains(QStringLiteral("<span class=\"val\">71</span>")));
        matrix->Reload();
        // Rebuilt from the new entries; the old ones are gone and no row
        // reads them (AddressSanitizer would stop here otherwise).
        QCOMPARE(chronology->Count(), 2);
        for (int i = 0; i < chronology->Count(); ++i) {
            const QString html = qobject_cast<TLabResultSet*>(chronology->Get_Item(i))->AsHtmlRow();
            // The row's id is a fresh GUID, which may hold any digits.
            QVERIFY2(html.contains(QStringLiteral("<span class=\"val\">72</span>")) &&
                         !html.contains(QStringLiteral("<span class=\"val\">71</span>")),
                     qPrintable(html));
        }
        // The next person, whichever of the two hears of the open first:
        // the rows hold that person's entries.
        for (const bool matrixFirst : {true, false}) {
            chronology->BeforePersonClose(&patient);
            QCOMPARE(chronology->Count(), 0);
            patient.Id = matrixFirst ? 10 : 11;
            if (matrixFirst) {
                matrix->AfterPersonOpen(&patient);
                chronology->AfterPersonOpen(&patient);
            } else {
                chronology->AfterPersonOpen(&patient);
                matrix->AfterPersonOpen(&patient);
            }
            const QString value = QStringLiteral("<span class=\"val\">%1</span>").arg(70 + reader.Run);
            QCOMPARE(chronology->Count(), 2);
            for (int i = 0; i < chronology->Count(); ++i) {
                const QString html = qobject_cast<TLabResultSet*>(chronology->Get_Item(i))->AsHtmlRow();
                QVERIFY2(html.contains(value), qPrintable(html));
            }
            // A refill while the person is open still rebuilds the rows.
            matrix->Reload();
            QCOMPARE(chronology->Count(), 2);
            QVERIFY(qobject_cast<TLabResultSet*>(chronology->Get_Item(0))
                        ->AsHtmlRow()
                        .contains(QStringLiteral("<span class=\"val\">%1</span>").arg(70 + reader.Run)));
        }
        matrix->RemoveReloadObserver(chronology.get());
    }
};

QTEST_MAIN(TestLabNarrator)
#include "tst_lab_narrator.moc"
