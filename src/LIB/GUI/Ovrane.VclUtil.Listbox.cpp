#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyledItemDelegate>

TColorSet* ListPainterColorSet = nullptr;

namespace {

const QString cUnit = QStringLiteral("Ovrane.VclUtil.Listbox");

// The seven basic roles as the painters read them: the stored roles of the
// colour set, or the defaults.
struct TRoles
{
    TColor Code = TColorSet::DefaultCodeColor;
    TColor Text = TColorSet::DefaultTextColor;
    TColor StatusText = TColorSet::DefaultStatusTextColor;
    TColor FirstInfo = TColorSet::DefaultFirstInfoColor;
    TColor SecondInfo = TColorSet::DefaultSecondInfoColor;
    TColor Focused = TColorSet::DefaultFocusedSelectionColor;
    TColor Unfocused = TColorSet::DefaultUnfocusedSelectionColor;
};

TRoles Roles()
{
    TRoles r;
    if (TColorSet* set = ListPainterColorSet) {
        r.Code = set->TColorSet::GetCodeColor();
        r.Text = set->BasicTextColor();
        r.StatusText = set->TColorSet::GetStatusTextColor();
        r.FirstInfo = set->TColorSet::GetFirstInfoColor();
        r.SecondInfo = set->TColorSet::GetSecondInfoColor();
        r.Focused = set->TColorSet::GetFocusedSelectionColor();
        r.Unfocused = set->TColorSet::GetUnfocusedSelectionColor();
    }
    return r;
}

QColor Qc(TColor AColor)
{
    return SysColorToQColor(AColor);
}

// A list box is a QListWidget or a QListView over a model of its own.
QListView* AsListBox(QWidget* AControl)
{
    return qobject_cast<QListView*>(AControl);
}

QModelIndex ListIndex(QListView* AList, int AItemIndex)
{
    QAbstractItemModel* model = AList->model();
    return model ? model->index(AItemIndex, 0) : QModelIndex();
}
QComboBox* AsComboBox(QWidget* AControl)
{
    return qobject_cast<QComboBox*>(AControl);
}

QAbstractItemView* ViewOf(QWidget* AControl)
{
    if (QListView* list = AsListBox(AControl))
        return list;
    if (QComboBox* combo = AsComboBox(AControl))
        return combo->view();
    return nullptr;
}

QString NotSupported(const QString& AOperation, QWidget* AControl)
{
    return Format(AOperation, {QStringLiteral("TListControlSettings"), ClassName(AControl)});
}

// Whether the list box shows check boxes (a check list box).
bool IsCheckItem(const QModelIndex& AIndex)
{
    return AIndex.data(Qt::CheckStateRole).isValid();
}

} // namespace

// The item delegate of one attached control: measuring and drawing go to
// the painter.
class TListPainterDelegate : public QStyledItemDelegate
{
public:
    TListPainterDelegate(TCustomListControlPainter* APainter, QWidget* AControl)
        : QStyledItemDelegate(APainter), FPainter(APainter), FControl(AControl)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        TListControlSettings* settings = FPainter->FindSettings(FControl);
        if (!settings)
            return QStyledItemDelegate::sizeHint(AOption, AIndex);
        // Items span the whole width of the list.
        const QAbstractItemView* view = ViewOf(FControl);
        const int width = view ? view->viewport()->width() : FControl->width();
        if (settings->FFixedHeight)
            return QSize(width, settings->FMaxHeight);
        return QSize(width, FPainter->MeasureItem(FControl, AIndex.row()));
    }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override
    {
        if (!FPainter->FindSettings(FControl)) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        const bool selected = AOption.state.testFlag(QStyle::State_Selected);
        const QWidget* view = AOption.widget;
        const bool focused = view && view->hasFocus();
        int indent = 0;
        QRect checkRect;
        QStyleOptionViewItem opt = AOption;
        if (IsCheckItem(AIndex)) {
            initStyleOption(&opt, AIndex);
            QStyle* style = view ? view->style() : FControl->style();
            checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
            indent = checkRect.right() + 1 - AOption.rect.left();
        }
        APainter->save();
        FPainter->DrawItem(FControl, AIndex.row(), APainter, AOption.rect, selected, focused, indent);
        APainter->restore();
        if (checkRect.isValid()) {
            QStyleOptionViewItem check = opt;
            check.rect = checkRect;
            check.state = check.state & ~QStyle::State_HasFocus;
            switch (AIndex.data(Qt::CheckStateRole).value<Qt::CheckState>()) {
            case Qt::Checked:
                check.state |= QStyle::State_On;
                break;
            case Qt::PartiallyChecked:
                check.state |= QStyle::State_NoChange;
                break;
            default:
                check.state |= QStyle::State_Off;
                break;
            }
            QStyle* style = view ? view->style() : FControl->style();
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, APainter, view);
        }
    }

