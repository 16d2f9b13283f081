#include "EPR/ADR/GUI/EPR.ADR.GUI.Frame.h"

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kMaroon(0x80, 0x00, 0x00);

QLabel* Label(QWidget* AParent, const char* AName, const QString& ACaption = QString())
{
    auto* label = new QLabel(ACaption, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}

QAction* Action(QWidget* AOwner, const char* AName, const QString& ACaption, const QString& AHint = QString())
{
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QLatin1String(AName));
    if (!AHint.isEmpty())
        action->setToolTip(AHint);
    return action;
}

// A small picture of one glyph for a tool button.
QIcon GlyphIcon(const QString& AGlyph, const QColor& AColor)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(AColor);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, AGlyph);
    return QIcon(pixmap);
}

// The side panel is narrow: only adding shows its caption, the other
// buttons show their picture and name their action in the tip.
QToolButton* Button(QToolBar* ABar, const char* AName, QAction* AAction, const QString& AGlyph,
                    const QColor& AColor, bool AWithCaption)
{
    AAction->setIcon(GlyphIcon(AGlyph, AColor));
    auto* button = new QToolButton(ABar);
    button->setObjectName(QLatin1String(AName));
    button->setDefaultAction(AAction);
    button->setToolButtonStyle(AWithCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    ABar->addWidget(button);
    return button;
}
} // namespace

TfrmAdverseDrugReactionList::TfrmAdverseDrugReactionList(QWidget* AOwner,
                                                         TAdverseDrugReactionList* ADrugReactionList,
                                                         ISQL* ASQL, ILog* ALog)
    : QWidget(AOwner), fAdverseDrugReactions(ADrugReactionList), fSQL(ASQL), fLog(ALog),
      fListBoxController(std::make_unique<TCustomListControlPainter>())
{
    setObjectName(QStringLiteral("frmAdverseDrugReactionList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panTitle = new QWidget(this);
    panTitle->setObjectName(QStringLiteral("panTitle"));
    panTitle->setAutoFillBackground(true);
    QPalette maroon = panTitle->palette();
    maroon.setColor(QPalette::Window, kMaroon);
    maroon.setColor(QPalette::WindowText, Qt::white);
    panTitle->setPalette(maroon);
    auto* titleLayout = new QHBoxLayout(panTitle);
    titleLayout->setContentsMargins(6, 3, 6, 3);
    lblCaveHeader = Label(panTitle, "lblCaveHeader", QStringLiteral("Bivirkninger"));
    lblHdrInfo = Label(panTitle, "lblHdrInfo", QStringLiteral("n = x"));
    titleLayout->addWidget(lblCaveHeader, 1);
    titleLayout->addWidget(lblHdrInfo);
    layout->addWidget(panTitle);

    actAddObject = Action(this, "actAddObject", QStringLiteral("Legg til bivirkning"));
    actEditObject = Action(this, "actEditObject", QStringLiteral("Redigere bivirkning"),
                           QStringLiteral("Redigere valgt bivirkning fra listen"));
    actDeleteObject = Action(this, "actDeleteObject", QStringLiteral("Slett bivirkning"),
                             QStringLiteral("Slett valgt bivirkning fra listen"));
    actHistory = Action(this, "actHistory", QStringLiteral("Vis CAVE-historikk"));
    actHistory->setEnabled(false);

    tbrCAVE = new QToolBar(this);
    tbrCAVE->setObjectName(QStringLiteral("tbrCAVE"));
    btnAddAdverseDrugReaction = Button(tbrCAVE, "btnAddAdverseDrugReaction", actAddObject,
                                       QStringLiteral("+"), QColor(0x20, 0x90, 0x20), true);
    btnEditAdverseDrugReaction = Button(tbrCAVE, "btnEditAdverseDrugReaction", actEditObject,
                                        QStringLiteral("\u270E"), QColor(0x30, 0x30, 0x80), false);
    btnDeleteAdverseDrugReaction = Button(tbrCAVE, "btnDeleteAdverseDrugReaction", actDeleteObject,
                                          QStringLiteral("\u2716"), QColor(0xC0, 0x20, 0x20), false);
    // Never enabled: last, so that a narrow panel hides it first.
    btnHistory =
        Button(tbrCAVE, "btnHistory", actHistory, QStringLiteral("\u21BA"), QColor(0x40, 0x40, 0x40), false);
    layout->addWidget(tbrCAVE);

    panChecks = new QWidget(this);
    panChecks->setObjectName(QStringLiteral("panChecks"));
    auto* checks = new QHBoxLayout(panChecks);
    checks->setContentsMargins(6, 2, 6, 2);
    cbShowAll = new QCheckBox(QStringLiteral("Vis alle bivirkninger"), panChecks);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    cbShowAll->setChecked(true);
    cbShowAll->setEnabled(false);
    cbSimple = new QCheckBox(QStringLiteral("Forenklet"), panChecks);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    checks->addWidget(cbShowAll);
    checks->addWidget(cbSimple);
    checks->addStretch(1);
    layout->addWidget(panChecks);

    lbADRs = new QListWidget(this);
    lbADRs->setObjectName(QStringLiteral("lbADRs"));
    lbADRs->setAcceptDrops(false);
    lbADRs->viewport()->setAcceptDrops(false);
    lbADRs->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lbADRs, 1);
    mnuEditList = new QMenu(this);
    mnuEditList->setObjectName(QStringLiteral("mnuEditList"));
    mnuEditList->addAction(actEditObject);
    mnuEditList->addAction(actDeleteObject);

    lblInfoBottom = Label(this, "lblInfoBottom", QStringLiteral("Legg til bivirkninger via ordinasjoner"));
    lblInfoBottom->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblInfoBottom);

    connect(actAddObject, &QAction::triggered, this, [this] { actAddObjectExecute(); });
    connect(actEditObject, &QAction::triggered, this, [this] { actEditObjectExecute(); });
    connect(actDeleteObject, &QAction::triggered, this, [this] { actDeleteObjectExecute(); });
    connect(lbADRs, &QListWidget::itemDoubleClicked, this, [this] { actEditObjectExecute(); });
    connect(lbADRs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuEditList->popup(lbADRs->viewport()->mapToGlobal(APos)); });
    lbADRs->viewport()->installEventFilter(this);
    lbADRs->installEventFilter(this);

    fListBoxController->Attach(lbADRs, true, true);
    if (fAdverseDrugReactions) {
        fAdverseDrugReactions->Attach(this);
        fAttached = true;
    }
}

