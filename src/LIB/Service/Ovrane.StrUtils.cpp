#include "LIB/Service/Ovrane.StrUtils.h"

#include <QDir>
#include <QFileInfo>

QString XmlEscape(const QString& AText)
{
    QString result = AText;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

QString HtmlEscape(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + AText.size() / 8);
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&#39;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString TrimTrailingPunctuation(const QString& AText)
{
    QString result = AText.trimmed();
    for (qsizetype i = result.size() - 1; i >= 1; --i) {
        const QChar c = result.at(i);
        if (c != QLatin1Char('!') && c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char('?'))
            break;
        result[i] = QLatin1Char(' ');
    }
    return result.trimmed();
}

QString TrimBlanks(QStringView AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText[first].unicode() <= 32)
        ++first;
    while (last > first && AText[last - 1].unicode() <= 32)
        --last;
    return AText.mid(first, last - first).toString();
}

QString ChangeFileExt(const QString& AFileName, const QString& AExtension)
{
    const qsizetype slash = AFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return AFileName.left(dot) + AExtension;
    return AFileName + AExtension;
}

QString FindFileIgnoringCase(const QString& AFolder, const QString& AFileName)
{
    if (AFileName.isEmpty())
        return QString();
    QDir folder(AFolder);
    const QString exact = folder.filePath(AFileName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList parts = QDir::cleanPath(AFileName).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        if (!folder.exists())
            return QString();
        QString found;
        const QString& part = parts[i];
        if (part == QLatin1String("..") || part == QLatin1String("."))
            found = part;
        else {
            const QDir::Filters filters = (last ? QDir::Files : QDir::Dirs) | QDir::Hidden;
            const QStringList entries = folder.entryList(filters);
            if (entries.contains(part))
                found = part;
            else
                for (const QString& entry : entries)
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        found = entry;
                        break;
                    }
        }
        if (found.isEmpty())
            return QString();
        if (last)
            return folder.filePath(found);
        folder.setPath(folder.filePath(found));
    }
    return QString();
}

QString CommaText(const QStringList& AItems)
{
    QStringList items;
    items.reserve(AItems.size());
    for (const QString& item : AItems) {
        bool quote = item.isEmpty();
        for (const QChar c : item)
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString doubled = item;
            doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
            items << QLatin1Char('"') + doubled + QLatin1Char('"');
        } else {
            items << item;
        }
    }
    return items.join(QLatin1Char(','));
}

QString RtfEscape(const QString& AText)
{
    QString result;
    result.reserve(AText.size() + 8);
    for (const QChar c : AText) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            result.append(QLatin1Char('\\'));
        result.append(c);
    }
    return result;
}
