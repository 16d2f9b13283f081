#pragma once
// What the narrators offer: the four text formats, the narration of one item
// and of a whole form, and the settings (templates, options and the list of
// items already narrated) a narrator works with.

#include <QString>

class ICRFForm;
class ICRFItem;
class IParameters;

enum class TNarratorTextFormat
{
    nfPlain,
    nfHtml,
    nfSimpleHtml,
    nfRTF
};

// "TEXT", "HTML", "SIMPLE" and "RTF".
QString NarratorTextFormatName(TNarratorTextFormat AFormat);
// The format of an option word (trimmed, letter case ignored); any other
// word gives nfSimpleHtml.
TNarratorTextFormat NarratorTextFormatFromName(const QString& AName);

class ICRFItemNarratorSettings
{
public:
    virtual ~ICRFItemNarratorSettings() = default;
    virtual TNarratorTextFormat GetTextFormat() const = 0;
    // Installs the format's template set.
    virtual void SetTextFormat(TNarratorTextFormat AValue) = 0;
};

class ICRFFormNarratorSettings : public virtual ICRFItemNarratorSettings
{
public:
    virtual QString GetBetweenPages() const = 0;
    virtual QString GetBoldStart() const = 0;
    virtual QString GetBoldEnd() const = 0;
    virtual QString GetPageHeaderTemplate() const = 0;
    virtual QString GetFormCommentTemplate() const = 0;
    // The form header template, followed by one line break after the
    // option "AddBreak".
    virtual QString GetFormHeaderTemplate() const = 0;
    virtual QString GetLineBreak(int ACount) const = 0;
    virtual bool SkipListContains(const QString& AVarName) const = 0;
    // Reads the macro options "Exclude", "ClearSkiplist", "TextFormat",
    // "CommentFormat", "FormHeaderTemplate", "PageHeaderTemplate" and
    // "AddBreak", in that order.
    virtual void Load(const IParameters* AParameters) = 0;
    // The text between pages becomes ACount line breaks.
    virtual void SetBreaksOnPage(int ACount) = 0;
    virtual void SkipListAdd(const QString& AVarName) = 0;
    virtual void SkipListClear() = 0;
};

class ICRFItemNarrator
{
public:
    virtual ~ICRFItemNarrator() = default;
    virtual TNarratorTextFormat GetTextFormat() const = 0;
    virtual QString GetItemText(ICRFItem* AItem) = 0;
};

class ICRFFormNarrator
{
public:
    virtual ~ICRFFormNarrator() = default;
    virtual TNarratorTextFormat GetTextFormat() const = 0;
    virtual void SetTextFormat(TNarratorTextFormat AValue) = 0;
    // The sentences of the visible, valid items not yet narrated, under
    // their page headings. A null form raises EArgumentNilException.
    virtual QString GetFormBody(ICRFForm* AForm) = 0;
    // The form title, with the event date unless that is today.
    virtual QString GetFormHeader(ICRFForm* AForm) = 0;
    // Empty without a comment.
    virtual QString GetFormComment(ICRFForm* AForm) = 0;
    virtual QString GetLineBreak(int ACount) = 0;
    virtual void ClearSkiplist() = 0;
};

// The form summary's reset before a note is generated: the skip list is
// emptied and the text format goes back to RTF.
class IFormSummaryReset
{
public:
    virtual ~IFormSummaryReset() = default;
    virtual void Reset() = 0;
};

// Printing any filled form through the generic form template, with hidden
// items too when AShowInvisible is set.
class IPrintFormGeneric
{
public:
    virtual ~IPrintFormGeneric() = default;
    virtual void ShowForm(ICRFForm* ACRF, bool AShowInvisible) = 0;
};
