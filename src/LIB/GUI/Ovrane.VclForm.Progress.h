#pragma once
// TfrmProgress: a small borderless window that shows the progress of a
// long task over its owner: a header, a status line and a bar. Created per
// task by CreateProgressForm, owned (and freed) by its owner; the first
// SetInfo shows it, Done hides it.

#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgress : public QWidget, public IProgress
{
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* AOwner = nullptr);
    ~TfrmProgress() override;

    // IStatus: the status line. SetInfo shows the window when hidden and
    // paints a changed line at once.
    QString GetInfo() const override;
    void SetInfo(const QString& AValue) override;
    // Bar full, "Ingen aktivitet", hidden.
    void Done() override;
    // IProgress: the bar at round(AValue) per cent, painted at once.
    void SetProgress(double AValue) override;
    void SetHeader(const QString& AName) override;

    QLabel* lblHeader = nullptr;
    QLabel* lblInfo = nullptr;
    QProgressBar* pbProgress = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
};

// A progress window owned by AOwner (freed with it), headed AName.
TfrmProgress* CreateProgressForm(QWidget* AOwner, const QString& AName);
