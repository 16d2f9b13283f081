#include "LIB/Service/Ovrane.Html.Tagger.h"

namespace {
// A character of an entity's name ("amp", "#39", "#x27").
bool IsEntityNameChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}
} // namespace

QString THtmlTagger::Highlight(const QString& ARun)
{
    if (ARun.isEmpty() || RegEx().isEmpty())
        return ARun;
    try {
        SetSubject(ARun);
        SetReplacement(HighlightStart + QStringLiteral("\\0") + HighlightStop);
        ReplaceAll();
        return GetSubject();
    } catch (...) {
        // An expression that does not work leaves the text as it is.
        return ARun;
    }
}

QString THtmlTagger::TagText(const QString& AText)
{
    if (!FEnabled)
        return AText;
    QString result;
    result.reserve(AText.size() + AText.size() / 4);
    QString run;
    bool inTag = false;
    bool inEntity = false;
    const auto flush = [&] {
        result += (inTag || inEntity) ? run : Highlight(run);
        run.clear();
    };
    for (const QChar c : AText) {
        if (c == QLatin1Char('<')) {
            flush();
            result += c;
            inTag = true;
            inEntity = false;
        } else if (c == QLatin1Char('&')) {
            flush();
            result += c;
            if (!inTag)
                inEntity = true;
        } else if (c == QLatin1Char(';') && inEntity) {
            result += run;
            result += c;
            run.clear();
            inEntity = false;
        } else if (c == QLatin1Char('>')) {
            result += run;
            result += c;
            run.clear();
            inTag = false;
        } else if (inEntity && !IsEntityNameChar(c)) {
            // An ampersand without an entity name after it is plain text, and
            // so is what follows it.
            run += c;
            inEntity = false;
        } else
            run += c;
    }
    result += Highlight(run);
    return result;
}
