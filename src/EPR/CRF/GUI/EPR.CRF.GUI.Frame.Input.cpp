#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinEvent.h"
#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Input.Form.Status.h"
#include "CRF/CRF.Input.Form.h"
#include "CRF/CRF.Loader.Form.Web.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Output.Interfaces.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "Comp.FormControl/CRF.GUI.FormControl.New.h"
#include "EPR/Comm/KithSendMessage.h"
#include "LIB/GUI/Ovrane.VclForm.HtmlPreview.h"
#include "LIB/GUI/Ovrane.VclForm.Progress.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.Raize.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Download.WinInet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kUnchanged = QStringLiteral("Uendret siden lagring");
const QString kChangedNotSaved = QStringLiteral("Endret, ikke lagret");
const QString kSigned = QStringLiteral("Signert skjema");
constexpr int kAutosaveSeconds = 30;
constexpr QSize kToolButtonSize(59, 52);

// Runs ABody as one edit of the open patient: the patient's observers (the
// overview page among them) hear of it once, when ABody is through, also
// when it raised. Edits inside ABody (a save) are part of it.
template <typename TBody> void AsPatientEdit(IActiveStudyCase* AStudyCase, TBody&& ABody)
{
    if (!AStudyCase) {
        ABody();
        return;
    }
    AStudyCase->BeginEdit();
    try {
        ABody();
    } catch (...) {
        AStudyCase->EndEdit();
        throw;
    }
    AStudyCase->EndEdit();
}

void SetBackground(QWidget* AWidget, TColor AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::Window, SysColorToQColor(AColor));
    AWidget->setPalette(pal);
    AWidget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* AWidget, TColor AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::WindowText, SysColorToQColor(AColor));
    AWidget->setPalette(pal);
}

QWidget* Panel(QWidget* AParent, const char* AName)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QLatin1String(AName));
    return panel;
}

QLabel* Label(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* label = new QLabel(ACaption, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}

// Runs an action handler; an exception is shown and never crosses the event
// loop.
template <typename F> void Guarded(ILog* ALog, const QString& AWhere, F&& AAction)
{
    try {
        AAction();
    } catch (const std::exception& e) {
        if (ALog)
            ALog->AddFmt(QStringLiteral("%s: %s"), {AWhere, ExceptionMessage(e)}, TLogLevel::ltError);
    }
}

TDateTime Year1900()
{
    return EncodeDate(1900, 1, 1);
}
} // namespace

TColor FormStatusColor(TCRFFormStatus AStatus)
{
    switch (AStatus) {
    case TCRFFormStatus::fsEmpty:
        return RGB(0xEE, 0xBD, 0x51);
    case TCRFFormStatus::fsIncomplete:
        return RGB(0xEE, 0x73, 0x51);
    case TCRFFormStatus::fsComplete:
        return RGB(0x43, 0xC4, 0x92);
    case TCRFFormStatus::fsLocked:
        return RGB(0x41, 0x65, 0xBD);
    case TCRFFormStatus::fsUndefined:
        break;
    }
    return clWhite;
}

TColor FormStatusFontColor(TCRFFormStatus AStatus)
{
    return AStatus == TCRFFormStatus::fsUndefined ? clBlack : clWhite;
}

int QuestionWidthFor(int APanelWidth)
{
    return qMax(qMin(qRound(APanelWidth * 40 / 100.0), 320), 160);
}

TfrmCrfInput::TfrmCrfInput(QWidget* AOwner, IStudyContextFileSystem* ADiskContext,
                           IActiveStudyCase* AStudyCase, TCRFForm* ACRF, IClinData* ADataset,
                           IReportEngine* AReportEngine, IStringDictionary* AStringDictionary,
                           ICRFClinFormList* AClinForms, ICRFFormLoader* ALoader, ISQL* ADatabase, ILog* ALog)
    : QWidget(AOwner), fDiskContext(ADiskContext), fStudyCase(AStudyCase), fLog(ALog ? ALog : GlobalLog()),
      fLoader(ALoader), fActiveForm(ACRF), fDatabase(ADatabase), fClinData(ADataset),
      fReportEngine(AReportEngine), fClinForms(AClinForms), fStringDictionary(AStringDictionary),
      fMetadataBaseUrl(TCRFStudyContextFileSystem::DefaultMetadataBaseUrl())
{
    CheckInterfaceAssigned(QStringLiteral("CRF"), ACRF);
    CheckInterfaceAssigned(QStringLiteral("Loader"), ALoader);
    CheckInterfaceAssigned(QStringLiteral("ClinForms"), AClinForms);
    setObjectName(QStringLiteral("frmCrfInput"));
    BuildActions();
    BuildLayout();
    actShowFormHistory->setEnabled(fReportEngine != nullptr);
    actSendToPartner->setEnabled(false);

    // What the frame's construction hooks do, in their order.
    pbSave->setMaximum(kAutosaveSeconds);
    SetShowToolbar(true);
    fClinEventList = std::make_unique<TClinEventList>();
    FMemo = new QPlainTextEdit(panComment);
    FMemo->setObjectName(QStringLiteral("memFormComments"));
    FMemo->setFrameShape(QFrame::NoFrame);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panComment->layout()->addWidget(FMemo);
    connect(FMemo, &QPlainTextEdit::textChanged, this, [this] { memFormCommentsChange(); });
    fActiveForm->CurrentStatus()->AddObserver(this);
    fActiveForm->Reset();
    FMessageNarrator = MakeOwned<TCRFFormNarrator>(
        std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfPlain), fLog);
    FCacheNarrator = MakeOwned<TCRFFormNarrator>(
        std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfSimpleHtml), fLog);
    FInputControl = new TCRFInputControl(nullptr, fClinData, fLog);
    FInputControl->setObjectName(QStringLiteral("FInputControl"));
    lstItemTypeIcons = ItemTypeImages();
    FInputControl->SetIconsItemType(&lstItemTypeIcons);
    FInputControl->Prepare(panFormView, TAlign::alClient);
    FInputControl->OnItemChange = [this](ICRFItem* AItem) { ItemChanged(AItem); };
    FInputControl->OnExit = [this](QObject*) { FormLostFocus(); };
    FInputControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FInputControl, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { popMenuForm->popup(QCursor::pos()); });
    fDownloader = std::make_shared<TFileDownloader>(fLog);
    auto webLoader = std::make_shared<TFormLoaderWeb>(fDownloader, fDatabase, fLog);
    webLoader->SetMetadataBaseUrl(fMetadataBaseUrl);
    fUpdateForm = webLoader;
    UpdateMajorStatus();
}

