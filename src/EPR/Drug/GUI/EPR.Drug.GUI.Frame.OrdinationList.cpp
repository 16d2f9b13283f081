#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.OrdinationList.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Interfaces.h"
#include "EPR/Drug/EPR.Drug.Narrator.Interfaces.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.DragImage.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Browser.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString TfrmDrug::DefaultDrugLookupUrl =
    QStringLiteral("https://www.felleskatalogen.no/medisin/sok?sokord=%s");

namespace {

const QString kCategory = QStringLiteral("DrugList");
const QString kSelectFirst = QStringLiteral("Du må først markere et preparat på listen!");
const TColor kOrange = TColor(0x00A5FF);        // #FFA500, red in the low byte
const TColor kUnsignedPanel = TColor(0xC8C8F4); // #F4C8C8, a stronger tone of the unsigned rows
const TColor kUnsignedText = TColor(0x1A1AA0);  // #A01A1A

// A tool bar picture: a round badge of AColor with a white glyph.
QIcon BadgeIcon(const QColor& AColor, const QString& AGlyph)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AColor.darker(140), 1));
    p.setBrush(AColor);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(AGlyph.size() > 1 ? 10 : 15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, AGlyph);
    return QIcon(pixmap);
}

QToolButton* AddToolButton(QToolBar* AToolBar, QAction* AAction, const QString& AName)
{
    auto* button = new QToolButton(AToolBar);
    button->setObjectName(AName);
    button->setDefaultAction(AAction);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The place holder in the bar follows the action's visibility.
    QAction* place = AToolBar->addWidget(button);
    QObject::connect(AAction, &QAction::changed, place,
                     [AAction, place] { place->setVisible(AAction->isVisible()); });
    place->setVisible(AAction->isVisible());
    return button;
}

// One of the strengths a treatment can change to, as the pick list shows
// it. The catalogue's item stays owned by its list.
class TStrengthChoice : public QObject, public IListBoxBase
{
public:
    explicit TStrengthChoice(IListBoxBase* AItem) : FItem(AItem) {}
    QString AsListbox(bool ASimple) override { return FItem->AsListbox(ASimple); }
    bool IsCurrent() override { return true; }
    IListBoxBase* Item() const { return FItem; }

private:
    IListBoxBase* FItem;
};

bool IsThisComputer(const QString& AHost)
{
    const QString host = AHost.toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1");
}

} // namespace

TfrmDrug::TfrmDrug(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase,
                   IDrugModule* ADrugModule, IDrugFinder* ADrugFinder, TDrugTreatmentList* ADrugList,
                   IDrugTreatments* APrescriptions, IEprPanoramaManager* APanorama, IBrowser* ABrowser,
                   IStatus* /*AStatus*/, IEPRDrugNarrator* AEPRDrugNarrator, INoteClipboard* ANoteClipboard,
                   ISQL* ADatabase, IContextParameters* ASettings, ILog* ALog, IDrugStartWizard* AStartWizard,
                   TfrmStopDrug* AStopDialog)
    : QWidget(AOwner), FDrugModule(ADrugModule), FDrugFinder(ADrugFinder), FDrugList(ADrugList),
      fPrescriptionList(APrescriptions), FEPRDrugNarrator(AEPRDrugNarrator), FNoteClipboard(ANoteClipboard),
      FStudyCase(AStudyCase), FUser(AUser), FDatabase(ADatabase), FBrowser(ABrowser), FPanorama(APanorama),
      FLog(ALog ? ALog : GlobalLog()), FStartWizard(AStartWizard), FStopDialog(AStopDialog),
      FDrugLookupUrl(DefaultDrugLookupUrl)
{
    setObjectName(QStringLiteral("frmDrug"));
    OVRANE_ASSERT(FDrugList, QStringLiteral("DrugList is unassigned!"));
    if (ASettings)
        FDrugLookupUrl = ASettings->ReadString(TSettingsScope::ssInstall, QStringLiteral("DrugList"),
                                               QStringLiteral("NameLookup"), DefaultDrugLookupUrl);
    BuildActions();
    BuildComponents();

    // The frame keeps its own font.
    setFont(QFont(font()));
    // Nothing is ever dropped on the drug list.
    setAcceptDrops(false);
    FListView->Prepare(FListView->parentWidget(), TAlign::alClient);
    FListView->SetList(FDrugList);
    // The filter is matched in lower case, whatever the user types.
    FListView->SetFilterCase(TFilterCase::fcLower);
    FListView->setAcceptDrops(false);
    FListView->viewport()->setAcceptDrops(false);
    FListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuDrugActions->popup(FListView->viewport()->mapToGlobal(APos)); });
    FListView->OnSelect = [this](QObject*) { UpdateActions(); };
    FListView->OnDblClick = [this](QObject*) { actChangeDosingExecute(); };
    hdrBlue->setBuddy(FListView);
    // After the view, so that the view has rebuilt when the frame is told.
    FDrugList->Attach(this);
    GlobalModuleCatalog().Add(this, TEprViewerClass::cvDrug);
    RefreshDisplay();
}

TfrmDrug::~TfrmDrug()
{
    BeforeDestruction();
}

