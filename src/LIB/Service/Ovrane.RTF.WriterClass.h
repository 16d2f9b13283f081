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
    // document as "text/rtf" beside an empty plain text (nothing is copied
    // without a GUI application).
    void CopyToClipboard() override;

    TFontTable& FontTable() { return fFontTable; }
    int DefaultFontIndex() const { return fDefaultFontIndex; }
    void SetDefaultFontIndex(int AValue) { fDefaultFontIndex = AValue; }
    const QByteArray& OutputText() const { return fOutputText; }
    INoteTarget* Target() const { return fTarget; }

    // A text as RTF bytes in code page 1252 with "\uN?" escapes (above).
    static QByteArray ToRtfAnsi(const QString& AText);

private:
    TFontTable fFontTable;
    int fDefaultFontIndex = 0;
    QByteArray fOutputText;
    INoteTarget* fTarget;
};
