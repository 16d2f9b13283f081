#pragma once
// A grid list bound to an observable object list of the business layer.
// Each row is one object that describes itself through the list-item
// interfaces: a code column, a text column with a bold header, a right-
// aligned status and (for the current row, or for all rows) a word-wrapped
// description and two detail lines, and an optional status-colour box.
// The view rebuilds itself whenever the list finishes an update batch.
//
//   view->Prepare(this, TAlign::alClient);
//   view->SetReselectStrategy(TReselectStrategy::rsReselect);
//   view->SetList(drugList);          // must also be IObservable
//   ...
//   view->SetList(nullptr);           // before the list goes

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QList>
#include <QTableView>
#include <functional>

class IObjectList;
class QFontMetrics;
class TListViewModel;

enum class TFilterCase
{
    fcNoChange,
    fcUpper,
    fcLower
};
enum class TReselectStrategy
{
    rsSelectFirst,
    rsReselect,
    rsNoChange
};

using TObjectNotifyEvent = std::function<void(QObject* ASender)>;
using TOnFilterEvent = std::function<bool(QObject* AObject)>;

class TSelectionListView : public QTableView
{
    Q_OBJECT
public:
    explicit TSelectionListView(QWidget* AParent = nullptr);
    ~TSelectionListView() override;

    // The object of the current row; nil past the end of the list. A
    // changed selection is reported through OnSelect.
    QObject* SelectedObject();
    bool TrySelectObject(QObject* AObject);

    // The current row (0 when none was set, as a grid always has one).
    int Row() const;
    void SetRow(int ARow);
    int RowCount() const;
    void SetRowCount(int ACount);

    TObjectNotifyEvent OnSelect;
    TObjectNotifyEvent OnClick;
    TObjectNotifyEvent OnDblClick;

protected:
    QList<QObject*> FLocalList; // not owned
    QObject* FLastSelection = nullptr;
    QObject* FLastChangeNotification = nullptr;
    TListViewModel* FModel;

    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
};

class TObjectListView : public TSelectionListView, public IListener, public IGuiStyleObserver
{
    Q_OBJECT
    Q_PROPERTY(bool ShowStatus READ ShowStatus WRITE SetShowStatus)
    Q_PROPERTY(int GapX READ GapX WRITE SetGapX)
    Q_PROPERTY(int GapY READ GapY WRITE SetGapY)
    Q_PROPERTY(bool BoldCode READ BoldCode WRITE SetBoldCode)
public:
    explicit TObjectListView(QWidget* AParent = nullptr);
    ~TObjectListView() override;

    // Sets the parent, no border and the alignment.
    void Prepare(QWidget* AParent, TAlign ALayout);

    IObjectList* List() const { return FExternalList; }
    // Binds (or with nil unbinds) the list; it must support IObservable
    // (Exception "%s: External list must support IObservable: %s").
    void SetList(IObjectList* AList);

    // Stores the filter folded by FilterCase and AShowAll, sets SimpleView,
    // then rebuilds.
    void RefreshView(bool ASimple, const QString& AFilter, bool AShowAll);
    void RebuildView();

    QString Filter() const { return FFilter; }
    TFilterCase FilterCase() const { return FFilterCase; }
    void SetFilterCase(TFilterCase AValue) { FFilterCase = AValue; }
    bool ShowAll() const { return FShowAll; }
    bool SimpleView() const { return FSimpleView; }
    void SetSimpleView(bool AValue);
    bool ShowDescription() const { return FShowDescription; }
    void SetShowDescription(bool AValue) { FShowDescription = AValue; }
    TReselectStrategy ReselectStrategy() const { return FReselectStrategy; }
    void SetReselectStrategy(TReselectStrategy AValue) { FReselectStrategy = AValue; }
    int StatusBoxWidth() const { return FStatusColumnWidth; }
    void SetStatusBoxWidth(int AValue) { FStatusColumnWidth = AValue; }
    bool ShowStatus() const { return FShowStatus; }
    void SetShowStatus(bool AValue);
    int GapX() const { return FGapX; }
    void SetGapX(int AValue);
    int GapY() const { return FGapY; }
    void SetGapY(int AValue);
    bool BoldCode() const { return fBoldCode; }
    void SetBoldCode(bool AValue);
    int MaxCodeWidth() const { return FMaxCodeWidth; }

    TOnFilterEvent OnFilter;

    int Count() const { return int(FLocalList.size()); }
    QObject* ObjectAt(int ARow) const;
    bool AnythingSelected();
    int DefaultRowHeight() const;
    int RowHeight(int ARow) const;

    void AdjustColumnWidths();
    void AdjustRowHeight(int ARow);
    void AdjustRowHeights();
    // The height of a row, expanded or not.
    int MeasureRow(int ARow, bool AExpanded);
    bool IsExpanded(int ARow) const;

    void UpdateStyle(IGuiStyle* AStyle) override;
    void AfterUpdate(QObject* ASender) override;

    // Draws one cell, as the grid's draw-cell event does.
    void DrawCell(QPainter* APainter, int ACol, int ARow, QRect ARect);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    // In the simple view the current row grows to its expanded height when
    // the view takes the focus (it was measured without it).
    void focusInEvent(QFocusEvent* AEvent) override;

private:
    void CurrentRowChanged(int ARow, int APrevious);
    // Simple view: every row but ARow back to the default height.
    void CollapseRowsExcept(int ARow);
    void DrawCellContent(QPainter* APainter, int ACol, int ARow, QRect ARect, const QColor& ABackground);
    void SetDefaultRowHeight(int AHeight);
    // The height of one line: the sample word's text height.
    int LineHeight(const QFontMetrics& AMetrics) const;

    IObjectList* FExternalList = nullptr;
    QString FFilter;
    TFilterCase FFilterCase = TFilterCase::fcNoChange;
    bool FShowAll = false;
    bool FSimpleView = true;
    bool FShowDescription = true;
    TReselectStrategy FReselectStrategy = TReselectStrategy::rsNoChange;
    int FMaxCodeWidth = 24;
    int FStatusColumnWidth = -1;
    bool FShowStatus = false;
    int FGapX = 4;
    int FGapY = 3;
    bool fBoldCode = false;
    bool FBaseStrikeOut = false;
    QString FHighText;
    TColor FFocusedColor;
    TColor FUnfocusedColor;
    TColor FCodeColor;
    TColor FStatusTextColor;
    TColor FFirstInfoColor;
    TColor FSecondInfoColor;
    TColor FTextColor;
    QMetaObject::Connection FListGuard;
};