void TfrmDrug::BeforeDestruction()
{
    if (FTornDown)
        return;
    FTornDown = true;
    if (FDrugList)
        FDrugList->Detach(this);
    if (FListView) {
        FListView->OnSelect = nullptr;
        FListView->OnDblClick = nullptr;
        FListView->SetList(nullptr);
    }
}

void TfrmDrug::BuildActions()
{
    const struct
    {
        QAction** Action;
        const char* Name;
        const char* Caption;
        void (TfrmDrug::*Handler)();
    } actions[] = {
        {&actNewDrug, "actNewDrug", "Ny ordinasjon", &TfrmDrug::actNewDrugExecute},
        {&actAddFavorite, "actAddFavorite", "Ny ordinasjon fra Favoritter", &TfrmDrug::actAddFavoriteExecute},
        {&actCreateTemplate, "actCreateTemplate", "Legg til i Favoritter",
         &TfrmDrug::actCreateTemplateExecute},
        {&actChangeDosing, "actChangeDosing", "Endre dosering", &TfrmDrug::actChangeDosingExecute},
        {&actNewStrength, "actNewStrength", "Endre styrke", &TfrmDrug::actNewStrengthExecute},
        {&actPause, "actPause", "Sett i pause", &TfrmDrug::actPauseExecute},
        {&actRestart, "actRestart", "Start på nytt", &TfrmDrug::actRestartExecute},
        {&actStop, "actStop", "Seponer medisin", &TfrmDrug::actStopExecute},
        {&actSignDrug, "actSignDrug", "Signer behandling", &TfrmDrug::actSignDrugExecute},
        {&actDeleteDrug, "actDeleteDrug", "Slett medisin", &TfrmDrug::actDeleteDrugExecute},
        {&actPrescribe, "actPrescribe", "Ny resept", &TfrmDrug::actPrescribeExecute},
        {&actPrint, "actPrint", "Skriv ut ordinasjonskort", &TfrmDrug::actPrintExecute},
        {&actPrintHistoric, "actPrintHistoric", "Skriv ut historisk ordinasjonskort",
         &TfrmDrug::actPrintHistoricExecute},
        {&actAddADR, "actAddADR", "Registrer bivirkning", &TfrmDrug::actAddADRExecute},
        {&actInfoButton, "actInfoButton", "Felleskatalogen", &TfrmDrug::actInfoButtonExecute},
        {&actCopyDrugList, "actCopyDrugList", "Kopier medikamentliste", &TfrmDrug::actCopyDrugListExecute},
        {&actUpdate, "actUpdate", "Oppdater", nullptr},
    };
    for (const auto& a : actions) {
        auto* action = new QAction(QString::fromUtf8(a.Caption), this);
        action->setObjectName(QLatin1String(a.Name));
        action->setProperty("Category", kCategory);
        if (a.Handler)
            connect(action, &QAction::triggered, this, [this, handler = a.Handler] { (this->*handler)(); });
        FBaseCaptions.insert(action, action->text());
        *a.Action = action;
    }
    // F5 belongs to the frame and has no handler: it does nothing.
    actUpdate->setShortcut(QKeySequence(Qt::Key_F5));
    actUpdate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actUpdate);
    // The tool bar's short captions and pictures.
    actNewDrug->setIconText(QStringLiteral("Ny"));
    actAddFavorite->setIconText(QStringLiteral("Favoritt"));
    actPrescribe->setIconText(QStringLiteral("Resept"));
    actPrint->setIconText(QStringLiteral("Skriv ut"));
    actCopyDrugList->setIconText(QStringLiteral("Kopier"));
    actStop->setIconText(QStringLiteral("Seponer"));
    actDeleteDrug->setIconText(QStringLiteral("Slett"));
    actNewDrug->setIcon(BadgeIcon(QColor(0x3C, 0xB3, 0x3C), QStringLiteral("+")));
    actAddFavorite->setIcon(BadgeIcon(QColor(0xE0, 0xA8, 0x00), QString(QChar(0x2605))));
    actPrescribe->setIcon(BadgeIcon(QColor(0x2F, 0x6C, 0xC4), QStringLiteral("Rx")));
    actPrint->setIcon(PrinterIcon());
    actPrintHistoric->setIcon(PrinterIcon());
    actCopyDrugList->setIcon(BadgeIcon(QColor(0x6A, 0x6F, 0x7A), QStringLiteral("C")));
    actStop->setIcon(BadgeIcon(QColor(0xC6, 0x28, 0x28), QString(QChar(0x25A0))));
    actDeleteDrug->setIcon(BadgeIcon(QColor(0x90, 0x20, 0x20), QString(QChar(0x2715))));
}

