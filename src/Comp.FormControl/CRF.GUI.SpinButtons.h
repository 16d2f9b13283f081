#pragma once
// The up and down buttons of the number edit: a child of the edit painted
// with the style's spin indicators. Holding a half spins once at once,
// then, after 400 ms, every 20 ms until released.

#include <QFlags>
#include <QWidget>
#include <functional>

class QTimer;

enum class TVyrSpinButtonFlag
{
    sbUp = 1,
    sbDown = 2
};
Q_DECLARE_FLAGS(TVyrSpinButton, TVyrSpinButtonFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVyrSpinButton)

using TVyrSpinNotify = std::function<void(QObject* Sender, TVyrSpinButton AButtons)>;

class TCRFSpinButtons : public QWidget
{
    Q_OBJECT

public:
    explicit TCRFSpinButtons(QWidget* AParent = nullptr);

    TVyrSpinButton HoverButtons() const { return FHoverButtons; }
    void SetHoverButtons(TVyrSpinButton AValue);
    TVyrSpinButton PressedButtons() const { return FPressedButtons; }
    // A half held down spins once and starts the delay; none stops both
    // timers.
    void SetPressedButtons(TVyrSpinButton AValue);
    // The half at a point: the upper half is sbUp.
    TVyrSpinButton ButtonAt(const QPoint& APos) const;

    // What the timers do when they fire (public so that tests fire them).
    void DelayTimerTick();
    void RepeatTimerTick();
    QTimer* DelayTimer() const { return FDelayTimer; }
    QTimer* RepeatTimer() const { return FRepeatTimer; }

    TVyrSpinNotify OnSpin;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;

private:
    void DoSpin(TVyrSpinButton AButtons);

    QTimer* FDelayTimer;
    TVyrSpinButton FHoverButtons;
    TVyrSpinButton FPressedButtons;
    QTimer* FRepeatTimer;
};
