#pragma once
// The scroll area under the form input control: it drives its two scroll
// bars itself (TCRFScrollBar) and lets the descendant decide what a
// position means. Sideways scrolling moves the pixels of the descendant's
// horizontal scroll rectangle and repaints only the uncovered strip;
// vertical scrolling repaints everything. The viewport paints all of
// itself, so its background is never erased.

#include <QAbstractScrollArea>

class TCRFScrollBar;

class TCRFScrollControl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TCRFScrollControl(QWidget* AParent = nullptr);
    ~TCRFScrollControl() override;

    // Move the focus to the next or previous control of the parent.
    void SelectNextControl();
    void SelectPrevControl();

    // The control takes the Tab key itself (false).
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { FWantTabs = AValue; }
    TCRFScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
    TCRFScrollBar* VertScrollBar() const { return FVertScrollBar; }

protected:
    // The area scrolled sideways, in viewport coordinates.
    virtual QRect GetHorzScrollRect() const = 0;
    virtual int GetRowsOffset(int ADelta) = 0;
    // The area of the rows (below any fixed header band).
    virtual QRect GetRowsRect() const = 0;
    // Both bars' OnScroll: DX pixels sideways, DY rows.
    virtual void ContentScrolled(int DX, int DY);
    virtual void ScrollContentRect(int DX, int DY, bool AInvalidate, const QRect& AScrollRect,
                                   const QRect& AClipRect);

    // The bars' positions mean what the descendant says; nothing moves here.
    void scrollContentsBy(int, int) override {}
    bool focusNextPrevChild(bool ANext) override;

private:
    bool FWantTabs = false;
    TCRFScrollBar* FVertScrollBar; // owned (child object)
    TCRFScrollBar* FHorzScrollBar; // owned (child object)
};
