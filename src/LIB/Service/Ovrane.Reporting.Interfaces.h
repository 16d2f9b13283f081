#pragma once
// Report pages and their chart data: a provider adds the values of one variable to
// a container, which a page then writes out as chart text.
//
//   ITimeSeries           one series: a value per time
//   ITimeSeriesContainer  points of one or several variables
//   ITimeSeriesProvider   an object that holds values over time (lab data,
//                         clinical data) and hands them out by variable name
//   IHtmlReportEngine     fills an HTML template for the screen
//
// ReportFileExtension is the extension of the program's printable report
// files (well-formed XHTML documents, described in README.md).

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <QStringList>

inline const QString ReportFileExtension = QStringLiteral(".qrt");

class ITimeSeries
{
public:
    virtual ~ITimeSeries() = default;
    virtual void AddData(TDateTime ATimeStamp, double AValue) = 0;
};

class ITimeSeriesContainer
{
public:
    virtual ~ITimeSeriesContainer() = default;
    virtual void AddData(TDateTime ATimeStamp, const QString& AVarName, double AValue) = 0;
};

class ITimeSeriesProvider
{
public:
    virtual ~ITimeSeriesProvider() = default;
    // Adds every value of the variable to the container; nothing for a
    // variable the provider does not know.
    virtual void PopulateTimeSeries(ITimeSeriesContainer* AContainer, const QString& AVarName) = 0;
};

// Fills an HTML template for the screen.
class IHtmlReportEngine
{
public:
    virtual ~IHtmlReportEngine() = default;
    // AHtmlStrings becomes the filled page; a template file that cannot be
    // read raises.
    virtual void ShowReport(const QString& ATemplateFile, QStringList& AHtmlStrings) = 0;
};