void TfrmDrug::BuildComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbrDrug = new QToolBar(this);
    tbrDrug->setObjectName(QStringLiteral("tbrDrug"));
    tbrDrug->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrDrug->setIconSize(QSize(24, 24));
    btnNewDrug = AddToolButton(tbrDrug, actNewDrug, QStringLiteral("btnNewDrug"));
    btnAddFavorite = AddToolButton(tbrDrug, actAddFavorite, QStringLiteral("btnAddFavorite"));
    tbrDrug->addSeparator();
    btnPrescribe = AddToolButton(tbrDrug, actPrescribe, QStringLiteral("btnPrescribe"));
    mnuDrugLists = new QMenu(this);
    mnuDrugLists->setObjectName(QStringLiteral("mnuDrugLists"));
    mnuDrugLists->addAction(actPrint);
    mnuDrugLists->addAction(actPrintHistoric);
    mnuDrugLists->setDefaultAction(actPrint);
    btnPrint = AddToolButton(tbrDrug, actPrint, QStringLiteral("btnPrint"));
    btnPrint->setMenu(mnuDrugLists);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    btnCopyDrugList = AddToolButton(tbrDrug, actCopyDrugList, QStringLiteral("btnCopyDrugList"));
    tbrDrug->addSeparator();
    btnStop = AddToolButton(tbrDrug, actStop, QStringLiteral("btnStop"));
    btnDeleteDrug = AddToolButton(tbrDrug, actDeleteDrug, QStringLiteral("btnDeleteDrug"));
    layout->addWidget(tbrDrug);

    hdrBlue = CreateHeaderPanel(this, QStringLiteral("panTitle"), QStringLiteral("hdrBlue"),
                                QStringLiteral("&Legemidler"), panTitle);
    SetWidgetBackground(panTitle, clActiveCaption);
    lblCount = new QLabel(QStringLiteral("n = 0"), panTitle);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCount->setContentsMargins(2, 0, 8, 0);
    panTitle->layout()->addWidget(lblCount);
    layout->addWidget(panTitle);

    panChecks = new QWidget(this);
    panChecks->setObjectName(QStringLiteral("panChecks"));
    auto* checks = new QHBoxLayout(panChecks);
    checks->setContentsMargins(3, 3, 3, 3);
    cbShowAll = new QCheckBox(QStringLiteral("Vis seponerte medisiner"), panChecks);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    cbSimple = new QCheckBox(QStringLiteral("Forenklet"), panChecks);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    cbSimple->setChecked(true);
    cbSimple->setToolTip(QStringLiteral("Bytt mellom forenklet og detaljert visning"));
    checks->addWidget(cbShowAll);
    checks->addStretch(1);
    checks->addWidget(cbSimple);
    layout->addWidget(panChecks);
    connect(cbShowAll, &QCheckBox::clicked, this,
            [this] { Guarded("cbShowAllClicked", [this] { cbShowAllClicked(); }); });
    connect(cbSimple, &QCheckBox::clicked, this,
            [this] { Guarded("RefreshDisplay", [this] { RefreshDisplay(); }); });

    panFilter = new QWidget(this);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    auto* filter = new QHBoxLayout(panFilter);
    filter->setContentsMargins(3, 2, 3, 3);
    lblFilter = new QLabel(QStringLiteral("Filter"), panFilter);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    edtFilter = new QLineEdit(panFilter);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    lblFilter->setBuddy(edtFilter);
    filter->addWidget(lblFilter);
    filter->addWidget(edtFilter, 1);
    layout->addWidget(panFilter);
    panFilter->hide();
    connect(edtFilter, &QLineEdit::textChanged, this,
            [this] { Guarded("edtFilterChange", [this] { edtFilterChange(); }); });

    panUnsignedDrugs = new QWidget(this);
    panUnsignedDrugs->setObjectName(QStringLiteral("panUnsignedDrugs"));
    auto* unsignedRow = new QHBoxLayout(panUnsignedDrugs);
    unsignedRow->setContentsMargins(8, 4, 8, 4);
    lblUnsigned = new QLabel(QStringLiteral("Usignerte behandlinger markert med rødt"), panUnsignedDrugs);
    lblUnsigned->setObjectName(QStringLiteral("lblUnsigned"));
    QFont bold = lblUnsigned->font();
    bold.setBold(true);
    lblUnsigned->setFont(bold);
    lblUnsigned->setWordWrap(true);
    unsignedRow->addWidget(lblUnsigned);
    SetWidgetBackground(panUnsignedDrugs, kUnsignedPanel);
    SetWidgetFontColor(lblUnsigned, kUnsignedText);
    layout->addWidget(panUnsignedDrugs);
    panUnsignedDrugs->hide();

    auto* panList = new QWidget(this);
    panList->setObjectName(QStringLiteral("panList"));
    FListView = new TObjectListView(panList);
    FListView->setObjectName(QStringLiteral("FListView"));
    layout->addWidget(panList, 1);

    panInfoBottom = new QWidget(this);
    panInfoBottom->setObjectName(QStringLiteral("panInfoBottom"));
    auto* info = new QHBoxLayout(panInfoBottom);
    info->setContentsMargins(6, 3, 6, 3);
    lblInfoBottom = new QLabel(QStringLiteral("Marker og høyreklikk for flere valg"), panInfoBottom);
    lblInfoBottom->setObjectName(QStringLiteral("lblInfoBottom"));
    info->addWidget(lblInfoBottom);
    layout->addWidget(panInfoBottom);

    mnuDrugActions = new QMenu(this);
    mnuDrugActions->setObjectName(QStringLiteral("mnuDrugActions"));
    mnuDrugActions->addAction(actSignDrug);
    mnuDrugActions->addSeparator();
    mnuDrugActions->addAction(actNewDrug);
    mnuDrugActions->addAction(actAddFavorite);
    mnuDrugActions->addAction(actCreateTemplate);
    mnuDrugActions->addAction(actPrescribe);
    mnuDrugActions->addSeparator();
    mnuDrugActions->addAction(actPrint);
    mnuDrugActions->addSeparator();
    mnuDrugActions->addAction(actStop);
    mnuDrugActions->addAction(actDeleteDrug);
    mnuDrugActions->addSeparator();
    mnuDrugActions->addAction(actPause);
    mnuDrugActions->addAction(actRestart);
    mnuDrugActions->addAction(actNewStrength);
    mnuDrugActions->addAction(actChangeDosing);
    mnuDrugActions->addAction(actAddADR);
    mnuDrugActions->addSeparator();
    mnuDrugActions->addAction(actInfoButton);
    connect(mnuDrugActions, &QMenu::aboutToShow, this,
            [this] { Guarded("UpdateActions", [this] { UpdateActions(); }); });
}

