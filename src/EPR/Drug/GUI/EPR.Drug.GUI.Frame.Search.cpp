#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.Search.h"

#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

// One entry of the hit list: a list-box object over an owned drug.
class TfrmDrugSearch::THit : public QObject, public IListBoxBase
{
public:
    explicit THit(std::unique_ptr<TDrugEntity> AEntity) : Entity(std::move(AEntity)) {}
    QString AsListbox(bool ASimple) override { return Entity->AsListbox(ASimple); }
    bool IsCurrent() override { return true; }
    std::unique_ptr<TDrugEntity> Entity;
};

// TDrugSelectionType

TDrugSelectionType::TDrugSelectionType(const QString& ACaption, const QString& ASQL)
    : FCaption(ACaption), FSQL(ASQL)
{
}

TDrugSelectionType* TDrugSelectionList::Find(const QString& ACaption) const
{
    const auto it = FItems.find(ACaption);
    return it == FItems.end() ? nullptr : it->second.get();
}

TDrugSelectionType* TDrugSelectionList::Add(const QString& ACaption, const QString& ASQL)
{
    auto& slot = FItems[ACaption];
    slot = std::make_unique<TDrugSelectionType>(ACaption, ASQL);
    return slot.get();
}

// TfrmDrugSearch

TfrmDrugSearch::TfrmDrugSearch(QWidget* AOwner, IDrugFinder* ADrugFinder, ISQL* ADatabase, ILog* ALog)
    : QFrame(AOwner), fDrugFinder(ADrugFinder), FSQL(ADatabase), fLog(ALog),
      fDrugSelectionList(std::make_unique<TDrugSelectionList>()),
      fDrugOrderTemplate(std::make_unique<TDrugTreatmentTemplate>())
{
    CheckInterfaceAssigned(QStringLiteral("ILog"), ALog);
    setObjectName(QStringLiteral("frmDrugSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    lblSearchHead = new QLabel(QStringLiteral("Velg preparat"), this);
    lblSearchHead->setObjectName(QStringLiteral("lblSearchHead"));
    lblSearchText = new QLabel(QStringLiteral("Søk på preparat/navn/ATC eller velg fra listen"), this);
    lblSearchText->setObjectName(QStringLiteral("lblSearchText"));
    panSearch = new QWidget(this);
    panSearch->setObjectName(QStringLiteral("panSearch"));
    auto* searchLayout = new QHBoxLayout(panSearch);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    edtSearch = new QLineEdit(panSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch = new QToolButton(panSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setText(QStringLiteral("Søk"));
    btnSearch->setAutoRaise(true);
    btnSearch->setEnabled(false);
    searchLayout->addWidget(edtSearch, 1);
    searchLayout->addWidget(btnSearch);
    lblHitInfo = new QLabel(QStringLiteral("Favoritter"), this);
    lblHitInfo->setObjectName(QStringLiteral("lblHitInfo"));
    lbHits = new QListWidget(this);
    lbHits->setObjectName(QStringLiteral("lbHits"));
    lbHits->setSelectionMode(QAbstractItemView::SingleSelection);
    lbHits->setDragDropMode(QAbstractItemView::NoDragDrop);
    lbHits->setAcceptDrops(false);
    layout->addWidget(lblSearchHead);
    layout->addWidget(lblSearchText);
    layout->addWidget(panSearch);
    layout->addWidget(lblHitInfo);
    layout->addWidget(lbHits, 1);

    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbHits, true, true);

    // The rest of the construction.
    fLCID = 1044; // Norwegian (Bokmål), the only locale of the program
    fDrugSelectionList->Add(QStringLiteral("Favoritter"), QStringLiteral("EXEC dbo.GetDrugTemplates"));

    connect(btnSearch, &QToolButton::clicked, this, Guarded([this] { Search(); }));
    connect(edtSearch, &QLineEdit::textChanged, this, Guarded([this] { edtSearchChange(); }));
    connect(edtSearch, &QLineEdit::returnPressed, this, Guarded([this] { edtSearchKeyPress(Qt::Key_Return); }));
    connect(lbHits, &QListWidget::currentRowChanged, this, Guarded([this] { lbHitsClick(); }));
    connect(lbHits, &QListWidget::itemClicked, this, Guarded([this] { lbHitsClick(); }));
    connect(lbHits, &QListWidget::itemDoubleClicked, this, Guarded([this] { lbHitsDblClick(); }));
    lbHits->installEventFilter(this);
}

TfrmDrugSearch::~TfrmDrugSearch()
{
    // The list items point at the hits: they go first.
    const QSignalBlocker blocker(lbHits);
    lbHits->clear();
}

void TfrmDrugSearch::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
    if (AParent)
        setFont(AParent->font());
    panSearch->setVisible(fDrugFinder != nullptr);
    lblSearchText->setVisible(fDrugFinder != nullptr);
    const QFont font = AParent ? AParent->font() : this->font();
    edtSearch->setFont(font);
    QFont hitInfo = font;
    hitInfo.setBold(fDrugFinder != nullptr);
    lblHitInfo->setFont(hitInfo);
    QFont head = font;
    head.setPointSize(std::max(1, font.pointSize() + 1));
    head.setBold(true);
    lblSearchHead->setFont(head);
}

void TfrmDrugSearch::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleFrame(this);
}

void TfrmDrugSearch::GuardFailed(const std::exception& AError)
{
    fLog->SilentWarning(ExceptionMessage(AError));
}

QString TfrmDrugSearch::GetNamePath() const
{
    return ClassName(this);
}

TDrugEntity* TfrmDrugSearch::EntityOf(QObject* AHit)
{
    auto* hit = dynamic_cast<THit*>(AHit);
    return hit ? hit->Entity.get() : nullptr;
}

QObject* TfrmDrugSearch::GetCurrent()
{
    QListWidgetItem* item = lbHits->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return item->data(Qt::UserRole).value<QObject*>();
}

bool TfrmDrugSearch::AnythingSelected()
{
    return GetCurrent() != nullptr;
}

void TfrmDrugSearch::ShowObjects(const std::vector<std::unique_ptr<THit>>& AList)
{
    QList<QObject*> objects;
    objects.reserve(qsizetype(AList.size()));
    for (const auto& hit : AList)
        objects.append(hit.get());
    fListBoxController->RepopulateFromList(lbHits, objects);
}

void TfrmDrugSearch::ShowSelection()
{
    lblHitInfo->setText(fCurrSelection ? fCurrSelection->Caption() : QStringLiteral("(ingen liste er valgt)"));
    ShowObjects(fDrugTemplateList);
}

void TfrmDrugSearch::LoadSelection(const QString& AOperation)
{
    if (!fCurrSelection)
        return;
    try {
        TDataSet* data = FSQL->FastQuery(fCurrSelection->SQL());
        TCloseOnExit closer(data);
        std::vector<std::unique_ptr<THit>> rows;
        for (; data && !data->Eof(); data->Next()) {
            auto entry = std::make_unique<TDrugTreatmentTemplate>();
            entry->Load(data);
            rows.push_back(std::make_unique<THit>(std::move(entry)));
        }
        fDrugTemplateList = std::move(rows);
    } catch (const std::exception& e) {
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), AOperation, ExceptionMessage(e)});
    }
}