private:
    TCustomListControlPainter* FPainter;
    QWidget* FControl;
};

// TListControlSettings

TListControlSettings::TListControlSettings(QWidget* AControl, bool AShowCodes, bool AShowDividers)
    : FShowCodes(AShowCodes), FCodeWidth(AShowCodes ? 8 : 0), FShowDividers(AShowDividers), FControl(AControl)
{
    if (!AsListBox(AControl) && !AsComboBox(AControl))
        throw EArgumentException(Format(QStringLiteral("%s.Create(%s): Class not supported."),
                                        {QStringLiteral("TListControlSettings"), ClassName(AControl)}));
}

QFont TListControlSettings::GetFont() const
{
    if (!AsListBox(FControl) && !AsComboBox(FControl))
        throw EArgumentException(
            NotSupported(QStringLiteral("%s.GetFont: Class %s not supported."), FControl));
    return FControl->font();
}

int TListControlSettings::ItemCount() const
{
    if (QListView* list = AsListBox(FControl))
        return list->model() ? list->model()->rowCount() : 0;
    if (QComboBox* combo = AsComboBox(FControl))
        return combo->count();
    return 0;
}

QString TListControlSettings::GetItemText(int AItemIndex) const
{
    if (QListView* list = AsListBox(FControl))
        return ListIndex(list, AItemIndex).data(Qt::DisplayRole).toString();
    if (QComboBox* combo = AsComboBox(FControl))
        return combo->itemText(AItemIndex);
    throw EArgumentException(
        Format(QStringLiteral("%s.GetItemText(%d): Class %s not supported."),
               {QStringLiteral("TListControlSettings"), AItemIndex, ClassName(FControl)}));
}

QObject* TListControlSettings::GetItemObject(int AItemIndex) const
{
    if (QListView* list = AsListBox(FControl))
        return ListIndex(list, AItemIndex).data(Qt::UserRole).value<QObject*>();
    if (QComboBox* combo = AsComboBox(FControl))
        return combo->itemData(AItemIndex, Qt::UserRole).value<QObject*>();
    throw EArgumentException(
        Format(QStringLiteral("%s.GetItemObject(%d): Class %s not supported."),
               {QStringLiteral("TListControlSettings"), AItemIndex, ClassName(FControl)}));
}

void TListControlSettings::ExtractDataElements(int AItemIndex, QString& ACode, QString& AHeader,
                                               QString& AInfo, QString& ARed, QString& ABlue, QString& AGreen)
{
    ACode.clear();
    AHeader.clear();
    AInfo.clear();
    ARed.clear();
    ABlue.clear();
    AGreen.clear();
    fItemSplitter.Prepare(GetItemText(AItemIndex), QChar(9));
    ACode = fItemSplitter.Get_Item(0);
    AHeader = fItemSplitter.Get_Item(1);
    AInfo = fItemSplitter.Get_Item(2);
    ARed = fItemSplitter.Get_Item(3);
    ABlue = fItemSplitter.Get_Item(4);
    AGreen = fItemSplitter.Get_Item(5);
}

int TListControlSettings::TotalHeight() const
{
    int sum = 0;
    for (int h : FItemHeights)
        sum += h;
    return sum == 0 ? ItemCount() * DefaultItemHeight : sum;
}

bool TListControlSettings::WidthChanged()
{
    QAbstractItemView* view = ViewOf(FControl);
    const int width = view ? view->viewport()->width() : FControl->width();
    if (width == FLastWidth)
        return false;
    FLastWidth = width;
    if (view)
        view->viewport()->update();
    return true;
}

void TListControlSettings::ClearCachedHeights()
{
    FMaxHeight = DefaultItemHeight;
    FItemHeights.clear();
}

