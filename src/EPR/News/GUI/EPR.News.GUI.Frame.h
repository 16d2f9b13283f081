#pragma once
// TfrmNews: the study's start page, the file "index.html" in the study's
// folder (found without regard to letter case), browsed with "Startside",
// "Forrige" and "Neste". A study without such a file, or no study, shows
// "about:blank". It follows every study change.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"

#include <QFrame>

class ILog;
class QAction;
class QLabel;
class QToolBar;
class TfrmDocViewer;

class TfrmNews : public QFrame, public IGuiModule, public IEprViewer, public IStudyObserver
{
    Q_OBJECT

public:
    static inline const QString IndexFileName = QStringLiteral("index.html");

    TfrmNews(QWidget* AOwner, ILog* ALog);
    ~TfrmNews() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Nyheter"); }
    // Also shows "about:blank".
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprViewer
    TEprViewerClass ViewerClass() override { return TEprViewerClass::cvNews; }
    // IStudyObserver
    QString GetNamePath() const override { return QStringLiteral("TfrmNews"); }
    void AfterStudyChange(IStudyId* Sender) override;

    QString StudyHomePage() const { return FStudyHomePage; }
    TfrmDocViewer* Viewer() const { return frmViewer; }
    void HandleNavigate(QObject* Sender, QString& AURL, bool& ACancel);

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblStudyName = nullptr;
    QToolBar* tbrActions = nullptr;
    QAction* actGoHome = nullptr;
    QAction* actGoBack = nullptr;
    QAction* actGoForward = nullptr;

private:
    ILog* FLog;
    TfrmDocViewer* frmViewer = nullptr;
    QString FStudyHomePage = QStringLiteral("about:blank");
};
