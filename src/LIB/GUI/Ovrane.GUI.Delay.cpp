#include "LIB/GUI/Ovrane.GUI.Delay.h"

#include <QPointer>
#include <QTimer>

TDelayedUpdate::TDelayedUpdate(QObject* AOwner, TNotifyEvent AOnChangeHandler, unsigned ADelay)
    : QObject(AOwner), FTimer(new QTimer(this)), FDelay(ADelay), FOnDelayedChange(std::move(AOnChangeHandler))
{
    FTimer->setInterval(int(TickInterval));
}

TDelayedUpdate::~TDelayedUpdate() = default;

bool TDelayedUpdate::Active() const
{
    return FTimer->isActive();
}

void TDelayedUpdate::StartUpdateTimer(QObject* ASender)
{
    FSender = ASender;
    FTimer->start();
    FTimePassed = 0;
    if (!FTickConnection)
        FTickConnection = connect(FTimer, &QTimer::timeout, this, &TDelayedUpdate::TimerTick);
}

void TDelayedUpdate::TimerTick()
{
    FTimePassed += unsigned(FTimer->interval());
    if (FTimePassed < FDelay)
        return;
    FTimer->stop();
    disconnect(FTickConnection);
    FTickConnection = {};
    FTimePassed = 0;
    if (FOnDelayedChange)
        FOnDelayedChange(FSender);
}
