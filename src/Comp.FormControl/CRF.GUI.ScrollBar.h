#pragma once
// One scroll bar of the form input control, in the classic scroll-info
// model: a maximum, a page size and a position, where a bar shows only when
// there is more than one page. The object drives the scroll area's own
// QScrollBar (range 0 .. max - page + 1, page step = page); without an
// owner it keeps the same state on its own, so its normalisation, clamping
// and notification order work (and are tested) without a window.

#include <QObject>
#include <functional>

class QAbstractScrollArea;
class QScrollBar;
class TCRFScrollBar;

enum class TScrollBarKind
{
    sbHorizontal,
    sbVertical
};

// What a scroll request asks for (the scroll bar's actions).
enum class TCRFScrollCode
{
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scThumbPosition,
    scThumbTrack,
    scTop,
    scBottom,
    scEndScroll
};

using TCRFScrollEvent = std::function<void(TCRFScrollBar* Sender, int DeltaX, int DeltaY)>;

class TCRFScrollBar : public QObject
{
    Q_OBJECT

public:
    explicit TCRFScrollBar(TScrollBarKind AKind, QAbstractScrollArea* AOwner = nullptr);

    TScrollBarKind Kind() const { return FKind; }
    // The maximum as the bar holds it.
    int Max() const { return FMax; }
    void SetMax(int AValue);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int AValue);
    // 0 while the bar is not showing.
    int Position() const;
    // Stores max(value, 0), stops at Max - PageSize + 1 past the end,
    // applies, then tells OnScroll the change of Position.
    void SetPosition(int AValue);
    bool Showing() const { return FShowing; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    int SmallChange = 1;
    int LargeChange = 10;
    TCRFScrollEvent OnScroll;

    // A negative maximum becomes 0; unless maximum >= page size, page size
    // <> 0 and maximum <> 0, all three become 0. Then applies.
    void SetValues(int APageSize, int AMax);
    void MoveBy(int ADelta) { SetPosition(Position() + ADelta); }
    bool IsLast() const { return Max() < Position() + PageSize(); }
    // Maximum, page size and position 0; the bar is not updated.
    void Reset();
    // Line steps by SmallChange, page steps by LargeChange, thumb moves to
    // APosition, top and bottom to 0 and Max.
    void Scroll(TCRFScrollCode ACode, int APosition = 0);

private:
    QScrollBar* Bar() const;
    void Apply();
    void ActionTriggered(int AAction);

    TScrollBarKind FKind;
    QAbstractScrollArea* FOwner; // not owned
    int FMax = 0;
    int FPosition = 0;
    int FPageSize = 0;
    bool FUpdating = false;
    bool FVisible = true;
    bool FShowing = false;
};
