#include "Comp.FormControl/CRF.Utils.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
TBeepHook& BeepHook()
{
    static TBeepHook hook;
    return hook;
}
} // namespace

bool IsCtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool IsShiftDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsAltDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

Qt::KeyboardModifiers KeyboardShiftState()
{
    Qt::KeyboardModifiers result;
    if (IsShiftDown())
        result |= Qt::ShiftModifier;
    if (IsAltDown())
        result |= Qt::AltModifier;
    if (IsCtrlDown())
        result |= Qt::ControlModifier;
    return result;
}

void DeflateByPadding(const QMargins& APadding, QRect& ARect)
{
    // QRect's right and bottom are inclusive; move the exclusive edges.
    ARect.setCoords(ARect.left() + APadding.left(), ARect.top() + APadding.top(),
                    ARect.right() - APadding.right(), ARect.bottom() - APadding.bottom());
}

void Beep()
{
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

void SetBeepHook(TBeepHook AHook)
{
    BeepHook() = std::move(AHook);
}