void TfrmDrugSearch::Reload(const QString& AOperation)
{
    {
        const QSignalBlocker blocker(lbHits);
        lbHits->clear();
    }
    fDrugTemplateList.clear();
    LoadSelection(AOperation);
    ShowSelection();
}

void TfrmDrugSearch::UseList(const QString& ACaption, const QString& ASQL)
{
    fQuickList = ACaption;
    TDrugSelectionType* selection = fDrugSelectionList->Find(ACaption);
    if (selection)
        selection->SetSQL(ASQL);
    else
        selection = fDrugSelectionList->Add(ACaption, ASQL);
    fCurrSelection = selection;
    Reload(QStringLiteral("UseList"));
}

void TfrmDrugSearch::AfterLogin(IDatabaseConnection* Sender)
{
    Q_UNUSED(Sender)
    try {
        Reload(QStringLiteral("AfterLogin"));
    } catch (const std::exception& e) {
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(e)});
    }
}

void TfrmDrugSearch::Search()
{
    if (!fDrugFinder)
        return;
    const QString typed = edtSearch->text();
    try {
        fTokens.Prepare(typed.trimmed(), QLatin1Char(' '));
        const QString name = fTokens.Get_Item(0);
        double strength = 0;
        if (!TryStrToFloat(fTokens.Get_Item(1), strength))
            strength = 0;
        TDrugObjectList found;
        fDrugFinder->PopulateDrugList(name, found, strength, fLCID);
        std::vector<std::unique_ptr<THit>> hits;
        hits.reserve(found.size());
        for (auto& item : found) {
            auto* entity = dynamic_cast<TDrugEntity*>(item.get());
            if (!entity)
                continue;
            item.release();
            hits.push_back(std::make_unique<THit>(std::unique_ptr<TDrugEntity>(entity)));
        }
        {
            // The old hits leave the list before they are freed.
            const QSignalBlocker blocker(lbHits);
            lbHits->clear();
        }
        fSearchResults = std::move(hits);
        ShowObjects(fSearchResults);
        if (lbHits->count() > 0) {
            lbHits->setCurrentRow(0);
            lbHits->item(0)->setSelected(true);
            lbHits->setFocus();
            lbHitsClick();
        }
        lblHitInfo->setText(Format(QStringLiteral("Fant %d treff på søk \"%s\""), {lbHits->count(), typed}));
    } catch (const std::exception& e) {
        fLog->SilentWarning(ExceptionMessage(e));
    }
}

void TfrmDrugSearch::edtSearchChange()
{
    const bool any = !edtSearch->text().trimmed().isEmpty();
    btnSearch->setEnabled(any);
    if (!any)
        ShowSelection();
    if (lbHits->count() > 0)
        fListBoxController->SetFixedHeight(lbHits);
}

void TfrmDrugSearch::edtSearchKeyPress(int AKey)
{
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
        Search();
}

void TfrmDrugSearch::UpdateValidity()
{
    const bool selected = AnythingSelected();
    if (selected != fValid) {
        fValid = selected;
        if (OnValid)
            OnValid(this);
    }
}

void TfrmDrugSearch::lbHitsClick()
{
    if (TDrugEntity* entity = EntityOf(GetCurrent()))
        fDrugOrderTemplate->CopyData(*entity);
    else
        fDrugOrderTemplate->Clear();
    UpdateValidity();
}

void TfrmDrugSearch::lbHitsDblClick()
{
    if (OnNext)
        OnNext(this);
}

void TfrmDrugSearch::lbHitsKeyPress(int AKey)
{
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && AnythingSelected() && OnNext)
        OnNext(this);
}

void TfrmDrugSearch::Clear()
{
    edtSearch->clear();
    {
        const QSignalBlocker blocker(lbHits);
        lbHits->clear();
    }
    UpdateValidity();
}

void TfrmDrugSearch::FocusHere()
{
    if (edtSearch->isVisibleTo(window()) && edtSearch->isEnabled())
        edtSearch->setFocus();
    edtSearchChange();
}

bool TfrmDrugSearch::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lbHits && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            try {
                lbHitsKeyPress(key);
            } catch (const std::exception& e) {
                GuardFailed(e);
            }
            return true;
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
