#pragma once
// The event map: between an event time and the integer event number under
// which clinical data are stored. The number of events per day comes from
// the database after every login ("EventScale" of dbo.GetDatabaseInfo).

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QObject>

class ICRFEventMap
{
public:
    virtual ~ICRFEventMap() = default;
    // Events per day; 0 before the first login.
    virtual int GetEventScale() const = 0;
    virtual TDateTime EventNumToTime(int AEventNum) const = 0;
    virtual int TimeToEventNum(TDateTime ATime) const = 0;
};

// The map of the run, kept by the form item runtime; nullptr when none is
// set. The holder is the study context that owns the map.
ICRFEventMap* GlobalEventMap();
void SetGlobalEventMap(ICRFEventMap* AEventMap);

class TCRFEventMapper : public QObject, public ICRFEventMap, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Input.EventMap")
    Q_PROPERTY(int EventScale READ GetEventScale)
    Q_PROPERTY(int EventsPerDay READ GetEventScale)
    Q_PROPERTY(int DateOffset READ DateOffset)

public:
    explicit TCRFEventMapper(QObject* AParent = nullptr);

    int DateOffset() const { return FDateOffset; }

    // ICRFEventMap. Before the first login (scale 0) both conversions give
    // 0. A time whose event number lies outside the integer range (or is not
    // a number) raises EOverflow.
    int GetEventScale() const override { return FEventScale; }
    TDateTime EventNumToTime(int AEventNum) const override;
    int TimeToEventNum(TDateTime ATime) const override;

    // ILoginObserver: reads the events per day of the database. A
    // connection without ISQL leaves the map as it is; a failing query, or a
    // scale below 1, raises and leaves the scale as it was.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("EventMapper"); }

private:
    ISQL* FSQL = nullptr;
    int FEventScale = 0;
    int FDateOffset = 0;
};
