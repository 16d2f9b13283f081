#include "EPR/Cave/GUI/EPR.Cave.GUI.Frame.h"

#include "EPR/Cave/EPR.CAVE.Classes.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString TabOverview = QStringLiteral("Oversikt");
constexpr TColor SummaryColor = 0xF4F4FF; // RGB FF F4 F4, red in the low byte

void SetBackground(QWidget* AWidget, const QColor& AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::Window, AColor);
    pal.setColor(QPalette::Base, AColor);
    AWidget->setPalette(pal);
    AWidget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* AWidget, const QColor& AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::WindowText, AColor);
    pal.setColor(QPalette::Text, AColor);
    AWidget->setPalette(pal);
}

QWidget* Panel(QWidget* AParent, const char* AName)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QLatin1String(AName));
    return panel;
}

QLabel* Label(QWidget* AParent, const char* AName, const QString& ACaption = QString())
{
    auto* label = new QLabel(ACaption, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}
} // namespace

TfrmCAVE::TfrmCAVE(QWidget* AOwner, IReportEngine* AReportEngine, TImportantInfo* AImportantInfo, ILog* ALog)
    : QWidget(AOwner), FImportantInfo(AImportantInfo), FLog(ALog), FReportEngine(AReportEngine)
{
    setObjectName(QStringLiteral("frmCAVE"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panTitle = Panel(this, "panTitle");
    auto* titleLayout = new QVBoxLayout(panTitle);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    lblTitle = Label(panTitle, "lblTitle", ImportantInfoCaption());
    titleLayout->addWidget(lblTitle);
    layout->addWidget(panTitle);

    panMain = Panel(this, "panMain");
    auto* mainLayout = new QVBoxLayout(panMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    layout->addWidget(panMain, 1);

    panCAVE = Panel(panMain, "panCAVE");
    auto* caveLayout = new QVBoxLayout(panCAVE);
    caveLayout->setContentsMargins(4, 4, 4, 4);
    lblHeader = Label(panCAVE, "lblHeader");
    lblInfo = Label(panCAVE, "lblInfo");
    lblInfo->setWordWrap(true);
    memCAVE = new QPlainTextEdit(panCAVE);
    memCAVE->setObjectName(QStringLiteral("memCAVE"));
    tbCAVE = new QToolBar(panCAVE);
    tbCAVE->setObjectName(QStringLiteral("tbCAVE"));
    tbCAVE->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actSaveChanges = tbCAVE->addAction(QStringLiteral("Lagre"));
    actSaveChanges->setObjectName(QStringLiteral("actSaveChanges"));
    actSaveChanges->setToolTip(QStringLiteral("Lagre endringer"));
    actUndo = tbCAVE->addAction(QStringLiteral("Angre"));
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setToolTip(QStringLiteral("Angre endringer siden lagring"));
    actPrintHistory = tbCAVE->addAction(QStringLiteral("Historikk"));
    actPrintHistory->setObjectName(QStringLiteral("actPrintHistory"));
    actPrintHistory->setToolTip(QStringLiteral("Vis historikk"));
    caveLayout->addWidget(lblHeader);
    caveLayout->addWidget(lblInfo);
    caveLayout->addWidget(memCAVE, 1);
    caveLayout->addWidget(tbCAVE);
    mainLayout->addWidget(panCAVE, 1);

    panSummary = Panel(panMain, "panSummary");
    auto* summaryLayout = new QVBoxLayout(panSummary);
    summaryLayout->setContentsMargins(4, 4, 4, 4);
    rtfSummary = new QTextEdit(panSummary);
    rtfSummary->setObjectName(QStringLiteral("rtfSummary"));
    rtfSummary->setReadOnly(true);
    rtfSummary->setFrameShape(QFrame::NoFrame);
    lblNothing = Label(panSummary, "lblNothing", QStringLiteral("(ingenting registrert)"));
    lblNothing->setAlignment(Qt::AlignCenter);
    summaryLayout->addWidget(rtfSummary, 1);
    summaryLayout->addWidget(lblNothing, 1);
    panSeeTabs = Panel(panSummary, "panSeeTabs");
    auto* hintLayout = new QVBoxLayout(panSeeTabs);
    hintLayout->setContentsMargins(4, 2, 4, 2);
    lblSeeTabs = Label(panSeeTabs, "lblSeeTabs",
                       QStringLiteral("Klikk på faneark nederst for å redigere et avsnitt."));
    lblSeeTabs->setWordWrap(true);
    hintLayout->addWidget(lblSeeTabs);
    summaryLayout->addWidget(panSeeTabs);
    mainLayout->addWidget(panSummary, 1);

    tbsDocuments = new QTabBar(this);
    tbsDocuments->setObjectName(QStringLiteral("tbsDocuments"));
    tbsDocuments->setShape(QTabBar::RoundedSouth);
    tbsDocuments->setExpanding(false);
    layout->addWidget(tbsDocuments);

    connect(tbsDocuments, &QTabBar::currentChanged, this, [this] {
        if (FRebuilding)
            return;
        panSeeTabs->hide();
        ShowSelectedTab();
    });
    connect(memCAVE, &QPlainTextEdit::textChanged, this, [this] { MemoChanged(); });
    connect(actSaveChanges, &QAction::triggered, this, [this] { actSaveChangesExecute(); });
    connect(actUndo, &QAction::triggered, this, [this] { actUndoExecute(); });
    connect(actPrintHistory, &QAction::triggered, this, [this] { actPrintHistoryExecute(); });

    if (FImportantInfo)
        FImportantInfo->Attach(this);
    AfterUpdate(nullptr);
}

TfrmCAVE::~TfrmCAVE()
{
    if (FImportantInfo)
        FImportantInfo->Detach(this);
}

void TfrmCAVE::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
    UpdateButtons();
}

void TfrmCAVE::ReloadData()
{
    ShowSelectedTab();
}

void TfrmCAVE::FocusHere()
{
    if (memCAVE->isVisibleTo(this) && memCAVE->isEnabled())
        memCAVE->setFocus();
}

void TfrmCAVE::AfterUpdate(QObject*)
{
    FRebuilding = true;
    FMemoDocId = 0;
    memCAVE->clear();
    // Typing in the new patient's text cannot undo into the previous one's.
    memCAVE->document()->clearUndoRedoStacks();
    while (tbsDocuments->count() > 0)
        tbsDocuments->removeTab(0);
    tbsDocuments->addTab(TabOverview);
    QStringList tabs;
    if (FImportantInfo)
        FImportantInfo->GetTabs(tabs);
    for (const QString& tab : tabs)
        tbsDocuments->addTab(tab);
    tbsDocuments->setCurrentIndex(0);
    FRebuilding = false;
    panSeeTabs->show();
    ShowSelectedTab();
    UpdateButtons();
}

void TfrmCAVE::ShowSelectedTab()
{
    // Loading a text into the memo must not count as an edit.
    FMemoDocId = 0;
    const int index = tbsDocuments->currentIndex();
    int docId = 0;
    QString infoText, caption, text;
    if (index > 0 && FImportantInfo)
        text = FImportantInfo->GetText(tbsDocuments->tabText(index), docId, infoText, caption);
    if (docId != 0) {
        panSummary->hide();
        panCAVE->show();
        memCAVE->setPlainText(text);
        memCAVE->document()->clearUndoRedoStacks();
        FMemoDocId = docId;
        lblHeader->setText(caption);
        lblInfo->setText(infoText);
    } else {
        memCAVE->clear();
        panCAVE->hide();
        panSummary->show();
        lblInfo->setText(QStringLiteral("Velg avsnitt nederst for å redigere teksten"));
    }
    BuildSummary();
}

void TfrmCAVE::MemoChanged()
{
    if (FMemoDocId == 0 || !FImportantInfo)
        return;
    FImportantInfo->SetText(FMemoDocId, memCAVE->toPlainText());
    UpdateButtons();
    BuildSummary();
}

void TfrmCAVE::UpdateButtons()
{
    const bool modified = FImportantInfo && FImportantInfo->Modified();
    actSaveChanges->setEnabled(modified);
    actUndo->setEnabled(modified);
    actPrintHistory->setEnabled(FReportEngine != nullptr);
}

void TfrmCAVE::BuildSummary()
{
    rtfSummary->clear();
    QTextCursor cursor(rtfSummary->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat regular;
    regular.setFontWeight(QFont::Normal);
    bool first = true;
    QStringList tabs;
    if (FImportantInfo)
        FImportantInfo->GetTabs(tabs);
    for (const QString& tab : tabs) {
        int docId = 0;
        QString infoText, caption;
        const QString text = FImportantInfo->GetText(tab, docId, infoText, caption).trimmed();
        if (text.isEmpty())
            continue;
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(tab, bold);
        cursor.insertBlock();
        cursor.insertText(text, regular);
    }
    StyleTitle(!first);
}

void TfrmCAVE::StyleTitle(bool AHasSummary)
{
    rtfSummary->setVisible(AHasSummary);
    lblNothing->setVisible(!AHasSummary);
    if (AHasSummary) {
        SetBackground(panTitle, SysColorToQColor(clMaroon));
        SetBackground(panSummary, SysColorToQColor(SummaryColor));
        SetBackground(rtfSummary, SysColorToQColor(SummaryColor));
        SetTextColor(lblTitle, SysColorToQColor(clWhite));
    } else {
        SetBackground(panSummary, SysColorToQColor(clBtnFace));
        if (FColorScheme)
            FColorScheme->StyleHeaderLabel(lblTitle);
    }
    const bool onDocument = tbsDocuments->currentIndex() > 0;
    const QColor selected = (onDocument ? panCAVE : panSummary)->palette().color(QPalette::Window);
    // Narrow tabs: all five fit the side column's default width without
    // scroll arrows.
    tbsDocuments->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 4px; margin: 0px; }"
                                               "QTabBar::tab:selected { background: %1; }")
                                    .arg(selected.name()));
}

