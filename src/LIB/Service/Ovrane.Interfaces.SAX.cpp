#include "LIB/Service/Ovrane.Interfaces.SAX.h"

#include "LIB/Service/Ovrane.FormatSettings.h"

QString TAttrList::Strings(int AIndex) const
{
    const QPair<QString, QString>& line = FLines.at(AIndex);
    return line.first + QLatin1Char('=') + line.second;
}

int TAttrList::IndexOfName(const QString& AKey) const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines[i].first.compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TAttrList::Value(const QString& AKey) const
{
    const int index = IndexOfName(AKey);
    return index < 0 ? QString() : FLines[index].second;
}

void TAttrList::SetValue(const QString& AKey, const QString& AValue)
{
    const int index = IndexOfName(AKey);
    if (AValue.isEmpty()) {
        if (index >= 0)
            FLines.removeAt(index);
    } else if (index >= 0) {
        FLines[index].second = AValue;
    } else {
        FLines.append({AKey, AValue});
    }
}

int TAttrList::GetInt(const QString& AKey, int ADefault) const
{
    return StrToIntDef(Value(AKey), ADefault);
}

int TAttrList::GetInt(const QString& AKey) const
{
    return StrToInt(Value(AKey));
}
