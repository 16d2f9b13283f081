#pragma once
// TRtfWriterClass: turns a note's text into a complete RTF document, keeps
// it, hands it to the note target and copies it to the clipboard.
//
// Reference counted: hold it by std::shared_ptr.
//
// The document is kept as 8-bit text in code page 1252 (\ansicpg1252):
// characters of the code page are their bytes; any other character is written
// as the RTF Unicode escape "\uN?" (N the signed 16-bit code unit, "?" the
// fallback), so no character is lost.

#include "LIB/Service/Ovrane.RTF.FontTable.h"
#include "LIB/Service/Ovrane.RTF.Interfaces.h"

#include <QByteArray>
#include <QString>

class TRtfWriterClass : public INoteWriter
{
public:
    // The clipboard format of the document.
    static QString RtfMimeType() { return QStringLiteral("text/rtf"); }

    // ATarget may be null; it is not owned.
    explicit TRtfWriterClass(INoteTarget* ATarget = nullptr);
    ~TRtfWriterClass() override;

    // A text without "{\rtf1" is wrapped into
    // "{\rtf1\ansi\ansicpg1252\deff<DefaultFontIndex>" + font table + "{" +
    // text + "}}"; a text that begins with "{\rtf1" is the document itself;
    // "{\rtf1" anywhere else raises EArgumentException "Found RTF prolog
    // "{\rtf1" at pos <n>, unrecognized format" (n counted from 1). The
    // document replaces OutputText and goes to the target.
    void Write(const QString& AText) override;
    // Empties OutputText.
    void Clear() override;
    // With a target, the target copies; otherwise the clipboard gets the
    // document as "text/rtf" beside its plain text (PlainText), so a field
    // that takes only plain text gets the words (nothing is copied without a
    // GUI application).
    void CopyToClipboard() override;

    TFontTable& FontTable() { return fFontTable; }
    int DefaultFontIndex() const { return fDefaultFontIndex; }
    void SetDefaultFontIndex(int AValue) { fDefaultFontIndex = AValue; }
    const QByteArray& OutputText() const { return fOutputText; }
    INoteTarget* Target() const { return fTarget; }

    // A text as RTF bytes in code page 1252 with "\uN?" escapes (above).
    static QByteArray ToRtfAnsi(const QString& AText);
    // A plain text for a place inside an RTF document: "\", "{" and "}" get
    // a backslash before them and a character outside the code page becomes
    // "\uN?", as in the documents written, so the text can neither end a
    // group nor start a control word.
    static QString EscapeText(const QString& AText);
    // The words of an RTF document (bytes in code page 1252): groups and
    // control words are dropped, as are the font, colour and style tables and
    // every "{\*...}" group; "\par" and "\line" give line breaks, "\tab" a
    // tab, "\'hh" and "\uN" their characters (skipping the "\ucN" fallback
    // characters after "\uN"), and "\\", "\{", "\}" the characters
    // themselves. Trimmed at both ends.
    static QString PlainText(const QByteArray& ADocument);

private:
    TFontTable fFontTable;
    int fDefaultFontIndex = 0;
    QByteArray fOutputText;
    INoteTarget* fTarget;
};
