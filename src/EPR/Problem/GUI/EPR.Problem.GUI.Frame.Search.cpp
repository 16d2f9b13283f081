#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"

#include "EPR/Problem/EPR.Problem.MetaProblem.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* MakeLabel(QWidget* AParent, const QString& AText, const QString& AName)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    return label;
}

QList<QObject*> ObjectsOf(const TMetaProblemList& AList)
{
    QList<QObject*> objects;
    objects.reserve(qsizetype(AList.size()));
    for (const auto& item : AList)
        objects.append(item.get());
    return objects;
}

} // namespace

TfrmProbSearch::TfrmProbSearch(QWidget* AOwner, INomListFinder* AProblemFinder, ILog* ALog)
    : QWidget(AOwner), FProblemFinder(AProblemFinder), FLog(ALog), FCurrList(&FProbTemplateList),
      FTemplate(MakeOwned<TMetaProblem>(TDxSystem::dxcNone))
{
    setObjectName(QStringLiteral("frmProbSearch"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(4);
    lblSearchHead = MakeLabel(this, QStringLiteral("Register diagnose"), QStringLiteral("lblSearchHead"));
    main->addWidget(lblSearchHead);
    lblSearchText = MakeLabel(this, QStringLiteral("Søk på kode eller tekst, eller velg fra listen"),
                              QStringLiteral("lblSearchText"));
    main->addWidget(lblSearchText);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    actSearch = edtSearch->addAction(StandardIcon(style(), QStyle::SP_FileDialogContentsView),
                                     QLineEdit::TrailingPosition);
    actSearch->setObjectName(QStringLiteral("actSearch"));
    actSearch->setToolTip(QStringLiteral("Søk"));
    actSearch->setVisible(false);
    main->addWidget(edtSearch);
    lblHitInfo = MakeLabel(this, QStringLiteral("Mest brukt"), QStringLiteral("lblHitInfo"));
    main->addWidget(lblHitInfo);
    lbHits = new QListWidget(this);
    lbHits->setObjectName(QStringLiteral("lbHits"));
    lbHits->setSelectionMode(QAbstractItemView::SingleSelection);
    // Items span the list's width; the code system or counter stands at
    // the right edge.
    lbHits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    main->addWidget(lbHits, 1);
    panInfo = new QWidget(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    auto* info = new QVBoxLayout(panInfo);
    info->setContentsMargins(0, 4, 0, 0);
    lblInfo = MakeLabel(panInfo, QString(), QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    info->addWidget(lblInfo);
    main->addWidget(panInfo);

    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbHits, true, true);

    edtSearch->installEventFilter(this);
    lbHits->installEventFilter(this);
    lbHits->viewport()->installEventFilter(this);
    connect(actSearch, &QAction::triggered, this, [this] { btnDoSearchClick(); });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { edtSearchChange(); });
    connect(lbHits, &QListWidget::itemClicked, this, [this] { lbHitsClick(); });
    connect(lbHits, &QListWidget::itemSelectionChanged, this, [this] { lbHitsClick(); });
    connect(lbHits, &QListWidget::itemDoubleClicked, this, [this] { lbHitsDblClick(); });
}

TfrmProbSearch::~TfrmProbSearch()
{
    // The painter must not draw items whose objects are gone.
    if (fListBoxController && fListBoxController->IsAttached(lbHits))
        fListBoxController->Detach(lbHits);
    lbHits->clear();
}

TMetaProblem* TfrmProbSearch::SelectedHit() const
{
    QListWidgetItem* item = lbHits->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return qobject_cast<TMetaProblem*>(item->data(Qt::UserRole).value<QObject*>());
}

TDxSystem TfrmProbSearch::GetDxSystem() const
{
    TMetaProblem* hit = SelectedHit();
    return hit ? hit->DxSystem() : TDxSystem::dxcNone;
}

QString TfrmProbSearch::GetProbCode() const
{
    TMetaProblem* hit = SelectedHit();
    return hit ? hit->ProbCode() : QString();
}

QString TfrmProbSearch::GetProbName() const
{
    TMetaProblem* hit = SelectedHit();
    return hit ? hit->ProbName() : QString();
}

QObject* TfrmProbSearch::GetCurrent()
{
    return SelectedHit();
}

bool TfrmProbSearch::AnythingSelected()
{
    return SelectedHit() != nullptr;
}

void TfrmProbSearch::AfterLogin(IDatabaseConnection* Sender)
{
    Q_UNUSED(Sender)
    try {
        FProblemFinder->FindPopularItems(FListId, FProbTemplateList);
        LoadFavorites(this);
    } catch (const std::exception& E) {
        FLog->SilentWarningFmt(QStringLiteral("%s.AfterLogin: %s"),
                               {QStringLiteral("TfrmProbSearch"), ExceptionMessage(E)});
    }
    UpdateValid();
}

void TfrmProbSearch::ShowList(TMetaProblemList* AList)
{
    FCurrList = AList;
    fListBoxController->ClearHeights(lbHits);
    fListBoxController->RepopulateFromList(lbHits, ObjectsOf(*AList));
}

void TfrmProbSearch::LoadFavorites(QObject* Sender)
{
    Q_UNUSED(Sender)
    lblHitInfo->setText(QStringLiteral("Mest brukt"));
    lblInfo->setText(QStringLiteral("Tallet til høyre er antall ganger diagnosen er brukt siste år."));
    ShowList(&FProbTemplateList);
}

void TfrmProbSearch::LoadMatches(QObject* Sender)
{
    Q_UNUSED(Sender)
    ShowList(&FSearchResults);
    lblHitInfo->setText(
        Format(QStringLiteral("Fant %d treff på søk \"%s\""), {lbHits->count(), edtSearch->text()}));
}

void TfrmProbSearch::Search(int AListId, const QString& ASearchText)
{
    FListId = AListId;
    edtSearch->setText(ASearchText);
    btnDoSearchClick();
}

QString TfrmProbSearch::SearchTextOf(const QString& ATyped)
{
    // Case-sensitive on purpose: only an upper-case letter starts a code.
    static const QRegularExpression codeWithDot(QStringLiteral("[A-Z]\\d{2}\\.[\\d]*"));
    QString text = ATyped.trimmed();
    const QRegularExpressionMatch match = codeWithDot.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(0) + 3, 1);
    return text;
}

void TfrmProbSearch::btnDoSearchClick()
{
    if (!FProblemFinder)
        throw EAssertionFailed(Format(QStringLiteral("%s: ProblemFinder not set"), {QStringLiteral("TfrmProbSearch")}));
    try {
        // Into a list of its own: a failing search keeps the hits shown.
        TMetaProblemList results;
        FProblemFinder->FindMatches(FListId, SearchTextOf(edtSearch->text()), results);
        const bool showing = FCurrList == &FSearchResults;
        if (showing)
            lbHits->clear();
        FSearchResults = std::move(results);
        LoadMatches(this);
    } catch (const std::exception& E) {
        FLog->AddFmt(QStringLiteral("Kunne ikke søke i diagnoseregisteret.  Hvis denne feilen\\ngjentar seg er det "
                                    "mulig at tilkoblingen ikke er definert.\\nNoter feilmeldingen under og kontakt "
                                    "brukerstøtte:\\n%s"),
                     {ExceptionMessage(E)}, TLogLevel::ltError);
    }
    UpdateValid();
}

void TfrmProbSearch::lbHitsClick()
{
    if (TMetaProblem* hit = SelectedHit()) {
        FTemplate->Assign(hit);
        if (hit->ProbCode().size() < 3)
            lblInfo->setText(QStringLiteral("Velg en diagnose og klikk Ok"));
        else
            lblInfo->setText(Format(QStringLiteral("Tips: Dobbeltklikk på %s henter lignende koder \"%s\""),
                                    {CodeWithDot(hit->ProbCode()), hit->ProbCode().left(3)}));
    } else {
        lblInfo->setText(QStringLiteral("Velg en diagnose og klikk Ok"));
        FTemplate->Clear();
    }
    UpdateValid();
}

void TfrmProbSearch::lbHitsDblClick()
{
    TMetaProblem* hit = SelectedHit();
    if (!hit)
        return;
    const size_t before = FCurrList->size();
    QString prefix;
    try {
        // The list box still points at the objects; the finder only appends
        // and sorts the owners, so every object stays alive.
        FProblemFinder->FindSimilar(hit, *FCurrList, prefix);
    } catch (const std::exception& E) {
        FLog->AddFmt(QStringLiteral("%s.%s: %s"),
                     {QStringLiteral("TfrmProbSearch"), QStringLiteral("lbHitsDblClick"), ExceptionMessage(E)},
                     TLogLevel::ltError);
        return;
    }
    const int added = int(FCurrList->size() - before);
    if (added <= 0) {
        lblHitInfo->setText(Format(QStringLiteral("Fant ingen nye koder som ligner \"%s\""), {prefix}));
    } else {
        ShowList(FCurrList);
        lblHitInfo->setText(Format(QStringLiteral("La til %d koder som ligner \"%s\""), {added, prefix}));
    }
    UpdateValid();
}

void TfrmProbSearch::UpdateValid()
{
    TMetaProblem* hit = SelectedHit();
    const bool valid = hit && hit->Selectable();
    if (valid == FValid)
        return;
    FValid = valid;
    if (OnValid)
        OnValid(this);
}

void TfrmProbSearch::edtSearchChange()
{
    const bool hasText = !edtSearch->text().trimmed().isEmpty();
    actSearch->setVisible(hasText);
    if (!hasText)
        LoadFavorites(this);
    if (lbHits->count() > 0)
        fListBoxController->SetFixedHeight(lbHits);
    UpdateValid();
}

void TfrmProbSearch::FocusHere()
{
    if (edtSearch->isVisible() && edtSearch->isEnabled())
        edtSearch->setFocus();
    edtSearchChange();
}

void TfrmProbSearch::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent) {
        SetParentAligned(this, AParent, ALayout);
        QFont font = AParent->font();
        setFont(font);
        edtSearch->setFont(font);
        lblSearchText->setFont(font);
        QFont bold = font;
        bold.setBold(true);
        lblHitInfo->setFont(bold);
        QFont head = bold;
        if (head.pointSize() > 0)
            head.setPointSize(head.pointSize() + 1);
        lblSearchHead->setFont(head);
    }
    show();
}

void TfrmProbSearch::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleInfoLabel(lblInfo);
}

void TfrmProbSearch::AfterUpdate(QObject* ASender)
{
    Q_UNUSED(ASender)
    const QSignalBlocker blocker(edtSearch);
    edtSearch->clear();
    actSearch->setVisible(false);
    lbHits->clear();
    UpdateValid();
}

bool TfrmProbSearch::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Hits measured at another width (the favourites are read while the
    // dialog is hidden) are measured again at the list's width.
    if (AWatched == lbHits->viewport() && AEvent->type() == QEvent::Resize) {
        fListBoxController->ClearHeights(lbHits);
        QMetaObject::invokeMethod(
            lbHits, [list = lbHits] { list->doItemsLayout(); }, Qt::QueuedConnection);
    }
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (AWatched == edtSearch) {
                btnDoSearchClick();
                return true;
            }
            if (AWatched == lbHits && SelectedHit()) {
                if (OnNext)
                    OnNext(this);
                return true;
            }
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
