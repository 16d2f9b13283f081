#include "LIB/Service/Ovrane.RTF.Reader.h"

#include "LIB/Service/Ovrane.Hash.Crypt.h"

#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsAsciiLetter(QChar AChar)
{
    return AChar.unicode() < 0x80 && AChar.isLetter();
}

bool IsAsciiDigit(QChar AChar)
{
    return AChar.unicode() >= '0' && AChar.unicode() <= '9';
}

// Destinations whose content is no part of the text of a document.
bool IsSkippedDestination(const QString& AWord)
{
    static const QStringList words = {QStringLiteral("fonttbl"),    QStringLiteral("stylesheet"),
                                      QStringLiteral("info"),       QStringLiteral("pict"),
                                      QStringLiteral("object"),     QStringLiteral("field"),
                                      QStringLiteral("header"),     QStringLiteral("headerl"),
                                      QStringLiteral("headerr"),    QStringLiteral("footer"),
                                      QStringLiteral("footerl"),    QStringLiteral("footerr"),
                                      QStringLiteral("listtable"),  QStringLiteral("listoverridetable"),
                                      QStringLiteral("filetbl")};
    return words.contains(AWord);
}

} // namespace

TRtfTokenizer::TRtfTokenizer(const QByteArray& ADocument) : fText(THash::FromAnsi(ADocument)) {}

bool TRtfTokenizer::Next(TToken& AToken)
{
    AToken = TToken();
    const qsizetype n = fText.size();
    while (fPos < n && (fText.at(fPos) == QLatin1Char('\r') || fText.at(fPos) == QLatin1Char('\n')))
        ++fPos; // line ends in the source are no part of the text
    if (fPos >= n)
        return false;
    const QChar c = fText.at(fPos++);
    if (c == QLatin1Char('{')) {
        AToken.Kind = TKind::rkGroupStart;
    } else if (c == QLatin1Char('}')) {
        AToken.Kind = TKind::rkGroupEnd;
    } else if (c != QLatin1Char('\\')) {
        AToken.Kind = TKind::rkText;
        AToken.Char = c;
    } else if (fPos >= n) {
        return false; // a lone "\" at the end
    } else if (IsAsciiLetter(fText.at(fPos))) {
        const qsizetype start = fPos;
        while (fPos < n && IsAsciiLetter(fText.at(fPos)))
            ++fPos;
        AToken.Kind = TKind::rkControlWord;
        AToken.Word = fText.mid(start, fPos - start);
        const qsizetype digitsFrom = fPos;
        if (fPos < n && fText.at(fPos) == QLatin1Char('-'))
            ++fPos;
        while (fPos < n && IsAsciiDigit(fText.at(fPos)))
            ++fPos;
        AToken.Param = fText.mid(digitsFrom, fPos - digitsFrom).toInt(&AToken.HasParam);
        if (fPos < n && fText.at(fPos) == QLatin1Char(' '))
            ++fPos; // the delimiter belongs to the word
    } else {
        const QChar symbol = fText.at(fPos++);
        if (symbol == QLatin1Char('\\') || symbol == QLatin1Char('{') || symbol == QLatin1Char('}')) {
            AToken.Kind = TKind::rkText;
            AToken.Char = symbol;
        } else if (symbol == QLatin1Char('\'')) {
            bool ok = false;
            const int byte = fText.mid(fPos, 2).toInt(&ok, 16);
            fPos = qMin(n, fPos + 2);
            if (!ok)
                return Next(AToken); // a broken "\'" is dropped
            AToken.Kind = TKind::rkText;
            AToken.Char = THash::FromAnsi(QByteArray(1, char(byte))).at(0);
        } else {
            AToken.Kind = TKind::rkControlSymbol;
            AToken.Symbol = symbol;
        }
    }
    return true;
}

