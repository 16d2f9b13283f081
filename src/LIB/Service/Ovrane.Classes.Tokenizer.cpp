#include "LIB/Service/Ovrane.Classes.Tokenizer.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.StrUtils.h"

namespace {

constexpr QChar QuoteChar = QLatin1Char('"');

// The strict delimited split of a string list with a quote character.
QStringList SplitStrict(const QString& s, QChar ASep)
{
    QStringList fields;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        QString field;
        if (s[i] == QuoteChar) {
            // Up to the closing quote (or the end of the text); "" is one quote.
            ++i;
            while (i < n) {
                if (s[i] == QuoteChar) {
                    if (i + 1 < n && s[i + 1] == QuoteChar) {
                        field += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += s[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && s[i] != ASep)
                ++i;
            field = s.mid(start, i - start);
        }
        fields << field;
        if (i < n && s[i] == ASep) {
            if (i + 1 == n)
                fields << QString();
            ++i;
        }
    }
    return fields;
}

} // namespace

void TTokenizer::Prepare(const QString& s, QChar ASep)
{
    FItems = SplitStrict(s, ASep);
}

void TTokenizer::Prepare(const QString& s, const QString& ASep)
{
    int code = 255;
    while (code >= 0 && s.contains(QChar(char16_t(code))))
        --code;
    OVRANE_CHECK(code >= 0);
    const QChar sep = QChar(char16_t(code));
    QString text = s;
    if (!ASep.isEmpty())
        text.replace(ASep, QString(sep), Qt::CaseInsensitive);
    FItems = SplitStrict(text, sep);
}

QString TTokenizer::GetAt(const QString& s, int n, QChar ASep)
{
    Prepare(s, ASep);
    return Get_Item(n - 1);
}

QString TTokenizer::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FItems.size())
        return QString();
    return TrimBlanks(FItems[AIndex]);
}

TTokenizer& GlobalTokenizer()
{
    static TTokenizer tokenizer;
    return tokenizer;
}