void TfrmCAVE::actSaveChangesExecute()
{
    try {
        if (FImportantInfo && FImportantInfo->Modified())
            FImportantInfo->Save();
        tbsDocuments->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowImportantInfoSaveFailure(FLog, e);
    }
    UpdateButtons();
}

void TfrmCAVE::actUndoExecute()
{
    // A failure leaves the changes in place and is shown.
    try {
        if (FImportantInfo)
            FImportantInfo->Cancel();
    } catch (const std::exception& e) {
        if (FLog)
            FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
    UpdateButtons();
}

void TfrmCAVE::actPrintHistoryExecute()
{
    try {
        if (FReportEngine)
            FReportEngine->ShowReport(QStringLiteral("CaveHistory"));
    } catch (const std::exception& e) {
        if (FLog)
            FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmCAVE::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    FColorScheme = AStyle;
    AStyle->StyleFrame(this);
    AStyle->StylePanel(panMain);
    AStyle->StylePanel(panCAVE);
    AStyle->StyleHeaderLabel(lblTitle);
    AStyle->StyleLabel(lblHeader);
    QFont headerFont = lblHeader->font();
    headerFont.setBold(true);
    lblHeader->setFont(headerFont);
    AStyle->StyleLabel(lblInfo);
    AStyle->StyleLabel(lblSeeTabs);
    AStyle->StyleTabset(tbsDocuments);
    QFont summaryFont = rtfSummary->font();
    summaryFont.setFamily(AStyle->GetFontName());
    summaryFont.setPointSize(10);
    rtfSummary->setFont(summaryFont);
    rtfSummary->document()->setDefaultFont(summaryFont);
    SetBackground(panSeeTabs, QToolTip::palette().color(QPalette::ToolTipBase));
    SetTextColor(lblSeeTabs, QToolTip::palette().color(QPalette::ToolTipText));
    BuildSummary();
}
