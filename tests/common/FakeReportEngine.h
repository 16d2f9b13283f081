#pragma once
// A report engine that records the reports it is asked to show. Every
// report exists unless Existing names the ones that do; Shows is what
// ShowReport answers (and ReportExists without Existing).

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class TFakeReportEngine : public QObject, public IReportEngine
{
public:
    bool Shows = true;
    std::optional<QStringList> Existing;
    QStringList Shown;
    // Runs inside ShowReport, as a modal preview would.
    std::function<void()> OnShow;
    TNotifyEvent AfterPrint;

    TNotifyEvent GetAfterPrint() const override { return AfterPrint; }
    void SetAfterPrint(const TNotifyEvent& AEvent) override { AfterPrint = AEvent; }
    bool ReportExists(const QString& AReportName) override
    {
        return Existing ? Existing->contains(AReportName) : Shows;
    }
    bool ShowReport(const QString& AReportName) override
    {
        Shown << AReportName;
        if (OnShow)
            OnShow();
        return Shows;
    }
};
