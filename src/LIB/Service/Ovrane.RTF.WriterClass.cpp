#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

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

} // namespace

TRtfWriterClass::TRtfWriterClass(INoteTarget* ATarget) : fTarget(ATarget) {}

TRtfWriterClass::~TRtfWriterClass() = default;

QByteArray TRtfWriterClass::ToRtfAnsi(const QString& AText)
{
    QByteArray result;
    result.reserve(AText.size());
    const auto& specials = Cp1252Specials();
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            result.append(char(u));
            continue;
        }
        const auto it = specials.constFind(u);
        if (it != specials.constEnd()) {
            result.append(*it);
            continue;
        }
        // RTF writes the code unit as a signed 16-bit number; a character
        // beyond the basic plane is its two surrogates.
        result.append("\\u");
        result.append(QByteArray::number(int(qint16(u))));
        result.append('?');
    }
    return result;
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
    data->setText(QString());
    data->setData(RtfMimeType(), fOutputText);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
