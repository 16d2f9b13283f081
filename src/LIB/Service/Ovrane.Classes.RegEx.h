#pragma once
// Regular expressions for the whole system (PCRE syntax through
// QRegularExpression, which is PCRE2): form definitions, record fragments,
// partner window captions and search highlighting.
//
// Every expression matches without regard to case. "\w" is refused: it only
// knows ASCII letters; write word characters as Unicode classes (\p{L}).
// An expression that does not compile raises ERegExError (and leaves a
// silent warning in the log) when it is first used.

#include "LIB/Service/Ovrane.Exceptions.h"

#include <QRegularExpression>
#include <QString>

OVRANE_DECLARE_EXCEPTION(ERegExError, Exception)

class IRegExEngine
{
public:
    virtual ~IRegExEngine() = default;
    virtual QString GetMatchedExpression() const = 0;
    virtual QString GetSubject() const = 0;
    virtual QString GetReplacement() const = 0;
    virtual void SetReplacement(const QString& AValue) = 0;
    virtual void SetRegEx(const QString& AValue) = 0;
    virtual void SetSubject(const QString& AValue) = 0;
    virtual bool Match() = 0;
    virtual bool MatchAgain() = 0;
    virtual bool ReplaceAll() = 0;
    virtual void Study() = 0;
};

class TVyrRegEx : public IRegExEngine
{
public:
    TVyrRegEx();
    ~TVyrRegEx() override;
    TVyrRegEx(const TVyrRegEx&) = delete;
    TVyrRegEx& operator=(const TVyrRegEx&) = delete;

    QString RegEx() const { return FRegEx; }
    // Fails the assertion "The "\w" expression is not supported for Unicode,
    // use \p{L} or similar constructs" for an expression holding "\w".
    void SetRegEx(const QString& AValue) override;
    QString GetSubject() const override { return FSubject; }
    void SetSubject(const QString& AValue) override;
    QString GetReplacement() const override { return FReplacement; }
    void SetReplacement(const QString& AValue) override { FReplacement = AValue; }
    // The text of the current match; empty without one.
    QString GetMatchedExpression() const override;

    // Compiles the expression: ERegExError "Error in regular expression at
    // offset %d: %s", or "No regular expression to compile" when empty.
    void Compile();
    void Study() override;
    // The first match in the subject.
    bool Match() override;
    // The next match after the current one (after an empty match, the
    // search moves on by one character).
    bool MatchAgain() override;
    // Puts the replacement in place of the current match and answers the
    // text put in: "\0" to "\9" stand for the groups of the match, "\\" for
    // one backslash. The next MatchAgain continues after the inserted text.
    QString Replace();
    // Replaces every match; true when there was any. The subject then holds
    // the changed text.
    bool ReplaceAll() override;
    // Position (0-based) and length of the current match in the subject;
    // -1 and 0 without a match.
    int MatchedExpressionOffset() const { return FFoundMatch ? FMatchStart : -1; }
    int MatchedExpressionLength() const { return FFoundMatch ? FMatchLength : 0; }

    // Plain text from RTF: "\par " becomes CR LF, "\'hh" the character of
    // code page 1252 with that code (a malformed pair a blank), groups such as
    // font entries and control words are removed, then every "{}"; finally
    // (more than one character left) a closing "}" at the end and an opening
    // "{" at the start are removed and the text is trimmed.
    QString StripRTF(const QString& ASource) const;

protected:
    // Sets an expression without the "\w" check (expressions of our own).
    void SetRegExUnchecked(const QString& AValue);

private:
    bool SearchFrom(int AOffset);

    QString FRegEx;
    QString FSubject;
    QString FReplacement;
    QRegularExpression FEngine;
    bool FCompiled = false;
    QRegularExpressionMatch FMatch;
    bool FFoundMatch = false;
    bool FLastMatchEmpty = false;
    int FMatchStart = 0;
    int FMatchLength = 0;
};

// Simple matching over the process-wide engine.
class TPatternMatcher
{
public:
    TPatternMatcher();
    ~TPatternMatcher();

    TVyrRegEx* RegEx() { return &FRegEx; }

    // Whether ASubject matches ARegEx, with the matched text. With
    // AReplaceCommas every "," becomes "|" (a comma-separated list of
    // alternatives). An empty expression raises "PrepareRegEx failed (no
    // expression)"; an expression that does not compile raises ERegExError.
    static bool Found(const QString& ARegEx, const QString& ASubject, bool AReplaceCommas,
                      QString& AMatchingText);
    static bool Found(const QString& ARegEx, const QString& ASubject, bool AReplaceCommas);
    // Whether ASubject matches the wildcard pattern APattern; false for an
    // empty pattern and for any error.
    static bool FindPattern(const QString& ASubject, const QString& APattern);
    // A wildcard pattern as an expression: a leading "*" is dropped, else
    // "^" put in front; a final "*" is dropped, else "$" appended; a blank
    // becomes "\s", "(", ")", "-", ".", "/" and "\" are escaped, "*" becomes
    // ".*" and "?" becomes ".".
    static QString PatternToRegEx(const QString& AToken);

private:
    TVyrRegEx FRegEx;
};

// The process-wide pattern matcher and regular-expression engine (main
// thread only).
TPatternMatcher* GlobalPatternMatcher();
TVyrRegEx* GlobalRegEx();
