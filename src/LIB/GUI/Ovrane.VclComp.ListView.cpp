#include "LIB/GUI/Ovrane.VclComp.ListView.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// The grid's rows and columns; the cells carry no data, the view draws them.
class TListViewModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : FRows;
    }
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    void SetRows(int ACount)
    {
        if (ACount > FRows) {
            beginInsertRows(QModelIndex(), FRows, ACount - 1);
            FRows = ACount;
            endInsertRows();
        } else if (ACount < FRows) {
            beginRemoveRows(QModelIndex(), ACount, FRows - 1);
            FRows = ACount;
            endRemoveRows();
        }
    }
    void Touch()
    {
        if (FRows > 0)
            Q_EMIT dataChanged(index(0, 0), index(FRows - 1, 2));
    }
    int FRows = 1;
};

namespace {

class TListViewDelegate : public QStyledItemDelegate
{
public:
    explicit TListViewDelegate(TObjectListView* AView) : QStyledItemDelegate(AView), FView(AView) {}
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override
    {
        APainter->save();
        FView->DrawCell(APainter, AIndex.column(), AIndex.row(), AOption.rect);
        APainter->restore();
    }

private:
    TObjectListView* FView;
};

QColor Qc(TColor AColor)
{
    return SysColorToQColor(AColor);
}

} // namespace

// TSelectionListView

TSelectionListView::TSelectionListView(QWidget* AParent)
    : QTableView(AParent), FModel(new TListViewModel(this))
{
    setModel(FModel);
}

TSelectionListView::~TSelectionListView() = default;

int TSelectionListView::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TSelectionListView::SetRow(int ARow)
{
    if (ARow < 0 || ARow >= FModel->FRows)
        return;
    selectionModel()->setCurrentIndex(FModel->index(ARow, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TSelectionListView::RowCount() const
{
    return FModel->FRows;
}

void TSelectionListView::SetRowCount(int ACount)
{
    FModel->SetRows(std::max(1, ACount));
}

QObject* TSelectionListView::SelectedObject()
{
    const int row = Row();
    QObject* object = row >= 0 && row < FLocalList.size() ? FLocalList[row] : nullptr;
    if (object != FLastSelection && object != FLastChangeNotification) {
        FLastSelection = object;
        if (OnSelect) {
            OnSelect(object);
            FLastChangeNotification = object;
        }
    }
    return object;
}

bool TSelectionListView::TrySelectObject(QObject* AObject)
{
    const int index = AObject ? int(FLocalList.indexOf(AObject)) : -1;
    if (index >= RowCount())
        SetRowCount(index + 1);
    if (index >= 0 && index != Row()) {
        SetRow(index);
        OVRANE_ASSERT(SelectedObject() == AObject,
                      QStringLiteral("Ovrane.VclComp.ListView: selection failed"));
    }
    return index >= 0;
}

void TSelectionListView::keyPressEvent(QKeyEvent* AEvent)
{
    // Enter acts as a double-click.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        if (OnDblClick)
            OnDblClick(this);
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

void TSelectionListView::mousePressEvent(QMouseEvent* AEvent)
{
    if (focusPolicy() != Qt::NoFocus && isEnabled())
        setFocus(Qt::MouseFocusReason);
    QTableView::mousePressEvent(AEvent);
    if (OnClick && AEvent->button() == Qt::LeftButton)
        OnClick(this);
}

void TSelectionListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    QTableView::mouseDoubleClickEvent(AEvent);
    if (OnDblClick)
        OnDblClick(this);
}

void TSelectionListView::wheelEvent(QWheelEvent* AEvent)
{
    // Scroll only with the pointer inside the client area.
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(AEvent->globalPosition().toPoint()))) {
        AEvent->ignore();
        return;
    }
    QTableView::wheelEvent(AEvent);
}

// TObjectListView

TObjectListView::TObjectListView(QWidget* AParent)
    : TSelectionListView(AParent), FHighText(QStringLiteral("Ågjy")),
      FFocusedColor(TColorSet::DefaultFocusedSelectionColor),
      FUnfocusedColor(TColorSet::DefaultUnfocusedSelectionColor), FCodeColor(TColorSet::DefaultCodeColor),
      FStatusTextColor(TColorSet::DefaultStatusTextColor), FFirstInfoColor(TColorSet::DefaultFirstInfoColor),
      FSecondInfoColor(TColorSet::DefaultSecondInfoColor), FTextColor(TColorSet::DefaultTextColor)
{
    setItemDelegate(new TListViewDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(17);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& ACurrent, const QModelIndex& APrevious) {
                CurrentRowChanged(ACurrent.isValid() ? ACurrent.row() : -1,
                                  APrevious.isValid() ? APrevious.row() : -1);
            });
    AdjustColumnWidths();
}

