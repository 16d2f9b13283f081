#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.ClinForms.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Meta.Form.List.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Dates.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

OVRANE_DECLARE_EXCEPTION(ENotImplemented, Exception)

namespace {

const QString kCategory = QStringLiteral("Forms");
const QString kAlreadyListed = QStringLiteral("Skjemaet finnes på listen og kan ikke legges til på nytt");
const TColor kOrange = TColor(0x00A5FF); // #FFA500, red in the low byte

enum class TIconKind
{
    ikAdd,
    ikFavorite,
    ikArchive,
    ikMove,
    ikDownload
};

// The tool bar's pictures, drawn rather than shipped: a green plus, a
// yellow star, a box, a clock and a down arrow.
QIcon ToolIcon(TIconKind AKind)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (AKind) {
    case TIconKind::ikAdd:
        p.setPen(QPen(QColor(0x1E, 0x7B, 0x1E), 1));
        p.setBrush(QColor(0x3C, 0xB3, 0x3C));
        p.drawRect(9, 3, 6, 18);
        p.drawRect(3, 9, 18, 6);
        p.setPen(Qt::NoPen);
        p.drawRect(10, 4, 5, 17);
        break;
    case TIconKind::ikFavorite: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 10.5 : 4.5;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(12 + r * std::cos(a), 12.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(0xB8, 0x86, 0x0B), 1));
        p.setBrush(QColor(0xFF, 0xD7, 0x00));
        p.drawPath(star);
        break;
    }
    case TIconKind::ikArchive:
        p.setPen(QPen(QColor(0x6B, 0x4E, 0x2E), 1));
        p.setBrush(QColor(0xC8, 0xA2, 0x6E));
        p.drawRect(3, 5, 18, 5);
        p.drawRect(4, 10, 16, 11);
        p.drawLine(9, 14, 15, 14);
        break;
    case TIconKind::ikMove:
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x99), 2));
        p.setBrush(QColor(0xE8, 0xF0, 0xFF));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(12, 12, 12, 6);
        p.drawLine(12, 12, 16, 14);
        break;
    case TIconKind::ikDownload:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F, 0x4E, 0x99));
        p.drawRect(9, 3, 6, 9);
        p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(20, 12), QPointF(12, 20)}));
        p.drawRect(4, 20, 16, 2);
        break;
    }
    return QIcon(pixmap);
}

QToolButton* AddToolButton(QToolBar* AToolBar, QAction* AAction, const QString& AName)
{
    auto* button = new QToolButton(AToolBar);
    button->setObjectName(AName);
    button->setDefaultAction(AAction);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(51, 46);
    // A button in a tool bar shows and hides through its place holder.
    QAction* place = AToolBar->addWidget(button);
    QObject::connect(AAction, &QAction::changed, place,
                     [AAction, place] { place->setVisible(AAction->isVisible()); });
    return button;
}

// Counts nested holds; the frame's selection notices wait while one runs.
class THold
{
public:
    explicit THold(int& ACounter) : FCounter(ACounter) { ++FCounter; }
    ~THold() { --FCounter; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

private:
    int& FCounter;
};

} // namespace

