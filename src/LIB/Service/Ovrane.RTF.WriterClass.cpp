#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.Reader.h"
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

namespace {
// The words of a document, formats ignored.
class TPlainTextWalker : public TRtfWalker
{
public:
    QString Result;

protected:
    void PutText(const QString& AText, const TRtfCharFormat&) override { Result += AText; }
};
} // namespace

QString TRtfWriterClass::PlainText(const QByteArray& ADocument)
{
    TPlainTextWalker walker;
    walker.Walk(ADocument);
    return walker.Result.trimmed();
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