QString TfrmDrug::FriendlyName()
{
    return QStringLiteral("Medikamentmodul");
}

void TfrmDrug::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
    SetDisplayDragImage(this);
}

void TfrmDrug::UpdateStyle(IGuiStyle* AStyle)
{
    FColorScheme = AStyle;
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(hdrBlue);
    AStyle->StyleSmallHeaderLabel(lblCount);
    AStyle->StyleToolBar(tbrDrug);
    AStyle->StylePanel(panInfoBottom);
    AStyle->StyleInfoLabel(lblInfoBottom);
    AStyle->StyleSimpleCheckbox(cbSimple);
    AStyle->StyleCheckPanel(panChecks);
    cbShowAll->setFont(cbSimple->font());
    cbShowAll->setPalette(cbSimple->palette());
    lblFilter->setFont(font());
    edtFilter->setFont(font());
    FListView->UpdateStyle(AStyle);
    FCheckRowHeight = panChecks->maximumHeight();
    ArrangeChecks();
}

void TfrmDrug::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    ArrangeChecks();
}

void TfrmDrug::ArrangeChecks()
{
    // In a narrow pane the two check boxes stand one above the other, so
    // that neither caption is cut.
    auto* box = qobject_cast<QBoxLayout*>(panChecks->layout());
    const QMargins margins = box->contentsMargins();
    const int needed = cbShowAll->sizeHint().width() + cbSimple->sizeHint().width() + box->spacing() +
                       margins.left() + margins.right() + 12;
    const bool stacked = width() < needed;
    const int row = FCheckRowHeight > 0 ? FCheckRowHeight : panChecks->sizeHint().height();
    box->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    cbSimple->setLayoutDirection(Qt::LeftToRight);
    panChecks->setFixedHeight(stacked ? 2 * row - margins.top() : row);
}

void TfrmDrug::FocusHere()
{
    if (FListView->isVisible() && FListView->isEnabled() && FListView->focusPolicy() != Qt::NoFocus)
        FListView->setFocus();
}

QString TfrmDrug::GetShowAllCaption()
{
    return cbShowAll->text();
}

QString TfrmDrug::GetHeaderCaption()
{
    return hdrBlue->text();
}

QString TfrmDrug::GetNamePath() const
{
    return QStringLiteral("TfrmDrug");
}

QString TfrmDrug::GetDisplayName() const
{
    return QStringLiteral("Medikamentmodul");
}

void TfrmDrug::AfterLogin(IDatabaseConnection* Sender)
{
    OVRANE_ASSERT(FStopDialog, QStringLiteral("frmStopDrug must be assigned"));
    if (!FStartWizard) {
        // Without the wizard the actions that need it stay disabled.
        FLog->SilentWarningFmt(QStringLiteral("%s.AfterLogin: %s"),
                               {ClassName(this), QStringLiteral("frmNewDrug must be assigned")});
        return;
    }
    FStartWizard->AfterLogin(Sender);
}

// Helpers

void TfrmDrug::Guarded(const char* AAction, const std::function<void()>& ABody)
{
    try {
        ABody();
    } catch (const EAbort&) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QString::fromLatin1(AAction), QStringLiteral("cancelled")});
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QString::fromLatin1(AAction), ExceptionMessage(e)});
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmDrug::InEditBracket(const std::function<void()>& ABody)
{
    if (!FStudyCase) {
        ABody();
        return;
    }
    FStudyCase->BeginEdit();
    try {
        ABody();
    } catch (...) {
        FStudyCase->EndEdit();
        throw;
    }
    FStudyCase->EndEdit();
}

bool TfrmDrug::CheckSelected()
{
    if (SelectedTreatment())
        return true;
    FLog->Add(kSelectFirst, TLogLevel::ltMessage);
    return false;
}

bool TfrmDrug::CheckPermission()
{
    CheckInterfaceAssigned(QStringLiteral("DrugModule"), FDrugModule);
    QString message;
    if (FDrugModule->GetDrugPermission(message))
        return true;
    FLog->Add(message, TLogLevel::ltMessage);
    return false;
}

