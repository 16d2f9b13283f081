#pragma once
// THash: the reversible scrambler of user names and passwords kept in the
// settings files, so that they are not readable at a glance. It is
// obfuscation, not protection: anyone with the program can reverse it.
//
// Stored form of a non-empty text: two upper-case hexadecimal digits of a
// random key byte k (0..254), then the base64 text (a CR LF after every 76
// characters) of the text's Windows-1252 bytes scrambled with k:
//   R = k; for each byte b: c = b xor hi(R); R = (R + c) * M + N  (16 bits)
// The multiplier M and the addend N are install settings whose defaults are
// the values below; a text scrambled with other values cannot be read back.

#include <QByteArray>
#include <QString>

class IContextParameters;

class THash
{
public:
    THash() = delete;

    static constexpr quint16 DefaultMultiplier = 52845;
    static constexpr quint16 DefaultAddend = 22719;

    // The stored form; the empty text gives the empty text.
    static QString Encrypt(const QString& s);
    // The plain text of a stored form. A text of fewer than two characters
    // comes back unchanged. Raises EConvertError when the first two
    // characters are not hexadecimal digits or the rest is not base64.
    static QString Decrypt(const QString& s);

    // The stored form with a given key byte (0..255).
    static QString EncryptWithKey(const QString& s, int AKey);
    static QByteArray Scramble(const QByteArray& ABytes, quint8 AKey);
    static QByteArray Unscramble(const QByteArray& ABytes, quint8 AKey);

    // The text as Windows-1252 bytes; characters the code page lacks become
    // "?". And back (every byte has a character).
    static QByteArray ToAnsi(const QString& s);
    static QString FromAnsi(const QByteArray& ABytes);
    // Standard base64 with a CR LF after every 76 characters (none at the end).
    static QString ToBase64Lines(const QByteArray& ABytes);

    static quint16 Multiplier();
    static quint16 Addend();
    static void SetConstants(quint16 AMultiplier, quint16 AAddend);
    // Reads both from the install settings, section "Scrambler", keys
    // "Multiplier" (1..65535) and "Addend" (0..65535), keeping the defaults above for
    // a missing or unusable value.
    static void LoadConstants(IContextParameters* ASettings);

    // The start-up self-test: a sample with Norwegian and accented letters
    // and currency signs survives base64, scrambling with every key byte from
    // 64 to 127, and Encrypt followed by Decrypt. Raises EAssertionFailed.
    static void SelfTest();
    static QString SelfTestSample();
};
