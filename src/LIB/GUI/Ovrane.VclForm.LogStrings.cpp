#include "LIB/GUI/Ovrane.VclForm.LogStrings.h"

#include "LIB/GUI/Ovrane.VclComp.LogGrid.Printer.h"
#include "LIB/GUI/Ovrane.VclComp.LogGrid.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Azure.FileStore.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.PlainText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmLog::TfrmLog(QWidget* AParent) : QWidget(AParent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Ovrane Log Viewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);

    fHeaderPanel = new QWidget(this);
    fHeaderPanel->setObjectName(QStringLiteral("panHeader"));
    fHeaderPanel->setAutoFillBackground(true);
    QPalette palette = fHeaderPanel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    fHeaderPanel->setPalette(palette);
    auto* header = new QHBoxLayout(fHeaderPanel);
    header->setContentsMargins(0, 0, 0, 0);
    fHeaderLabel = new QLabel(QStringLiteral("Ovrane Log Viewer"), fHeaderPanel);
    fLineCountLabel = new QLabel(QStringLiteral("n = 0"), fHeaderPanel);
    fLineCountLabel->setMinimumWidth(100);
    fLineCountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(fHeaderLabel);
    header->addStretch();
    header->addWidget(fLineCountLabel);
    layout->addWidget(fHeaderPanel);

    fMainPanel = new QWidget(this);
    auto* main = new QVBoxLayout(fMainPanel);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    fToolBar = new QToolBar(fMainPanel);
    fToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    main->addWidget(fToolBar);
    layout->addWidget(fMainPanel, 1);

    const auto action = [this](const QString& ACaption, const QString& AHint, auto ASlot) {
        auto* a = new QAction(ACaption, this);
        if (!AHint.isEmpty()) {
            a->setToolTip(AHint);
            a->setStatusTip(AHint);
        }
        // A failing save, copy or print is reported; it never leaves the
        // event loop.
        connect(a, &QAction::triggered, this, [this, ASlot] {
            try {
                ASlot();
            } catch (const std::exception& e) {
                MessageLog()->Add(ExceptionMessage(e), TLogLevel::ltError);
            }
        });
        return a;
    };
    actSrollUp = action(QStringLiteral("Øverst"), QString(), [this] { fLogGrid->scrollToTop(); });
    actScrollDown = action(QStringLiteral("Nederst"), QString(), [this] { fLogGrid->scrollToBottom(); });
    actClearLog =
        action(QStringLiteral("Slett"), QStringLiteral("Slett hele loggen"), [this] { ClearLog(); });
    actToClipboard = action(QStringLiteral("Kopier"), QStringLiteral("Kopier alt til utklippstavlen"),
                            [this] { CopyAll(); });
    actSingleLine =
        action(QStringLiteral("En linje"), QStringLiteral("Kopier markert linje til utklippstavlen"),
               [this] { CopySingleLine(); });
    actSaveLog = action(QStringLiteral("Lagre"), QStringLiteral("Lagre til fil"), [this] { SaveLog(); });
    actUpload =
        action(QStringLiteral("Send inn"), QStringLiteral("Send logg til leverandør"), [this] { Upload(); });
    actPrintLog =
        action(QStringLiteral("Skriv ut"), QStringLiteral("Skriv ut logg"), [this] { PrintWithDialog(); });
    fToolBar->addAction(actSrollUp);
    fToolBar->addAction(actScrollDown);
    fToolBar->addSeparator();
    fToolBar->addAction(actClearLog);
    fToolBar->addAction(actToClipboard);
    fToolBar->addAction(actSingleLine);
    fToolBar->addSeparator();
    fToolBar->addAction(actSaveLog);
    fToolBar->addAction(actUpload);
    fToolBar->addAction(actPrintLog);

    fPopupMenu = new QMenu(this);
    fPopupMenu->addAction(actClearLog);
    fPopupMenu->addAction(actToClipboard);
    fPopupMenu->addAction(actSingleLine);
    fPopupMenu->addSeparator();
    fPopupMenu->addAction(actSaveLog);
    fPopupMenu->addAction(actPrintLog);

    fLogGrid = new TLogGrid(fMainPanel);
    fLogGrid->Prepare(fMainPanel);
    fLogGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fLogGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { fPopupMenu->popup(fLogGrid->viewport()->mapToGlobal(APos)); });

    timLineCount = new QTimer(this);
    timLineCount->setInterval(100);
    connect(timLineCount, &QTimer::timeout, this, &TfrmLog::LineCountTick);
    resize(640, 480);
}

