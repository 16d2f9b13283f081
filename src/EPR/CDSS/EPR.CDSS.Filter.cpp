#include "EPR/CDSS/EPR.CDSS.Filter.h"

#include <QStringList>

void TRuleFilter::Parse(const QString& AText)
{
    if (AText.trimmed().isEmpty())
        return;
    for (const QString& entry : AText.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = entry.trimmed().toInt(&ok);
        FRules.insert(ok ? id : 0, false);
    }
}

QString TRuleFilter::ExcludeList() const
{
    QStringList ids;
    for (auto it = FRules.cbegin(); it != FRules.cend(); ++it)
        if (!it.value())
            ids << QString::number(it.key());
    return ids.join(QLatin1Char(','));
}
