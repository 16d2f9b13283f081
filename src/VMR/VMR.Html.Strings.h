#pragma once
// TVmrHtmlStrings: the table of the chronological record. PrepareHtml fills
// its lines with the rows of the record container's fragments inside a time
// window, newest first; with a filter of three characters or more only rows
// whose visible text matches it are shown, their matches highlighted.
//
// The filter is a regular expression matched without regard to case; a
// filter that is no valid expression is searched for as plain text. Only the
// text a reader sees counts: tags and attributes of a row are left out and
// character entities read as the characters they stand for.
//
//   TVmrHtmlStrings strings(vmr, log);
//   strings.SetFilter("insulin");
//   strings.PrepareHtml(from, to);
//   viewer->SetHtml(strings.Text());

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Html.Tagger.h"
#include "VMR/VMR.Common.Entries.h"

#include <QRegularExpression>
#include <QStringList>

class ILog;
class TVmr;

class TVmrHtmlStrings
{
public:
    TVmrHtmlStrings(TVmr* AVMR, ILog* ALog);

    // The lines of the last page.
    const QStringList& Lines() const { return FLines; }
    int Count() const { return int(FLines.size()); }
    // The lines, each followed by a line break.
    QString Text() const;

    QString Filter() const { return FFilter; }
    void SetFilter(const QString& AValue) { FFilter = AValue; }
    // True when AFilter differs from Filter (letter case counts).
    bool FilterChanged(const QString& AFilter) const { return AFilter != FFilter; }
    // The address of a style sheet for the page; empty for none.
    QString Stylesheet() const { return FStylesheet; }
    void SetStylesheet(const QString& AValue) { FStylesheet = AValue; }
    // Given to every row shown.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }

    // The rows stamped from ATimeRangeStart to ATimeRangeStop, both
    // included, in the container's order (it is sorted first).
    void PrepareHtml(TDateTime ATimeRangeStart, TDateTime ATimeRangeStop);
    TDateTime TimeRangeStart() const { return FTimeRangeStart; }
    TDateTime TimeRangeStop() const { return FTimeRangeStop; }
    // Whether the last page's filter was a valid expression.
    bool FilterCompiled() const { return FFilterCompiled; }

    // The text of a row as a reader sees it, in lower case: tags removed,
    // entities read.
    static QString VisibleText(const QString& AHtml);

private:
    void CompileFilter();
    bool RowMatches(const QString& AHtmlRow) const;

    TVmr* FVmr;
    ILog* FLog;
    THtmlTagger FHighlighter;
    QStringList FLines;
    QString FFilter;
    QRegularExpression FFilterExpression;
    bool FFilterCompiled = false;
    bool FFiltering = false;
    TDateTime FTimeRangeStart;
    TDateTime FTimeRangeStop;
    QString FStylesheet;
    TNotifyEvent FOnChange;
};