TfrmAdverseDrugReactionList::~TfrmAdverseDrugReactionList()
{
    BeforeDestruction();
}

void TfrmAdverseDrugReactionList::BeforeDestruction()
{
    if (fAttached && fAdverseDrugReactions)
        fAdverseDrugReactions->Detach(this);
    fAttached = false;
    if (fListBoxController && fListBoxController->IsAttached(lbADRs)) {
        lbADRs->viewport()->removeEventFilter(this);
        lbADRs->removeEventFilter(this);
        lbADRs->disconnect(this);
        fListBoxController->Detach(lbADRs);
    }
}

QString TfrmAdverseDrugReactionList::FriendlyName()
{
    return QStringLiteral("Bivirkningsmodul");
}

void TfrmAdverseDrugReactionList::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
}

void TfrmAdverseDrugReactionList::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleFrame(this);
    AStyle->StyleToolBar(tbrCAVE);
    AStyle->StyleHeaderLabel(lblCaveHeader);
    AStyle->StyleSmallHeaderLabel(lblHdrInfo);
    AStyle->StyleInfoLabel(lblInfoBottom);
    AStyle->StyleCheckPanel(panChecks);
    AStyle->StyleSimpleCheckbox(cbSimple);
    cbShowAll->setFont(cbSimple->font());
    // The title stays maroon with white text whatever the style's colours.
    QPalette maroon = panTitle->palette();
    maroon.setColor(QPalette::Window, kMaroon);
    maroon.setColor(QPalette::WindowText, Qt::white);
    panTitle->setPalette(maroon);
    for (QLabel* label : {lblCaveHeader, lblHdrInfo}) {
        QPalette white = label->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(white);
    }
}