TfrmLog::~TfrmLog()
{
    timLineCount->stop();
    fLogGrid->SetLog(nullptr);
}

void TfrmLog::SetLog(ILogItemList* ALog)
{
    fLog = ALog;
    fLogGrid->SetLog(ALog);
    if (ALog) {
        timLineCount->start();
        LineCountTick();
    } else {
        timLineCount->stop();
        fLineCountLabel->setText(QStringLiteral("n = 0"));
    }
}

QString TfrmLog::ProgramFileName() const
{
    return fProgramFileName.isEmpty() ? QCoreApplication::applicationFilePath() : fProgramFileName;
}

ILog* TfrmLog::MessageLog() const
{
    if (auto* log = dynamic_cast<ILog*>(fLog))
        return log;
    return GlobalLog();
}

void TfrmLog::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleForm(this);
    AStyle->StyleHeaderPanel(fHeaderPanel);
    AStyle->StyleHeaderLabel(fHeaderLabel);
    AStyle->StyleToolBar(fToolBar);
    AStyle->StyleSmallHeaderLabel(fLineCountLabel);
    QFont font = fLogGrid->font();
    font.setFamily(AStyle->GetFontName());
    font.setPointSize(qMax(AStyle->GetFontSize() - 2, 8));
    fLogGrid->setFont(font);
    fLogGrid->RealignGrid();
}

void TfrmLog::LineCountTick()
{
    const int count = fLog ? fLog->GetCount() : 0;
    fLineCountLabel->setText(Format(QStringLiteral("n = %d"), {count}));
    if (count != fLogGrid->Tag()) {
        fLogGrid->SyncRowCount();
        fLogGrid->viewport()->update();
        fLogGrid->SetTag(count);
    }
}

void TfrmLog::ClearLog()
{
    if (!fLog)
        return;
    fLog->Clear();
    MessageLog()->SilentSuccess(QStringLiteral("Loggen er slettet.."));
    fLogGrid->SyncRowCount();
    fLogGrid->viewport()->update();
}

void TfrmLog::CopyAll()
{
    if (fLog)
        QApplication::clipboard()->setText(fLog->GetText());
}

void TfrmLog::CopySingleLine()
{
    ILogItem* item = nullptr;
    if (fLog && fLog->TryGetItem(fLogGrid->Row(), item) && item)
        QApplication::clipboard()->setText(item->GetText());
}

QString TfrmLog::CopyFileName(TDateTime ANow) const
{
    const QFileInfo program(ProgramFileName());
    const QString logs = program.absolutePath() + QStringLiteral("/LOGS");
    const QString folder = QFileInfo(logs).isDir() ? logs + QLatin1Char('/') : GetTempFolder();
    return folder + Format(QStringLiteral("%s-%s-%s.TXT"),
                           {program.completeBaseName(), GetWindowsUserName(),
                            FormatDateTime(QStringLiteral("yyyy-mm-dd-hh-nn-ss"), ANow)});
}

QString TfrmLog::SaveLog()
{
    if (!fLog)
        return QString();
    const QString fileName = CopyFileName(Now());
    fLog->SaveToFile(fileName);
    fSaveFileName = fileName;
    return fileName;
}

void TfrmLog::Upload()
{
    const QString fileName = SaveLog();
    if (fileName.isEmpty())
        return;
    const TLogFile logFile(fileName, QStringLiteral("PlainText"));
    TFileUploader uploader(&logFile, fSettings);
    if (uploader.Post())
        MessageLog()->Add(QStringLiteral("Loggfilen er innsendt til Ovrane AS!"), TLogLevel::ltMessage);
    else
        MessageLog()->AddFmt(QStringLiteral("Innsending av loggfil var mislykket:\\n%s"),
                             {uploader.ResponseText()}, TLogLevel::ltWarning);
}

bool TfrmLog::PrintTo(QPrinter* APrinter)
{
    if (!fLog)
        return false;
    TLogPrinter printer;
    printer.SetProgramFileName(ProgramFileName());
    return printer.Print(APrinter, fLog, fLogGrid->font(), ApplicationTitle() + QStringLiteral(" (log)"));
}

void TfrmLog::PrintWithDialog()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(&printer);
}