void TListControlSettings::SetCachedItemHeight(int AItemIndex, int AHeight)
{
    if (AItemIndex < 0)
        return;
    if (AItemIndex >= FItemHeights.size())
        FItemHeights.resize(AItemIndex + 1);
    FItemHeights[AItemIndex] = AHeight;
    if (AHeight > FMaxHeight)
        FMaxHeight = AHeight;
}

int TListControlSettings::CachedItemHeight(int AItemIndex) const
{
    return AItemIndex >= 0 && AItemIndex < FItemHeights.size() ? FItemHeights[AItemIndex] : 0;
}

// TCustomListControlPainter

TCustomListControlPainter::TCustomListControlPainter(QObject* AOwner) : QObject(AOwner) {}

TCustomListControlPainter::~TCustomListControlPainter()
{
    // Controls still attached get their own drawing back.
    std::vector<QWidget*> controls;
    for (auto& [control, settings] : FControls)
        controls.push_back(control);
    for (QWidget* control : controls)
        Detach(control);
}

QString TCustomListControlPainter::SampleText()
{
    return QStringLiteral("Åg");
}

TListControlSettings* TCustomListControlPainter::FindSettings(const QWidget* AControlOrView) const
{
    auto it = FControls.find(const_cast<QWidget*>(AControlOrView));
    return it == FControls.end() ? nullptr : it->second.get();
}

TListControlSettings* TCustomListControlPainter::Settings(QWidget* AControl) const
{
    return FindSettings(AControl);
}

bool TCustomListControlPainter::IsAttached(QWidget* AControl) const
{
    return FindSettings(AControl) != nullptr;
}

void TCustomListControlPainter::Attach(QWidget* AControl, bool ADrawCode, bool ABorder)
{
    OVRANE_ASSERT(AControl, cUnit + QStringLiteral(": control not assigned"));
    if (FindSettings(AControl))
        Detach(AControl);
    auto settings = std::make_unique<TListControlSettings>(AControl, ADrawCode, ABorder);
    auto* delegate = new TListPainterDelegate(this, AControl);
    AControl->setFont(QFont()); // the parent's font
    AControl->setAttribute(Qt::WA_SetFont, false);
    if (QListView* list = AsListBox(AControl)) {
        settings->FOriginalDelegate = list->itemDelegate();
        list->setItemDelegate(delegate);
        list->setUniformItemSizes(false);
        list->setResizeMode(QListView::Adjust);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    } else if (QComboBox* combo = AsComboBox(AControl)) {
        settings->FOriginalDelegate = combo->view()->itemDelegate();
        combo->view()->setItemDelegate(delegate);
        combo->installEventFilter(this);
    }
    connect(AControl, &QObject::destroyed, this, [this, AControl]() { FControls.erase(AControl); });
    FControls[AControl] = std::move(settings);
    AControl->update();
}

void TCustomListControlPainter::Detach(QWidget* AControl)
{
    OVRANE_ASSERT(AControl, cUnit + QStringLiteral(": control not assigned"));
    auto it = FControls.find(AControl);
    if (it == FControls.end())
        return;
    std::unique_ptr<TListControlSettings> settings = std::move(it->second);
    FControls.erase(it);
    disconnect(AControl, &QObject::destroyed, this, nullptr);
    QAbstractItemDelegate* ours = nullptr;
    if (QListView* list = AsListBox(AControl)) {
        ours = list->itemDelegate();
        list->setItemDelegate(settings->FOriginalDelegate);
        list->setResizeMode(QListView::Fixed);
    } else if (QComboBox* combo = AsComboBox(AControl)) {
        ours = combo->view()->itemDelegate();
        combo->view()->setItemDelegate(settings->FOriginalDelegate);
        combo->removeEventFilter(this);
    }
    if (dynamic_cast<TListPainterDelegate*>(ours))
        ours->deleteLater();
    AControl->update();
}

void TCustomListControlPainter::ClearHeights(QWidget* AControl)
{
    if (TListControlSettings* settings = FindSettings(AControl))
        settings->ClearCachedHeights();
}

void TCustomListControlPainter::SetFixedHeight(QWidget* AControl)
{
    TListControlSettings* settings = FindSettings(AControl);
    QListView* list = AsListBox(AControl);
    if (!settings || !list)
        return;
    settings->FFixedHeight = true;
    list->setUniformItemSizes(true);
    list->doItemsLayout();
}

