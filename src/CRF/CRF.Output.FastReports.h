#pragma once
// TCRFFormPrinter: prints any filled form through the generic form template
// "Reports/FormTemplate.qrt" beside the program, without a report made for
// the form. The template brings the layout; the printer builds the report
// itself, one band per row: a heading per page of the definition, a data
// row per number, answer, free-text and date item, a heading row per header
// item, a message row per message item, and last the form comment.
//
// The template's parts, found by id (letter case ignored):
//   bands  "DataBand", "HeaderBand", "CommentBand", "MessageBand"
//   memos  "ItemId", "Question", "NumData", "TextData", "Symbols" (data
//          band), "Header", "Comment", "Message", "Icon"
//   "PageHeader", painted on every page.
// A part the template lacks is left out of the printout. Memo texts are
// plain text: only "<b>" and "</b>" are markup, so a free text such as
// "verdi < 5" prints as typed.
//
// The report variables "EventTime", "FormTitle", "CreatedAt", "SignedAt"
// ("(usignert)" while unsigned) and "SignedBySign" come from the printed
// form; every other variable is asked
// from the data source (the macro mediator) under its upper-case name, and
// one nobody knows is Null, which prints empty.
//
//   auto printer = MakeOwned<TCRFFormPrinter>(programFolder, mediator, report, person, log);
//   printer->ShowForm(form, false);   // reloads the template every time

#include "CRF/CRF.Output.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QString>
#include <QVariant>

class ICRFForm;
class ICRFItem;
class IPersonReadOnly;
class IReportBand;
class IReportMemo;
class IReportObject;
class IVariantDictionary;

class TCRFFormPrinter : public TBusiness, public IPrintFormGeneric
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.FastReports")

public:
    // The template's name and its folder below the program's folder.
    static const QString TemplateName;
    static const QString TemplateFolder;

    // ARootFolder: the program's folder. The report is required (not
    // owned); the data source answers the variables the printer does not
    // know; the person is kept for the printouts of the open patient.
    TCRFFormPrinter(const QString& ARootFolder, IVariantDictionary* ADataSource, IReportObject* AReport,
                    IPersonReadOnly* APerson, ILog* ALog);

    // Installs the get-value handler and the sample build on the report.
    void AfterConstruction() override;
    // Takes both handlers off the report again.
    void BeforeDestruction() override;

    // IPrintFormGeneric: loads the template anew, builds the form into it
    // and shows it in the report engine's preview. A missing template
    // raises EInOutError naming the path.
    void ShowForm(ICRFForm* ACRF, bool AShowInvisible) override;

    // Finds the template's parts again and shows the report: the sample
    // rows until the first ShowForm, the last form printed after it.
    void ShowReport();
    // Loads another template file; a missing file is no error.
    void LoadFromFile(const QString& AFileName);
    // The template ShowForm loads: "<root>/Reports/FormTemplate.qrt",
    // folder and file name found without regard to letter case; the path
    // as written when none exists.
    QString TemplateFileName() const;

    // The report's get-value handler (always true: an unknown variable is
    // answered with Null).
    bool GetReportValue(const QString& AVarName, QVariant& AValue);

    QString RootFolder() const { return FRootRolder; }
    IPersonReadOnly* Person() const { return FPerson; }
    ICRFForm* Form() const { return FCRF; }
    bool ShowInvisible() const { return FShowInvisible; }
    // Points of space after each heading row.
    int SpaceAfterHeader() const { return FSpaceAfterHeader; }
    void SetSpaceAfterHeader(int AValue) { FSpaceAfterHeader = AValue; }
    TColor MessageFontColor() const { return FMessageFontColor; }
    void SetMessageFontColor(TColor AValue) { FMessageFontColor = AValue; }
    TColor MessageBackgroundColor() const { return FMessageBackgroundColor; }
    void SetMessageBackgroundColor(TColor AValue) { FMessageBackgroundColor = AValue; }

protected:
    void CheckDependencies() override;

private:
    void FindBands();
    void SetFonts(const QString& AFontName, int ASize);
    void BuildForm();
    void BuildSample();
    void AddPageHeading(ICRFItem* AItem);
    void AddHeadingRow(ICRFItem* AItem);
    void AddMessageRow(ICRFItem* AItem);
    void AddDataRow(ICRFItem* AItem);
    void AddCommentRows();
    // The header memo with a bold first line and the second below it, the
    // header band shown and the position advanced.
    void ShowHeading(const QString& ABold, const QString& ABelow, int ASpace);
    void InstallBuild(bool AFormBuild);

    IVariantDictionary* FVariantDictionary; // not owned
    ICRFForm* FCRF = nullptr;               // not owned
    QString FRootRolder;
    IPersonReadOnly* FPerson; // not owned
    IReportObject* FReport;   // not owned
    IReportBand* FPageHeader = nullptr;
    IReportMemo* FIcon = nullptr;
    IReportMemo* FMemoItemId = nullptr;
    IReportMemo* FMemoQuestion = nullptr;
    IReportMemo* FMemoNumData = nullptr;
    IReportMemo* FMemoTextData = nullptr;
    IReportBand* FBandData = nullptr;
    IReportBand* FBandHeader = nullptr;
    IReportBand* FBandComment = nullptr;
    IReportBand* FBandMessage = nullptr;
    IReportMemo* FMemoHeader = nullptr;
    IReportMemo* FMemoComment = nullptr;
    IReportMemo* FMemoMessage = nullptr;
    IReportMemo* FMemoSymbols = nullptr;
    int FSpaceAfterHeader = 0;
    bool FShowInvisible = false;
    TColor FMessageFontColor = clBlack;
    TColor FMessageBackgroundColor = clWhite;
    // The real build replaces the sample with the first ShowForm.
    bool FFormBuild = false;
};