void TRtfWalker::Walk(const QByteArray& ADocument)
{
    enum class TDestination
    {
        dText,
        dSkip,
        dColorTable
    };
    struct TGroup
    {
        TRtfCharFormat Format;
        int FallbackLength = 1; // \ucN
        TDestination Destination = TDestination::dText;
    };
    fColorTable.clear();
    QList<TGroup> groups{TGroup()};
    int fallback = 0; // characters still to drop after a \uN
    int red = -1, green = -1, blue = -1;
    auto put = [&](const QString& AText) {
        if (groups.last().Destination != TDestination::dText)
            return;
        if (fallback > 0) {
            --fallback;
            return;
        }
        PutText(AText, groups.last().Format);
    };

    TRtfTokenizer tokens(ADocument);
    TRtfTokenizer::TToken token;
    while (tokens.Next(token)) {
        TGroup& group = groups.last();
        switch (token.Kind) {
        case TRtfTokenizer::TKind::rkGroupStart:
            groups.append(group);
            fallback = 0;
            break;
        case TRtfTokenizer::TKind::rkGroupEnd:
            if (groups.size() > 1) // a "}" too many closes nothing
                groups.removeLast();
            fallback = 0;
            break;
        case TRtfTokenizer::TKind::rkText:
            if (group.Destination == TDestination::dColorTable) {
                if (token.Char == QLatin1Char(';')) {
                    if (red < 0 && green < 0 && blue < 0)
                        fColorTable.append(QColor()); // the default colour
                    else
                        fColorTable.append(QColor(qBound(0, red, 255), qBound(0, green, 255),
                                                  qBound(0, blue, 255)));
                    red = green = blue = -1;
                }
            } else
                put(QString(token.Char));
            break;
        case TRtfTokenizer::TKind::rkControlSymbol:
            if (token.Symbol == QLatin1Char('*'))
                group.Destination = TDestination::dSkip;
            else if (token.Symbol == QLatin1Char('~'))
                put(QString(QChar(0x00A0)));
            else if (token.Symbol == QLatin1Char('_'))
                put(QStringLiteral("-"));
            else if (token.Symbol == QLatin1Char('\r') || token.Symbol == QLatin1Char('\n'))
                put(QStringLiteral("\n"));
            break;
        case TRtfTokenizer::TKind::rkControlWord: {
            const QString& w = token.Word;
            const bool on = !token.HasParam || token.Param != 0;
            if (group.Destination == TDestination::dColorTable) {
                if (w == QLatin1String("red"))
                    red = token.Param;
                else if (w == QLatin1String("green"))
                    green = token.Param;
                else if (w == QLatin1String("blue"))
                    blue = token.Param;
            } else if (w == QLatin1String("par") || w == QLatin1String("line"))
                put(QStringLiteral("\n"));
            else if (w == QLatin1String("tab"))
                put(QStringLiteral("\t"));
            else if (w == QLatin1String("u") && token.HasParam) {
                const bool shown = group.Destination == TDestination::dText;
                put(QString(QChar(char16_t(token.Param < 0 ? token.Param + 65536 : token.Param))));
                if (shown)
                    fallback = group.FallbackLength;
            } else if (w == QLatin1String("uc") && token.HasParam)
                group.FallbackLength = qMax(0, token.Param);
            else if (w == QLatin1String("b"))
                group.Format.Bold = on;
            else if (w == QLatin1String("i"))
                group.Format.Italic = on;
            else if (w == QLatin1String("ul"))
                group.Format.Underline = on;
            else if (w == QLatin1String("ulnone"))
                group.Format.Underline = false;
            else if (w == QLatin1String("cf"))
                group.Format.Color = qMax(0, token.Param);
            else if (w == QLatin1String("plain"))
                group.Format = TRtfCharFormat();
            else if (w == QLatin1String("colortbl"))
                group.Destination = TDestination::dColorTable;
            else if (IsSkippedDestination(w))
                group.Destination = TDestination::dSkip;
            // any other word is dropped with its parameter
            break;
        }
        case TRtfTokenizer::TKind::rkEnd:
            break;
        }
    }
}

TRtfReader::TRtfReader(QTextDocument* ATarget) : fTarget(ATarget) {}

void TRtfReader::Read(const QByteArray& ADocument, QTextDocument* ATarget)
{
    if (!ATarget)
        return;
    ATarget->clear();
    TRtfReader reader(ATarget);
    reader.Walk(ADocument);
    reader.Flush();
}

void TRtfReader::PutText(const QString& AText, const TRtfCharFormat& AFormat)
{
    if (AFormat.Bold != fPendingFormat.Bold || AFormat.Italic != fPendingFormat.Italic ||
        AFormat.Underline != fPendingFormat.Underline || AFormat.Color != fPendingFormat.Color) {
        Flush();
        fPendingFormat = AFormat;
    }
    fPending += AText;
}

void TRtfReader::Flush()
{
    if (fPending.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontWeight(fPendingFormat.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(fPendingFormat.Italic);
    format.setFontUnderline(fPendingFormat.Underline);
    const QColor color = ColorTable().value(fPendingFormat.Color);
    if (color.isValid())
        format.setForeground(color);
    QTextCursor cursor(fTarget);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(fPending, format); // "\n" starts a new block
    fPending.clear();
}