TfrmCrfInput::~TfrmCrfInput()
{
    fUpdateForm.reset();
    fActiveForm->CurrentStatus()->RemoveObserver(this);
    // The control lets go of the form before the form loses its items.
    if (FInputControl) {
        FInputControl->OnItemChange = nullptr;
        FInputControl->OnExit = nullptr;
        FInputControl->SetForm(nullptr);
    }
    FMessageNarrator.reset();
    FCacheNarrator.reset();
    fClinEventList.reset();
    delete FInputControl;
    FInputControl = nullptr;
}

QAction* TfrmCrfInput::MakeAction(const char* AName, const QString& ACaption, const QString& AHint)
{
    auto* action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    if (!AHint.isEmpty()) {
        action->setToolTip(AHint);
        action->setStatusTip(AHint);
    }
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void TfrmCrfInput::BuildActions()
{
    QStyle* st = style();
    actPrint = MakeAction("actPrint", QStringLiteral("Skriv ut"), QString());
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPrint->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), PrinterIcon()));
    actPrintCustom = MakeAction("actPrintCustom", QStringLiteral("Skriv ut spesialtilpasset"), QString());
    actPrintPDF = MakeAction("actPrintPDF", QStringLiteral("Skriv ut tomt PDF-skjema"), QString());
    actPrintPDF->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    actPrintStandard = MakeAction("actPrintStandard", QStringLiteral("Skriv ut standard"), QString());
    actLockForm = MakeAction("actLockForm", QStringLiteral("Signer"),
                             QStringLiteral("Signer når du er helt ferdig med skjemaet"));
    actLockForm->setShortcut(QKeySequence(Qt::Key_F10));
    actLockForm->setIcon(st->standardIcon(QStyle::SP_DialogApplyButton));
    actShowAll = MakeAction("actShowAll", QStringLiteral("Vis skjulte linjer"),
                            QStringLiteral("Vis alle spørsmål, også de som er skjult av skjemalogikken"));
    actShowAll->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    actShowAll->setCheckable(true);
    actChronlogical = MakeAction("actChronlogical", QStringLiteral("Kronologisk"),
                                 QStringLiteral("Vis som kronologisk journal"));
    // Ctrl+F4 belongs to the main window's close action: two actions on one
    // short cut would leave Qt running neither.
    actDone = MakeAction("actDone", QStringLiteral("Ferdig"), QString());
    actDescribe = MakeAction("actDescribe", QStringLiteral("Vis beskrivelse av skjema"), QString());
    actDescribe->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    actShowFormHistory = MakeAction("actShowFormHistory", QStringLiteral("Historikk"), QString());
    actShowFormHistory->setIcon(st->standardIcon(QStyle::SP_FileDialogInfoView));
    actDescribeItem = MakeAction("actDescribeItem", QStringLiteral("Vis beskrivelse av spørsmål"), QString());
    actDescribeItem->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)});
    actUnlockForm = MakeAction("actUnlockForm", QStringLiteral("Gjenåpne"), QString());
    actUnlockForm->setIcon(st->standardIcon(QStyle::SP_DialogResetButton));
    actSaveForm = MakeAction("actSaveForm", QStringLiteral("Lagre"),
                             QStringLiteral("Alle skjema lagres også automatisk"));
    actSaveForm->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    actSendToPartner = MakeAction("actSendToPartner", QStringLiteral("Send til partner"), QString());
    // The tool button's caption.
    actSendToPartner->setIconText(QStringLiteral("Send"));
    actSendToPartner->setIcon(st->standardIcon(QStyle::SP_CommandLink));
    actUpdateMetaForm = MakeAction("actUpdateMetaForm", QStringLiteral("Oppdater skjema"), QString());
    actShowGrid = MakeAction("actShowGrid", QStringLiteral("Ruteark"), QString());
    actShowGrid->setCheckable(true);
    actShowGrid->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    actRefreshForm = MakeAction("actRefreshForm", QStringLiteral("Oppdater"),
                                QStringLiteral("Oppdater med andres endringer"));
    actRefreshForm->setIcon(st->standardIcon(QStyle::SP_BrowserReload));

    const auto on = [this](QAction* AAction, void (TfrmCrfInput::*AHandler)()) {
        connect(AAction, &QAction::triggered, this, [this, AAction, AHandler] {
            Guarded(fLog, AAction->objectName(), [&] { (this->*AHandler)(); });
        });
    };
    on(actPrint, &TfrmCrfInput::actPrintExecute);
    on(actPrintCustom, &TfrmCrfInput::actPrintCustomExecute);
    on(actPrintPDF, &TfrmCrfInput::actShowPaperFormExecute);
    on(actPrintStandard, &TfrmCrfInput::actPrintStandardExecute);
    on(actLockForm, &TfrmCrfInput::actLockFormExecute);
    on(actShowAll, &TfrmCrfInput::actShowAllExecute);
    on(actDescribe, &TfrmCrfInput::actDescribeExecute);
    on(actShowFormHistory, &TfrmCrfInput::actShowFormHistoryExecute);
    on(actDescribeItem, &TfrmCrfInput::actDescribeItemExecute);
    on(actUnlockForm, &TfrmCrfInput::actUnlockFormExecute);
    on(actSaveForm, &TfrmCrfInput::actSaveFormExecute);
    on(actSendToPartner, &TfrmCrfInput::actSendToPartnerExecute);
    on(actUpdateMetaForm, &TfrmCrfInput::actUpdateMetaFormExecute);
    on(actShowGrid, &TfrmCrfInput::actShowGridExecute);
    on(actRefreshForm, &TfrmCrfInput::actRefreshFormExecute);

    popMenuForm = new QMenu(this);
    popMenuForm->setObjectName(QStringLiteral("popMenuForm"));
    mnuLockForm = actLockForm;
    popMenuForm->addAction(actLockForm);
    mnuPrintForm = actPrint;
    popMenuForm->addAction(actPrint);
    mnuGenerateText = popMenuForm->addAction(QStringLiteral("Kort notat (dette skjema, nye data)"));
    mnuGenerateText->setObjectName(QStringLiteral("mnuGenerateText"));
    mnuGenerateText->setToolTip(QStringLiteral("Fritekstnotat basert på endringer i skjemaet"));
    popMenuForm->addSeparator();
    mnuShowAll = actShowAll;
    popMenuForm->addAction(actShowAll);
    mnuToggleComment = popMenuForm->addAction(QStringLiteral("Vis kommentarer"));
    mnuToggleComment->setObjectName(QStringLiteral("mnuToggleComment"));
    mnuToggleComment->setToolTip(QStringLiteral("Vis kommentarer (lar deg kommentere numeriske verdier)"));
    mnuToggleComment->setCheckable(true);
    mnuToggleComment->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    mnuToggleComment->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mnuToggleComment);
    popMenuForm->addSeparator();
    mnuPaperForm = actPrintPDF;
    popMenuForm->addAction(actPrintPDF);
    mnuDescribeItem = actDescribeItem;
    popMenuForm->addAction(actDescribeItem);
    mnuDescribe = actDescribe;
    popMenuForm->addAction(actDescribe);
    popMenuForm->addSeparator();
    mnuDone = actDone;
    popMenuForm->addAction(actDone);

    popMenuPrintForm = new QMenu(this);
    popMenuPrintForm->setObjectName(QStringLiteral("popMenuPrintForm"));
    popMenuPrintForm->addAction(actPrint);
    popMenuPrintForm->setDefaultAction(actPrint);
    popMenuPrintForm->addSeparator();
    popMenuPrintForm->addAction(actPrintStandard);
    popMenuPrintForm->addAction(actPrintCustom);
    popMenuPrintForm->addAction(actPrintPDF);

    // Filled by a note generator.
    popMenuNoteExport = new QMenu(this);
    popMenuNoteExport->setObjectName(QStringLiteral("popMenuNoteExport"));
}

