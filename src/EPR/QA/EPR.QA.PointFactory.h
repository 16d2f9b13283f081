#pragma once
// TDataPointFactory: which point class a variable's values get. Variable
// names (prefixed: "ITEM.SBP_UNSPEC", "LAB.HBA1C") are compared exactly,
// with case; every other name gets the default class. GetInstance makes a
// new, empty point; the collector then sets its name and value.

#include "EPR/QA/EPR.QA.DataPoint.Standard.h"

#include <QHash>
#include <QString>
#include <memory>

// A point class: makes an empty instance of it.
using TDataPointClass = std::unique_ptr<TDataPoint> (*)();

template <class T>
std::unique_ptr<TDataPoint> NewDataPoint()
{
    return std::make_unique<T>();
}

class TDataPointFactory
{
public:
    explicit TDataPointFactory(TDataPointClass ADefaultClass = &NewDataPoint<TDataPoint>);

    // Adds the name, or replaces its class.
    void RegisterClass(const QString& AVarName, TDataPointClass AClass);
    bool GetClass(const QString& AVarName, TDataPointClass& AClass) const;
    std::unique_ptr<TDataPoint> GetInstance(const QString& AVarName) const;

private:
    QHash<QString, TDataPointClass> FClassList;
    TDataPointClass FDefaultClass;
};
