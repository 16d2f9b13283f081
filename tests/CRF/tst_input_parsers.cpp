// The free-text date and quantity parsers under a fixed clock and with the
// process locale left at C, and the letters of the stored form status.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Parsers.h"

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QtTest>
#include <cmath>

Q_DECLARE_METATYPE(TCRFFormStatus)

namespace {
const TDateTime Today = EncodeDate(2025, 6, 15);
} // namespace

class TestInputParsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetClock([] { return Today + 10.5 / 24; });
    }
    void cleanupTestCase() { ResetClock(); }

    void dates_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<double>("expected"); // NaN for no date
        const double nan = std::nan("");
        QTest::newRow("empty") << "" << nan;
        QTest::newRow("blanks") << "   " << nan;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("zero time") << "00:00:00" << 0.0;
        QTest::newRow("TD") << "TD" << Today.Value;
        QTest::newRow("td") << "td" << Today.Value;
        QTest::newRow("Td") << "Td" << Today.Value;
        QTest::newRow("D") << "D" << Today.Value;
        QTest::newRow("d") << "d" << Today.Value;
        QTest::newRow("TD after a blank") << " TD" << nan;
        QTest::newRow("plus 0") << "+0" << Today.Value;
        QTest::newRow("plus 7") << "+7" << Today.Value + 7;
        QTest::newRow("minus 30") << "-30" << Today.Value - 30;
        QTest::newRow("plus x") << "+x" << nan;
        QTest::newRow("plus nothing") << "+" << nan;
        QTest::newRow("plus hexadecimal") << "+$10" << nan;
        QTest::newRow("plus beyond the calendar") << "+9999999" << nan;
        QTest::newRow("regional date") << "24.12.2024" << EncodeDate(2024, 12, 24).Value;
        QTest::newRow("regional two-digit year") << "1.3.15" << EncodeDate(2015, 3, 1).Value;
        QTest::newRow("four digits") << "0103" << EncodeDate(2025, 3, 1).Value;
        QTest::newRow("six digits") << "010315" << EncodeDate(2015, 3, 1).Value;
        QTest::newRow("eight digits") << "01032015" << EncodeDate(2015, 3, 1).Value;
        QTest::newRow("five digits") << "01032" << nan;
        QTest::newRow("seven digits") << "0103201" << nan;
        QTest::newRow("four digits, no such day") << "3102" << nan;
        QTest::newRow("six digits, month 13") << "011315" << nan;
        QTest::newRow("letters") << "i går" << nan;
    }
    void dates()
    {
        QFETCH(QString, input);
        QFETCH(double, expected);
        const TDateTime result = TDateParser::Parse(input);
        if (std::isnan(expected))
            QVERIFY2(std::isnan(result.Value), qPrintable(QString::number(result.Value)));
        else
            QCOMPARE(result.Value, expected);
    }

    // The quantity parser converts with the settings whose comma it puts in,
    // whatever the process locale (the tests run with LANG=C).
    void quantities_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("decimal point") << "12.5"
                                       << "12,5" << 12.5 << false;
        QTest::newRow("decimal comma") << "12,5"
                                       << "12,5" << 12.5 << false;
        QTest::newRow("integer") << "70"
                                 << "70" << 70.0 << false;
        QTest::newRow("negative") << "-0.25"
                                  << "-0,25" << -0.25 << false;
        QTest::newRow("exponent") << "1.5E3"
                                  << "1,5E3" << 1500.0 << false;
        QTest::newRow("second point stays") << "1.234.5"
                                            << "1,234.5" << 0.0 << true;
        QTest::newRow("letters") << "mye"
                                 << "mye" << 0.0 << true;
        QTest::newRow("blank") << "  "
                               << "" << std::nan("") << false;
        QTest::newRow("empty") << ""
                               << "" << std::nan("") << false;
    }
    void quantities()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, fails);
        QString strValue = QStringLiteral("old");
        try {
            const double result = TQuantityParser::Parse(input, strValue);
            QVERIFY(!fails);
            if (std::isnan(value))
                QVERIFY(std::isnan(result));
            else
                QCOMPARE(result, value);
        } catch (const EConvertError&) {
            QVERIFY(fails);
        }
        QCOMPARE(strValue, text);
    }

    void formStatusLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TCRFFormStatus>("status");
        QTest::newRow("C") << "C" << TCRFFormStatus::fsComplete;
        QTest::newRow("c") << "c" << TCRFFormStatus::fsComplete;
        QTest::newRow("Complete") << "Complete" << TCRFFormStatus::fsComplete;
        QTest::newRow("E") << "E" << TCRFFormStatus::fsEmpty;
        QTest::newRow("i") << "i" << TCRFFormStatus::fsIncomplete;
        QTest::newRow("L") << "L" << TCRFFormStatus::fsLocked;
        QTest::newRow("X") << "X" << TCRFFormStatus::fsUndefined;
        QTest::newRow("blank first") << " C" << TCRFFormStatus::fsUndefined;
        QTest::newRow("empty") << "" << TCRFFormStatus::fsUndefined;
    }
    void formStatusLetters()
    {
        QFETCH(QString, text);
        QFETCH(TCRFFormStatus, status);
        QCOMPARE(StrToFormStatus(text), status);
        if (status != TCRFFormStatus::fsUndefined)
            QCOMPARE(StrToFormStatus(FormStatusToStr(status)), status);
        else
            QCOMPARE(FormStatusToStr(status), QString());
    }
};

QTEST_GUILESS_MAIN(TestInputParsers)
#include "tst_input_parsers.moc"