QToolButton* TfrmCrfInput::AddToolButton(QAction* AAction, const char* AName)
{
    auto* button = new QToolButton(tbrForm);
    button->setObjectName(QLatin1String(AName));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // 59 x 52, wider only when the caption and a drop-down arrow need it.
    button->setMinimumSize(kToolButtonSize);
    button->setFixedHeight(kToolButtonSize.height());
    button->setIconSize(QSize(24, 24));
    if (AAction)
        button->setDefaultAction(AAction);
    tbrForm->addWidget(button);
    return button;
}

void TfrmCrfInput::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panToolbar = Panel(this, "panToolbar");
    auto* toolLayout = new QHBoxLayout(panToolbar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(4);
    tbrForm = new QToolBar(panToolbar);
    tbrForm->setObjectName(QStringLiteral("tbrForm"));
    tbrForm->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrForm->setIconSize(QSize(24, 24));
    tbrForm->installEventFilter(this);
    btnGrid = AddToolButton(actShowGrid, "btnGrid");
    tbrForm->addSeparator();
    btnPrintForm = AddToolButton(actPrint, "btnPrintForm");
    btnPrintForm->setMenu(popMenuPrintForm);
    btnPrintForm->setPopupMode(QToolButton::MenuButtonPopup);
    btnSummary = AddToolButton(nullptr, "btnSummary");
    btnSummary->setText(QStringLiteral("Notat"));
    btnSummary->setToolTip(QStringLiteral("Fritekstnotat basert på hele skjemaet"));
    btnSummary->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnSummary->setMenu(popMenuNoteExport);
    btnSummary->setPopupMode(QToolButton::MenuButtonPopup);
    tbrForm->addSeparator();
    btnRefresh = AddToolButton(actRefreshForm, "btnRefresh");
    btnSaveNow = AddToolButton(actSaveForm, "btnSaveNow");
    btnLockForm = AddToolButton(actLockForm, "btnLockForm");
    tbrForm->addSeparator();
    btnShowFormHistory = AddToolButton(actShowFormHistory, "btnShowFormHistory");
    tbrForm->addSeparator();
    btnSendToPartner = AddToolButton(actSendToPartner, "btnSendToPartner");
    toolLayout->addWidget(tbrForm, 1);

    panAutoSave = Panel(panToolbar, "panAutoSave");
    auto* autoSaveLayout = new QVBoxLayout(panAutoSave);
    autoSaveLayout->setContentsMargins(2, 2, 2, 2);
    lblAutosave = Label(panAutoSave, "lblAutosave", kUnchanged);
    pbSave = new QProgressBar(panAutoSave);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    pbSave->setTextVisible(false);
    pbSave->setFixedHeight(8);
    pbSave->hide();
    autoSaveLayout->addWidget(lblAutosave);
    autoSaveLayout->addWidget(pbSave);
    autoSaveLayout->addStretch();
    panAutoSave->setFixedWidth(150);
    toolLayout->addWidget(panAutoSave);

    panPercent = Panel(panToolbar, "panPercent");
    auto* percentLayout = new QVBoxLayout(panPercent);
    percentLayout->setContentsMargins(4, 2, 4, 2);
    lblFillGrade = Label(panPercent, "lblFillGrade", QStringLiteral("Utfylt %"));
    lblPercent = Label(panPercent, "lblPercent", QStringLiteral("100%"));
    QFont percentFont = lblPercent->font();
    percentFont.setPointSize(14);
    percentFont.setBold(true);
    lblPercent->setFont(percentFont);
    lblFillGrade->setAlignment(Qt::AlignCenter);
    lblPercent->setAlignment(Qt::AlignCenter);
    percentLayout->addWidget(lblFillGrade);
    percentLayout->addWidget(lblPercent, 1);
    panPercent->setFixedWidth(64);
    toolLayout->addWidget(panPercent);
    layout->addWidget(panToolbar);

    panFormHeader = Panel(this, "panFormHeader");
    auto* headerLayout = new QHBoxLayout(panFormHeader);
    headerLayout->setContentsMargins(6, 3, 6, 3);
    lblFormHeader = Label(panFormHeader, "lblFormHeader", QString());
    lblFormId = Label(panFormHeader, "lblFormId", QString());
    lblFormId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerLayout->addWidget(lblFormHeader, 1);
    headerLayout->addWidget(lblFormId);
    layout->addWidget(panFormHeader);

    splMemo = new QSplitter(Qt::Vertical, this);
    splMemo->setObjectName(QStringLiteral("splMemo"));
    splMemo->setHandleWidth(7);
    splMemo->setChildrenCollapsible(false);
    panFormView = Panel(splMemo, "panFormView");
    panFormView->installEventFilter(this);
    panComment = Panel(splMemo, "panComment");
    SetBackground(panComment, clWindow);
    auto* commentLayout = new QVBoxLayout(panComment);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    commentLayout->setSpacing(0);
    panCommentHeader = Panel(panComment, "panCommentHeader");
    auto* commentHeaderLayout = new QHBoxLayout(panCommentHeader);
    commentHeaderLayout->setContentsMargins(6, 2, 6, 2);
    lblCommentHeader = Label(panCommentHeader, "lblCommentHeader", QStringLiteral("Eventuelle kommentarer"));
    lblCommentInfo = Label(panCommentHeader, "lblCommentInfo", QStringLiteral("Uendret"));
    commentHeaderLayout->addWidget(lblCommentHeader, 1);
    commentHeaderLayout->addWidget(lblCommentInfo);
    commentLayout->addWidget(panCommentHeader);
    splMemo->addWidget(panFormView);
    splMemo->addWidget(panComment);
    splMemo->setStretchFactor(0, 1);
    splMemo->installEventFilter(this);
    connect(splMemo, &QSplitter::splitterMoved, this, [this](int APos, int) {
        const int total = splMemo->height() - splMemo->handleWidth();
        if (total <= 0)
            return;
        fSplitterPercent = qBound(50, qRound(APos * 100.0 / total), 90);
        ApplySplitterPercent();
    });
    layout->addWidget(splMemo, 1);

    panSettings = Panel(this, "panSettings");
    auto* settingsLayout = new QHBoxLayout(panSettings);
    settingsLayout->setContentsMargins(6, 2, 6, 2);
    cbShowComment = new QCheckBox(QStringLiteral("Registrer kommentarer"), panSettings);
    cbShowComment->setObjectName(QStringLiteral("cbShowComment"));
    connect(cbShowComment, &QCheckBox::toggled, this, [this] {
        Guarded(fLog, QStringLiteral("cbShowCommentClick"), [this] { cbShowCommentClick(); });
    });
    settingsLayout->addWidget(cbShowComment);
    settingsLayout->addStretch();
    layout->addWidget(panSettings);

    timAutosave = new QTimer(this);
    timAutosave->setObjectName(QStringLiteral("timAutosave"));
    timAutosave->setInterval(1000);
    connect(timAutosave, &QTimer::timeout, this,
            [this] { Guarded(fLog, QStringLiteral("TimedAutosave"), [this] { TimedAutosave(); }); });
    fNeutralColor = QColorToColor(palette().color(QPalette::Window));
}