TfrmEvents::TfrmEvents(QWidget* AOwner, IStudyContext* AStudyContext, IActiveStudyCase* AStudyCase,
                       ICRFActiveUser* AMyUser, ICRFMetaFormList* AMetaForms, ICRFFormSelector* AFormSelector,
                       IDateTimeSelector* AFormMover, IClinData* ADataset, IEprInputFrame* AInputFrame,
                       ICRFClinFormList* AClinForms, ILog* ALog)
    : QWidget(AOwner), FStudyContext(AStudyContext), FStudyCase(AStudyCase), FUser(AMyUser),
      fMetaFormList(AMetaForms), FFormSelector(AFormSelector), FFormMover(AFormMover), fClinDataset(ADataset),
      fInputFrame(AInputFrame), fClinFormList(AClinForms), fLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("frmEvents"));
    BuildActions();
    BuildComponents();
    panMessages->hide();

    OVRANE_ASSERT(fClinFormList, QStringLiteral("ClinFormList is unassigned!"));
    FListView = new TObjectListView(panListView);
    FListView->setObjectName(QStringLiteral("FListView"));
    FListView->Prepare(panListView, TAlign::alClient);
    FListView->SetList(fClinFormList);
    FListView->SetStatusBoxWidth(8);
    FListView->SetShowStatus(true);
    FListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuForms->popup(FListView->viewport()->mapToGlobal(APos)); });
    FListView->OnSelect = [this](QObject* ASelected) {
        if (FHoldSelection == 0)
            OnEventClick(ASelected);
    };
    FListView->OnFilter = [this](QObject* AObject) { return TabFilter(AObject); };
    FListView->SetShowDescription(false);
    FListView->SetReselectStrategy(TReselectStrategy::rsReselect);
    // After the view, so that the view has rebuilt when the frame is told.
    if (auto* observable = dynamic_cast<IObservable*>(fClinFormList))
        observable->Attach(this);
    lblHeader->setBuddy(FListView);
    UpdateActions();
    GlobalModuleCatalog().Add(this, TEprViewerClass::cvEvent);
    connect(cbSimple, &QCheckBox::toggled, this, [this] { RefreshView(); });
    connect(tabFilter, &QTabBar::currentChanged, this, [this] { RefreshView(); });
    RefreshView();
}

TfrmEvents::~TfrmEvents()
{
    BeforeDestruction();
}

void TfrmEvents::BeforeDestruction()
{
    if (FTornDown)
        return;
    FTornDown = true;
    if (FListView && FListView->List())
        if (auto* observable = dynamic_cast<IObservable*>(fClinFormList))
            observable->Detach(this);
    if (FListView) {
        FListView->OnSelect = nullptr;
        FListView->OnFilter = nullptr;
        FListView->SetList(nullptr);
    }
}

void TfrmEvents::BuildActions()
{
    const struct
    {
        QAction** Action;
        const char* Name;
        const char* Caption;
        const char* Hint;
        void (TfrmEvents::*Handler)();
    } actions[] = {
        {&actAddObject, "actAddObject", "Nytt skjema", "Opprett et nytt skjema",
         &TfrmEvents::actAddObjectExecute},
        {&actDownloadForm, "actDownloadForm", "Last ned data", "Last ned et utfylt skjema fra internett",
         &TfrmEvents::actDownloadFormExecute},
        {&actDeleteObject, "actDeleteObject", "Slett skjema", "Slett markert skjema",
         &TfrmEvents::actDeleteObjectExecute},
        {&actEditObject, "actEditObject", "Flytt skjema", "Flytt skjema til en annen dato",
         &TfrmEvents::actEditObjectExecute},
        {&actMyFavorites, "actMyFavorites", "Nytt favorittskjema", "Dine mest brukte skjemaer ",
         &TfrmEvents::actMyFavoritesExecute},
        {&actUndeleteForm, "actUndeleteForm", "Angre sletting", "Gjenopprett et skjema som er slettet ",
         &TfrmEvents::actUndeleteFormExecute},
        {&actArchiveForm, "actArchiveForm", "Arkiver", "Arkiver skjema som ikke lenger er aktuelle",
         &TfrmEvents::actArchiveFormExecute},
    };
    for (const auto& a : actions) {
        auto* action = new QAction(QString::fromUtf8(a.Caption), this);
        action->setObjectName(QLatin1String(a.Name));
        action->setToolTip(QString::fromUtf8(a.Hint));
        action->setStatusTip(QString::fromUtf8(a.Hint));
        action->setProperty("Category", kCategory);
        connect(action, &QAction::triggered, this, [this, handler = a.Handler] { (this->*handler)(); });
        *a.Action = action;
    }
    // The tool buttons show shorter captions than the menu: the icon text.
    actAddObject->setIconText(QStringLiteral("Nytt"));
    actMyFavorites->setIconText(QStringLiteral("Favoritt"));
    actEditObject->setIconText(QStringLiteral("Flytt"));
    actDownloadForm->setIconText(QStringLiteral("Last ned"));
    actAddObject->setIcon(ToolIcon(TIconKind::ikAdd));
    actMyFavorites->setIcon(ToolIcon(TIconKind::ikFavorite));
    actArchiveForm->setIcon(ToolIcon(TIconKind::ikArchive));
    actEditObject->setIcon(ToolIcon(TIconKind::ikMove));
    actDownloadForm->setIcon(ToolIcon(TIconKind::ikDownload));
    // Pressed while the selected form is archived.
    actArchiveForm->setCheckable(true);
}

