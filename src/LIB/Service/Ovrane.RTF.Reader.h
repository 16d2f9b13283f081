#pragma once
// Reading the RTF documents that TRtfWriterClass writes.
//
//   TRtfTokenizer  splits a document into groups, control words, control
//                  symbols and characters ("\'hh" already decoded from code
//                  page 1252; line ends of the source dropped)
//   TRtfWalker     walks the tokens with the state of each group: bold,
//                  italic, underline and colour; the font, colour and style
//                  tables and every "{\*...}" group are no text; "\uN" gives
//                  its character and skips its "\ucN" fallback characters;
//                  a "}" too many or a "}" missing at the end loses no text
//   TRtfReader     a walker that fills a QTextDocument: "\par" and "\line"
//                  break lines, "\tab" is a tab, "\b", "\i", "\ul"/"\ul0",
//                  "\cfN" over "\colortbl" format the characters; any other
//                  control word is dropped with its parameter (no objects,
//                  pictures or fields)
//
// TRtfWriterClass::PlainText is a walker too, so both read a document alike.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QTextDocument;

class TRtfTokenizer
{
public:
    enum class TKind
    {
        rkEnd,
        rkGroupStart,
        rkGroupEnd,
        rkControlWord,
        rkControlSymbol,
        rkText
    };
    struct TToken
    {
        TKind Kind = TKind::rkEnd;
        QString Word;        // control word without "\"
        bool HasParam = false;
        int Param = 0;
        QChar Symbol;        // control symbol after "\"
        QChar Char;          // text character
    };

    // ADocument: 8-bit text in code page 1252.
    explicit TRtfTokenizer(const QByteArray& ADocument);
    // The next token; rkEnd (and false) at the end.
    bool Next(TToken& AToken);

private:
    QString fText;
    qsizetype fPos = 0;
};

// The formatting of the characters of a group.
struct TRtfCharFormat
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Color = 0; // index into the colour table; 0 is the default colour
};

class TRtfWalker
{
public:
    virtual ~TRtfWalker() = default;
    void Walk(const QByteArray& ADocument);
    // The "\colortbl" of the document; an entry without colour words (the
    // first, as a rule) is the default colour, an invalid QColor.
    const QList<QColor>& ColorTable() const { return fColorTable; }

protected:
    // Characters of the text in the format of their group; "\n" ends a line.
    virtual void PutText(const QString& AText, const TRtfCharFormat& AFormat) = 0;

private:
    QList<QColor> fColorTable;
};

class TRtfReader : public TRtfWalker
{
public:
    // Replaces the content of ADocument by the document's text; the
    // characters keep the document's default font.
    static void Read(const QByteArray& ADocument, QTextDocument* ATarget);

protected:
    void PutText(const QString& AText, const TRtfCharFormat& AFormat) override;

private:
    explicit TRtfReader(QTextDocument* ATarget);
    QTextDocument* fTarget;
    QString fPending;
    TRtfCharFormat fPendingFormat;
    void Flush();
};
