#include "LIB/Service/Ovrane.Hash.Crypt.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QtGlobal>
#include <atomic>

namespace {

// Characters of the bytes 0x80..0x9F of Windows-1252. The five bytes the
// code page leaves undefined map to the control character of the same value,
// as Windows converts them, so that every byte has a character and back.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr int LineLength = 76;

std::atomic<quint16> GMultiplier{THash::DefaultMultiplier};
std::atomic<quint16> GAddend{THash::DefaultAddend};

// The scrambler's own generator, seeded once from the system's entropy and
// never reseeded, so that key bytes follow neither the clock nor anyone
// else's use of a shared generator.
QRandomGenerator& KeyGenerator()
{
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

QMutex& KeyGeneratorMutex()
{
    static QMutex mutex;
    return mutex;
}

int NextKey()
{
    QMutexLocker lock(&KeyGeneratorMutex());
    return int(KeyGenerator().bounded(255)); // 0..254
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The unsigned key register steps the same way in both directions: the
// scrambled byte goes in.
inline quint16 NextRegister(quint16 R, quint8 c, quint16 M, quint16 N)
{
    return quint16(quint16(R + c) * M + N);
}

} // namespace

QByteArray THash::Scramble(const QByteArray& ABytes, quint8 AKey)
{
    const quint16 M = Multiplier(), N = Addend();
    QByteArray result(ABytes.size(), Qt::Uninitialized);
    quint16 R = AKey;
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const quint8 c = quint8(ABytes[i]) ^ quint8(R >> 8);
        result[i] = char(c);
        R = NextRegister(R, c, M, N);
    }
    return result;
}

QByteArray THash::Unscramble(const QByteArray& ABytes, quint8 AKey)
{
    const quint16 M = Multiplier(), N = Addend();
    QByteArray result(ABytes.size(), Qt::Uninitialized);
    quint16 R = AKey;
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        const quint8 c = quint8(ABytes[i]);
        result[i] = char(c ^ quint8(R >> 8));
        R = NextRegister(R, c, M, N);
    }
    return result;
}

QByteArray THash::ToAnsi(const QString& s)
{
    QByteArray result;
    result.reserve(s.size());
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            result.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (Cp1252High[i] == u) {
                b = char(0x80 + i);
                break;
            }
        result.append(b);
    }
    return result;
}

QString THash::FromAnsi(const QByteArray& ABytes)
{
    QString result;
    result.reserve(ABytes.size());
    for (char b : ABytes) {
        const quint8 u = quint8(b);
        result.append(u >= 0x80 && u <= 0x9F ? QChar(Cp1252High[u - 0x80]) : QChar(u));
    }
    return result;
}

QString THash::ToBase64Lines(const QByteArray& ABytes)
{
    const QString plain = QString::fromLatin1(ABytes.toBase64());
    QString result;
    result.reserve(plain.size() + plain.size() / LineLength * 2);
    for (qsizetype i = 0; i < plain.size(); i += LineLength) {
        if (i > 0)
            result += QStringLiteral("\r\n");
        result += plain.mid(i, LineLength);
    }
    return result;
}

QString THash::EncryptWithKey(const QString& s, int AKey)
{
    if (s.isEmpty())
        return QString();
    const quint8 key = quint8(AKey);
    return QStringLiteral("%1").arg(int(key), 2, 16, QLatin1Char('0')).toUpper() +
           ToBase64Lines(Scramble(ToAnsi(s), key));
}

QString THash::Encrypt(const QString& s)
{
    if (s.isEmpty())
        return QString();
    return EncryptWithKey(s, NextKey());
}

QString THash::Decrypt(const QString& s)
{
    if (s.length() < 2)
        return s;
    const int high = HexValue(s.at(0)), low = HexValue(s.at(1));
    if (high < 0 || low < 0)
        throw EConvertError(
            Format(QStringLiteral("'%s' is not a valid integer value"), {QStringLiteral("$") + s.left(2)}));
    const quint8 key = quint8(high * 16 + low);

    QByteArray base64 = s.mid(2).toLatin1();
    base64.replace("\r", "").replace("\n", "");
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EConvertError(QStringLiteral("Invalid base64 text"));
    return FromAnsi(Unscramble(*decoded, key));
}

quint16 THash::Multiplier()
{
    return GMultiplier.load();
}
quint16 THash::Addend()
{
    return GAddend.load();
}

void THash::SetConstants(quint16 AMultiplier, quint16 AAddend)
{
    GMultiplier.store(AMultiplier);
    GAddend.store(AAddend);
}

void THash::LoadConstants(IContextParameters* ASettings)
{
    CheckInterfaceAssigned(QStringLiteral("IContextParameters"), ASettings);
    auto read = [ASettings](const QString& AKey, quint16 ADefault, int ALowest) {
        const int value =
            ASettings->ReadInteger(TSettingsScope::ssInstall, QStringLiteral("Scrambler"), AKey, ADefault);
        return value >= ALowest && value <= 0xFFFF ? quint16(value) : ADefault;
    };
    SetConstants(read(QStringLiteral("Multiplier"), DefaultMultiplier, 1),
                 read(QStringLiteral("Addend"), DefaultAddend, 0));
}

QString THash::SelfTestSample()
{
    return QStringLiteral(u"Blåbærsyltetøy ÆØÅ äöü ÄÖÜ éèêç ñ ß € £ ¥ ¢ ¤ 19,90 kr.");
}

void THash::SelfTest()
{
    const QString sample = SelfTestSample();
    const QByteArray ansi = ToAnsi(sample);
    const QString base64Result =
        FromAnsi(QByteArray::fromBase64(ToBase64Lines(ansi).remove(QStringLiteral("\r\n")).toLatin1()));
    OVRANE_ASSERT(base64Result == sample, base64Result + QStringLiteral(" <> ") + sample);
    for (int key = 64; key <= 127; ++key) {
        OVRANE_CHECK(FromAnsi(Unscramble(Scramble(ansi, quint8(key)), quint8(key))) == sample);
        OVRANE_CHECK(Decrypt(EncryptWithKey(sample, key)) == sample);
    }
    OVRANE_CHECK(Decrypt(Encrypt(sample)) == sample);
}