void TfrmDrug::AssertWizardPerson()
{
    OVRANE_ASSERT(FStartWizard->GetPersonId() == FDrugList->PersonId(),
                  Format(QStringLiteral("Unexpected PersonId (Wizard=%d,List=%d)"),
                         {FStartWizard->GetPersonId(), FDrugList->PersonId()}));
}

TDrugTreatment* TfrmDrug::SelectedTreatment() const
{
    return dynamic_cast<TDrugTreatment*>(FListView->SelectedObject());
}

void TfrmDrug::SelectByTreatId(int ATreatId)
{
    for (int row = 0; row < FListView->Count(); ++row) {
        auto* treatment = dynamic_cast<IDrugTreatment*>(FListView->ObjectAt(row));
        if (treatment && treatment->GetTreatId() == ATreatId) {
            FListView->SetRow(row);
            UpdateActions();
            return;
        }
    }
}

void TfrmDrug::CountUnsigned()
{
    FUnsignedTreatment = 0;
    for (int row = 0; row < FListView->Count(); ++row) {
        auto* treatment = dynamic_cast<IDrugTreatment*>(FListView->ObjectAt(row));
        if (treatment && !treatment->IsSigned())
            ++FUnsignedTreatment;
    }
    panUnsignedDrugs->setVisible(FUnsignedTreatment > 0);
}

// The list

void TfrmDrug::ReloadData(QObject* Sender)
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("ReloadData"));
    InEditBracket([&] {
        FListView->SetReselectStrategy(TReselectStrategy::rsSelectFirst);
        int treatId = -1;
        QString atc;
        if (auto* selected = dynamic_cast<IDrugTreatment*>(FListView->SelectedObject())) {
            treatId = selected->GetTreatId();
            atc = selected->GetATC();
        }
        try {
            FDrugList->ForceReload(Sender);
            if (treatId >= 0) {
                IDrugTreatment* found = nullptr;
                if (FDrugList->TryFindDrugTreatment(treatId, found) ||
                    FDrugList->TryFindDrugTreatment(atc, found))
                    FListView->TrySelectObject(dynamic_cast<QObject*>(found));
            }
        } catch (...) {
            FListView->SetReselectStrategy(TReselectStrategy::rsNoChange);
            throw;
        }
        FListView->SetReselectStrategy(TReselectStrategy::rsNoChange);
    });
}

void TfrmDrug::AfterUpdate(QObject* Sender)
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("AfterUpdate"));
    OVRANE_ASSERT(Sender == FDrugList, Format(QStringLiteral("Unexpected Sender %s"), {ClassName(Sender)}));
    FUsable = true;
    if (FStartWizard)
        FStartWizard->SetPersonId(FDrugList->PersonId());
    RefreshDisplay();
}

void TfrmDrug::RefreshDisplay()
{
    FLog->EnterMethod(ClassName(this), QStringLiteral("RefreshDisplay: "));
    QString leave = QStringLiteral("RefreshDisplay: ");
    try {
        FListView->RefreshView(cbSimple->isChecked(), edtFilter->text(), cbShowAll->isChecked());
        CountUnsigned();
        const int shown = FListView->Count();
        const int all = FDrugList->Count();
        if (cbShowAll->isChecked() && shown < all) {
            SetWidgetBackground(panTitle, kOrange);
            SetWidgetFontColor(hdrBlue, clBlack);
            lblCount->setText(Format(QStringLiteral("n = %d av %d"), {shown, all}));
        } else {
            if (FColorScheme)
                FColorScheme->StyleHeaderLabel(hdrBlue);
            else
                SetWidgetBackground(panTitle, clActiveCaption);
            lblCount->setText(Format(QStringLiteral("n = %d"), {shown}));
        }
        UpdateActions();
        leave += Format(QStringLiteral("Showing %d / %d"), {shown, all});
    } catch (...) {
        FLog->LeaveMethod(ClassName(this), leave);
        throw;
    }
    FLog->LeaveMethod(ClassName(this), leave);
}

void TfrmDrug::edtFilterChange()
{
    RefreshDisplay();
}

void TfrmDrug::cbShowAllClicked()
{
    if (FPanorama)
        FPanorama->ShowPanorama(this, cbShowAll->isChecked());
    RefreshDisplay();
    panFilter->setVisible(cbShowAll->isChecked());
    if (cbShowAll->isChecked() && !FListView->hasFocus()) {
        edtFilter->setFocus();
        edtFilter->selectAll();
    }
}

