#include "EPR/EPR.Narrator.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

TEprNarrator::TEprNarrator(ILog* ALog) : FLog(ALog) {}

TEprNarrator::~TEprNarrator() = default;

void TEprNarrator::ReadParams(const IParameters* AParams)
{
    const QString key = QStringLiteral("Output");
    if (!AParams || !AParams->Exists(key))
        return;
    const QString value = AParams->ReadString(key, QString());
    if (value.compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0)
        FOutputFormat = TOutputFormat::outRtf;
    else if (value.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0)
        FOutputFormat = TOutputFormat::outHtml;
    else
        FOutputFormat = TOutputFormat::outPlain;
}

QString TEprNarrator::AsDelimitedText() const
{
    const QChar bar = QLatin1Char('|');
    const QChar quote = QLatin1Char('"');
    QStringList lines;
    lines.reserve(FOutput.size());
    for (const QString& line : FOutput) {
        if (line.contains(quote) || line.contains(bar)) {
            QString quoted = line;
            quoted.replace(quote, QStringLiteral("\"\""));
            lines.append(quote + quoted + quote);
        } else
            lines.append(line);
    }
    return lines.join(bar).replace(bar, FDelimiterReplacement);
}

QString TEprNarrator::Bold(const QString& AText) const
{
    switch (FOutputFormat) {
    case TOutputFormat::outRtf:
        return Format(QStringLiteral("{\\b %s\\b0}"), {AText});
    case TOutputFormat::outHtml:
        return Format(QStringLiteral("<b>%s</b>"), {AText});
    case TOutputFormat::outPlain:
        break;
    }
    return AText;
}

QString TEprNarrator::ParagraphBreak() const
{
    switch (FOutputFormat) {
    case TOutputFormat::outRtf:
        return QStringLiteral("{\\par}");
    case TOutputFormat::outHtml:
        return QStringLiteral("<br>");
    case TOutputFormat::outPlain:
        break;
    }
    return QStringLiteral("\r\n");
}

QString TEprNarrator::RtfGroup(const QString& AText) const
{
    return FOutputFormat == TOutputFormat::outRtf ? QLatin1Char('{') + AText + QLatin1Char('}') : AText;
}

QString TEprNarrator::EscapeText(const QString& AText) const
{
    switch (FOutputFormat) {
    case TOutputFormat::outRtf:
        return RtfEscape(AText);
    case TOutputFormat::outHtml:
        return HtmlEscape(AText);
    case TOutputFormat::outPlain:
        break;
    }
    return AText;
}

QString TEprNarrator::TrimEnding(const QString& AText)
{
    QString result = TrimBlanks(AText);
    for (qsizetype i = result.size() - 1; i >= 1; --i) {
        switch (result.at(i).unicode()) {
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '!':
        case ',':
        case '.':
        case '?':
            result[i] = QLatin1Char(' ');
            continue;
        default:
            break;
        }
        break;
    }
    return TrimBlanks(result);
}
