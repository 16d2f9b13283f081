// The RTF writer of notes: documents byte for byte, code page 1252 with
// Unicode escapes, the note target and the clipboard formats.

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>
#include <memory>

namespace {

class TFakeTarget : public INoteTarget
{
public:
    QList<QByteArray> Shown;
    int Copies = 0;
    void ShowNote(const QByteArray& ARichText) override { Shown.append(ARichText); }
    void CopyNote() override { ++Copies; }
};

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("plain text") << "Hei" << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{Hei}}");
        QTest::newRow("empty text") << "" << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{}}");
        QTest::newRow("RTF fragment")
            << "{\\b Vekt:\\b0} 72 kg{\\par}"
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{{\\b Vekt:\\b0} 72 kg{\\par}}}");
        QTest::newRow("Norwegian letters keep their bytes")
            << QString::fromUtf8("Blåbær på Øya")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{Bl\xe5"
                          "b\xe6r p\xe5 \xd8ya}}");
        QTest::newRow("code page 1252 above Latin-1")
            << QString::fromUtf8("€ – “x”")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\x80 \x96 \x93x\x94}}");
        QTest::newRow("Greek letter escaped")
            << QString::fromUtf8("Ω") << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\u937?}}");
        QTest::newRow("arrow escaped")
            << QString::fromUtf8("a→b") << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{a\\u8594?b}}");
        QTest::newRow("code unit above 32767 is negative")
            << QString(QChar(0xFFFD)) << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\u-3?}}");
        QTest::newRow("character beyond the basic plane")
            << QString::fromUtf8("\xF0\x9F\x98\x80")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\u-10179?\\u-8704?}}");
        QTest::newRow("C1 control escaped")
            << QString(QChar(0x0085)) << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\u133?}}");
        QTest::newRow("document passes unchanged")
            << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hei\\par }"
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hei\\par }");
        QTest::newRow("document with characters outside the code page")
            << QString::fromUtf8("{\\rtf1 æ Ω}") << QByteArray("{\\rtf1 \xe6 \\u937?}");
    }
    void documents()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, document);
        const auto writer = std::make_shared<TRtfWriterClass>();
        writer->Write(text);
        QCOMPARE(writer->OutputText(), document);
    }

    void escapeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("group end") << "a}b"
                                   << "a\\}b";
        QTest::newRow("group start") << "{x"
                                     << "\\{x";
        QTest::newRow("control word") << "\\par x"
                                      << "\\\\par x";
        QTest::newRow("code page letters stay")
            << QString::fromUtf8("blåbær € –") << QString::fromUtf8("blåbær € –");
        QTest::newRow("outside the code page") << QString::fromUtf8("Ω→") << "\\u937?\\u8594?";
        QTest::newRow("empty") << ""
                               << "";
    }
    void escapeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(TRtfWriterClass::EscapeText(text), escaped);
        // Written and read back, the words are the text itself.
        TRtfWriterClass writer;
        writer.Write(escaped);
        QCOMPARE(TRtfWriterClass::PlainText(writer.OutputText()), text);
    }

    void plainText_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("text");
        QTest::newRow("written text") << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{Hei}}") << "Hei";
        QTest::newRow("groups and control words")
            << QByteArray("{\\rtf1\\ansi\\deff0{{\\b Vekt:\\b0} 72 kg{\\par}Puls\\tab 60}}")
            << "Vekt: 72 kg\nPuls\t60";
        QTest::newRow("tables left out")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red192\\green32\\blue32;}"
                          "{\\*\\generator x;}\\f0 Hei\\line du\\par }")
            << "Hei\ndu";
        QTest::newRow("escaped characters")
            << QByteArray("{\\rtf1 \\{a\\}\\\\ \\'e5\\'80 b\\u937?c\\uc2\\u8594xyd}")
            << QString::fromUtf8("{a}\\ å€ bΩc→d");
        QTest::newRow("code page bytes") << QByteArray("{\\rtf1 Bl\xe5"
                                                       "b\xe6r}")
                                         << QString::fromUtf8("Blåbær");
        QTest::newRow("source line ends are no text") << QByteArray("{\\rtf1 a\r\nb\\\nc}") << "ab\nc";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void plainText()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, text);
        QCOMPARE(TRtfWriterClass::PlainText(document), text);
    }

    void fontTable()
    {
        TFontTable table;
        QCOMPARE(table.RTF(), QString());
        TRtfWriterClass writer;
        writer.FontTable() << "Arial"
                           << "Times New Roman";
        writer.SetDefaultFontIndex(1);
        writer.Write("Hei");
        QCOMPARE(
            writer.OutputText(),
            QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times New "
                       "Roman;}}{Hei}}"));
        table << "Odd{name}\\";
        QCOMPARE(table.RTF(), QStringLiteral("{\\fonttbl{\\f0\\fnil Odd\\{name\\}\\\\;}}"));
    }

    void misplacedProlog()
    {
        TFakeTarget target;
        TRtfWriterClass writer(&target);
        writer.Write("Hei");
        try {
            writer.Write(" {\\rtf1 Hei}");
            QFAIL("no exception");
        } catch (const EArgumentException& E) {
            QCOMPARE(E.Message(),
                     QStringLiteral("Found RTF prolog \"{\\rtf1\" at pos 2, unrecognized format"));
        }
        // The earlier document stays; the target saw only that one.
        QCOMPARE(writer.OutputText(), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{Hei}}"));
        QCOMPARE(target.Shown.size(), 1);
    }

    void target()
    {
        TFakeTarget target;
        const auto writer = std::make_shared<TRtfWriterClass>(&target);
        std::shared_ptr<INoteWriter> asWriter = writer;
        asWriter->Write("En");
        asWriter->Write("To");
        QCOMPARE(target.Shown, (QList<QByteArray>{"{\\rtf1\\ansi\\ansicpg1252\\deff0{En}}",
                                                  "{\\rtf1\\ansi\\ansicpg1252\\deff0{To}}"}));
        QCOMPARE(writer->OutputText(), target.Shown.last());

        QGuiApplication::clipboard()->setText("unchanged");
        asWriter->CopyToClipboard();
        QCOMPARE(target.Copies, 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));

        asWriter->Clear();
        QVERIFY(writer->OutputText().isEmpty());
    }

    // Without a target the document goes to the clipboard as "text/rtf",
    // byte for byte, beside its words as plain text.
    void clipboard()
    {
        TRtfWriterClass writer;
        QGuiApplication::clipboard()->setText("old text");
        writer.Write(QString::fromUtf8("Blodtrykk 120/80 – målt Ω"));
        writer.CopyToClipboard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasFormat("text/rtf"));
        QCOMPARE(data->data("text/rtf"),
                 QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{Blodtrykk 120/80 \x96 m\xe5lt \\u937?}}"));
        QVERIFY(data->hasText());
        QCOMPARE(data->text(), QString::fromUtf8("Blodtrykk 120/80 – målt Ω"));
    }
};

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