void TfrmEvents::BuildComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbrVisits = new QToolBar(this);
    tbrVisits->setObjectName(QStringLiteral("tbrVisits"));
    tbrVisits->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrVisits->setIconSize(QSize(24, 24));
    btnAddForm = AddToolButton(tbrVisits, actAddObject, QStringLiteral("btnAddForm"));
    btnMyFavorites = AddToolButton(tbrVisits, actMyFavorites, QStringLiteral("btnMyFavorites"));
    tbrVisits->addSeparator();
    btnArchive = AddToolButton(tbrVisits, actArchiveForm, QStringLiteral("btnArchive"));
    div1 = tbrVisits->addSeparator();
    div1->setObjectName(QStringLiteral("div1"));
    btnMoveForm = AddToolButton(tbrVisits, actEditObject, QStringLiteral("btnMoveForm"));
    div2 = tbrVisits->addSeparator();
    div2->setObjectName(QStringLiteral("div2"));
    btnDownloadForm = AddToolButton(tbrVisits, actDownloadForm, QStringLiteral("btnDownloadForm"));
    layout->addWidget(tbrVisits);

    lblHeader = CreateHeaderPanel(this, QStringLiteral("panClinForms"), QStringLiteral("lblHeader"),
                                  QStringLiteral("&Skjemaer"), panClinForms);
    SetWidgetBackground(panClinForms, clActiveCaption);
    lblCount = new QLabel(QStringLiteral("n = 0"), panClinForms);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panClinForms->layout()->addWidget(lblCount);
    layout->addWidget(panClinForms);

    panChecks = new QWidget(this);
    panChecks->setObjectName(QStringLiteral("panChecks"));
    auto* checks = new QHBoxLayout(panChecks);
    checks->setContentsMargins(3, 3, 3, 3);
    cbShowArchivedForms = new QCheckBox(QStringLiteral("Vis arkiverte skjema"), panChecks);
    cbShowArchivedForms->setObjectName(QStringLiteral("cbShowArchivedForms"));
    cbSimple = new QCheckBox(QStringLiteral("Forenklet"), panChecks);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    cbSimple->setChecked(true);
    checks->addWidget(cbShowArchivedForms);
    checks->addStretch(1);
    checks->addWidget(cbSimple);
    layout->addWidget(panChecks);
    connect(cbShowArchivedForms, &QCheckBox::toggled, this, [this] {
        fClinFormList->SetIncludeArchived(cbShowArchivedForms->isChecked());
        RefreshView();
    });

    panFilter = new QWidget(this);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    auto* filter = new QVBoxLayout(panFilter);
    filter->setContentsMargins(3, 2, 3, 3);
    filter->setSpacing(1);
    lblSearch = new QLabel(QStringLiteral("Filter:"), panFilter);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtFilter = new QLineEdit(panFilter);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    lblSearch->setBuddy(edtFilter);
    filter->addWidget(lblSearch);
    filter->addWidget(edtFilter);
    layout->addWidget(panFilter);
    connect(edtFilter, &QLineEdit::textChanged, this, [this] { RefreshView(); });

    panListView = new QWidget(this);
    panListView->setObjectName(QStringLiteral("panListView"));
    panMessages = new QWidget(panListView);
    panMessages->setObjectName(QStringLiteral("panMessages"));
    lblUnreadMessages = new QLabel(QStringLiteral("Det finnes %d ubehandlede meldinger"), panMessages);
    lblUnreadMessages->setObjectName(QStringLiteral("lblUnreadMessages"));
    SetParentAligned(lblUnreadMessages, panMessages, TAlign::alClient);
    panMessages->setFixedHeight(22);
    SetParentAligned(panMessages, panListView, TAlign::alTop);
    lblInfo = new QLabel(panListView);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblInfo->setMargin(8);
    lblInfo->setMinimumHeight(80);
    SetParentAligned(lblInfo, panListView, TAlign::alTop);
    layout->addWidget(panListView, 1);

    tabFilter = new QTabBar(this);
    tabFilter->setObjectName(QStringLiteral("tabFilter"));
    tabFilter->setShape(QTabBar::RoundedSouth);
    tabFilter->setExpanding(false);
    tabFilter->setDrawBase(false);
    for (const char* caption : {"Alle", "Yrke", "Egne", "Usignerte"})
        tabFilter->addTab(QString::fromUtf8(caption));
    tabFilter->setCurrentIndex(0);
    layout->addWidget(tabFilter);

    lblInfoText = new QLabel(QStringLiteral("Marker skjema og høyreklikk for å vise meny "), this);
    lblInfoText->setObjectName(QStringLiteral("lblInfoText"));
    layout->addWidget(lblInfoText);

    mnuForms = new QMenu(this);
    mnuForms->setObjectName(QStringLiteral("mnuForms"));
    mnuForms->addAction(actAddObject);
    mnuForms->addAction(actMyFavorites);
    mnuForms->addSeparator();
    // The menu's own item for archiving: its caption names the direction.
    mnuArchiveForm = mnuForms->addAction(QStringLiteral("Arkiver skjema"));
    mnuArchiveForm->setObjectName(QStringLiteral("mnuArchiveForm"));
    connect(mnuArchiveForm, &QAction::triggered, this, [this] { actArchiveFormExecute(); });
    mnuForms->addSeparator();
    mnuForms->addAction(actEditObject);
    mnuForms->addSeparator();
    mnuForms->addAction(actDeleteObject);
    mnuForms->addAction(actUndeleteForm);
    mnuForms->addSeparator();
    mnuForms->addAction(actDownloadForm);
    connect(mnuForms, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

void TfrmEvents::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmEvents::UpdateStyle(IGuiStyle* AStyle)
{
    FColorScheme = AStyle;
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleInfoLabel(lblInfoText);
    AStyle->StyleInfoLabel(lblInfo);
    // The hint may run over several lines.
    lblInfo->setMinimumHeight(80);
    lblInfo->setMaximumHeight(QWIDGETSIZE_MAX);
    AStyle->StyleSmallHeaderLabel(lblCount);
    AStyle->StyleTabset(tabFilter);
    AStyle->StyleToolBar(tbrVisits);
    AStyle->StyleCheckPanel(panChecks);
    AStyle->StyleSimpleCheckbox(cbSimple);
    FListView->UpdateStyle(AStyle);
    QFont font = this->font();
    font.setFamily(AStyle->GetFontName());
    setFont(font);
    cbShowArchivedForms->setFont(cbSimple->font());
    cbShowArchivedForms->setPalette(cbSimple->palette());
    lblSearch->setFont(this->font());
    edtFilter->setFont(this->font());
    UpdateCount();
}

void TfrmEvents::ReloadData()
{
    throw EAssertionFailed(Format(QStringLiteral("%s.ReloadData: Should not be called"), {ClassName(this)}));
}

void TfrmEvents::FocusHere()
{
    if (FListView->isVisible() && FListView->isEnabled() && FListView->focusPolicy() != Qt::NoFocus)
        FListView->setFocus();
}

int TfrmEvents::SelectedItemIndex() const
{
    return FListView->Row();
}

void TfrmEvents::SetSelectedItemIndex(int AValue)
{
    if (AValue >= 0 && AValue < FListView->Count())
        FListView->SetRow(AValue);
}

QObject* TfrmEvents::GetCurrent()
{
    return FListView->SelectedObject();
}

bool TfrmEvents::AnythingSelected()
{
    return FListView->AnythingSelected();
}

bool TfrmEvents::MoveNext()
{
    const int next = FListView->Row() + 1;
    if (next >= FListView->Count())
        return false;
    FListView->SetRow(next);
    return true;
}

void TfrmEvents::Reset()
{
    SetSelectedItemIndex(0);
}

ICRFClinForm* TfrmEvents::SelectedClinForm()
{
    return dynamic_cast<ICRFClinForm*>(FListView->ObjectAt(FListView->Row()));
}

bool TfrmEvents::CaseValid() const
{
    return FStudyCase && FStudyCase->Valid();
}

void TfrmEvents::SelectRowAndNotify(int ARow)
{
    {
        THold hold(FHoldSelection);
        FListView->SetRow(ARow);
        // Brings the view's own record of the selection up to date.
        FListView->SelectedObject();
    }
    OnEventClick(this);
}

void TfrmEvents::SyncSelection()
{
    if (FHoldSelection > 0)
        return;
    // Tells OnEventClick itself when the view's own record differs.
    FListView->SelectedObject();
    QObject* current = FListView->ObjectAt(FListView->Row());
    auto* form = dynamic_cast<ICRFClinForm*>(current);
    if (current != FNotifiedObject || (form ? form->ClinFormId() : 0) != FNotifiedClinFormId)
        OnEventClick(this);
}

void TfrmEvents::AfterUpdate(QObject*)
{
    UpdateCount();
    SyncSelection();
}

bool TfrmEvents::SelectClinFormByClinFormId(int AClinFormId)
{
    for (int row = 0; row < FListView->Count(); ++row) {
        auto* form = dynamic_cast<ICRFClinForm*>(FListView->ObjectAt(row));
        if (form && form->ClinFormId() == AClinFormId) {
            SelectRowAndNotify(row);
            return true;
        }
    }
    return false;
}

bool TfrmEvents::SelectClinFormByEventAndMetaFormId(int AEventId, int AMetaFormId)
{
    ICRFClinForm* form = nullptr;
    if (!fClinFormList->TryGetFormAtEvent(AEventId, AMetaFormId, form) || !form)
        return false;
    auto* object = dynamic_cast<QObject*>(form);
    if (!object || !FListView->TrySelectObject(object))
        return false;
    // A form that lands on the current row moves no row: tell it here.
    SyncSelection();
    return true;
}

bool TfrmEvents::SelectClinFormByRowIndex(int ARowIndex)
{
    if (ARowIndex < 0 || ARowIndex >= FListView->Count())
        return false;
    if (ARowIndex != FListView->Row() || !FListView->currentIndex().isValid())
        SelectRowAndNotify(ARowIndex);
    return true;
}

void TfrmEvents::RegisterCommands(ICommandMediator* ACommandMediator)
{
    ACommandMediator->RegisterHandler(QStringLiteral("AddForm"), this);
    ACommandMediator->RegisterHandler(QStringLiteral("SelectForm"), this);
}

bool TfrmEvents::ExecuteCmd(const QString& ACommandText, const QStringList& AParams)
{
    if (ACommandText.compare(QLatin1String("SelectForm"), Qt::CaseInsensitive) == 0) {
        int clinFormId = 0;
        if (!TryStrToInt(CommandParamValue(AParams, QStringLiteral("ClinFormId")).trimmed(), clinFormId)) {
            fLog->SilentWarningFmt(
                QStringLiteral("%s.ExecuteCmd(%s): ClinFormId is not a number: %s"),
                {ClassName(this), ACommandText, CommandParamValue(AParams, QStringLiteral("ClinFormId"))});
            return false;
        }
        return SelectClinFormByClinFormId(clinFormId);
    }
    if (ACommandText.compare(QLatin1String("AddForm"), Qt::CaseInsensitive) == 0) {
        OVRANE_ASSERT(fMetaFormList, QStringLiteral("MetaForms is unassigned"));
        const int metaFormId = fMetaFormList->FormId(CommandParamValue(AParams, QStringLiteral("FormName")));
        if (MayAddForm(metaFormId))
            AddAndSelect(metaFormId, Now());
        return false;
    }
    return false;
}

void TfrmEvents::AfterPersonOpen(IPersonId*)
{
    if (FUser && !FUser->Profession().isEmpty())
        tabFilter->setTabText(1, FUser->Profession());
    edtFilter->clear();
    RefreshView();
    SetSelectedItemIndex(0);
    SyncSelection();
}

void TfrmEvents::RefreshView()
{
    FListView->RefreshView(cbSimple->isChecked(), edtFilter->text(), cbShowArchivedForms->isChecked());
    UpdateCount();
    SyncSelection();
}

bool TfrmEvents::TabFilter(QObject* AObject) const
{
    auto* form = dynamic_cast<ICRFClinForm*>(AObject);
    if (!form)
        return false;
    switch (tabFilter->currentIndex()) {
    case 1:
        return FUser &&
               (form->CreatedByProfId() == FUser->ProfId() || form->SignedByProfId() == FUser->ProfId());
    case 2:
        return FUser && (form->CreatedBy() == FUser->UserId() || form->SignedBy() == FUser->UserId());
    case 3:
        return form->SignedBy() == 0;
    default:
        return true;
    }
}

void TfrmEvents::UpdateCount()
{
    const int shown = FListView->Count();
    const int all = fClinFormList->Count();
    if (shown >= all) {
        if (FColorScheme)
            FColorScheme->StyleHeaderLabel(lblHeader);
        else
            SetWidgetBackground(panClinForms, clActiveCaption);
        lblCount->setText(Format(QStringLiteral("n = %d"), {shown}));
    } else {
        SetWidgetBackground(panClinForms, kOrange);
        SetWidgetFontColor(lblHeader, clBlack);
        lblCount->setText(Format(QStringLiteral("n = %d") + QStringLiteral(" av %d"), {shown, all}));
    }
    if (shown == 0)
        lblInfo->setText(
            all > 0 ? QStringLiteral("Det er ingen skjema som passer med utvalg og eventuelt filter.")
                    : Format(QStringLiteral(
                                 "Klikk knapp med grønt plusstegn og tekst \"%s\" for å legge til skjema."),
                             {btnAddForm->text()}));
    lblInfo->setVisible(shown == 0);
    actDownloadForm->setEnabled(CaseValid());
    actAddObject->setEnabled(CaseValid());
}

void TfrmEvents::UpdateActions()
{
    actDownloadForm->setVisible(bool(OnDownloadRequested));
    div2->setVisible(actDownloadForm->isVisible());
    actDownloadForm->setEnabled(bool(OnDownloadRequested) && CaseValid());
    ICRFClinForm* form = SelectedClinForm();
    const bool selected = form != nullptr;
    actDeleteObject->setEnabled(selected);
    actArchiveForm->setEnabled(selected);
    mnuArchiveForm->setEnabled(selected);
    actEditObject->setEnabled(selected);
    actEditObject->setVisible(FFormMover != nullptr);
    div1->setVisible(FFormMover != nullptr);
    if (actArchiveForm->isEnabled()) {
        const bool archived = form->Archived();
        actArchiveForm->setChecked(archived);
        mnuArchiveForm->setText(archived ? QStringLiteral("Angre arkivering av skjemaet")
                                         : QStringLiteral("Arkiver skjema"));
    } else {
        actArchiveForm->setChecked(false);
    }
}

void TfrmEvents::OnEventClick(QObject*)
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("OnEventClick"));
    QObject* selected = FListView->ObjectAt(FListView->Row());
    auto* form = dynamic_cast<ICRFClinForm*>(selected);
    if (!form)
        selected = nullptr;
    // Recorded first: reading the form again below changes the list.
    FNotifiedObject = selected;
    FNotifiedClinFormId = form ? form->ClinFormId() : 0;
    if (form) {
        fClinFormList->SetSelectedClinForm(form);
        if (form->IsRecent()) {
            THold hold(FHoldSelection);
            fClinFormList->RefreshForm(form);
        }
        fLog->AddFmt(
            QStringLiteral("%s.%s: EventId = %d, ClinFormId = %d, FormId = %d, EventNum = %d, FormName = %s"),
            {ClassName(this), QStringLiteral("OnEventClick"), form->EventId(), form->ClinFormId(),
             form->FormId(), form->EventNum(), form->Name()},
            TLogLevel::ltInfo);
    } else {
        fClinFormList->SetSelectedClinForm(nullptr);
        fLog->AddFmt(QStringLiteral("%s.%s: Nothing selected at FListView.Row = %d"),
                     {ClassName(this), QStringLiteral("OnEventClick"), FListView->Row()}, TLogLevel::ltInfo);
    }
    UpdateActions();
    if (OnFormSelected)
        OnFormSelected(selected);
}

