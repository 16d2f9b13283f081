#include "LIB/Service/Ovrane.Html.PageProducer.h"

#include "LIB/Service/Ovrane.Utils.SaveFile.h"

namespace {
bool IsBlank(QChar AChar)
{
    return AChar == QLatin1Char(' ') || AChar == QLatin1Char('\t') || AChar == QLatin1Char('\r') ||
           AChar == QLatin1Char('\n') || AChar == QLatin1Char('\f') || AChar == QLatin1Char('\v');
}

bool IsQuote(QChar AChar)
{
    return AChar == QLatin1Char('"') || AChar == QLatin1Char('\'');
}

// Reads the tag that begins at AStart ("<#"). Answers the index just past
// its closing ">", or -1 when it has no name or is never closed.
qsizetype ReadTag(const QString& AText, qsizetype AStart, QString& AName, QStringList& AParams)
{
    const qsizetype n = AText.size();
    qsizetype i = AStart + 2;
    const qsizetype nameStart = i;
    while (i < n && !IsBlank(AText.at(i)) && AText.at(i) != QLatin1Char('>'))
        ++i;
    if (i == nameStart)
        return -1;
    AName = AText.mid(nameStart, i - nameStart);
    AParams.clear();
    QString token;
    bool inToken = false;
    QChar quote;
    while (i < n) {
        const QChar c = AText.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < n && AText.at(i + 1) == quote) {
                    token += c;
                    ++i;
                } else
                    quote = QChar();
            } else
                token += c;
        } else if (c == QLatin1Char('>') || IsBlank(c)) {
            if (inToken && !token.isEmpty())
                AParams << token;
            token.clear();
            inToken = false;
            if (c == QLatin1Char('>'))
                return i + 1;
        } else if (IsQuote(c) && (!inToken || (token.endsWith(QLatin1Char('=')) &&
                                               token.indexOf(QLatin1Char('=')) == token.size() - 1))) {
            quote = c;
            inToken = true;
        } else {
            token += c;
            inToken = true;
        }
        ++i;
    }
    return -1;
}
} // namespace

TPageProducer::TPageProducer(QObject* AOwner) : QObject(AOwner) {}

void TPageProducer::LoadFromFile(const QString& AFileName)
{
    FHTMLDoc = ReadTextFileWhole(AFileName);
}

QString TPageProducer::Content()
{
    return ContentFromString(FHTMLDoc);
}

TTag TPageProducer::TagKind(const QString& ATagString)
{
    static const struct
    {
        const char* Name;
        TTag Kind;
    } kinds[] = {{"LINK", TTag::tgLink},         {"IMAGE", TTag::tgImage},   {"TABLE", TTag::tgTable},
                 {"IMAGEMAP", TTag::tgImageMap}, {"OBJECT", TTag::tgObject}, {"EMBED", TTag::tgEmbed}};
    for (const auto& kind : kinds)
        if (ATagString.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0)
            return kind.Kind;
    return TTag::tgCustom;
}

QString TPageProducer::ContentFromString(const QString& AText)
{
    QString result;
    result.reserve(AText.size());
    qsizetype copied = 0;
    qsizetype at = AText.indexOf(QLatin1String("<#"));
    QString name;
    QStringList params;
    while (at >= 0) {
        const qsizetype end = ReadTag(AText, at, name, params);
        if (end < 0) {
            at = AText.indexOf(QLatin1String("<#"), at + 2);
            continue;
        }
        result += QStringView(AText).mid(copied, at - copied);
        const TTag kind = TagKind(name);
        QString replacement;
        if (kind == TTag::tgCustom && OnHTMLTag)
            OnHTMLTag(this, kind, name, params, replacement);
        result += replacement;
        copied = end;
        at = AText.indexOf(QLatin1String("<#"), end);
    }
    result += QStringView(AText).mid(copied);
    return result;
}
