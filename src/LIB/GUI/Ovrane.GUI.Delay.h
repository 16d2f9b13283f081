#pragma once
// Debounce: a burst of change events becomes one delayed call. Each start
// restarts the count; the timer ticks every 20 ms and adds 20 ms per tick,
// and once the count reaches the delay the handler runs once with the
// sender of the last start (a delay of 0 fires on the first tick).

#include <QObject>
#include <QPointer>
#include <functional>

class QTimer;

using TNotifyEvent = std::function<void(QObject* ASender)>;

class TDelayedUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned TickInterval = 20;

    TDelayedUpdate(QObject* AOwner, TNotifyEvent AOnChangeHandler, unsigned ADelay);
    ~TDelayedUpdate() override;

    void StartUpdateTimer(QObject* ASender);

    unsigned Delay() const { return FDelay; }
    void SetDelay(unsigned AValue) { FDelay = AValue; }
    const TNotifyEvent& OnTimerFinished() const { return FOnDelayedChange; }
    void SetOnTimerFinished(TNotifyEvent AValue) { FOnDelayedChange = std::move(AValue); }
    // Whether a delayed call is pending.
    bool Active() const;
    unsigned TimePassed() const { return FTimePassed; }
    QTimer* Timer() const { return FTimer; }

    // One timer tick; the timer calls it, and tests call it to step time.
    void TimerTick();

private:
    QTimer* FTimer;
    unsigned FTimePassed = 0;
    unsigned FDelay;
    TNotifyEvent FOnDelayedChange;
    QPointer<QObject> FSender; // a sender destroyed meanwhile is reported as nil
    QMetaObject::Connection FTickConnection;
};