QString TfrmCrfInput::FriendlyName()
{
    return QStringLiteral("Skjemaredigering");
}

void TfrmCrfInput::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
}

void TfrmCrfInput::FocusHere()
{
    if (QCoreApplication::closingDown() || !FInputControl || !FInputControl->isVisible() ||
        !FInputControl->isEnabled() || FInputControl->focusPolicy() == Qt::NoFocus)
        return;
    FInputControl->setFocus();
}

void TfrmCrfInput::SetPrinters(IPrintForm* ACustomPrinter, IPrintFormGeneric* AGenericPrinter)
{
    fPrintForm = ACustomPrinter;
    fPrintFormGeneric = AGenericPrinter;
}

void TfrmCrfInput::SetMetadataBaseUrl(const QString& AValue)
{
    fMetadataBaseUrl = AValue;
    if (!fMetadataBaseUrl.isEmpty() && !fMetadataBaseUrl.endsWith(QLatin1Char('/')))
        fMetadataBaseUrl += QLatin1Char('/');
    if (auto* web = dynamic_cast<TFormLoaderWeb*>(fUpdateForm.get()))
        web->SetMetadataBaseUrl(fMetadataBaseUrl);
}

void TfrmCrfInput::ReadSettings(IContextParameters* ASettings)
{
    if (fDownloader && ASettings)
        fDownloader->ReadSettings(ASettings);
}

QString TfrmCrfInput::Comment() const
{
    return FMemo ? FMemo->toPlainText() : QString();
}

bool TfrmCrfInput::Edited() const
{
    return FItemsEdited || fActiveForm->CommentEdited();
}

bool TfrmCrfInput::ShowToolbar() const
{
    return !tbrForm->isHidden();
}

void TfrmCrfInput::SetShowToolbar(bool AValue)
{
    tbrForm->setVisible(AValue);
}

ICRFForm* TfrmCrfInput::CRF()
{
    return fActiveForm;
}

bool TfrmCrfInput::TryGetValue(const QString& AName, QVariant& AValue)
{
    if (TryGetPublishedValue(this, AName, AValue))
        return true;
    return fActiveForm->TryGetValue(AName, AValue);
}

// --- the save path

bool TfrmCrfInput::MemoModified() const
{
    return fMemoModified;
}

void TfrmCrfInput::SetMemoModified(bool AValue)
{
    fMemoModified = AValue;
    if (FMemo)
        FMemo->document()->setModified(AValue);
}

void TfrmCrfInput::ApplyUpdates()
{
    SaveForm();
}

bool TfrmCrfInput::SaveForm()
{
    // A save started from inside a save (a note generator reacting to it)
    // returns at once.
    if (fApplyingUpdates)
        return true;
    fApplyingUpdates = true;
    struct TClearFlag
    {
        bool& Flag;
        ~TClearFlag() { Flag = false; }
    } clearFlag{fApplyingUpdates};
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("ApplyUpdates"));
    // Without a connection the edits stay pending.
    if (!fClinData || !fDatabase || !fDatabase->GetConnected() || fActiveForm->FormId() <= 0)
        return !Edited();
    StopAutosave();
    FInputControl->ApplyEditing(false);
    if (!Edited())
        return true;
    bool commentSaved = true;
    bool itemsSaved = true;
    AsPatientEdit(fStudyCase, [&] {
        commentSaved = SaveComment();
        if (FItemsEdited)
            itemsSaved = SaveItems();
        if (fStudyCase)
            fStudyCase->TouchStudyCase();
    });
    if (!commentSaved || !itemsSaved) {
        // What was saved is marked so; the rest stays edited, and the
        // countdown waits for the next edit instead of warning again.
        if (itemsSaved)
            FItemsEdited = false;
        if (commentSaved) {
            SetMemoModified(false);
            fActiveForm->SetCommentEdited(false);
        }
        MarkUnsaved();
        return false;
    }
    MarkSaved();
    if (fAutoRefreshExport)
        DefaultNoteExport();
    return true;
}