bool TfrmEvents::MayAddForm(int AMetaFormId)
{
    ICRFMetaForm* metaForm = nullptr;
    if (!fMetaFormList || !fMetaFormList->TryGetForm(AMetaFormId, metaForm) || !metaForm ||
        metaForm->Obsolete())
        return false;
    if (metaForm->Repeatable())
        return true;
    for (int i = 0; i < fClinFormList->Count(); ++i) {
        ICRFClinForm* listed = nullptr;
        if (fClinFormList->Get_ClinForm(i, listed) && listed &&
            listed->Name().compare(metaForm->Name(), Qt::CaseInsensitive) == 0) {
            fLog->Add(kAlreadyListed, TLogLevel::ltWarning);
            return false;
        }
    }
    return true;
}

void TfrmEvents::AddAndSelect(int AMetaFormId, TDateTime AEventTime)
{
    int eventId = 0;
    {
        THold hold(FHoldSelection);
        eventId = fClinFormList->AddClinForm(AMetaFormId, AEventTime);
    }
    if (eventId <= 0 || !SelectClinFormByEventAndMetaFormId(eventId, AMetaFormId))
        SyncSelection();
}

void TfrmEvents::actAddObjectExecute()
{
    CheckInterfaceAssigned(QStringLiteral("ClinForms"), fClinFormList);
    // Until the add-form dialog is built there is nothing to add with.
    if (!FFormSelector) {
        fLog->SilentWarningFmt(QStringLiteral("%s.actAddObjectExecute: No form selector"), {ClassName(this)});
        return;
    }
    CheckInterfaceAssigned(QStringLiteral("FormSelector"), FFormSelector);
    const int eventsPerDay = fClinFormList->EventsPerDay();
    const double snapDistance = eventsPerDay > 0 ? 1.0 / eventsPerDay : 0.0;
    if (FStudyCase && FStudyContext)
        FStudyCase->AddToStudy(FStudyContext->StudyId(), FStudyCase->PersonId());
    int metaFormId = 0;
    TDateTime eventTime;
    if (!FFormSelector->AddClinForm(fClinFormList, QString(), metaFormId, eventTime))
        return;
    edtFilter->clear();
    if (!MayAddForm(metaFormId))
        return;
    ICRFClinForm* first = nullptr;
    if (FUser && fClinFormList->Count() > 0 && fClinFormList->Get_ClinForm(0, first) && first &&
        first->CreatedBy() == FUser->UserId() && first->FormId() != metaFormId &&
        std::abs(Now().Value - first->CreatedAt().Value) < snapDistance &&
        std::abs(first->EventTime().Value - eventTime.Value) < snapDistance) {
        eventTime = first->EventTime();
        fLog->Add(QStringLiteral("Event was snapped to nearest event"), TLogLevel::ltInfo);
    }
    AddAndSelect(metaFormId, eventTime);
}

