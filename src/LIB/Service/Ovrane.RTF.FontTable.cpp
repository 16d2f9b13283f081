#include "LIB/Service/Ovrane.RTF.FontTable.h"

QString TFontTable::RTF() const
{
    if (isEmpty())
        return QString();
    QString result = QStringLiteral("{\\fonttbl");
    for (int i = 0; i < size(); ++i) {
        QString name = at(i);
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        name.replace(QLatin1Char('{'), QLatin1String("\\{"));
        name.replace(QLatin1Char('}'), QLatin1String("\\}"));
        result += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral("\\fnil ") + name +
                  QStringLiteral(";}");
    }
    result += QLatin1Char('}');
    return result;
}
