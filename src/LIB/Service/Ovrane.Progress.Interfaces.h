#pragma once
// Status lines and progress bars, implemented by the GUI's progress and
// splash windows and consumed by business objects without a screen.

#include <QString>

class IStatus
{
public:
    virtual ~IStatus() = default;
    virtual QString GetInfo() const = 0;
    virtual void SetInfo(const QString& AValue) = 0;
    virtual void Done() = 0;
};

class IProgress : public IStatus
{
public:
    // Percent; -1 closes (hides) a splash window.
    virtual void SetProgress(double AValue) = 0;
    virtual void SetHeader(const QString& AName) = 0;
};