QRect TCustomListControlPainter::MeasureRect(TListControlSettings* ASettings) const
{
    QWidget* control = ASettings->Control();
    if (QListView* list = AsListBox(control)) {
        QRect r = list->viewport()->rect().adjusted(2, 1, -2, -1);
        // A check list box draws its check boxes left of the item.
        if (const QModelIndex first = ListIndex(list, 0); first.isValid() && IsCheckItem(first))
            r.setLeft(r.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8);
        return r;
    }
    if (QComboBox* combo = AsComboBox(control)) {
        const int width = std::max(combo->width(), combo->view()->viewport()->width());
        return QRect(0, 0, width, combo->height()).adjusted(2, 0, -2, 0);
    }
    OVRANE_ASSERT(false, cUnit + QStringLiteral(": not a list control"));
    return QRect();
}

int TCustomListControlPainter::MeasureItem(QWidget* AControl, int AIndex)
{
    TListControlSettings* settings = FindSettings(AControl);
    if (!settings)
        return 0;
    return MeasureOrDrawItem(AControl, AIndex, nullptr, MeasureRect(settings), AControl->isEnabled());
}

int TCustomListControlPainter::MeasureOrDrawItem(QWidget* AControl, int AIndex, QPainter* APainter,
                                                 QRect ARect, bool AEnabled)
{
    TListControlSettings* settings = FindSettings(AControl);
    if (!settings)
        return 0;
    const QFont plain = settings->GetFont();
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetrics fmPlain(plain);
    const QFontMetrics fmBold(bold);
    const TRoles roles = Roles();
    auto color = [AEnabled](TColor ARole) { return Qc(AEnabled ? ARole : clGrayText); };

    QString code, header, info, red, blue, green;
    settings->ExtractDataElements(AIndex, code, header, info, red, blue, green);

    const QRect initial = ARect;
    QRect r = ARect;
    int height = header.isEmpty() ? 0 : fmBold.height();
    if (settings->FShowCodes)
        settings->FCodeWidth = std::max(settings->FCodeWidth, fmPlain.horizontalAdvance(code));

    if (APainter) {
        if (settings->FShowCodes) {
            APainter->setFont(plain);
            APainter->setPen(color(roles.Code));
            APainter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, code);
            r.setLeft(r.left() + settings->FCodeWidth + 4);
        }
        const int redWidth = red.isEmpty() ? 0 : fmPlain.horizontalAdvance(red);
        if (redWidth > 0) {
            APainter->setFont(plain);
            APainter->setPen(color(roles.StatusText));
            APainter->drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, red);
        }
        if (!header.isEmpty()) {
            QRect headerRect = r;
            headerRect.setRight(r.right() - redWidth);
            APainter->setFont(bold);
            APainter->setPen(color(roles.Text));
            APainter->drawText(headerRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                               fmBold.elidedText(header, Qt::ElideRight, std::max(0, headerRect.width())));
            r.setTop(r.top() + fmBold.height());
        }
        APainter->setFont(plain);
        APainter->setPen(color(roles.Text));
    } else if (settings->FShowCodes) {
        // Measure the text in the width it is drawn in, beside the codes.
        r.setLeft(r.left() + settings->FCodeWidth + 4);
    }

    if (!info.isEmpty()) {
        const QRect bounds = fmPlain.boundingRect(QRect(r.left(), r.top(), std::max(1, r.width()), 100000),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, info);
        if (APainter)
            APainter->drawText(QRect(r.left(), r.top(), r.width(), bounds.height()),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, info);
        height += bounds.height();
    }
    auto oneLine = [&](const QString& AText, TColor ARole) {
        if (AText.isEmpty())
            return;
        QRect line(QPoint(r.left(), initial.top() + height), QPoint(initial.right(), initial.bottom()));
        if (APainter) {
            APainter->setPen(color(ARole));
            APainter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                               fmPlain.elidedText(AText, Qt::ElideRight, std::max(0, line.width())));
        }
        height += fmPlain.height();
    };
    oneLine(green, roles.FirstInfo);
    oneLine(blue, roles.SecondInfo);

    // Never lower than one full line of the sample text.
    height =
        std::max(fmPlain.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, SampleText())
                     .height(),
                 height) +
        1;
    if (settings->FShowDividers)
        height += 1;
    settings->WidthChanged();
    if (!APainter)
        settings->SetCachedItemHeight(AIndex, height);
    return height;
}

