// The lab vocabulary: a lab result's HTML and text forms (comparison signs,
// deviation, units with powers, ranges, text results, escaping), the unit
// taken from the class, the comparison converter's forms, and the lab
// matrix's date columns at every time resolution.

#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.LabClass.h"
#include "VMR/VMR.Lab.TimeRes.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Xml.Document.h"
#include "common/RecordingLog.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TArithmeticComp)
Q_DECLARE_METATYPE(TDevIndicator)
Q_DECLARE_METATYPE(TTimeResolution)

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<TLabClass> ClassWithUnit(const QString& AVarName, const QString& AUnit)
{
    auto node = std::make_shared<TXMLNode>(TXMLNodeType::ntElement, QStringLiteral("LabClass"));
    node->SetAttribute(QStringLiteral("LabClassId"), QStringLiteral("23"));
    node->SetAttribute(QStringLiteral("VarName"), AVarName);
    node->SetAttribute(QStringLiteral("UnitStr"), AUnit);
    auto labClass = std::make_shared<TLabClass>();
    labClass->Parse(node);
    return labClass;
}
} // namespace

class TestLabEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asHtml_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("value");
        QTest::addColumn<TArithmeticComp>("comp");
        QTest::addColumn<TDevIndicator>("devInd");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("textResult");
        QTest::addColumn<QString>("expected");

        QTest::newRow("below 5, low, power unit, range")
            << "B-Leukocytter" << 5.0 << TArithmeticComp::acLess << TDevIndicator::diLow << "10**9/L" << "3-8" << ""
            << "<span class=\"LabAbnormal\">B-Leukocytter: <span class=\"val\">&lt;5</span>"
               "<span class=\"TDevInd\">L</span> 10<sup>9</sup>/L <span class=\"LabRange\">(3-8)</span></span>; ";
        QTest::newRow("acEqual shows no sign")
            << "S-Kalium" << 4.2 << TArithmeticComp::acEqual << TDevIndicator::diNone << "mmol/L" << "" << ""
            << "S-Kalium: <span class=\"val\">4,2</span> mmol/L; ";
        QTest::newRow("acNone shows no sign")
            << "S-Kalium" << 4.2 << TArithmeticComp::acNone << TDevIndicator::diNone << "" << "" << ""
            << "S-Kalium: <span class=\"val\">4,2</span>; ";
        QTest::newRow("much greater, high")
            << "CRP" << 300.0 << TArithmeticComp::acMuchGreater << TDevIndicator::diHigh << "" << "" << ""
            << "<span class=\"LabAbnormal\">CRP: <span class=\"val\">&gt;&gt;300</span>"
               "<span class=\"TDevInd\">H</span></span>; ";
        QTest::newRow("NaN shows the text, no unit, no range")
            << "U-Stix" << NaN << TArithmeticComp::acLess << TDevIndicator::diNone << "g/L" << "0-1" << "Negativ"
            << "U-Stix: <span class=\"val\">Negativ</span>; ";
        QTest::newRow("NaN deviating")
            << "Dyrkning" << NaN << TArithmeticComp::acNone << TDevIndicator::diGeneral << "" << "" << "Vekst"
            << "<span class=\"LabAbnormal\">Dyrkning: <span class=\"val\">Vekst</span></span>; ";
        QTest::newRow("every data text escaped")
            << "<b>S-Natrium</b>" << 140.0 << TArithmeticComp::acNone << TDevIndicator::diNone << "<i>mmol</i>"
            << "<137-145>" << ""
            << "&lt;b&gt;S-Natrium&lt;/b&gt;: <span class=\"val\">140</span> &lt;i&gt;mmol&lt;/i&gt; "
               "<span class=\"LabRange\">(&lt;137-145&gt;)</span>; ";
        QTest::newRow("text result escaped")
            << "Kommentar" << NaN << TArithmeticComp::acNone << TDevIndicator::diNone << "" << ""
            << "<script>x</script>"
            << "Kommentar: <span class=\"val\">&lt;script&gt;x&lt;/script&gt;</span>; ";
    }
    void asHtml()
    {
        QFETCH(QString, caption);
        QFETCH(double, value);
        QFETCH(TArithmeticComp, comp);
        QFETCH(TDevIndicator, devInd);
        QFETCH(QString, unit);
        QFETCH(QString, range);
        QFETCH(QString, textResult);
        QFETCH(QString, expected);
        TVmrLabDataFragment entry(EncodeDate(2024, 5, 2), 7, caption, value, TVmrDataSource::vmrLab);
        entry.SetArithmeticComp(comp);
        entry.SetDevInd(devInd);
        entry.SetUnitStr(unit);
        entry.SetNormalRange(range);
        entry.SetTextResult(textResult);
        QCOMPARE(entry.AsHtml(), expected);
        QCOMPARE(entry.HasNumericData(), !std::isnan(value));
    }

    void newEntryAndCopy()
    {
        TVmrLabDataFragment entry(EncodeDateTime(2024, 5, 2, 8, 30, 0), 12, QStringLiteral("S-Kreatinin"), 82,
                                  TVmrDataSource::vmrLab);
        QCOMPARE(entry.FragmentType(), TEpjFragmentType::epjFragmentLabdata);
        QCOMPARE(entry.Source(), TVmrDataSource::vmrLab);
        QCOMPARE(entry.LabCodeId(), 12);
        QCOMPARE(entry.GetLabName(), QStringLiteral("S-Kreatinin"));
        QCOMPARE(entry.GetArithmeticComp(), TArithmeticComp::acNone);
        QCOMPARE(entry.GetDevInd(), TDevIndicator::diNone);
        QVERIFY(!entry.GetLabClass());
        QCOMPARE(entry.GetVarName(), QString());
        QCOMPARE(entry.GetUnitStr(), QString());

        entry.SetTextResult(QStringLiteral("se kommentar"));
        entry.SetDevInd(TDevIndicator::diHigh);
        entry.SetArithmeticComp(TArithmeticComp::acGreater);
        entry.ClassifyAs(ClassWithUnit(QStringLiteral("CREAT"), QStringLiteral("umol/L")));
        TVmrLabDataFragment copy(TDateTime(0), 0, QString(), 0, TVmrDataSource::vmrNone);
        copy.Assign(&entry);
        QCOMPARE(copy.LabCodeId(), 12);
        QCOMPARE(copy.TextResult(), QStringLiteral("se kommentar"));
        QCOMPARE(copy.DevInd(), TDevIndicator::diHigh);
        QCOMPARE(copy.GetArithmeticComp(), TArithmeticComp::acGreater);
        QCOMPARE(copy.GetValue(), 82.0);
        QCOMPARE(copy.GetVarName(), QStringLiteral("CREAT"));
        QCOMPARE(copy.TimeStamp(), entry.TimeStamp());

        entry.UpdateValue(90);
        QCOMPARE(entry.GetValue(), 90.0);
    }

    // A number's text result is written when first read, from the value
    // it was given, whatever happens to the value later.
    void textOfValue()
    {
        TVmrLabDataFragment entry(EncodeDate(2024, 5, 2), 12, QStringLiteral("S-Kreatinin"), 82.125,
                                  TVmrDataSource::vmrLab);
        entry.SetTextOfValue(82.125, QStringLiteral("H"));
        entry.UpdateValue(90);
        TVmrLabDataFragment copy(TDateTime(0), 0, QString(), 0, TVmrDataSource::vmrNone);
        copy.Assign(&entry);
        QCOMPARE(copy.TextResult(), QStringLiteral("82,125H"));
        QCOMPARE(entry.GetTextResult(), QStringLiteral("82,125H"));
        QCOMPARE(entry.property("TextResult").toString(), QStringLiteral("82,125H"));
        entry.SetTextOfValue(1.0 / 3.0, QStringLiteral(" "));
        QCOMPARE(entry.TextResult(), QStringLiteral("0,333333333333333 "));
        entry.SetTextOfValue(5, QString());
        entry.SetTextResult(QStringLiteral("hemolyse"));
        QCOMPARE(entry.TextResult(), QStringLiteral("hemolyse"));
        // A text shown in place of a value that is no number.
        TVmrLabDataFragment text(EncodeDate(2024, 5, 2), 13, QStringLiteral("U-Stix"), 1, TVmrDataSource::vmrLab);
        text.SetTextOfValue(1, QStringLiteral("*"));
        text.UpdateValue(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(text.AsHtml(), QStringLiteral("U-Stix: <span class=\"val\">1*</span>; "));
    }

    void unitFromClass()
    {
        TVmrLabDataFragment entry(EncodeDate(2024, 5, 2), 7, QStringLiteral("HbA1c"), 48, TVmrDataSource::vmrLab);
        entry.ClassifyAs(ClassWithUnit(QStringLiteral("HBA1C"), QStringLiteral("mmol/mol")));
        QCOMPARE(entry.GetUnitStr(), QStringLiteral("mmol/mol"));
        // The class's unit is reported, but only an own unit is written out.
        QCOMPARE(entry.AsHtml(), QStringLiteral("HbA1c: <span class=\"val\">48</span> ; "));
        entry.SetUnitStr(QStringLiteral("%"));
        QCOMPARE(entry.GetUnitStr(), QStringLiteral("%"));
    }

    void asString()
    {
        TVmrLabDataFragment entry(EncodeDateTime(2024, 5, 2, 8, 30, 0), 7, QStringLiteral("s-Hba1c"), 48.5,
                                  TVmrDataSource::vmrLab);
        entry.ClassifyAs(ClassWithUnit(QStringLiteral("HbA1c"), QString()));
        QCOMPARE(entry.AsString(), QStringLiteral("20240502\tCLAB\tHBA1C\tS-HBA1C\t48,5"));
        entry.SetValue(NaN);
        entry.SetTextResult(QStringLiteral("hemolyse"));
        QCOMPARE(entry.AsString(), QStringLiteral("20240502\tCLAB\tHBA1C\tS-HBA1C\tHEMOLYSE"));
        QVERIFY(entry.Match(QStringLiteral("hemolyse")));
    }

    void converter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TArithmeticComp>("comp");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("symbol");

        const auto C = [](TArithmeticComp c) { return c; };
        QTest::newRow("lt with blanks") << " lt " << C(TArithmeticComp::acLess) << "LT" << "<";
        QTest::newRow("LT") << "LT" << C(TArithmeticComp::acLess) << "LT" << "<";
        QTest::newRow("<") << "<" << C(TArithmeticComp::acLess) << "LT" << "<";
        QTest::newRow("ordinal 5") << "5" << C(TArithmeticComp::acLess) << "LT" << "<";
        QTest::newRow("<=") << "<=" << C(TArithmeticComp::acLessOrEqual) << "LE" << "<=";
        QTest::newRow("GE") << "GE" << C(TArithmeticComp::acGreaterOrEqual) << "GE" << ">=";
        QTest::newRow(">>") << ">>" << C(TArithmeticComp::acMuchGreater) << "MG" << ">>";
        QTest::newRow("ml") << "ml" << C(TArithmeticComp::acMuchLess) << "ML" << "<<";
        QTest::newRow("<>") << "<>" << C(TArithmeticComp::acNotEqual) << "NE" << "<>";
        QTest::newRow("EQ") << "EQ" << C(TArithmeticComp::acEqual) << "EQ" << "";
        QTest::newRow("=") << "=" << C(TArithmeticComp::acEqual) << "EQ" << "";
        QTest::newRow("ordinal 0") << "0" << C(TArithmeticComp::acNone) << "" << "";
        QTest::newRow("ordinal 8") << "8" << C(TArithmeticComp::acNotEqual) << "NE" << "<>";
        QTest::newRow("ordinal 9 is no key") << "9" << C(TArithmeticComp::acNone) << "" << "";
        QTest::newRow("empty") << "" << C(TArithmeticComp::acNone) << "" << "";
        QTest::newRow("blanks") << "   " << C(TArithmeticComp::acNone) << "" << "";
        QTest::newRow("a word") << "under" << C(TArithmeticComp::acNone) << "" << "";
        QTest::newRow("inner blank") << "< =" << C(TArithmeticComp::acNone) << "" << "";
    }
    void converter()
    {
        QFETCH(QString, text);
        QFETCH(TArithmeticComp, comp);
        QFETCH(QString, code);
        QFETCH(QString, symbol);
        const TArithmeticCompConverter* c = GlobalArithmeticCompConverter();
        QCOMPARE(c->Parse(text), comp);
        QCOMPARE(c->Standardize(text), code);
        QCOMPARE(c->ToText(text), symbol);
        QCOMPARE(c->ToCode(comp), code);
    }

    void symbolTables()
    {
        QCOMPARE(ArithmeticCompSymbol(TArithmeticComp::acGreaterOrEqual), QStringLiteral(">="));
        QCOMPARE(ArithmeticCompHtmlSymbol(TArithmeticComp::acGreaterOrEqual), QStringLiteral("&gt;="));
        QCOMPARE(ArithmeticCompHtmlSymbol(TArithmeticComp::acNotEqual), QStringLiteral("&lt;&gt;"));
        QCOMPARE(DevIndicatorLetter(TDevIndicator::diNone), QStringLiteral(" "));
        QCOMPARE(DevIndicatorLetter(TDevIndicator::diGeneral), QStringLiteral("*"));
        QCOMPARE(ArithmeticCompSymbol(TArithmeticComp(42)), QString());
    }

    void resolutionKeys_data()
    {
        QTest::addColumn<TTimeResolution>("res");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("start");
        QTest::newRow("year") << TTimeResolution::trYear << "2015" << "2015" << EncodeDate(2015, 1, 1).Value;
        QTest::newRow("month") << TTimeResolution::trMonth << "2015.03" << "mars" << EncodeDate(2015, 3, 1).Value;
        QTest::newRow("day") << TTimeResolution::trDay << "2015.03.05" << "05.mar" << EncodeDate(2015, 3, 5).Value;
        QTest::newRow("hour") << TTimeResolution::trHour << "2015.03.05 14" << "05.03 kl 14"
                              << EncodeDateTime(2015, 3, 5, 14, 0, 0).Value;
        QTest::newRow("minute") << TTimeResolution::trMinute << "20150305 1407" << "05.03 14:07"
                                << EncodeDateTime(2015, 3, 5, 14, 7, 0).Value;
        QTest::newRow("second") << TTimeResolution::trSecond << "20150305 140709" << "05.03 14:07:09"
                                << EncodeDateTime(2015, 3, 5, 14, 7, 9).Value;
    }
    void resolutionKeys()
    {
        QFETCH(TTimeResolution, res);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(double, start);
        const TDateTime date = EncodeDateTime(2015, 3, 5, 14, 7, 9, 400);
        TRecordingLog log;
        TLabColumns columns(&log);
        columns.SetTimeRes(res);
        QCOMPARE(FormatDateTime(columns.SortableFormat(), date), key);
        QCOMPARE(FormatDateTime(columns.DisplayFormat(), date), caption);
        columns.AddDate(date);
        QCOMPARE(columns.Count(), 1);
        QVERIFY(columns.GetColumn(0));
        QCOMPARE(columns.GetColumn(0)->Caption(), caption);
        QCOMPARE(columns.GetDate(0).Value, start);
        QVERIFY2(log.Entries.isEmpty(), qPrintable(log.Lines().join('\n')));
    }

    // The period numbers group and order dates as the sortable key texts
    // do: around midnight, a hair below the next minute, two results of one
    // day at different hours.
    void periodNumbersFollowTheKeyTexts_data()
    {
        QTest::addColumn<double>("date");
        const TDateTime day = EncodeDate(2015, 3, 5);
        QTest::newRow("midnight") << day.Value;
        QTest::newRow("before midnight") << EncodeDateTime(2015, 3, 4, 23, 59, 59, 999).Value;
        QTest::newRow("a hair below midnight") << day.Value - 1e-10;
        QTest::newRow("a hair below 10:16") << day.Value + EncodeTime(10, 16, 0).Value - 1e-10;
        QTest::newRow("morning") << EncodeDateTime(2015, 3, 5, 8, 5, 1).Value;
        QTest::newRow("evening") << EncodeDateTime(2015, 3, 5, 19, 45, 30, 600).Value;
        QTest::newRow("new year") << EncodeDateTime(2019, 12, 31, 23, 0, 0).Value;
        QTest::newRow("leap day") << EncodeDateTime(2024, 2, 29, 12, 0, 0).Value;
    }
    void periodNumbersFollowTheKeyTexts()
    {
        QFETCH(double, date);
        const QList<TDateTime> others{EncodeDate(2015, 3, 5), EncodeDateTime(2015, 3, 4, 23, 59, 59, 999),
                                      EncodeDateTime(2015, 3, 5, 10, 15, 59), EncodeDateTime(2015, 3, 5, 10, 16, 0),
                                      EncodeDateTime(2015, 3, 5, 19, 45, 30), EncodeDateTime(2020, 1, 1, 0, 0, 0)};
        TRecordingLog log;
        TLabColumns columns(&log);
        for (int r = int(TTimeResolution::trYear); r <= int(TTimeResolution::trSecond); ++r) {
            const auto res = TTimeResolution(r);
            columns.SetTimeRes(res);
            const QString key = FormatDateTime(columns.SortableFormat(), TDateTime(date));
            QString digits = key;
            digits.remove(QRegularExpression(QStringLiteral("\\D")));
            QCOMPARE(PeriodOrdinal(TDateTime(date), res), digits.toLongLong());
            for (const TDateTime other : others) {
                const QString otherKey = FormatDateTime(columns.SortableFormat(), other);
                const qint64 a = PeriodOrdinal(TDateTime(date), res), b = PeriodOrdinal(other, res);
                QCOMPARE(a == b, key == otherKey);
                QCOMPARE(a < b, key < otherKey);
            }
        }
    }

    void columnsByResolution()
    {
        TRecordingLog log;
        TLabColumns columns(&log);
        QCOMPARE(columns.TimeRes(), TTimeResolution::trHour);
        const TDateTime early = EncodeDateTime(2015, 3, 5, 10, 15, 10);
        const TDateTime late = EncodeDateTime(2015, 3, 5, 10, 40, 0);
        columns.AddDate(early);
        columns.AddDate(late);
        QCOMPARE(columns.Count(), 1);
        columns.SetTimeRes(TTimeResolution::trMinute);
        columns.AddDate(early);
        columns.AddDate(late);
        QCOMPARE(columns.Count(), 3);

        // 10:15:59 and 10:16:00 are two minutes, however 10:16:00 is stored.
        columns.ClearAll();
        columns.AddDate(EncodeDateTime(2015, 3, 5, 10, 15, 59));
        columns.AddDate(EncodeDate(2015, 3, 5) + EncodeTime(10, 16, 0).Value - 1e-10);
        QCOMPARE(columns.Count(), 2);
        QCOMPARE(columns.GetDate(0).Value, EncodeDateTime(2015, 3, 5, 10, 16, 0).Value);
        QCOMPARE(columns.GetDate(1).Value, EncodeDateTime(2015, 3, 5, 10, 15, 0).Value);
        QCOMPARE(columns.GetDate(columns.Count()).Value, 0.0);
        QCOMPARE(columns.GetDate(-1).Value, 0.0);
        QCOMPARE(columns.GetColumn(5), nullptr);

        columns.Clear();
        QCOMPARE(columns.Count(), 0);
        QVERIFY_THROWS_EXCEPTION(ENotSupportedException, columns.AddPersistent(early));
    }

    void columnsNewestFirstAcrossYears()
    {
        TRecordingLog log;
        TLabColumns columns(&log);
        columns.SetTimeRes(TTimeResolution::trDay);
        for (const TDateTime d : {EncodeDate(2019, 12, 31), EncodeDate(2021, 1, 2), EncodeDate(2020, 6, 1)})
            columns.AddDate(d);
        QCOMPARE(columns.Count(), 3);
        QCOMPARE(columns.GetDate(0).Value, EncodeDate(2021, 1, 2).Value);
        QCOMPARE(columns.GetDate(2).Value, EncodeDate(2019, 12, 31).Value);
    }

    void addDateNeverRaises()
    {
        TRecordingLog log;
        TLabColumns columns(&log);
        columns.SetTimeRes(TTimeResolution(17));
        columns.AddDate(EncodeDate(2015, 3, 5));
        QCOMPARE(columns.Count(), 0);
        QVERIFY2(log.Contains(QStringLiteral("Time resolution is out of range"), QStringLiteral("SilentError")),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY(log.Contains(QStringLiteral(".AddDate(05.03.2015): ")));
    }

    void resolutionManager()
    {
        TTimeResolutionManager manager;
        int changes = 0;
        manager.SetOnChange([&](TTimeResolutionManager* ASender) {
            QCOMPARE(ASender, &manager);
            ++changes;
        });
        manager.SetTimeRes(TTimeResolution::trHour);
        QCOMPARE(changes, 0);
        manager.SetTimeRes(TTimeResolution::trDay);
        QCOMPARE(changes, 1);
        QCOMPARE(manager.TinyDateFormat(), QStringLiteral("dd.mm.yy"));
        QCOMPARE(TTimeResolutionManager::Shorten(QStringLiteral("YYYY-mm-dd yyyy")), QStringLiteral("yy-mm-dd yy"));
        QStringList names{QStringLiteral("old")};
        manager.PrepareResolutionNames(names, TTimeResolution::trHour);
        QCOMPARE(names, (QStringList{QStringLiteral("År"), QStringLiteral("Måned"), QStringLiteral("Dato"),
                                     QStringLiteral("Time")}));
        manager.PrepareResolutionNames(names, TTimeResolution::trSecond);
        QCOMPARE(names.size(), 6);
        QCOMPARE(names.last(), QStringLiteral("Sekund"));
    }
};

QTEST_GUILESS_MAIN(TestLabEntries)
#include "tst_lab_entries.moc"
