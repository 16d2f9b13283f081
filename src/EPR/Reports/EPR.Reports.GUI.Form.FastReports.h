#pragma once
// TfrmFastReport: the program's one report engine. It finds a report file
// by name in the study's folders or the program's "Reports/" folder, fills
// it (report variables from the value lookup, ROWSET tables from the
// logged-in connection) and shows it in its preview window, from which it
// is printed or saved as PDF. It also prints a filled form through a report
// named after the form, or opens the form's own PDF version.
//
// A report never brings a connection of its own: its queries run on the
// logged-in connection, read-only, one statement each (THtmlTableProducer),
// with the statement's ":Name" markers bound to values of the value lookup.
//
// The window is the preview: shown while a report is previewed, with
// "Skriv ut", "Lagre som PDF", zoom and "Lukk". The after-print event runs
// once after every completed print job (a PDF chosen in the print dialog
// too), never after the preview alone, a cancelled dialog or a failed job.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QWidget>
#include <functional>
#include <memory>

class ICRFFormNarrator;
class ISQL;
class ISettings;
class IStudyContextFileSystem;
class IVariantDictionary;
class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;
class TReportDocument;
class THtmlTableProducer;

class TfrmFastReport : public QWidget, public IReportEngine, public IPrintForm
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Reports.GUI.Form.FastReports")

public:
    // ANarrator is kept for reports of forms (may be null); ADatabase is
    // the logged-in connection of the report queries.
    TfrmFastReport(QWidget* AOwner, ICRFFormNarrator* ANarrator, IStudyContextFileSystem* ADiskContext,
                   ISQL* ADatabase, IVariantDictionary* AVarSupplier, ISettings* ASettings, ILog* ALog);
    ~TfrmFastReport() override;

    // The file of a report name (see README.md, "Report files"): the
    // extension added unless the name has it (letter case ignored), then
    // the first that exists of the name as given, the study's patient
    // folder (local, then shared), its population folder (local, then
    // shared) and the program's "Reports/" folder, file names compared
    // without regard to letter case; empty when none exists.
    QString ReportFile(const QString& AReportName);

    // IReportEngine
    TNotifyEvent GetAfterPrint() const override { return FAfterPrint; }
    void SetAfterPrint(const TNotifyEvent& AEvent) override { FAfterPrint = AEvent; }
    bool ReportExists(const QString& AReportName) override;
    // Finds, fills and previews the report; false after a message when it
    // does not exist or cannot be shown.
    bool ShowReport(const QString& AReportName) override;

    // IPrintForm
    bool PrintForm(ICRFForm* AForm) override;
    bool PrintPdf(ICRFForm* AForm) override;
    bool CanPrintForm(ICRFForm* AForm) override;
    bool CanPrintPdf(ICRFForm* AForm) override;
    // The form's own PDF version: the protocol folder + "<form name>.PDF",
    // found without regard to letter case; empty when there is none.
    QString FormPdfFile(ICRFForm* AForm);

    // The program's folder, whose "Reports/" is the last place looked in.
    QString ProgramFolder;
    // Called with the engine before a report is loaded.
    TNotifyEvent BeforeRun;
    // Chooses the printer for "Skriv ut" (by default the print dialog);
    // false cancels.
    std::function<bool(QPrinter* APrinter)> OnSelectPrinter;
    // Chooses the file for "Lagre som PDF" (by default a file dialog);
    // empty cancels.
    std::function<QString()> OnSelectPdfFile;
    // Opens a file in the desktop's program for it (by default
    // QDesktopServices); true when it was opened.
    std::function<bool(const QString& AFileName)> OnOpenFile;

    // The report that ShowReport uses, and the one in the preview.
    TReportDocument* Standalone() const { return rptStandalone; }
    TReportDocument* Shown() const { return FShown; }
    // Fills the report's events as ShowReport does (print event, get-value,
    // ROWSET) and previews it: the report object the form printer drives
    // previews through this.
    void PrepareEvents(TReportDocument* AReport);
    bool Preview(TReportDocument* AReport);
    // The preview's actions: print the shown report (after choosing a
    // printer), save it as PDF, close.
    bool PrintShown();
    bool SaveShownAsPdf(const QString& AFileName);

    // The report's get-value event: asks the value lookup, logs the
    // variable's name with found, not found or unassigned at
    // GetValueLogLevel, and the value's first 32 characters only at debug
    // level.
    bool GetValue(const QString& AVarName, QVariant& AValue);
    TLogLevel GetValueLogLevel() const { return FGetValueLogLevel; }
    void SetGetValueLogLevel(TLogLevel AValue) { FGetValueLogLevel = AValue; }

    QAction* actPrint = nullptr;
    QAction* actSavePdf = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actClose = nullptr;

private:
    bool PrepareReport(TReportDocument* AReport, const QString& AFileName);
    QString RowSet(const QStringList& AParams);

    ILog* FLog;
    ISettings* FSettings;
    IVariantDictionary* FVarSupplier;
    ISQL* FDatabase;
    IStudyContextFileSystem* FDiskContext;
    ICRFFormNarrator* FNarrator;
    TNotifyEvent FAfterPrint;
    TLogLevel FGetValueLogLevel = TLogLevel::ltInfo;
    TReportDocument* rptStandalone;
    TReportDocument* FShown = nullptr;
    TOwned<THtmlTableProducer> FTableProducer;
    std::unique_ptr<QPrinter> FPrinter;
    QToolBar* tbPreview = nullptr;
    QLabel* lblPages = nullptr;
    QPrintPreviewWidget* FPreview = nullptr;
};