TObjectListView::~TObjectListView()
{
    if (FExternalList)
        if (auto* observable = dynamic_cast<IObservable*>(FExternalList))
            observable->Detach(this);
}

void TObjectListView::Prepare(QWidget* AParent, TAlign ALayout)
{
    setFrameShape(QFrame::NoFrame);
    SetParentAligned(this, AParent, ALayout);
}

void TObjectListView::SetList(IObjectList* AList)
{
    if (AList) {
        auto* observable = dynamic_cast<IObservable*>(AList);
        if (!observable)
            throw Exception(Format(QStringLiteral("%s: External list must support IObservable: %s"),
                                   {ClassName(this), ClassName(AList)}));
        if (FExternalList && FExternalList != AList)
            if (auto* old = dynamic_cast<IObservable*>(FExternalList))
                old->Detach(this);
        disconnect(FListGuard);
        FExternalList = AList;
        observable->Attach(this);
        // A list freed while still bound leaves the view unbound rather than
        // dangling.
        if (auto* object = dynamic_cast<QObject*>(AList))
            FListGuard = connect(object, &QObject::destroyed, this, [this]() {
                FExternalList = nullptr;
                FLocalList.clear();
                SetRowCount(0);
                setVisible(false);
            });
    } else if (FExternalList) {
        if (auto* observable = dynamic_cast<IObservable*>(FExternalList))
            observable->Detach(this);
        FExternalList = nullptr;
    }
    if (!AList) {
        disconnect(FListGuard);
        FListGuard = {};
    }
    AdjustColumnWidths();
    RebuildView();
}

void TObjectListView::RefreshView(bool ASimple, const QString& AFilter, bool AShowAll)
{
    switch (FFilterCase) {
    case TFilterCase::fcUpper:
        FFilter = AFilter.toUpper();
        break;
    case TFilterCase::fcLower:
        FFilter = AFilter.toLower();
        break;
    case TFilterCase::fcNoChange:
        FFilter = AFilter;
        break;
    }
    FShowAll = AShowAll;
    SetSimpleView(ASimple);
    RebuildView();
}

void TObjectListView::AfterUpdate(QObject*)
{
    RebuildView();
}

void TObjectListView::RebuildView()
{
    QObject* remembered = SelectedObject();
    FLocalList.clear();
    if (FExternalList) {
        const int count = FExternalList->GetCount();
        for (int i = 0; i < count; ++i) {
            QObject* object = FExternalList->GetItem(i);
            const int found = int(FLocalList.indexOf(object));
            if (found >= 0)
                throw Exception(Format(QStringLiteral("External %d already found at %d"), {i, found}));
            auto* item = dynamic_cast<IListBoxBase*>(object);
            if (!item)
                continue;
            if (!item->IsCurrent() && !FShowAll)
                continue;
            bool match;
            if (auto* matcher = dynamic_cast<IMatch*>(object))
                match = matcher->Match(FFilter);
            else
                match = item->AsListbox(false).toLower().contains(FFilter);
            if (match && OnFilter)
                match = OnFilter(object);
            if (match)
                FLocalList.append(object);
        }
    }
    SetRowCount(Count());
    setVisible(Count() > 0);
    AdjustRowHeights();
    switch (FReselectStrategy) {
    case TReselectStrategy::rsSelectFirst:
        if (Count() > 0) {
            if (Row() == 0 && currentIndex().isValid())
                CurrentRowChanged(0, 0);
            else
                SetRow(0);
        }
        break;
    case TReselectStrategy::rsReselect:
        if (remembered && FLocalList.contains(remembered))
            TrySelectObject(remembered);
        break;
    case TReselectStrategy::rsNoChange:
        break;
    }
    FModel->Touch();
    viewport()->update();
}

