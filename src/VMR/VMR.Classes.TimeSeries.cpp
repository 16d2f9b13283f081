#include "VMR/VMR.Classes.TimeSeries.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <algorithm>
#include <cmath>

void TVmrTimeSeries::AddData(TDateTime ATimeStamp, double AValue)
{
    FData[ATimeStamp.Value] = AValue;
}

void TVmrTimeSeries::AddData(TDateTime ATimeStamp, const QString& AVarName, double AValue)
{
    const auto at = std::lower_bound(
        fVarNames.begin(), fVarNames.end(), AVarName,
        [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    if (at == fVarNames.end() || at->compare(AVarName, Qt::CaseInsensitive) != 0)
        fVarNames.insert(at, AVarName);
    AddData(ATimeStamp, AValue);
}

QString TVmrTimeSeries::JSON() const
{
    QStringList items;
    for (const auto& [time, value] : FData) {
        if (!(value > 0))
            continue;
        int year, month, day, hour, minute, second, msec;
        DecodeDate(TDateTime(time), year, month, day);
        DecodeTime(TDateTime(time), hour, minute, second, msec);
        // The general number format with a point in place of the comma; it
        // has no thousands separator.
        const QString number = FloatToStr(value).replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
        items << Format(QStringLiteral("[Date.UTC(%.4d,%.2d,%.2d,%.2d,%.2d),%s]"),
                        {year, month - 1, day, hour, minute, number});
    }
    // Every date field has a fixed width, so text order is time order.
    std::sort(items.begin(), items.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    QString result;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += QLatin1Char(',');
        result += items[i];
        result += QLatin1String("\r\n");
    }
    return result;
}

QString TVmrTimeSeries::VarNames() const
{
    return CommaText(fVarNames);
}
