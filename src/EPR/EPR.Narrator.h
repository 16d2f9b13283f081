#pragma once
// TEprNarrator: the base of the narrators that turn a module's data into
// text for macros and notes (drug list, lab, problems). It holds the output
// format (plain text, RTF or HTML), reads it from the macro parameter
// "Output", and offers the pieces that depend on the format.
//
// Data texts enter the output once, through EscapeText; Bold,
// ParagraphBreak and RtfGroup work on text that is in the output format
// already.

#include "LIB/Service/Ovrane.Classes.Tokenizer.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ILog;
class IParameters;

enum class TOutputFormat
{
    outPlain,
    outRtf,
    outHtml
};

class TEprNarrator : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Narrator")

public:
    explicit TEprNarrator(ILog* ALog);
    ~TEprNarrator() override;

    TOutputFormat OutputFormat() const { return FOutputFormat; }
    void SetOutputFormat(TOutputFormat AValue) { FOutputFormat = AValue; }
    ILog* Log() const { return FLog; }

    // "Output=RTF" or "Output=HTML" (letter case ignored) choose that
    // format, any other value plain text; without "Output" the format stays.
    // Overrides call this first.
    virtual void ReadParams(const IParameters* AParams);

    // The output lines joined by "|" (a line holding a double quote or a bar
    // in double quotes, inner double quotes doubled), then every "|"
    // replaced by the delimiter replacement.
    QString AsDelimitedText() const;
    // "{\b text\b0}", "<b>text</b>" or the text.
    QString Bold(const QString& AText) const;
    // "{\par}", "<br>" or CR LF.
    QString ParagraphBreak() const;
    // "{text}" for RTF, else the text.
    QString RtfGroup(const QString& AText) const;
    // Plain data text for the output format: HTML entities for HTML, a
    // backslash before "\", "{" and "}" for RTF, unchanged for plain text.
    QString EscapeText(const QString& AText) const;
    // Trims blanks and control characters at both ends, then blanks every
    // TAB, LF, CR, blank, "!", ",", "." or "?" from the end back to the
    // second character until another character is met, and trims again.
    static QString TrimEnding(const QString& AText);

protected:
    QStringList& Output() { return FOutput; }
    const QStringList& Output() const { return FOutput; }
    TTokenizer& Tokens() { return FTokens; }
    const QString& DelimiterReplacement() const { return FDelimiterReplacement; }
    void SetDelimiterReplacement(const QString& AValue) { FDelimiterReplacement = AValue; }

private:
    TOutputFormat FOutputFormat = TOutputFormat::outPlain;
    ILog* FLog;
    QStringList FOutput;
    TTokenizer FTokens;
    QString FDelimiterReplacement;
};