QObject* TObjectListView::ObjectAt(int ARow) const
{
    return ARow >= 0 && ARow < FLocalList.size() ? FLocalList[ARow] : nullptr;
}

bool TObjectListView::AnythingSelected()
{
    return SelectedObject() != nullptr;
}

int TObjectListView::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int TObjectListView::RowHeight(int ARow) const
{
    return rowHeight(ARow);
}

void TObjectListView::SetDefaultRowHeight(int AHeight)
{
    if (verticalHeader()->defaultSectionSize() != AHeight)
        verticalHeader()->setDefaultSectionSize(AHeight);
}

bool TObjectListView::IsExpanded(int ARow) const
{
    return !(FSimpleView && ARow != Row());
}

void TObjectListView::SetSimpleView(bool AValue)
{
    if (AValue == FSimpleView)
        return;
    FSimpleView = AValue;
    for (int row = 0; row < RowCount(); ++row)
        setRowHeight(row, IsExpanded(row) ? MeasureRow(row, true) : DefaultRowHeight());
}

void TObjectListView::SetShowStatus(bool AValue)
{
    if (AValue == FShowStatus)
        return;
    FShowStatus = AValue;
    AdjustColumnWidths();
}

void TObjectListView::SetGapX(int AValue)
{
    if (AValue == FGapX)
        return;
    FGapX = AValue;
    AdjustColumnWidths();
}

void TObjectListView::SetGapY(int AValue)
{
    if (AValue == FGapY)
        return;
    FGapY = AValue;
    AdjustColumnWidths();
    AdjustRowHeights();
}

void TObjectListView::SetBoldCode(bool AValue)
{
    if (AValue == fBoldCode)
        return;
    fBoldCode = AValue;
    viewport()->update();
}

void TObjectListView::AdjustColumnWidths()
{
    const int code = 2 * FGapX + FMaxCodeWidth;
    const int status = FShowStatus ? 2 * FGapX + FStatusColumnWidth : 0;
    setColumnWidth(0, code);
    setColumnWidth(2, status);
    setColumnWidth(1, std::max(0, viewport()->width() - code - status));
}

void TObjectListView::resizeEvent(QResizeEvent* AEvent)
{
    TSelectionListView::resizeEvent(AEvent);
    AdjustColumnWidths();
}

void TObjectListView::focusInEvent(QFocusEvent* AEvent)
{
    TSelectionListView::focusInEvent(AEvent);
    const int row = Row();
    if (FSimpleView && row >= 0 && row < Count()) {
        CollapseRowsExcept(row);
        const int height = MeasureRow(row, true);
        if (rowHeight(row) != height)
            setRowHeight(row, height);
    }
}

void TObjectListView::CollapseRowsExcept(int ARow)
{
    // Every row that grew before (the current row, or the first row when
    // the focus came before any row was current) goes back to one line.
    const int def = DefaultRowHeight();
    for (int row = RowCount() - 1; row >= 0; --row)
        if (row != ARow && rowHeight(row) != def)
            setRowHeight(row, def);
}

int TObjectListView::MeasureRow(int ARow, bool AExpanded)
{
    QObject* object = ObjectAt(ARow);
    auto* item = dynamic_cast<IListBoxItem*>(object);
    if (!AExpanded || !item)
        return DefaultRowHeight();
    const QFontMetrics fm(font());
    const int line = LineHeight(fm);
    if (DefaultRowHeight() < line + 2 * FGapY)
        SetDefaultRowHeight(line + 2 * FGapY);
    int height = line;
    if (FShowDescription) {
        const QString description = item->GetDescription();
        if (!description.isEmpty()) {
            const int width = std::max(1, columnWidth(1) - 2 * FGapX);
            height +=
                fm.boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::TextWordWrap, description)
                    .height();
        }
    }
    if (auto* details = dynamic_cast<IListBoxDetails*>(object)) {
        if (!details->GetDetailLine1().isEmpty())
            height += line;
        if (!details->GetDetailLine2().isEmpty())
            height += line;
    }
    return height + 2 * FGapY;
}