void TfrmEvents::actMyFavoritesExecute()
{
    IDatabasePickList* pickList = GlobalPickList();
    if (!pickList) {
        fLog->SilentWarningFmt(QStringLiteral("%s.actMyFavoritesExecute: No pick list"), {ClassName(this)});
        return;
    }
    const int metaFormId = pickList->SelectInteger(
        QStringLiteral("EXEC dbo.GetMyFavoriteForms :StudyId"),
        {FStudyContext ? FStudyContext->StudyId() : 0}, QStringLiteral("Velg et skjema fra listen"),
        QStringLiteral("Skjemaene er sortert etter hvor ofte du bruker dem."),
        QStringLiteral("Du har for tiden ingen favorittskjema."), false, TLogLevel::ltWarning);
    if (metaFormId <= 0 || !MayAddForm(metaFormId))
        return;
    edtFilter->clear();
    AddAndSelect(metaFormId, Now());
}

void TfrmEvents::actEditObjectExecute()
{
    if (!FFormMover)
        throw ENotImplemented(QStringLiteral("Denne funksjonen mangler"));
    ICRFClinForm* form = SelectedClinForm();
    if (!form)
        return;
    const int clinFormId = form->ClinFormId();
    TDateTime eventTime = form->EventTime();
    if (!FFormMover->TrySelectDateTime(
            QStringLiteral("Flytt skjema"),
            QStringLiteral("Tidspunktet skal være da dataene ble først observert."), eventTime))
        return;
    if (fInputFrame)
        fInputFrame->ApplyUpdates();
    bool moved = false;
    {
        THold hold(FHoldSelection);
        moved = fClinFormList->MoveForm(clinFormId, eventTime);
    }
    if (!moved) {
        // Refused: the form stays where it was.
        SyncSelection();
        return;
    }
    fLog->AddFmt(QStringLiteral("Skjemaet er flyttet til %s"), {DateToStr(eventTime)}, TLogLevel::ltInfo);
    if (fClinDataset)
        fClinDataset->RefreshFromServer();
    if (!SelectClinFormByClinFormId(clinFormId))
        SyncSelection();
    if (fInputFrame)
        fInputFrame->RefreshEventColumns();
}