bool TfrmCrfInput::SaveComment()
{
    if (!fActiveForm->StatusChanged() && !fActiveForm->CommentEdited())
        return true;
    try {
        fClinForms->UpdateClinForm(static_cast<ICRFClinForm*>(fActiveForm), fActiveForm->Comment());
        SetMemoModified(false);
        return true;
    } catch (const std::exception& e) {
        fLog->AddFmt(QStringLiteral("Endringer i fritekst kunne ikke lagres.\\nFeilmelding: %s"),
                     {ExceptionMessage(e)}, TLogLevel::ltError);
        return false;
    }
}

bool TfrmCrfInput::SaveItems()
{
    const QString operation = QStringLiteral("ApplyItemUpdates");
    TMethodTrace trace(fLog, ClassName(this), operation);
    fLog->AddFmt(QStringLiteral("%s.%s: Save needed( EventId=%d, FormId=%d )"),
                 {ClassName(this), operation, fActiveForm->EventId(), fActiveForm->FormId()},
                 TLogLevel::ltInfo);
    int saved = 0;
    int failed = 0;
    bool ok = false;
    try {
        ok = fClinData->TrySaveForm(fActiveForm, saved, failed);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), operation, ExceptionMessage(e)});
        failed = qMax(failed, 1);
    }
    if (!ok && failed == 0) {
        // Nothing saved and nothing failed: a success when no value waits
        // to be stored (an edit that was undone by hand).
        bool pending = false;
        for (int i = 0; i < fActiveForm->Count() && !pending; ++i)
            pending = fActiveForm->Get_Item(i)->NeedsSaving();
        ok = !pending;
    }
    if (!ok) {
        fLog->AddFmt(
            QStringLiteral("Lagret %d variable, men %d kunne ikke lagres.\\nSkjema/variable er antagelig "
                           "allerede signert av andre.\\nSkriv gjerne ut skjemaet for å huske hva du har "
                           "fylt inn.\\nKlikk deretter på Oppdater for å lese inn endringer."),
            {saved, failed}, TLogLevel::ltWarning);
        FInputControl->ApplyEditing(true);
        return false;
    }
    if (saved > 0) {
        FCacheNarrator->ClearSkiplist();
        const QString text = FCacheNarrator->GetFormBody(fActiveForm);
        fClinForms->UpdateFormText(fActiveForm->EventId(), fActiveForm->FormId(), text);
    }
    return true;
}

void TfrmCrfInput::StopAutosave()
{
    timAutosave->stop();
    fAutosaveTicks = 0;
}

void TfrmCrfInput::MarkSaved()
{
    FItemsEdited = false;
    StopAutosave();
    actSaveForm->setEnabled(false);
    SetMemoModified(false);
    fActiveForm->SetCommentEdited(false);
    lblAutosave->setText(fActiveForm->IsSigned() ? kSigned : kUnchanged);
    pbSave->hide();
    UpdateCommentInfo();
}

void TfrmCrfInput::MarkUnsaved()
{
    StopAutosave();
    actSaveForm->setEnabled(true);
    lblAutosave->setText(kChangedNotSaved);
    pbSave->hide();
    UpdateCommentInfo();
}

void TfrmCrfInput::UpdateCommentInfo()
{
    lblCommentInfo->setText(MemoModified() ? kChangedNotSaved : kUnchanged);
}

void TfrmCrfInput::ItemChanged(ICRFItem*)
{
    FItemsEdited = true;
    fAutosaveTicks = 0;
    actSaveForm->setEnabled(true);
    timAutosave->start();
}

void TfrmCrfInput::memFormCommentsChange()
{
    if (fLoadingMemo)
        return;
    SetMemoModified(true);
    fAutosaveTicks = 0;
    timAutosave->start();
    fActiveForm->SetComment(FMemo->toPlainText());
    actLockForm->setEnabled(fActiveForm->Lockable());
    actSaveForm->setEnabled(true);
    UpdateCommentInfo();
}

void TfrmCrfInput::FormLostFocus()
{
    Guarded(fLog, QStringLiteral("FormLostFocus"), [this] { ApplyUpdates(); });
}

void TfrmCrfInput::TimedAutosave()
{
    lblAutosave->setText(
        Format(QStringLiteral("Lagres om %d sekunder"), {kAutosaveSeconds - fAutosaveTicks}));
    ++fAutosaveTicks;
    if (!FItemsEdited && !MemoModified()) {
        StopAutosave();
        lblAutosave->setText(kUnchanged);
        pbSave->hide();
    } else if (fAutosaveTicks <= kAutosaveSeconds) {
        pbSave->show();
        pbSave->setValue(fAutosaveTicks);
    } else {
        StopAutosave();
        lblAutosave->setText(QStringLiteral("Automatisk lagring pågår..."));
        SaveForm();
        lblAutosave->setText(Edited() ? kChangedNotSaved : kUnchanged);
        pbSave->hide();
    }
    UpdateCommentInfo();
}

// --- showing a form