void TfrmDrug::UpdateActions()
{
    TDrugTreatment* treatment = SelectedTreatment();
    const bool sel = treatment != nullptr;
    const bool ongoing = sel && treatment->OnGoing();
    const bool paused = sel && treatment->PauseStatus() == 1;

    actPrint->setToolTip(actPrint->text());
    actNewDrug->setToolTip(actNewDrug->text());
    if (sel) {
        const QString name = treatment->DrugName();
        if (ongoing)
            actStop->setText(Format(QStringLiteral("Seponer %s"), {name}));
        else
            actStop->setText(
                Format(QStringLiteral("%s ble seponert %s"), {name, DateToStr(treatment->StopAt())}));
        actAddADR->setText(Format(QStringLiteral("Registrer bivirkning for %s"), {name}));
        actPause->setText(Format(QStringLiteral("Stopp %s midlertidig"), {name}));
        actRestart->setText(Format(QStringLiteral("Start %s på nytt"), {name}));
        actDeleteDrug->setText(Format(QStringLiteral("Slett %s"), {name}));
        actChangeDosing->setText(Format(QStringLiteral("Endre dosering for %s"), {name}));
        actNewStrength->setText(Format(QStringLiteral("Endre styrke for %s"), {name}));
        actPrescribe->setText(Format(QStringLiteral("Ny resept på %s"), {name}));
        actCreateTemplate->setText(Format(QStringLiteral("Legg til %s i favoritter"), {name}));
        actSignDrug->setText(Format(QStringLiteral("Signer behandling med %s"), {name}));
        actInfoButton->setText(Format(QStringLiteral("%s i Felleskatalogen"), {name}));
        for (QAction* action : {actAddADR, actPause, actChangeDosing, actNewStrength, actStop, actRestart,
                                actDeleteDrug, actAddFavorite, actPrescribe, actCopyDrugList})
            action->setToolTip(action->text());
    } else {
        // No name of an earlier selection (or an earlier patient) stays in
        // the menu.
        for (QAction* action : {actStop, actAddADR, actPause, actRestart, actDeleteDrug, actChangeDosing,
                                actNewStrength, actPrescribe, actCreateTemplate, actSignDrug, actInfoButton})
            action->setText(FBaseCaptions.value(action));
    }

    // A hidden action is a disabled one: each rule is worked out first,
    // and an action is shown before it is enabled.
    const bool canRestart = sel && (!ongoing || paused);
    const bool canPause = ongoing && treatment->PauseStatus() == 0;
    const bool canSign = sel && !treatment->IsSigned();
    actStop->setEnabled(ongoing);
    if (sel)
        actRestart->setVisible(canRestart);
    actRestart->setEnabled(canRestart);
    if (sel)
        actPause->setVisible(canPause);
    actPause->setEnabled(canPause);
    actNewStrength->setEnabled(ongoing);
    actChangeDosing->setEnabled(ongoing && FStartWizard);
    actAddADR->setEnabled(sel && bool(OnAddAdverseDrugReaction));
    actDeleteDrug->setEnabled(sel);
    actPrescribe->setVisible(fPrescriptionList != nullptr);
    actPrescribe->setEnabled(sel && fPrescriptionList);
    actInfoButton->setVisible(sel);
    actSignDrug->setVisible(canSign);
    actSignDrug->setEnabled(canSign);
    actNewDrug->setEnabled(FStartWizard != nullptr);
    actAddFavorite->setEnabled(FStartWizard != nullptr);
    for (QAction* action :
         {actNewDrug, actAddFavorite, actCreateTemplate, actPrint, actPrintHistoric, actCopyDrugList})
        action->setVisible(true);
    for (QAction* action : {actCreateTemplate, actPrint, actPrintHistoric, actCopyDrugList})
        action->setEnabled(true);
}

// The actions

void TfrmDrug::actNewDrugExecute()
{
    Guarded("actNewDrugExecute", [this] {
        if (!FStartWizard)
            return;
        AssertWizardPerson();
        if (!CheckPermission())
            return;
        InEditBracket([this] {
            FStartWizard->Add();
            ReloadData(this);
        });
    });
}

void TfrmDrug::actAddFavoriteExecute()
{
    Guarded("actAddFavoriteExecute", [this] {
        if (!FStartWizard || !CheckPermission())
            return;
        IDatabasePickList* pickList = GlobalPickList();
        if (!pickList) {
            FLog->SilentWarningFmt(QStringLiteral("%s.actAddFavoriteExecute: No pick list"),
                                   {ClassName(this)});
            return;
        }
        const int templateId = pickList->SelectInteger(
            QStringLiteral("EXEC dbo.GetFavoriteDrugs"), {}, QStringLiteral("Favorittmedisiner"),
            QStringLiteral("Velg en av favorittene fra listen"), QStringLiteral("Du har ingen favoritter"),
            false, TLogLevel::ltMessage);
        if (templateId <= 0)
            return;
        const int treatId = FDrugModule->AddDrugFromTemplate(FDrugList->PersonId(), templateId);
        if (treatId <= 0)
            return;
        FStartWizard->Edit(treatId);
        if (FStartWizard->GetModified()) {
            ReloadData(this);
        } else {
            FDrugModule->DeleteDrug(treatId);
            FLog->Add(QStringLiteral("Det ble ikke gjort noen endringer på medisinlisten."),
                      TLogLevel::ltMessage);
        }
    });
}

void TfrmDrug::actCreateTemplateExecute()
{
    Guarded("actCreateTemplateExecute", [this] {
        if (!CheckSelected())
            return;
        CheckInterfaceAssigned(QStringLiteral("Database"), FDatabase);
        FDatabase->ExecuteCommand(QStringLiteral("EXEC dbo.AddDrugTemplateByExample :TreatId"),
                                  {SelectedTreatment()->TreatId()});
    });
}

