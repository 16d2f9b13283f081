// The credential scrambler: round trips, the stored text form, the code page
// and the constants.

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QtTest>

namespace {
// Install settings with a [Scrambler] section of integer values.
class TFakeSettings : public IContextParameters
{
public:
    QHash<QString, int> Values;
    TSettingsScope GetScope() const override { return TSettingsScope::ssNone; }
    void SetScope(TSettingsScope) override {}
    bool ValueExists(TSettingsScope, const QString&, const QString&) override { return false; }
    bool ReadBool(TSettingsScope, const QString&, const QString&, bool ADefault) override { return ADefault; }
    int ReadInteger(TSettingsScope AScope, const QString& ASection, const QString& AKey,
                    int ADefault) override
    {
        if (AScope != TSettingsScope::ssInstall || ASection != QLatin1String("Scrambler"))
            return ADefault;
        return Values.value(AKey, ADefault);
    }
    double ReadFloat(TSettingsScope, const QString&, const QString&, double ADefault) override
    {
        return ADefault;
    }
    QString ReadString(TSettingsScope, const QString&, const QString&, const QString& ADefault) override
    {
        return ADefault;
    }
    TDateTime ReadDate(TSettingsScope, const QString&, const QString&, TDateTime ADefault) override
    {
        return ADefault;
    }
};
} // namespace

class TestHashCrypt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { THash::SetConstants(THash::DefaultMultiplier, THash::DefaultAddend); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one character") << "x";
        QTest::newRow("password") << "Hemmelig#2024";
        QTest::newRow("Norwegian letters") << QStringLiteral(u"Blåbærsyltetøy på Ærø");
        QTest::newRow("Windows-1252 upper half") << QStringLiteral(u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
        QTest::newRow("undefined bytes as controls") << QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("Latin-1 upper half") << QStringLiteral(u"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÿ");
        QTest::newRow("control characters") << QStringLiteral(u"a\u0000b\tc\r\nd");
        QTest::newRow("domain user") << "sykehus\\ola.nordmann";
        QTest::newRow("300 characters") << QString("Passord-").repeated(38).left(300);
        QTest::newRow("the self-test sample") << THash::SelfTestSample();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QCOMPARE(THash::Decrypt(THash::Encrypt(text)), text);
        for (int key : {0, 1, 127, 128, 254, 255})
            QCOMPARE(THash::Decrypt(THash::EncryptWithKey(text, key)), text);
    }

    void roundTripWithOtherConstants()
    {
        const QString text = QStringLiteral(u"Brukernavn æøå");
        const QString defaultForm = THash::EncryptWithKey(text, 77);
        THash::SetConstants(40503, 1);
        const QString otherForm = THash::EncryptWithKey(text, 77);
        QVERIFY(otherForm != defaultForm);
        QCOMPARE(THash::Decrypt(otherForm), text);
        QVERIFY(THash::Decrypt(defaultForm) != text);
    }

    void constantsFromInstallSettings()
    {
        TFakeSettings settings;
        THash::LoadConstants(&settings);
        QCOMPARE(THash::Multiplier(), THash::DefaultMultiplier);
        QCOMPARE(THash::Addend(), THash::DefaultAddend);

        settings.Values = {{"Multiplier", 40503}, {"Addend", 0}};
        THash::LoadConstants(&settings);
        QCOMPARE(THash::Multiplier(), quint16(40503));
        QCOMPARE(THash::Addend(), quint16(0));

        // Unusable values keep the defaults.
        settings.Values = {{"Multiplier", 0}, {"Addend", 70000}};
        THash::LoadConstants(&settings);
        QCOMPARE(THash::Multiplier(), THash::DefaultMultiplier);
        QCOMPARE(THash::Addend(), THash::DefaultAddend);
        settings.Values = {{"Multiplier", -5}, {"Addend", -1}};
        THash::LoadConstants(&settings);
        QCOMPARE(THash::Multiplier(), THash::DefaultMultiplier);
        QCOMPARE(THash::Addend(), THash::DefaultAddend);

        QVERIFY_THROWS_EXCEPTION(EArgumentNilException, THash::LoadConstants(nullptr));
    }

    void textForm()
    {
        // Key byte 0x4B, then base64 of the scrambled bytes.
        const QString stored = THash::EncryptWithKey(QStringLiteral("abc"), 0x4B);
        QVERIFY(stored.startsWith(QStringLiteral("4B")));
        const QByteArray scrambled = QByteArray::fromBase64(stored.mid(2).toLatin1());
        QCOMPARE(scrambled, THash::Scramble("abc", 0x4B));
        QCOMPARE(THash::EncryptWithKey(QStringLiteral("abc"), 10).left(2), QStringLiteral("0A"));
        QCOMPARE(THash::EncryptWithKey(QStringLiteral("abc"), 254).left(2), QStringLiteral("FE"));
        QCOMPARE(THash::Encrypt(QString()), QString());
    }

