#pragma once
// The drop-down views of the form input control are plain objects painted
// by the grid on its own canvas, beside the selected row: they get the
// grid's mouse and key calls and write the chosen value straight into the
// item. They reach the grid only through ICRFControl.

#include "Comp.FormControl/CRF.Graphics.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class ICRFItem;
class QPainter;
class QWidget;

class ICRFControl
{
public:
    virtual ~ICRFControl() = default;
    virtual TColor GetActualSelectionColor() const = 0;
    // The painter of the paint in progress; nullptr outside a paint.
    virtual QPainter* GetCanvas() const = 0;
    // The widget the views paint in (for update(rect)).
    virtual QWidget* GetHandle() const = 0;
};

class TCRFItemView;
using TCRFViewEvent = std::function<void(TCRFItemView* Sender)>;

class TCRFItemView
{
public:
    explicit TCRFItemView(ICRFControl* AOwner);
    virtual ~TCRFItemView();
    TCRFItemView(const TCRFItemView&) = delete;
    TCRFItemView& operator=(const TCRFItemView&) = delete;

    // ClientRect shrunk by 2 on every side.
    virtual QRect GetContentRect() const;
    virtual void AdjustSize(QSize& ASize);
    virtual void PaintContent();
    // The item's AsString := AText.
    virtual void AssignValue(const QString& AText);
    // False for Up and Down, true for every other key.
    virtual bool CanDispatchKey(int AKey) const;
    virtual void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y);
    virtual void MouseMove(Qt::KeyboardModifiers AShift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int X, int Y);
    virtual bool MouseWheel(Qt::KeyboardModifiers AShift, int AWheelDelta, const QPoint& APos);
    virtual void KeyDown(int& AKey, Qt::KeyboardModifiers AShift);
    virtual void KeyPress(QChar& AKey);
    // A grey frame, the window colour inside, then the content.
    virtual void Paint();
    // Location and size, AdjustSize, then ClientRect = the bounds with the
    // bottom 4 pixels lower.
    virtual void Popup(const QPoint& ALocation, const QSize& ASize);

    void Close();
    void DoChange();
    // With AUpdateBounds the size is adjusted again; the old rectangle (or
    // the new one when taller) is repainted.
    void Refresh(bool AUpdateBounds);
    QPainter* Canvas() const;

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    QRect ClientRect() const { return FClientRect; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& AValue) { FFont = AValue; }
    ICRFItem* Item() const { return FItem; }
    virtual void SetItem(ICRFItem* AValue) { FItem = AValue; }
    QSize Size() const { return FSize; }
    QPoint Location() const { return FLocation; }
    void SetLocation(const QPoint& AValue) { FLocation = AValue; }
    ICRFControl* Owner() const { return FOwner; }

    TCRFViewEvent OnChange;
    TCRFViewEvent OnClose;

protected:
    void UpdateClientRect();

    bool FActive = false;
    QRect FClientRect;
    QFont FFont;
    ICRFItem* FItem = nullptr; // not owned
    QSize FSize;
    QPoint FLocation;
    ICRFControl* FOwner; // the grid, not owned
};
