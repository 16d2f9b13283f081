#pragma once
// Macros in templates of notes, messages, pages and text exports.
//
// A macro is written between one of the delimiter pairs "[" "]", "<%="
// "%>" or "<%" "%>". Its body is a name, optionally followed by a blank and
// parameters ("[Patient.FullName Format=\"Navn: %s\"]"). A body that is
// empty or begins with a blank is not a macro and stays as written.
//
// The template is read once from left to right; a value that a macro
// produced is never searched for macros again, so a text a user typed (a
// comment holding macro syntax) comes out as typed.

#include "LIB/Service/Ovrane.Classes.Subject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ILog;

// Expands the macros of a text.
class ITextProcessor
{
public:
    virtual ~ITextProcessor() = default;
    virtual QString ProcessText(const QString& AText) = 0;
};

// Answers a macro: the name, the rest of the macro (its parameters), the
// value found; false when nothing answers the name.
using TMacroReplaceFunction =
    std::function<bool(const QString& AName, const QString& AParams, QString& AValue)>;

// A template and the macro replacement over it. Made with
// MakeOwned<TASPFile>(log).
class TASPFile : public TExposedLogged
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.TextExpand")

public:
    // Longest macro body searched for its closing delimiter.
    static constexpr int MaxMacroLength = 1024;

    explicit TASPFile(ILog* ALog);

    QString Text() const { return FText; }
    void SetText(const QString& AValue) { FText = AValue; }
    // The lines of the template.
    QStringList Lines() const;
    // Reads the file as UTF-8 (a byte order mark is honoured); raises
    // EInOutError when it cannot be read.
    void LoadFromFile(const QString& AFileName);
    void SaveToFile(const QString& AFileName) const;
    // No lines.
    bool IsEmpty() const { return FText.isEmpty(); }
    // The first line, trimmed, begins with "{\rtf1".
    bool IsRichTextFormat() const { return IsRichText(FText); }
    static bool IsRichText(const QString& AText);

    // When set, the values the template answers itself (date, time, user and
    // computer names) are HTML-escaped; in an RTF template they are always
    // RTF-escaped. Values of the callback are the callback's own.
    bool HtmlOutput() const { return FHtmlOutput; }
    void SetHtmlOutput(bool AValue) { FHtmlOutput = AValue; }

    // Replaces every macro of the text by its value; a macro the callback
    // cannot answer becomes empty and counts as a warning. The answer is the
    // number of warnings.
    int Parse(const TMacroReplaceFunction& AOnReplace);

    // The value of a name the template answers itself ("DATE", "NOW",
    // "WINDOWS.COMPUTER", "WINDOWS.USER", ignoring case); false for others.
    static bool TryGetBuiltIn(const QString& AName, QString& AValue);

private:
    QString FText;
    int FWarnings = 0;
    bool FHtmlOutput = false;
};

// Made with MakeOwned<TTextExpand>(log); owns its template.
class TTextExpand : public TExposedLogged
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.TextExpand")

public:
    explicit TTextExpand(ILog* ALog);
    ~TTextExpand() override;

    // Makes the template.
    void AfterConstruction() override;
    // Frees the template.
    void BeforeDestruction() override;

    TASPFile* ReportData() const { return FReportData.get(); }

    // The macro callback: called with the macro's name and parameters joined
    // by a blank; answers the value.
    std::function<QString(const QString& AMacroText)> OnMacro;

    // The text (or the file) with its macros expanded, trimmed at both ends.
    // Raises EInvalidOperation when OnMacro is unassigned.
    QString ExpandText(const QString& AText);
    QString ExpandFile(const QString& AFileName);
    void LoadFromFile(const QString& AFileName);

    bool HtmlOutput() const;
    void SetHtmlOutput(bool AValue);

private:
    QString Expand();
    bool HandleMacro(const QString& AName, const QString& AParams, QString& AValue);

    TOwned<TASPFile> FReportData;
};