    void scrambleByHand()
    {
        // R = k; c = b xor hi(R); R = (R + c) * M + N in 16 bits.
        const quint16 M = THash::DefaultMultiplier, N = THash::DefaultAddend;
        const QByteArray plain("Ola Nordmann");
        const quint8 key = 200;
        QByteArray expected;
        quint16 R = key;
        for (char b : plain) {
            const quint8 c = quint8(b) ^ quint8(R >> 8);
            expected.append(char(c));
            R = quint16(quint16(R + c) * M + N);
        }
        QCOMPARE(THash::Scramble(plain, key), expected);
        QCOMPARE(THash::Unscramble(expected, key), plain);
    }

    void firstByteUnmaskedOthersScrambled()
    {
        const QByteArray plain = QByteArray("P").repeated(300);
        const QByteArray scrambled = THash::Scramble(plain, 99);
        QCOMPARE(scrambled.size(), 300);
        QCOMPARE(scrambled.at(0), 'P');
        // Not a single byte is left alone past the first: the mask runs on.
        int unchanged = 0;
        for (int i = 1; i < 300; ++i)
            unchanged += scrambled.at(i) == 'P';
        QVERIFY2(unchanged < 10, qPrintable(QString::number(unchanged)));
    }

    void lineBreaksEvery76Characters_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("56 bytes, one short line") << 56 << 1;
        QTest::newRow("57 bytes, one full line, no break") << 57 << 1;
        QTest::newRow("58 bytes, two lines") << 58 << 2;
        QTest::newRow("300 bytes, six lines") << 300 << 6;
    }
    void lineBreaksEvery76Characters()
    {
        QFETCH(int, bytes);
        QFETCH(int, lines);
        const QString text = QString(QLatin1Char('z')).repeated(bytes);
        const QString stored = THash::EncryptWithKey(text, 3);
        const QStringList parts = stored.mid(2).split(QStringLiteral("\r\n"));
        QCOMPARE(parts.size(), lines);
        for (int i = 0; i + 1 < parts.size(); ++i)
            QCOMPARE(parts.at(i).size(), 76);
        QVERIFY(!stored.contains(QLatin1Char('\n')) || stored.count(QStringLiteral("\r\n")) == lines - 1);
        QCOMPARE(THash::Decrypt(stored), text);
    }

    void sameTextGivesDifferentForms()
    {
        // The key byte comes from 255 values; twenty draws all alike would be
        // a broken generator.
        const QString text = QStringLiteral("Hemmelig");
        QSet<QString> forms;
        for (int i = 0; i < 20; ++i) {
            const QString stored = THash::Encrypt(text);
            QCOMPARE(THash::Decrypt(stored), text);
            forms.insert(stored);
        }
        QVERIFY(forms.size() > 1);
    }

    void keyBytesStayBelow255()
    {
        for (int i = 0; i < 2000; ++i) {
            bool ok = false;
            const int key = THash::Encrypt(QStringLiteral("a")).left(2).toInt(&ok, 16);
            QVERIFY(ok);
            QVERIFY(key >= 0 && key <= 254);
        }
    }

    void shortTextsComeBackUnchanged()
    {
        QCOMPARE(THash::Decrypt(QString()), QString());
        QCOMPARE(THash::Decrypt(QStringLiteral("Q")), QStringLiteral("Q"));
        QCOMPARE(THash::Decrypt(QStringLiteral("4B")), QString());
    }

    void unreadableFormsRaise_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no hex digits") << "ZZabc=";
        QTest::newRow("one hex digit") << "4Gabc=";
        QTest::newRow("blank in the key") << " 4YWJj";
        QTest::newRow("not base64") << "4B!!!!";
    }
    void unreadableFormsRaise()
    {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(EConvertError, THash::Decrypt(stored));
    }

    void codePage()
    {
        QCOMPARE(THash::ToAnsi(QStringLiteral(u"æøå€")), QByteArray("\xE6\xF8\xE5\x80"));
        QCOMPARE(THash::FromAnsi(QByteArray("\xC6\xD8\xC5\x80\x9F")), QStringLiteral(u"ÆØÅ€Ÿ"));
        // Characters outside the code page become "?" and do not come back.
        QCOMPARE(THash::ToAnsi(QStringLiteral(u"a\u0394b\u20BD")), QByteArray("a?b?"));
        QCOMPARE(THash::Decrypt(THash::Encrypt(QStringLiteral(u"Δ"))), QStringLiteral("?"));
    }

    void selfTestPasses() { THash::SelfTest(); }
};

QTEST_GUILESS_MAIN(TestHashCrypt)
#include "tst_hashcrypt.moc"