void TfrmCrfInput::SelectForm(QObject* Sender)
{
    const QString operation = QStringLiteral("SelectForm");
    TMethodTrace trace(fLog, ClassName(this), operation);
    ApplyUpdates();
    FInputControl->SetForm(nullptr);
    FInputControl->ClearEventColumns();
    fActiveForm->Reset();
    FInputControl->viewport()->update();
    if (auto* clinForm = dynamic_cast<ICRFClinForm*>(Sender)) {
        try {
            bool loaded = false;
            try {
                loaded = fLoader->Load(clinForm->FormId(), TCRFFormLocation::flAny);
            } catch (const std::exception& e) {
                fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                     {ClassName(this), operation, ExceptionMessage(e)});
            }
            if (!loaded) {
                fActiveForm->Reset();
                fLog->Add(QStringLiteral(
                              "Kunne ikke laste inn skjemadefinisjon.\\nPrøv å starte programmet på nytt."),
                          TLogLevel::ltError);
            } else if (fActiveForm->Name() != clinForm->Name()) {
                const QString found = fActiveForm->Name();
                // Another form's definition is never shown under this one.
                fActiveForm->Reset();
                fLog->AddFmt(
                    QStringLiteral("Skjemanavnet i beskrivelse passer ikke.\\nFunnet: %s\\nForventet: %s"),
                    {found, clinForm->Name()}, TLogLevel::ltError);
            } else {
                fActiveForm->Identify(clinForm);
                ReloadForm();
                if (fPrintForm) {
                    actPrintPDF->setVisible(fPrintForm->CanPrintPdf(fActiveForm));
                    actPrintCustom->setVisible(fPrintForm->CanPrintForm(fActiveForm));
                }
                fLog->SilentSuccessFmt(
                    QStringLiteral("%s.%s: FormName=\"%s\", EventTime=\"%s\""),
                    {ClassName(this), operation, fActiveForm->Name(), DateToStr(fActiveForm->EventTime())});
            }
            UpdateCommentPane();
        } catch (const std::exception& e) {
            fLog->AddFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), operation, ExceptionMessage(e)},
                         TLogLevel::ltError);
        }
    }
    UpdatePrintAndView();
    AfterFormStatusChange(fActiveForm);
}

void TfrmCrfInput::ReloadForm()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("ReloadForm"));
    if (!fClinData)
        return;
    fClinData->Load(fActiveForm);
    PrepareForm(fActiveForm->GetClinForm());
    FInputControl->SetForm(fActiveForm);
    FInputControl->viewport()->update();
}

void TfrmCrfInput::PrepareForm(ICRFClinForm* AClinForm)
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("PrepareForm"));
    fLog->AddFmt(QStringLiteral("ClinFormId=%d"), {AClinForm ? AClinForm->ClinFormId() : 0},
                 TLogLevel::ltInfo);
    fActiveForm->Identify(AClinForm);
    fActiveForm->SetComment(AClinForm && fActiveForm->CanHaveComments() ? AClinForm->Comment() : QString());
    fActiveForm->SetCommentEdited(false);
    ApplyForm();
    MarkSaved();
}

void TfrmCrfInput::ApplyForm()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("ApplyForm"));
    try {
        UpdateHeader();
        SetGridView(false);
        FInputControl->viewport()->update();
        FInputControl->RealignColumns(this);
        RefreshEventColumns();
        fLoadingMemo = true;
        FMemo->setPlainText(fActiveForm->Comment());
        fLoadingMemo = false;
        SetMemoModified(false);
        cbShowComment->setChecked(fActiveForm->HasComment());
        UpdateMajorStatus();
        if (fAutoRefreshExport)
            DefaultNoteExport();
        TimedAutosave();
    } catch (const std::exception& e) {
        fLoadingMemo = false;
        fLog->SilentErrorFmt(QStringLiteral("%s.%s(%d): %s"), {ClassName(this), QStringLiteral("ApplyForm"),
                                                               fActiveForm->FormId(), ExceptionMessage(e)});
    }
}

void TfrmCrfInput::RefreshEventColumns()
{
    FInputControl->ClearEventColumns();
    fClinEventList->Clear();
    if (fClinData && fActiveForm->FormId() > 0)
        fClinData->FindEventsWithSimilarData(fActiveForm, fClinEventList.get());
    for (int i = 0; i < fClinEventList->Count(); ++i) {
        IClinEvent* event = fClinEventList->Get_Event(i);
        FInputControl->AddEventColumn(event->EventNum(), event->EventTime());
    }
    actShowGrid->setEnabled(fClinEventList->Count() > 1);
}

void TfrmCrfInput::UpdateHeader()
{
    lblFormHeader->setText(fActiveForm->Title());
    lblFormId->setText(Format(QStringLiteral("%d: %s (%d)"),
                              {fActiveForm->FormId(), fActiveForm->Name(), fActiveForm->ClinFormId()}));
    lblPercent->setText(Format(QStringLiteral("%d"), {fActiveForm->FormComplete()}));
}

void TfrmCrfInput::UpdateMajorStatus()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("UpdateMajorStatus"));
    UpdatePrintAndView();
    UpdateSignButton();
}

void TfrmCrfInput::UpdatePrintAndView()
{
    const bool hasItems = fActiveForm->Count() > 0;
    actPrint->setEnabled(hasItems);
    btnSummary->setEnabled(hasItems);
    FInputControl->setVisible(hasItems);
    if (fActiveForm->ClinFormId() == 0) {
        panComment->hide();
        cbShowComment->setEnabled(false);
    }
}

void TfrmCrfInput::UpdateSignButton()
{
    const bool locked = fActiveForm->FormStatus() == TCRFFormStatus::fsLocked;
    actUnlockForm->setEnabled(locked);
    if (locked) {
        btnLockForm->setDefaultAction(actUnlockForm);
    } else {
        btnLockForm->setDefaultAction(actLockForm);
        actLockForm->setEnabled(fActiveForm->Lockable());
    }
}

bool TfrmCrfInput::GridView() const
{
    return FInputControl->GetShowHistory();
}

void TfrmCrfInput::SetGridView(bool AValue)
{
    FInputControl->SetShowHistory(AValue);
    actShowGrid->setChecked(AValue);
    UpdateCommentPane();
}

void TfrmCrfInput::cbShowCommentClick()
{
    UpdateCommentPane();
}

