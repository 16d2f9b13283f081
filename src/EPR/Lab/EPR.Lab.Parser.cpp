#include "EPR/Lab/EPR.Lab.Parser.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <cmath>
#include <limits>
#include <utility>

bool TLabParser::ParseNumber(const QString& AText, double& ANumber, TArithmeticComp& AComp, QString& AUnit)
{
    // Longer prefixes before their beginnings ("<=" before "<", "ca." before "ca").
    static const std::pair<QString, TArithmeticComp> prefixes[] = {
        {QStringLiteral("<="), TArithmeticComp::acLessOrEqual}, {QStringLiteral("<"), TArithmeticComp::acLess},
        {QStringLiteral(">"), TArithmeticComp::acGreater},      {QStringLiteral("+-"), TArithmeticComp::acNotEqual},
        {QStringLiteral("under"), TArithmeticComp::acLess},     {QStringLiteral("over"), TArithmeticComp::acGreater},
        {QStringLiteral("ca."), TArithmeticComp::acNotEqual},   {QStringLiteral("ca"), TArithmeticComp::acNotEqual},
    };
    AUnit.clear();
    AComp = TArithmeticComp::acNone;
    FText = AText.trimmed();
    for (const auto& [prefix, comp] : prefixes) {
        if (FText.startsWith(prefix, Qt::CaseInsensitive)) {
            AComp = comp;
            FText = FText.mid(prefix.size()).trimmed();
            break;
        }
    }
    qsizetype taken = 0;
    QString number;
    for (; taken < FText.size(); ++taken) {
        const QChar c = FText[taken];
        if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            number += FormatSettings().DecimalSeparator;
        else
            break;
    }
    double value = 0;
    ANumber = !number.isEmpty() && TryStrToFloat(number, value) ? value : std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(ANumber))
        return false;
    AUnit = FText.mid(taken).trimmed();
    return true;
}
