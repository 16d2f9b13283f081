#pragma once
// TDataPoint: one value of one registry variable for one person of the
// quality-indicator grid, with the time it was recorded, the key of its
// source row and how often it was set. Its descendants give the indicator
// variables their cell text and colour:
//   TBMIDatapoint   "%.1f", no colour
//   TSBPDatapoint, TDBPDatapoint, TCholDatapoint, TLdlDatapoint,
//   THbA1cDatapoint  "%g", coloured by the registry's treatment targets
// (the first step, from the top, whose threshold the value is strictly
// above; 0 or less is light grey).
//
// The points are plain objects: a grid of thousands of persons holds one per
// person and variable.

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>

// The grid's palette.
constexpr TColor clQaLightRed = RGB(255, 128, 128);
constexpr TColor clQaPeach = RGB(255, 219, 191);
constexpr TColor clQaLightOrange = RGB(255, 237, 191);
constexpr TColor clQaLightYellow = RGB(255, 255, 191);
constexpr TColor clQaLightGreen = RGB(209, 239, 179);
constexpr TColor clQaWhite = RGB(255, 255, 255);
constexpr TColor clQaLightGrey = RGB(220, 220, 220);
constexpr TColor clQaLilac = RGB(238, 178, 231);
constexpr TColor clQaYellow = RGB(255, 255, 0);

class TDataPoint : public ICellText
{
public:
    // An empty point; the collector sets its name, then Update.
    TDataPoint() = default;
    TDataPoint(const QString& AVarName, double AValue, TDateTime ATimestamp, int ARowId);
    ~TDataPoint() override = default;

    // Sets value, time stamp and row id, and counts one update.
    void Update(double AValue, TDateTime ATimestamp, int ARowId);

    // The value formatted "%g".
    QString CellText() const override;
    // "<name> = <value>", "EventTime = <date>", "RowId = <id>",
    // "Updates = <count>", joined by line feeds.
    QString AsString() const;

    double Value() const { return FValue; }
    TDateTime TimeStamp() const { return FTimeStamp; }
    int RowId() const { return FRowId; }
    const QString& VarName() const { return FVarName; }
    void SetVarName(const QString& AValue) { FVarName = AValue; }
    int UpdateCount() const { return FUpdateCount; }

private:
    double FValue = 0;
    TDateTime FTimeStamp;
    int FRowId = 0;
    QString FVarName;
    int FUpdateCount = 0;
};

class TBMIDatapoint : public TDataPoint
{
public:
    using TDataPoint::TDataPoint;
    // The value formatted "%.1f".
    QString CellText() const override;
};

class TSBPDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override;
};

class TDBPDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override;
};

class TCholDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override;
};

class TLdlDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override;
};

class THbA1cDatapoint : public TDataPoint, public IBrushColor
{
public:
    using TDataPoint::TDataPoint;
    TColor BrushColor() const override;
};