void TfrmEvents::actDeleteObjectExecute()
{
    ICRFClinForm* form = SelectedClinForm();
    if (!form)
        return;
    const int row = FListView->Row();
    const int clinFormId = form->ClinFormId();
    // The input frame saves what is pending and lets go of the form first.
    FNotifiedObject = nullptr;
    FNotifiedClinFormId = 0;
    if (OnFormSelected)
        OnFormSelected(nullptr);
    bool deleted = false;
    {
        THold hold(FHoldSelection);
        deleted = fClinFormList->DeleteClinForm(clinFormId);
        if (deleted && fClinDataset)
            fClinDataset->RefreshFromServer();
    }
    if (!deleted) {
        // Refused: the form stays selected, so it is shown again.
        if (!SelectClinFormByClinFormId(clinFormId))
            OnEventClick(this);
        return;
    }
    const int last = FListView->Count() - 1;
    if (last >= 0)
        SelectRowAndNotify(std::min(row, last));
    else
        OnEventClick(this);
}

void TfrmEvents::actUndeleteFormExecute()
{
    int clinFormId = 0;
    {
        THold hold(FHoldSelection);
        clinFormId = fClinFormList->UndeleteForm();
        if (clinFormId > 0 && fClinDataset)
            fClinDataset->RefreshFromServer();
    }
    if (clinFormId <= 0 || !SelectClinFormByClinFormId(clinFormId))
        SyncSelection();
}

void TfrmEvents::actArchiveFormExecute()
{
    if (ICRFClinForm* form = SelectedClinForm())
        fClinFormList->UpdateArchiveStatus(form);
    UpdateActions();
}

void TfrmEvents::actDownloadFormExecute()
{
    if (OnDownloadRequested)
        OnDownloadRequested(this);
}