void TfrmCrfInput::UpdateCommentPane()
{
    SetBackground(panCommentHeader, fStatusBrushColor);
    SetTextColor(lblCommentInfo, fStatusFontColor);
    SetTextColor(lblCommentHeader, fStatusFontColor);
    const bool signed_ = fActiveForm->IsSigned();
    const bool hasComment = fActiveForm->HasComment();
    bool show = false;
    if (GridView()) {
        cbShowComment->setEnabled(false);
    } else if (signed_) {
        cbShowComment->setEnabled(false);
        show = hasComment;
    } else {
        show = hasComment || (fActiveForm->CanHaveComments() && cbShowComment->isChecked());
        cbShowComment->setEnabled(fActiveForm->CanHaveComments() || hasComment);
    }
    if (hasComment && !cbShowComment->isChecked()) {
        const QSignalBlocker blocker(cbShowComment);
        cbShowComment->setChecked(true);
    }
    panComment->setVisible(show);
    // A signed form's comment can be read and copied, not changed.
    FMemo->setReadOnly(!(show && !signed_ && cbShowComment->isChecked()));
    switch (fActiveForm->HideComment()) {
    case THideComment::hcAlwaysShown:
        cbShowComment->setText(QStringLiteral("Kommentarer er anbefalt på dette skjemaet."));
        break;
    case THideComment::hcStartHidden:
        cbShowComment->setText(QStringLiteral("Register kommentarer til skjemaet."));
        break;
    case THideComment::hcAlwaysHidden:
        cbShowComment->setText(QStringLiteral("Kommentarer er ikke tillatt på dette skjemaet"));
        break;
    }
    ApplySplitterPercent();
}

void TfrmCrfInput::AfterFormStatusChange(ICRFForm*)
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("AfterFormStatusChange"));
    const TCRFFormStatus status = fActiveForm->FormStatus();
    fStatusBrushColor = TColorCalculator::BlendColors(FormStatusColor(status), fNeutralColor, 25);
    fStatusFontColor = FormStatusFontColor(status);
    SetBackground(panPercent, TColorCalculator::BlendColors(fStatusBrushColor, clWhite, 50));
    SetBackground(panFormHeader, fStatusBrushColor);
    SetTextColor(lblFormHeader, fStatusFontColor);
    SetTextColor(lblFormId, fStatusFontColor);
    UpdateSignButton();
    UpdateCommentPane();
    UpdateHeader();
    if (fClinForms && fActiveForm->ClinFormId() > 0)
        fClinForms->UpdateStatus(fActiveForm->ClinFormId(), status, fActiveForm->FormComplete());
}

void TfrmCrfInput::ApplySplitterPercent()
{
    if (panComment->isHidden())
        return;
    const int total = splMemo->height() - splMemo->handleWidth();
    if (total <= 0)
        return;
    const int top = total * fSplitterPercent / 100;
    const QSignalBlocker blocker(splMemo);
    splMemo->setSizes({top, total - top});
}

bool TfrmCrfInput::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == panFormView && AEvent->type() == QEvent::Resize && FInputControl) {
        FInputControl->SetQuestionWidth(QuestionWidthFor(panFormView->width()));
        FInputControl->viewport()->update();
    } else if (AWatched == splMemo && AEvent->type() == QEvent::Resize) {
        ApplySplitterPercent();
    } else if (AWatched == tbrForm && AEvent->type() == QEvent::MouseButtonDblClick) {
        Guarded(fLog, QStringLiteral("actUpdateMetaForm"), [this] { actUpdateMetaFormExecute(); });
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TfrmCrfInput::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    ApplySplitterPercent();
}

// --- patients and style

void TfrmCrfInput::BeforePersonClose(IPersonId*)
{
    Guarded(fLog, QStringLiteral("BeforePersonClose"), [this] {
        ApplyUpdates();
        FInputControl->SetForm(nullptr);
        FInputControl->ClearEventColumns();
        PrepareForm(nullptr);
        fActiveForm->Reset();
        UpdatePrintAndView();
        AfterFormStatusChange(fActiveForm);
    });
}

void TfrmCrfInput::AfterPersonOpen(IPersonId*)
{
    actSendToPartner->setEnabled(fStudyCase && !fStudyCase->NationalId().isEmpty());
}

void TfrmCrfInput::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(lblFormHeader);
    AStyle->StyleHeaderLabel(lblCommentHeader);
    AStyle->StyleSmallHeaderLabel(lblFormId);
    AStyle->StyleSmallHeaderLabel(lblCommentInfo);
    // The status colours blend toward the frame's own panel colour.
    fNeutralColor = QColorToColor(palette().color(QPalette::Window));
    ApplyStyleToSplitter(splMemo, AStyle);
    AStyle->StyleToolBar(tbrForm);
    tbrForm->setStyleSheet(tbrForm->styleSheet() + QStringLiteral(" QToolBar { border-top: none; }"));
    panComment->setFont(font());
    QFont small = lblAutosave->font();
    small.setFamily(AStyle->GetFontName());
    small.setPointSize(8);
    lblAutosave->setFont(small);
    lblFillGrade->setFont(small);
    const int height = qMax(AStyle->GetToolbarHeight() - 2, kToolButtonSize.height() + 4);
    panToolbar->setFixedHeight(height);
    tbrForm->setFixedHeight(height);
    FInputControl->UpdateStyle(AStyle);
    AfterFormStatusChange(fActiveForm);
}

// --- actions

void TfrmCrfInput::actSaveFormExecute()
{
    FInputControl->ApplyEditing(false);
    ApplyUpdates();
}

void TfrmCrfInput::actLockFormExecute()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("actLockFormExecute"));
    if (fActiveForm->FormStatus() == TCRFFormStatus::fsLocked || fActiveForm->ClinFormId() <= 0)
        return;
    QString reason;
    if (!fClinForms->CanSignForm(fActiveForm->ClinFormId(), reason)) {
        fLog->AddFmt(QStringLiteral(
                         "Skjemaet kunne ikke signeres:\\n%s\\nKlikk på Oppdater hvis skjemaet er signert!"),
                     {reason}, TLogLevel::ltWarning);
        return;
    }
    FInputControl->ApplyEditing(true);
    // The save and the new status are one edit: the patient's pages are
    // built again once the form is signed, never in between.
    AsPatientEdit(fStudyCase, [&] {
        bool saved = false;
        if (fActiveForm->LockItems() > 0) {
            FItemsEdited = true;
            saved = SaveForm();
            if (saved)
                ReloadForm();
        } else {
            saved = SaveForm();
        }
        // A form whose values did not reach the database is not signed; the
        // values stay on screen.
        if (!saved)
            return;
        fClinForms->UpdateStatus(fActiveForm->ClinFormId(), TCRFFormStatus::fsLocked,
                                 fActiveForm->FormComplete());
        fClinForms->UpdateClinForm(fActiveForm->GetClinForm(), fActiveForm->Comment());
        AfterFormStatusChange(fActiveForm);
        if (!Edited())
            lblAutosave->setText(fActiveForm->IsSigned() ? kSigned : kUnchanged);
    });
}