void TfrmDrug::actChangeDosingExecute()
{
    Guarded("actChangeDosingExecute", [this] {
        if (!FStartWizard || !CheckSelected())
            return;
        const int treatId = SelectedTreatment()->TreatId();
        InEditBracket([this, treatId] {
            AssertWizardPerson();
            FStartWizard->Edit(treatId);
            if (FStartWizard->GetModified())
                ReloadData(this);
        });
    });
}

void TfrmDrug::actNewStrengthExecute()
{
    Guarded("actNewStrengthExecute", [this] {
        if (!CheckSelected())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        InEditBracket([this, treatment] {
            CheckInterfaceAssigned(QStringLiteral("DrugFinder"), FDrugFinder);
            TDrugObjectList strengths;
            if (FDrugFinder->PopulateStrengthList(treatment->ATC(), treatment->DrugName(),
                                                  treatment->DrugForm(), strengths,
                                                  treatment->Strength()) == 0) {
                FLog->Add(QStringLiteral("Finner ikke alternative styrker for denne behandlingen."),
                          TLogLevel::ltWarning);
                return;
            }
            IDatabasePickList* pickList = GlobalPickList();
            if (!pickList) {
                FLog->SilentWarningFmt(QStringLiteral("%s.actNewStrengthExecute: No pick list"),
                                       {ClassName(this)});
                return;
            }
            std::vector<std::unique_ptr<TStrengthChoice>> choices;
            QList<QObject*> items;
            for (const auto& item : strengths) {
                choices.push_back(std::make_unique<TStrengthChoice>(item.get()));
                items << choices.back().get();
            }
            QObject* chosen = nullptr;
            if (!pickList->TrySelectObject(QStringLiteral("Endre styrke"),
                                           QStringLiteral("Velg en styrke fra listen"), items, chosen))
                return;
            auto* choice = dynamic_cast<TStrengthChoice*>(chosen);
            auto* strength = choice ? dynamic_cast<IDrugStrength*>(choice->Item()) : nullptr;
            if (!strength || strength->GetStrength() == 0)
                return;
            const int newId = FDrugModule->UpdateDrugStrength(
                treatment->TreatId(), strength->GetStrength(), strength->GetStrengthUnit(),
                Format(QStringLiteral("Ny styrke: %g %s"),
                       {strength->GetStrength(), strength->GetStrengthUnit()}));
            if (newId > 0) {
                ReloadData(this);
                SelectByTreatId(newId);
            }
        });
    });
}

void TfrmDrug::actPauseExecute()
{
    Guarded("actPauseExecute", [this] {
        if (!CheckSelected())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        InEditBracket([this, treatment] {
            FDrugModule->UpdateDrugPause(treatment->TreatId(), 1);
            treatment->SetPauseStatus(1);
            FListView->viewport()->update();
            UpdateActions();
        });
    });
}

void TfrmDrug::actRestartExecute()
{
    Guarded("actRestartExecute", [this] {
        if (!CheckSelected() || !CheckPermission())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        InEditBracket([this, treatment] {
            if (treatment->PauseStatus() == 1) {
                FDrugModule->UpdateDrugPause(treatment->TreatId(), 0);
                treatment->SetPauseStatus(0);
                FListView->viewport()->update();
                UpdateActions();
                return;
            }
            const int newId = FDrugModule->AddDrugByRestart(treatment->TreatId());
            if (newId > 0) {
                ReloadData(this);
                SelectByTreatId(newId);
            }
        });
    });
}

void TfrmDrug::actStopExecute()
{
    Guarded("actStopExecute", [this] {
        if (!FStopDialog || !CheckSelected() || !CheckPermission())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        const int treatId = treatment->TreatId();
        const QString atc = treatment->ATC();
        InEditBracket([this, treatId, atc] {
            QStringList reasons;
            FDrugModule->GetReasonList(atc, TReasonType::rtStop, reasons);
            FStopDialog->SetAllReasons(reasons);
            // The tick leads on to the reaction wizard only where there is one.
            FStopDialog->cbAddADR->setChecked(false);
            FStopDialog->cbAddADR->setVisible(bool(OnAddAdverseDrugReaction));
            if (FStopDialog->exec() != QDialog::Accepted)
                return;
            FDrugModule->UpdateDrugStop(treatId, FStopDialog->StopTime(), FStopDialog->StopFuzzy(),
                                        FStopDialog->StopReason(), 1);
            ReloadData(this);
        });
        if (FStopDialog->result() == QDialog::Accepted && FStopDialog->AddADR() && OnAddAdverseDrugReaction) {
            IDrugTreatment* stopped = nullptr;
            if (FDrugList->TryFindDrugTreatment(treatId, stopped))
                OnAddAdverseDrugReaction(stopped);
        }
    });
}

void TfrmDrug::actSignDrugExecute()
{
    Guarded("actSignDrugExecute", [this] {
        if (!CheckSelected())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        InEditBracket([this, treatment] {
            if (treatment->IsSigned()) {
                FLog->Add(QStringLiteral("Behandlingen er allerede signert"), TLogLevel::ltMessage);
                return;
            }
            FDrugModule->SignTreatment(treatment->TreatId());
            treatment->SignNow(FUser ? FUser->UserId() : 0);
            CountUnsigned();
            FListView->viewport()->update();
            UpdateActions();
        });
    });
}