int TObjectListView::LineHeight(const QFontMetrics& AMetrics) const
{
    return std::max(AMetrics.height(), AMetrics.boundingRect(FHighText).height());
}

void TObjectListView::AdjustRowHeight(int ARow)
{
    setRowHeight(ARow, MeasureRow(ARow, IsExpanded(ARow)));
}

void TObjectListView::AdjustRowHeights()
{
    const QFontMetrics fm(font());
    SetDefaultRowHeight(LineHeight(fm) + 2 * FGapY);
    if (!FSimpleView) {
        for (int row = RowCount() - 1; row >= 0; --row)
            AdjustRowHeight(row);
        return;
    }
    // The rows may now hold other objects: only the current row keeps its
    // height, measured again for the object it now shows.
    const int current = currentIndex().isValid() && Row() < Count() ? Row() : -1;
    CollapseRowsExcept(current);
    if (current >= 0)
        setRowHeight(current, MeasureRow(current, hasFocus()));
}

void TObjectListView::CurrentRowChanged(int ARow, int)
{
    if (ARow < 0 || ARow >= Count())
        return;
    if (FSimpleView)
        CollapseRowsExcept(ARow);
    setRowHeight(ARow, MeasureRow(ARow, hasFocus() || !FSimpleView));
    SelectedObject();
}

void TObjectListView::UpdateStyle(IGuiStyle* AStyle)
{
    FFocusedColor = AStyle->GetFocusedSelectionColor();
    FUnfocusedColor = AStyle->GetUnfocusedSelectionColor();
    FTextColor = AStyle->GetTextColor();
    FCodeColor = AStyle->GetCodeColor();
    FFirstInfoColor = AStyle->GetFirstInfoColor();
    FSecondInfoColor = AStyle->GetSecondInfoColor();
    FStatusTextColor = AStyle->GetStatusTextColor();
    QFont f = font();
    f.setPointSize(AStyle->GetFontSize());
    f.setFamily(AStyle->GetFontName());
    setFont(f);
    AdjustRowHeights();
    viewport()->update();
}

void TObjectListView::DrawCell(QPainter* APainter, int ACol, int ARow, QRect ARect)
{
    if (ARow >= Count()) {
        // A row past the list: the grid shrinks to the list.
        APainter->fillRect(ARect, palette().color(QPalette::Base));
        if (RowCount() != std::max(1, Count()))
            QMetaObject::invokeMethod(
                this, [this]() { SetRowCount(Count()); }, Qt::QueuedConnection);
        return;
    }
    try {
        QColor background;
        if (!isEnabled())
            background = Qc(FUnfocusedColor);
        else if (ARow == Row()) {
            OVRANE_ASSERT(ObjectAt(ARow) == SelectedObject(),
                          QStringLiteral("Ovrane.VclComp.ListView: current row is not the selected object"));
            background = Qc(hasFocus() ? FFocusedColor : FUnfocusedColor);
        } else {
            if (auto* colored = dynamic_cast<IListBoxItemBackgroundColor*>(ObjectAt(ARow))) {
                const TColor c = colored->GetBackgroundColor();
                if (c != clNone)
                    background = Qc(c);
            }
            if (!background.isValid())
                background = palette().color(QPalette::Base);
        }
        APainter->fillRect(ARect, background);
        if (RowCount() != std::max(1, Count()))
            QMetaObject::invokeMethod(
                this, [this]() { SetRowCount(Count()); }, Qt::QueuedConnection);
        DrawCellContent(APainter, ACol, ARow, ARect, background);
    } catch (...) {
        APainter->fillRect(ARect, QColor(0xFF, 0xE4, 0xE1));
    }
}