void TfrmAdverseDrugReactionList::AfterUpdate(QObject* ASender)
{
    fLog->EnterMethod(ClassName(this), QStringLiteral("AfterUpdate"));
    try {
        OVRANE_ASSERT(ASender, QStringLiteral("Sender unassigned"));
        const int count = fAdverseDrugReactions->Count();
        lblHdrInfo->setText(Format(QStringLiteral("n = %d"), {count}));
        lbADRs->clear();
        fListBoxController->ClearHeights(lbADRs);
        fAdverseDrugReactions->Sort();
        int added = 0;
        try {
            for (int i = 0; i < count; ++i) {
                TADREntry* reaction = fAdverseDrugReactions->Get_Item(i);
                auto* item = new QListWidgetItem(reaction->AsListbox(cbSimple->isChecked()), lbADRs);
                item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(reaction));
                ++added;
            }
        } catch (const std::exception& e) {
            fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                 {ClassName(this), QStringLiteral("AfterUpdate"), ExceptionMessage(e)});
        }
        fLog->SilentSuccessFmt(
            QStringLiteral("%s.%s(%s): Added %d of %d items to listbox"),
            {ClassName(this), QStringLiteral("AfterUpdate"), ClassName(ASender), count, added});
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("AfterUpdate"), ExceptionMessage(e)});
    }
    fLog->LeaveMethod(ClassName(this), QStringLiteral("AfterUpdate"));
}

QObject* TfrmAdverseDrugReactionList::GetCurrent()
{
    const QListWidgetItem* item = lbADRs->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return item->data(Qt::UserRole).value<QObject*>();
}

bool TfrmAdverseDrugReactionList::AnythingSelected()
{
    return GetCurrent() != nullptr;
}

TADREntry* TfrmAdverseDrugReactionList::SelectedReaction()
{
    auto* reaction = qobject_cast<TADREntry*>(GetCurrent());
    if (!reaction)
        throw EAbort(QStringLiteral("Du må markere en bivirkning i listen for å utføre denne operasjonen."));
    return reaction;
}

void TfrmAdverseDrugReactionList::RunAction(const QString& AName, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const EAbort&) {
        // Nothing selected: nothing to do.
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), AName, ExceptionMessage(e)});
        fLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmAdverseDrugReactionList::actAddObjectExecute()
{
    RunAction(QStringLiteral("actAddObjectExecute"), [this] {
        if (fAdrWizard)
            fAdrWizard->AddWithSearch(this);
    });
}

void TfrmAdverseDrugReactionList::actEditObjectExecute()
{
    RunAction(QStringLiteral("actEditObjectExecute"), [this] {
        if (!AnythingSelected() || !fAdrWizard)
            return;
        fAdrWizard->EditExisting(SelectedReaction());
        // The list was built again after a change: the reaction edited is
        // selected again, or none.
        lbADRs->setCurrentRow(-1);
        lbADRs->clearSelection();
        for (int i = 0; i < lbADRs->count(); ++i) {
            auto* reaction = qobject_cast<TADREntry*>(lbADRs->item(i)->data(Qt::UserRole).value<QObject*>());
            if (reaction && reaction->AdrId() == fAdrWizard->DRId()) {
                lbADRs->setCurrentRow(i);
                break;
            }
        }
    });
}

void TfrmAdverseDrugReactionList::actDeleteObjectExecute()
{
    RunAction(QStringLiteral("actDeleteObjectExecute"), [this] {
        if (!AnythingSelected())
            return;
        TADREntry* reaction = SelectedReaction();
        if (!fLog->AskYesNo(
                Format(QStringLiteral("Denne operasjonen kan ikke angres.\\nVil du likevel slette %s "
                                      "bivirkning for %s?"),
                       {reaction->CertaintyName(), reaction->DrugName()}),
                TLogLevel::ltWarning))
            return;
        // The list tells this frame, which builds its rows again.
        fAdverseDrugReactions->Remove(reaction);
    });
}

bool TfrmAdverseDrugReactionList::TryGetValue(const QString& AName, QVariant& AValue)
{
    if (!fAdverseDrugReactions)
        return false;
    if (AName.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0) {
        AValue = fAdverseDrugReactions->AsText(TADRCertaintyClassification::cerUnlikely);
        return true;
    }
    if (AName.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0) {
        AValue = fAdverseDrugReactions->AsHtml(TADRCertaintyClassification::cerUnlikely);
        return true;
    }
    return false;
}

bool TfrmAdverseDrugReactionList::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lbADRs || AWatched == lbADRs->viewport()) {
        switch (AEvent->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            AEvent->ignore();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