void TfrmDrug::actDeleteDrugExecute()
{
    Guarded("actDeleteDrugExecute", [this] {
        if (!CheckSelected() || !CheckPermission())
            return;
        const int treatId = SelectedTreatment()->TreatId();
        InEditBracket([this, treatId] {
            FDrugModule->DeleteDrug(treatId);
            UpdateActions();
            for (int i = 0; i < FDrugList->Count(); ++i) {
                auto* entry = dynamic_cast<TDrugTreatment*>(FDrugList->Get_Item(i));
                if (entry && entry->TreatId() == treatId) {
                    FDrugList->Remove(entry);
                    return;
                }
            }
            FLog->Add(QStringLiteral("Uventet feil: Medikamentet ble ikke slettet fra den lokale listen."),
                      TLogLevel::ltError);
        });
    });
}

void TfrmDrug::actPrescribeExecute()
{
    Guarded("actPrescribeExecute", [this] {
        if (!CheckPermission())
            return;
        TDrugTreatment* treatment = SelectedTreatment();
        if (!treatment) {
            FLog->Add(QStringLiteral("Du må velge et preparat på listen for å lage resept."),
                      TLogLevel::ltMessage);
            return;
        }
        if (fPrescriptionList)
            fPrescriptionList->AddPrescription(treatment);
        else
            FLog->Add(QStringLiteral("Forskrivningsmodulen er ikke tilgjengelig i denne versjonen."),
                      TLogLevel::ltMessage);
    });
}

void TfrmDrug::PrintReport(const QString& AReportName)
{
    IReportEngine* engine = nullptr;
    if (GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, engine))
        engine->ShowReport(AReportName);
}

void TfrmDrug::actPrintExecute()
{
    Guarded("actPrintExecute", [this] { PrintReport(QStringLiteral("DrugList")); });
}

void TfrmDrug::actPrintHistoricExecute()
{
    Guarded("actPrintHistoricExecute", [this] { PrintReport(QStringLiteral("DrugListHistoric")); });
}

void TfrmDrug::actAddADRExecute()
{
    Guarded("actAddADRExecute", [this] {
        if (TDrugTreatment* treatment = SelectedTreatment(); treatment && OnAddAdverseDrugReaction)
            OnAddAdverseDrugReaction(treatment);
    });
}

bool TfrmDrug::TryMakeDrugLookupUrl(const QString& AFormat, const QString& ADrugName, QUrl& AUrl,
                                    QString& AReason)
{
    AUrl = QUrl();
    if (AFormat.count(QLatin1String("%s")) != 1) {
        AReason = QStringLiteral("the address must hold one %s");
        return false;
    }
    const QString text = Format(AFormat, {QString::fromLatin1(QUrl::toPercentEncoding(ADrugName))});
    const QUrl url = QUrl::fromEncoded(text.trimmed().toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        AReason = QStringLiteral("not a valid address");
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") &&
        !(scheme == QLatin1String("http") && IsThisComputer(url.host()))) {
        AReason = QStringLiteral("only https addresses are opened");
        return false;
    }
    AUrl = url;
    return true;
}

void TfrmDrug::actInfoButtonExecute()
{
    Guarded("actInfoButtonExecute", [this] {
        TDrugTreatment* treatment = SelectedTreatment();
        if (!treatment)
            return;
        QUrl url;
        QString reason;
        if (!TryMakeDrugLookupUrl(FDrugLookupUrl, treatment->DrugName(), url, reason)) {
            FLog->SilentWarningFmt(QStringLiteral("%s.actInfoButtonExecute: %s: %s"),
                                   {ClassName(this), reason, FDrugLookupUrl});
            FLog->AddFmt(QStringLiteral("Oppslaget i legemiddelkatalogen kan ikke åpnes: %s"),
                         {FDrugLookupUrl}, TLogLevel::ltWarning);
            return;
        }
        const QString address = url.toString(QUrl::FullyEncoded);
        FLog->AddFmt(QStringLiteral("%s.actInfoButtonExecute: %s"), {ClassName(this), address},
                     TLogLevel::ltInfo);
        if (FBrowser)
            FBrowser->OpenUrl(address);
    });
}

void TfrmDrug::actCopyDrugListExecute()
{
    try {
        auto* person = dynamic_cast<IPersonIdentity*>(FDrugList->Person());
        if (person && FEPRDrugNarrator && FNoteClipboard) {
            FEPRDrugNarrator->SetLineBreak(true);
            FNoteClipboard->SetClipboardData(person, FEPRDrugNarrator->GetText());
            FLog->Add(
                QStringLiteral("Medikamentlisten er nå kopiert til utklippstavlen.\\nBruk Ctrl-V for å lime "
                               "inn der du vil ha den."),
                TLogLevel::ltMessage);
        } else {
            FLog->SilentWarning(QStringLiteral("Person-objektet støtter ikke IPersonIdentity!"));
            FLog->Add(QStringLiteral("Kunne ikke kopiere medikamentliste til utklippstavlen!"),
                      TLogLevel::ltWarning);
        }
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(
            QStringLiteral("%s.%s: %s"),
            {ClassName(this), QStringLiteral("actCopyDrugListExecute"), ExceptionMessage(e)});
    }
}