void TObjectListView::DrawCellContent(QPainter* APainter, int ACol, int ARow, QRect ARect,
                                      const QColor& ABackground)
{
    QObject* object = ObjectAt(ARow);
    auto* item = dynamic_cast<IListBoxItem*>(object);
    if (!item)
        return;
    const QRect r = ARect.adjusted(FGapX, FGapY, -FGapX, -FGapY);
    // Nothing of a row reaches into the next one.
    APainter->setClipRect(ARect, Qt::IntersectClip);
    auto* strike = dynamic_cast<IListBoxStrikeout*>(object);
    FBaseStrikeOut = strike && strike->GetStrikeout();
    QFont base = font();
    base.setStrikeOut(FBaseStrikeOut);

    if (ACol == 0) {
        QFont codeFont = base;
        codeFont.setBold(fBoldCode);
        const QString code = item->GetCode();
        APainter->setFont(codeFont);
        APainter->setPen(Qc(FCodeColor));
        APainter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, code);
        const int width = QFontMetrics(codeFont).horizontalAdvance(code);
        if (width > FMaxCodeWidth) {
            FMaxCodeWidth = width;
            QMetaObject::invokeMethod(
                this, [this]() { AdjustColumnWidths(); }, Qt::QueuedConnection);
        }
        APainter->setPen(Qc(clSilver));
        APainter->drawLine(r.left() - FGapX, r.bottom() + FGapY, r.right() + FGapX + 1, r.bottom() + FGapY);
    } else if (ACol == 1) {
        QFont small = base;
        small.setPointSize(std::max(1, base.pointSize() - 1));
        const QString status = item->GetStatus();
        const int statusWidth = status.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(status);
        if (!status.isEmpty()) {
            APainter->setFont(small);
            APainter->setPen(Qc(FStatusTextColor));
            APainter->drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, status);
        }
        QFont bold = base;
        bold.setBold(true);
        const QFontMetrics fmBold(bold);
        QRect header = r;
        header.setRight(r.right() - statusWidth - FGapX);
        APainter->setFont(bold);
        APainter->setPen(Qc(FTextColor));
        APainter->drawText(header, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           fmBold.elidedText(item->GetHeader(), Qt::ElideRight, std::max(0, header.width())));
        // The lines below the header only when the row was measured with
        // them: a current row measured while the view had no focus keeps
        // one line.
        if (IsExpanded(ARow) && ARect.height() > DefaultRowHeight()) {
            const QFontMetrics fm(base);
            const int line = LineHeight(fm);
            int top = r.top() + line;
            APainter->setFont(base);
            if (FShowDescription) {
                const QString description = item->GetDescription();
                if (!description.isEmpty()) {
                    const QRect bounds = fm.boundingRect(QRect(r.left(), top, std::max(1, r.width()), 100000),
                                                         Qt::AlignLeft | Qt::TextWordWrap, description);
                    APainter->setPen(Qc(FTextColor));
                    APainter->drawText(QRect(r.left(), top, r.width(), bounds.height()),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description);
                    top += bounds.height();
                }
            }
            if (auto* details = dynamic_cast<IListBoxDetails*>(object)) {
                const QString first = details->GetDetailLine2();
                const QString second = details->GetDetailLine1();
                for (const auto& [text, color] :
                     {std::pair{first, FFirstInfoColor}, std::pair{second, FSecondInfoColor}}) {
                    if (text.isEmpty())
                        continue;
                    APainter->setPen(Qc(color));
                    APainter->drawText(QRect(r.left(), top, r.width(), line),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                       fm.elidedText(text, Qt::ElideRight, r.width()));
                    top += line;
                }
            }
        }
    } else if (ACol == 2) {
        QColor fill = ABackground;
        if (auto* status = dynamic_cast<IListBoxStatusColor*>(object)) {
            const TColor c = status->GetStatusColor();
            if (c != clNone)
                fill = Qc(c);
        }
        APainter->setPen(Qc(clGray));
        APainter->setBrush(fill);
        APainter->drawRect(r.adjusted(0, 0, -1, -1));
    }
}