void TCustomListControlPainter::DrawItem(QWidget* AControl, int AIndex, QPainter* APainter, QRect ARect,
                                         bool ASelected, bool AFocused, int AIndent)
{
    TListControlSettings* settings = FindSettings(AControl);
    if (!settings)
        return;
    const TRoles roles = Roles();
    QColor background;
    if (ASelected) {
        background = Qc(AFocused ? roles.Focused : roles.Unfocused);
    } else {
        if (auto* colored = dynamic_cast<IListBoxItemBackgroundColor*>(settings->GetItemObject(AIndex))) {
            const TColor c = colored->GetBackgroundColor();
            if (c != clNone)
                background = Qc(c);
        }
        if (!background.isValid())
            background = AControl->palette().color(QPalette::Base);
    }
    APainter->fillRect(ARect, background);
    QRect rect = ARect;
    if (OnFill)
        OnFill(AControl, APainter, ASelected, rect, AIndex);
    QRect textRect = rect.adjusted(2 + AIndent, 0, -2, 0);
    APainter->save();
    APainter->setClipRect(ARect);
    MeasureOrDrawItem(AControl, AIndex, APainter, textRect, AControl->isEnabled());
    APainter->restore();
    if (settings->FShowDividers) {
        APainter->setPen(QPen(Qc(fDividerColor), 1));
        APainter->drawLine(ARect.left(), ARect.bottom(), ARect.right(), ARect.bottom());
    }
}

bool TCustomListControlPainter::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A combo box shows its current item through the painter as well.
    QComboBox* combo = qobject_cast<QComboBox*>(AWatched);
    if (!combo || AEvent->type() != QEvent::Paint || !FindSettings(combo) || combo->isEditable())
        return QObject::eventFilter(AWatched, AEvent);
    QStylePainter painter(combo);
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect edit =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    if (combo->currentIndex() >= 0)
        DrawItem(combo, combo->currentIndex(), &painter, edit, combo->hasFocus(), combo->hasFocus());
    return true;
}

void TCustomListControlPainter::RepopulateFromList(QListWidget* AListBox, const QList<QObject*>& AObjects)
{
    RepopulateFromFilteredList(AListBox, AObjects, true, QString(), true);
}

void TCustomListControlPainter::RepopulateFromFilteredList(QListWidget* AListBox,
                                                           const QList<QObject*>& AObjects, bool ASimple,
                                                           const QString& AFilterText, bool AShowAll)
{
    const bool updates = AListBox->updatesEnabled();
    AListBox->setUpdatesEnabled(false);
    const QSignalBlocker blocker(AListBox);
    struct TEndUpdate
    {
        QListWidget* List;
        bool Updates;
        ~TEndUpdate() { List->setUpdatesEnabled(Updates); }
    } endUpdate{AListBox, updates};

    const QModelIndex top = AListBox->indexAt(QPoint(0, 0));
    const int topIndex = top.isValid() ? top.row() : 0;
    QObject* selected = nullptr;
    if (QListWidgetItem* current = AListBox->currentItem(); current && current->isSelected())
        selected = current->data(Qt::UserRole).value<QObject*>();

    const QString filter = AShowAll ? AFilterText.trimmed().toUpper() : QString();
    AListBox->clear();
    if (!AObjects.isEmpty() && !dynamic_cast<IListBoxBase*>(AObjects.first()))
        throw Exception(Format(QStringLiteral("Class %s does not implement IListBoxBase"),
                               {ClassName(AObjects.first())}));

    QListWidgetItem* reselect = nullptr;
    for (QObject* object : AObjects) {
        auto* item = dynamic_cast<IListBoxBase*>(object);
        if (!item)
            continue; // only lists of one class are refilled; others are left out
        const QString text = item->AsListbox(ASimple);
        if (!filter.isEmpty() && !text.toUpper().contains(filter))
            continue;
        if (!AShowAll && !item->IsCurrent())
            continue;
        auto* listItem = new QListWidgetItem(text, AListBox);
        listItem->setData(Qt::UserRole, QVariant::fromValue(object));
        if (object == selected && selected)
            reselect = listItem;
    }
    if (reselect)
        AListBox->setCurrentItem(reselect);
    else
        AListBox->setCurrentRow(-1);
    if (topIndex < AListBox->count())
        AListBox->scrollToItem(AListBox->item(topIndex), QAbstractItemView::PositionAtTop);
}
