#pragma once
// The report object as a program part that builds a report itself sees it
// (the generic form printer): a report file is loaded, its named parts are
// found by name, the parts are filled and repeated by a manual build, report
// variables are answered by a get-value event, and the result is previewed.
//
// A report file is an XHTML document (README.md, "Report files"). A part is
// an element with an id. A part that holds other parts is a band: every
// Show appends a copy of it, with what its memos hold at that moment, after
// the copies shown before. A part without parts inside is a memo: a text
// with its font and colours.
//
//   IReportObject* report = ...;
//   report->SetOnManualBuild([&](IReportObject* R) {
//       R->FindMemo("Question")->SetText("<b>Vekt</b>");
//       R->FindBand("DataBand")->Show();
//   });
//   report->LoadFromFile(folder + "Reports/FormTemplate.qrt");
//   report->ShowReport();

#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class IReportObject;

enum class TReportAlignment
{
    raLeft,
    raRight,
    raCenter
};

// A part that holds text.
class IReportMemo
{
public:
    virtual ~IReportMemo() = default;
    virtual QString Name() const = 0;
    // Plain text; "<b>" and "</b>" make bold and a line break (CR LF or LF)
    // starts a new line. Nothing else of it is markup.
    virtual QString Text() const = 0;
    virtual void SetText(const QString& AText) = 0;
    virtual void SetFontName(const QString& AName) = 0;
    virtual int FontSize() const = 0;
    virtual void SetFontSize(int APoints) = 0;
    virtual void SetFontColor(TColor AColor) = 0;
    virtual void SetBold(bool AValue) = 0;
    // clNone leaves the background as the file has it.
    virtual void SetBackgroundColor(TColor AColor) = 0;
    virtual void SetAlignment(TReportAlignment AValue) = 0;
};

// A part that is repeated.
class IReportBand
{
public:
    virtual ~IReportBand() = default;
    virtual QString Name() const = 0;
    // Appends a copy of the band with its memos as they are now.
    virtual void Show() = 0;
};

// AName: the variable; false when nothing answers it (the value is then
// left to the report: empty).
using TReportGetValueEvent = std::function<bool(const QString& AName, QVariant& AValue)>;
using TReportBuildEvent = std::function<void(IReportObject* AReport)>;

class IReportObject
{
public:
    virtual ~IReportObject() = default;
    // Raises EReportError when the file cannot be read.
    virtual void LoadFromFile(const QString& AFileName) = 0;
    virtual QString FileName() const = 0;
    // The part of that id (letter case ignored) or nullptr; valid until the
    // next load.
    virtual IReportMemo* FindMemo(const QString& AName) = 0;
    virtual IReportBand* FindBand(const QString& AName) = 0;
    // The names of every memo of the loaded file.
    virtual QStringList MemoNames() const = 0;
    // Leaves that many points of space after the bands shown so far.
    virtual void AddSpace(int APoints) = 0;
    virtual void SetOnGetValue(const TReportGetValueEvent& AEvent) = 0;
    virtual void SetOnManualBuild(const TReportBuildEvent& AEvent) = 0;
    // Fills and lays out the report (running the manual build) and shows
    // it in the preview; false, after a message, when it could not.
    virtual bool ShowReport() = 0;
};
