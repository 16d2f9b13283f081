#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>

namespace {

const QString RtfProlog = QStringLiteral("{\\rtf1");

// Byte of code page 1252 for the characters U+0080..U+009F and above U+00FF
// that the code page holds.
const QHash<char16_t, char>& Cp1252Specials()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> result;
        for (int b = 0x80; b <= 0x9F; ++b)
            result.insert(THash::FromAnsi(QByteArray(1, char(b))).at(0).unicode(), char(b));
        return result;
    }();
    return table;
}

// The byte of code page 1252 for a character, or -1 when the code page does
// not hold it.
int Cp1252Byte(char16_t AChar)
{
    if (AChar < 0x80 || (AChar >= 0xA0 && AChar <= 0xFF))
        return AChar;
    const auto& specials = Cp1252Specials();
    const auto it = specials.constFind(AChar);
    return it != specials.constEnd() ? int(uchar(*it)) : -1;
}

// RTF writes a code unit as a signed 16-bit number; a character beyond the
// basic plane is its two surrogates.
QByteArray UnicodeEscape(char16_t AChar)
{
    return "\\u" + QByteArray::number(int(qint16(AChar))) + '?';
}

// Destinations whose text is no part of the words of a document.
bool IsSkippedDestination(const QString& AWord)
{
    static const QStringList words = {QStringLiteral("fonttbl"),    QStringLiteral("colortbl"),
                                      QStringLiteral("stylesheet"), QStringLiteral("info"),
                                      QStringLiteral("pict"),       QStringLiteral("object"),
                                      QStringLiteral("header"),     QStringLiteral("headerl"),
                                      QStringLiteral("headerr"),    QStringLiteral("footer"),
                                      QStringLiteral("footerl"),    QStringLiteral("footerr"),
                                      QStringLiteral("listtable"),  QStringLiteral("listoverridetable"),
                                      QStringLiteral("filetbl")};
    return words.contains(AWord);
}

} // namespace

TRtfWriterClass::TRtfWriterClass(INoteTarget* ATarget) : fTarget(ATarget) {}

TRtfWriterClass::~TRtfWriterClass() = default;

QByteArray TRtfWriterClass::ToRtfAnsi(const QString& AText)
{
    QByteArray result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        const int byte = Cp1252Byte(c.unicode());
        if (byte >= 0)
            result.append(char(byte));
        else
            result.append(UnicodeEscape(c.unicode()));
    }
    return result;
}

QString TRtfWriterClass::EscapeText(const QString& AText)
{
    const QString escaped = RtfEscape(AText);
    QString result;
    result.reserve(escaped.size());
    for (const QChar c : escaped) {
        if (Cp1252Byte(c.unicode()) >= 0)
            result.append(c);
        else
            result.append(QLatin1String(UnicodeEscape(c.unicode())));
    }
    return result;
}

QString TRtfWriterClass::PlainText(const QByteArray& ADocument)
{
    const QString rtf = THash::FromAnsi(ADocument);
    struct TGroup
    {
        bool Skip = false;
        int FallbackLength = 1; // \ucN
    };
    QList<TGroup> groups{TGroup()};
    QString result;
    int fallback = 0; // characters still to drop after a \uN
    auto put = [&](const QString& AText) {
        if (groups.last().Skip)
            return;
        if (fallback > 0) {
            --fallback;
            return;
        }
        result += AText;
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            groups.append(groups.last());
            fallback = 0;
        } else if (c == QLatin1Char('}')) {
            if (groups.size() > 1)
                groups.removeLast();
            fallback = 0;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Line ends in the source are no part of the text.
        } else if (c != QLatin1Char('\\')) {
            put(QString(c));
        } else if (i + 1 < n && rtf.at(i + 1).isLetter() && rtf.at(i + 1).unicode() < 0x80) {
            qsizetype end = i + 1;
            while (end < n && rtf.at(end).unicode() < 0x80 && rtf.at(end).isLetter())
                ++end;
            const QString word = rtf.mid(i + 1, end - i - 1);
            qsizetype digits = end;
            if (digits < n && rtf.at(digits) == QLatin1Char('-'))
                ++digits;
            while (digits < n && rtf.at(digits).isDigit() && rtf.at(digits).unicode() < 0x80)
                ++digits;
            bool hasParam = false;
            const int param = rtf.mid(end, digits - end).toInt(&hasParam);
            i = digits < n && rtf.at(digits) == QLatin1Char(' ') ? digits : digits - 1;
            if (word == QLatin1String("par") || word == QLatin1String("line"))
                put(QStringLiteral("\n"));
            else if (word == QLatin1String("tab"))
                put(QStringLiteral("\t"));
            else if (word == QLatin1String("u") && hasParam) {
                put(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
                if (!groups.last().Skip)
                    fallback = groups.last().FallbackLength;
            } else if (word == QLatin1String("uc") && hasParam)
                groups.last().FallbackLength = qMax(0, param);
            else if (IsSkippedDestination(word))
                groups.last().Skip = true;
        } else if (i + 1 < n) {
            const QChar symbol = rtf.at(++i);
            if (symbol == QLatin1Char('\'') && i + 2 < n) {
                bool ok = false;
                const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
                i += 2;
                if (ok)
                    put(THash::FromAnsi(QByteArray(1, char(byte))));
            } else if (symbol == QLatin1Char('*'))
                groups.last().Skip = true;
            else if (symbol == QLatin1Char('~'))
                put(QString(QChar(0x00A0)));
            else if (symbol == QLatin1Char('_'))
                put(QStringLiteral("-"));
            else if (symbol == QLatin1Char('\r') || symbol == QLatin1Char('\n'))
                put(QStringLiteral("\n"));
            else if (symbol == QLatin1Char('\\') || symbol == QLatin1Char('{') || symbol == QLatin1Char('}'))
                put(QString(symbol));
        }
    }
    return result.trimmed();
}

void TRtfWriterClass::Write(const QString& AText)
{
    const qsizetype pos = AText.indexOf(RtfProlog);
    QString document;
    if (pos < 0)
        document = Format(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff%d"), {fDefaultFontIndex}) +
                   fFontTable.RTF() + QLatin1Char('{') + AText + QStringLiteral("}}");
    else if (pos == 0)
        document = AText;
    else
        throw EArgumentException(
            Format(QStringLiteral("Found RTF prolog \"%s\" at pos %d, unrecognized format"),
                   {RtfProlog, int(pos + 1)}));
    fOutputText = ToRtfAnsi(document);
    if (fTarget)
        fTarget->ShowNote(fOutputText);
}

void TRtfWriterClass::Clear()
{
    fOutputText.clear();
}

void TRtfWriterClass::CopyToClipboard()
{
    if (fTarget) {
        fTarget->CopyNote();
        return;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        GlobalLog()->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                                      {ClassName(this), QStringLiteral("CopyToClipboard"),
                                       QStringLiteral("No clipboard without a GUI application")});
        return;
    }
    auto* data = new QMimeData;
    data->setText(PlainText(fOutputText));
    data->setData(RtfMimeType(), fOutputText);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