void TfrmCrfInput::actUnlockFormExecute()
{
    if (!fClinForms || fActiveForm->FormStatus() != TCRFFormStatus::fsLocked)
        return;
    QString reason;
    if (!fClinForms->CanUnSignForm(fActiveForm->ClinFormId(), reason)) {
        fLog->Add(reason, TLogLevel::ltWarning);
        return;
    }
    AsPatientEdit(fStudyCase, [&] {
        fClinForms->UnsignForm(fActiveForm->ClinFormId());
        int count = 0;
        if (fClinData)
            fClinData->RefreshSingleFormData(fActiveForm->ClinFormId(), Year1900(), count);
        ReloadForm();
        UpdateMajorStatus();
    });
}

void TfrmCrfInput::actRefreshFormExecute()
{
    if (fActiveForm->ClinFormId() <= 0)
        return;
    fClinForms->RefreshForm(static_cast<ICRFClinForm*>(fActiveForm));
    int count = 0;
    if (fClinData)
        fClinData->RefreshSingleFormData(fActiveForm->ClinFormId(), Year1900(), count);
    ReloadForm();
}

void TfrmCrfInput::actShowAllExecute()
{
    // The check mark was toggled by the action; the control follows it.
    FInputControl->SetShowHiddenItems(actShowAll->isChecked());
    ApplyForm();
}

void TfrmCrfInput::actShowGridExecute()
{
    SetGridView(actShowGrid->isChecked());
}

void TfrmCrfInput::actPrintExecute()
{
    if (GridView() || !TryCustomPrint())
        GenericPrint();
}

void TfrmCrfInput::actPrintCustomExecute()
{
    if (!TryCustomPrint())
        fLog->Add(QStringLiteral("Spesialtilpasset utskrift er ikke tilgjengelig"), TLogLevel::ltMessage);
}

void TfrmCrfInput::actPrintStandardExecute()
{
    GenericPrint();
}

void TfrmCrfInput::actShowPaperFormExecute()
{
    if (fPrintForm)
        fPrintForm->PrintPdf(fActiveForm);
}

bool TfrmCrfInput::TryCustomPrint()
{
    if (!fPrintForm)
        return false;
    ApplyUpdates();
    return fPrintForm->PrintForm(fActiveForm);
}

void TfrmCrfInput::GenericPrint()
{
    if (fPrintFormGeneric)
        fPrintFormGeneric->ShowForm(fActiveForm, actShowAll->isChecked());
    else
        fLog->Add(QStringLiteral("Utskrift er ikke støttet i denne versjonen!"), TLogLevel::ltMessage);
}

void TfrmCrfInput::actShowFormHistoryExecute()
{
    if (!fReportEngine) {
        fLog->Add(QStringLiteral("Fant ikke noen rapportgenerator i applikasjonen!"), TLogLevel::ltWarning);
        return;
    }
    fReportEngine->ShowReport(QStringLiteral("FormHistory"));
}

void TfrmCrfInput::OpenDescription(const std::function<QString()>& APage)
{
    if (!fBrowserInterface)
        return;
    try {
        fBrowserInterface->OpenUrl(fMetadataBaseUrl + APage());
    } catch (const std::exception& e) {
        fLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmCrfInput::actDescribeExecute()
{
    OpenDescription(
        [this] { return Format(QStringLiteral("CRFShowForm.asp?FormId=%d"), {fActiveForm->FormId()}); });
}

void TfrmCrfInput::actDescribeItemExecute()
{
    OpenDescription([this] {
        ICRFItem* selected = FInputControl->SelectedItem();
        ICRFItem* item = nullptr;
        if (!selected || !fActiveForm->TryGetItem(selected->ItemId(), item) || !item)
            throw Exception(QStringLiteral("Nothing selected"));
        return Format(QStringLiteral("CRFShowItem.asp?ItemId=%d"), {item->ItemId()});
    });
}

void TfrmCrfInput::actUpdateMetaFormExecute()
{
    if (!fUpdateForm)
        return;
    std::unique_ptr<TfrmProgress> progress(CreateProgressForm(this, QStringLiteral("Oppdaterer skjema")));
    progress->show();
    try {
        fUpdateForm->UpdateFormMetadata(fActiveForm->FormId(), progress.get());
    } catch (const std::exception& e) {
        fLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmCrfInput::actSendToPartnerExecute()
{
    if (!fDiskContext)
        return;
    if (!fStudyCase || fStudyCase->NationalId().isEmpty()) {
        fLog->Add(QStringLiteral(
                      "Fullstendig personnummer er nødvendig i alle meldinger,\\nog det mangler for denne "
                      "pasienten.  Sending er avbrutt."),
                  TLogLevel::ltWarning);
        return;
    }
    if (fActiveForm->FormStatus() != TCRFFormStatus::fsLocked &&
        !fLog->AskYesNo(
            QStringLiteral("Skjemaet er usignert, og rapporten sendes som foreløpig.\\nDen må sendes på "
                           "nytt etter at du har signert skjemaet!\\n\\nVil du sende som foreløpig "
                           "rapport nå?"),
            TLogLevel::ltMessage))
        return;
    TfrmPreview preview(this);
    TKithOutMessage message(fDiskContext, fLog, &preview, fStringDictionary, FMessageNarrator.get(),
                            fDatabase, fRecipientSelector);
    message.SetTemplateFolder(fDiskContext->PatientDir(false, false));
    auto* clinForm = static_cast<ICRFClinForm*>(fActiveForm);
    if (message.TemplateExists(clinForm))
        message.SendClinForm(clinForm);
    else
        fLog->Add(TKithOutMessage::NoTemplateMessage(fActiveForm->Title()), TLogLevel::ltMessage);
}

void TfrmCrfInput::DefaultNoteExport()
{
    QList<QAction*> items;
    for (QAction* action : popMenuNoteExport->actions())
        if (!action->isSeparator())
            items << action;
    if (items.isEmpty())
        btnSummary->click();
    else if (items.size() == 1)
        items.first()->trigger();
    else if (QAction* preferred = popMenuNoteExport->defaultAction())
        preferred->trigger();
}
