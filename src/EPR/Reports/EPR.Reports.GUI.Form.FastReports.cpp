#include "EPR/Reports/EPR.Reports.GUI.Form.FastReports.h"

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "EPR/Reports/EPR.Reports.Document.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Html.Table.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Variants.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString cClassName = QStringLiteral("TfrmFastReport");

QString WithSlash(const QString& AFolder)
{
    return AFolder.isEmpty() || AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}
} // namespace

TfrmFastReport::TfrmFastReport(QWidget* AOwner, ICRFFormNarrator* ANarrator,
                               IStudyContextFileSystem* ADiskContext, ISQL* ADatabase,
                               IVariantDictionary* AVarSupplier, ISettings* ASettings, ILog* ALog)
    : QWidget(AOwner, Qt::Window), FLog(ALog ? ALog : GlobalLog()), FSettings(ASettings),
      FVarSupplier(AVarSupplier), FDatabase(ADatabase), FDiskContext(ADiskContext), FNarrator(ANarrator),
      rptStandalone(new TReportDocument(this)), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmFastReport"));
    ProgramFolder = QCoreApplication::applicationDirPath();
    setWindowTitle(QStringLiteral("Rapport"));
    rptStandalone->setObjectName(QStringLiteral("rptStandalone"));
    if (FDatabase) {
        FTableProducer = MakeOwned<THtmlTableProducer>(FLog, FDatabase);
        FTableProducer->OnGetParameter = [this](const QString& AName, QVariant& AValue) {
            return GetValue(AName, AValue);
        };
    }
    OnOpenFile = [](const QString& AFileName) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actPrint = tbPreview->addAction(PrinterIcon(), QStringLiteral("Skriv ut"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actPrint->setShortcut(QKeySequence::Print);
    actSavePdf =
        tbPreview->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Lagre som PDF"));
    actSavePdf->setObjectName(QStringLiteral("actSavePdf"));
    tbPreview->addSeparator();
    actZoomIn = tbPreview->addAction(QStringLiteral("Zoom inn"));
    actZoomIn->setObjectName(QStringLiteral("actZoomIn"));
    actZoomIn->setShortcut(QKeySequence::ZoomIn);
    actZoomOut = tbPreview->addAction(QStringLiteral("Zoom ut"));
    actZoomOut->setObjectName(QStringLiteral("actZoomOut"));
    actZoomOut->setShortcut(QKeySequence::ZoomOut);
    lblPages = new QLabel(tbPreview);
    lblPages->setContentsMargins(8, 0, 8, 0);
    tbPreview->addWidget(lblPages);
    tbPreview->addSeparator();
    actClose =
        tbPreview->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Lukk"));
    actClose->setObjectName(QStringLiteral("actClose"));
    actClose->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addWidget(tbPreview);
    FPreview = new QPrintPreviewWidget(FPrinter.get(), this);
    FPreview->setObjectName(QStringLiteral("pvwReport"));
    layout->addWidget(FPreview, 1);
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* APrinter) {
        if (FShown)
            FShown->Paint(APrinter);
    });
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this,
            [this] { lblPages->setText(Format(QStringLiteral("Sider: %d"), {FPreview->pageCount()})); });
    connect(actPrint, &QAction::triggered, this, [this] { PrintShown(); });
    connect(actSavePdf, &QAction::triggered, this, [this] {
        QString file = OnSelectPdfFile
                           ? OnSelectPdfFile()
                           : QFileDialog::getSaveFileName(this, QStringLiteral("Lagre som PDF"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            file += QStringLiteral(".pdf");
        SaveShownAsPdf(file);
    });
    connect(actZoomIn, &QAction::triggered, FPreview, [this] { FPreview->zoomIn(); });
    connect(actZoomOut, &QAction::triggered, FPreview, [this] { FPreview->zoomOut(); });
    connect(actClose, &QAction::triggered, this, [this] { close(); });
    resize(900, 1000);
}

TfrmFastReport::~TfrmFastReport()
{
    // The preview paints through FShown until it goes.
    FShown = nullptr;
    delete FPreview;
    FPreview = nullptr;
}

QString TfrmFastReport::ReportFile(const QString& AReportName)
{
    QString name = AReportName;
    if (!name.endsWith(ReportFileExtension, Qt::CaseInsensitive))
        name += ReportFileExtension;
    QStringList folders;
    if (FDiskContext)
        folders << FDiskContext->PatientDir(false, false) << FDiskContext->PatientDir(true, false)
                << FDiskContext->PopulationDir(false, false) << FDiskContext->PopulationDir(true, false);
    folders << WithSlash(ProgramFolder) + QStringLiteral("Reports/");
    QString result;
    if (!name.isEmpty()) {
        const QFileInfo given(name);
        result = FindFileIgnoringCase(given.absolutePath(), given.fileName());
        // A name with a folder of its own is not looked for elsewhere.
        if (result.isEmpty() && !given.isAbsolute())
            for (const QString& folder : folders) {
                if (folder.isEmpty())
                    continue;
                result = FindFileIgnoringCase(folder, name);
                if (!result.isEmpty())
                    break;
            }
    }
    if (FLog)
        FLog->AddFmt(QStringLiteral("%s.ReportFile(%s): %s"), {cClassName, AReportName, result},
                     TLogLevel::ltInfo);
    return result;
}

bool TfrmFastReport::ReportExists(const QString& AReportName)
{
    return !ReportFile(AReportName).isEmpty();
}

bool TfrmFastReport::ShowReport(const QString& AReportName)
{
    const QString file = ReportFile(AReportName);
    if (file.isEmpty()) {
        FLog->AddFmt(QStringLiteral("Rapporten %s finnes ikke."), {AReportName}, TLogLevel::ltWarning);
        return false;
    }
    return PrepareReport(rptStandalone, file);
}

void TfrmFastReport::PrepareEvents(TReportDocument* AReport)
{
    AReport->OnAfterPrint = [this](QObject* Sender) {
        if (FAfterPrint)
            FAfterPrint(Sender);
    };
    AReport->OnRowSet = [this](const QStringList& AParams) { return RowSet(AParams); };
    AReport->OnPreview = [this](TReportDocument* AShown) { return Preview(AShown); };
}

bool TfrmFastReport::PrepareReport(TReportDocument* AReport, const QString& AFileName)
{
    const QString operation = QStringLiteral("PrepareReport: ") + AFileName;
    FLog->EnterMethod(cClassName, operation);
    bool result = false;
    try {
        PrepareEvents(AReport);
        if (BeforeRun)
            BeforeRun(this);
        AReport->LoadFromFile(AFileName);
        AReport->OnGetValue = [this](const QString& AName, QVariant& AValue) {
            return GetValue(AName, AValue);
        };
        AReport->OnManualBuild = nullptr;
        result = AReport->ShowReport();
    } catch (const std::exception& e) {
        FLog->AddFmt(QStringLiteral("Rapporten %s kunne ikke vises.\\nFeilmelding: %s"),
                     {AFileName, ExceptionMessage(e)}, TLogLevel::ltWarning);
        result = false;
    }
    FLog->LeaveMethod(cClassName, operation);
    return result;
}

bool TfrmFastReport::GetValue(const QString& AVarName, QVariant& AValue)
{
    if (AVarName.isEmpty() || AVarName.startsWith(QLatin1Char('\'')) || AVarName.startsWith(QLatin1Char('<')))
        return false;
    AValue = QVariant();
    const bool found = FVarSupplier && FVarSupplier->TryGetValue(AVarName, AValue);
    const QString state = !found               ? QStringLiteral(" (not found)")
                          : VarIsClear(AValue) ? QStringLiteral(" (unassigned)")
                                               : QStringLiteral(" (found)");
    FLog->AddFmt(QStringLiteral("%s.GetValue(%s): %s"), {cClassName, AVarName, state}, FGetValueLogLevel);
    // Values are patient data: only at debug level, which stays out of
    // uploaded logs.
    if (found && !VarIsClear(AValue))
        FLog->AddFmt(QStringLiteral("%s.GetValue(%s) = %s"),
                     {cClassName, AVarName, VarToStr(AValue).left(32)}, TLogLevel::ltDebug);
    return found;
}

QString TfrmFastReport::RowSet(const QStringList& AParams)
{
    if (!FTableProducer)
        return QStringLiteral("<tr><td class=\"error\">") + THtmlTableProducer::NotOpenMessage +
               QStringLiteral("</td></tr>");
    return FTableProducer->GetReplacement(QStringLiteral("ROWSET"), AParams);
}

bool TfrmFastReport::Preview(TReportDocument* AReport)
{
    FShown = AReport;
    // The report's own title; its file name only when it has none.
    QString title = AReport->Title();
    if (title.isEmpty() && !AReport->FileName().isEmpty())
        title = QFileInfo(AReport->FileName()).completeBaseName();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Rapport") : title);
    AReport->ApplyPageLayout(FPrinter.get());
    FPreview->updatePreview();
    show();
    raise();
    activateWindow();
    return true;
}

bool TfrmFastReport::PrintShown()
{
    if (!FShown)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    FShown->ApplyPageLayout(&printer);
    printer.setDocName(windowTitle());
    const bool chosen = OnSelectPrinter ? OnSelectPrinter(&printer) : [&] {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!chosen)
        return false;
    if (FShown->Print(&printer))
        return true;
    FLog->AddFmt(QStringLiteral("Kunne ikke skrive ut rapporten %s."), {windowTitle()}, TLogLevel::ltWarning);
    return false;
}

bool TfrmFastReport::SaveShownAsPdf(const QString& AFileName)
{
    if (!FShown)
        return false;
    QPdfWriter writer(AFileName);
    writer.setTitle(windowTitle());
    writer.setResolution(300);
    if (FShown->Paint(&writer))
        return true;
    FLog->AddFmt(QStringLiteral("Kunne ikke lagre %s."), {AFileName}, TLogLevel::ltWarning);
    return false;
}

// Forms

bool TfrmFastReport::PrintForm(ICRFForm* AForm)
{
    try {
        if (AForm && ReportExists(AForm->Name()))
            return ShowReport(AForm->Name());
    } catch (const std::exception& e) {
        FLog->AddFmt(QStringLiteral("%s.PrintForm: %s "), {cClassName, ExceptionMessage(e)},
                     TLogLevel::ltWarning);
    }
    return false;
}

bool TfrmFastReport::CanPrintForm(ICRFForm* AForm)
{
    return AForm && ReportExists(AForm->Name());
}

QString TfrmFastReport::FormPdfFile(ICRFForm* AForm)
{
    if (!FDiskContext || !AForm || AForm->Name().isEmpty())
        return QString();
    return FindFileIgnoringCase(FDiskContext->Path(), AForm->Name() + QStringLiteral(".PDF"));
}

bool TfrmFastReport::PrintPdf(ICRFForm* AForm)
{
    OVRANE_ASSERT(FDiskContext, QStringLiteral("PrintPdf requires a valid disk context"));
    OVRANE_ASSERT(AForm, QStringLiteral("PrintPdf requires a valid form"));
    const QString file = FormPdfFile(AForm);
    if (file.isEmpty()) {
        FLog->Add(QStringLiteral("Det finnes ikke en egen PDF-versjon av dette skjemaet."),
                  TLogLevel::ltMessage);
        return false;
    }
    return OnOpenFile && OnOpenFile(file);
}

bool TfrmFastReport::CanPrintPdf(ICRFForm* AForm)
{
    return !FormPdfFile(AForm).isEmpty();
}
