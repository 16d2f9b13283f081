#pragma once
// TfrmCAVE: the module frame of the open patient's important information.
// The tab "Oversikt" shows a summary of every document that holds text;
// each document's own tab edits it in a plain-text memo, with "Lagre",
// "Angre" and "Historikk" (the report "CaveHistory" of the report engine).
// The frame holds no data: it rebuilds itself whenever the important
// information tells its listeners of a change.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"

#include <QWidget>

class ILog;
class QAction;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class QTextEdit;
class QToolBar;
class TImportantInfo;

class TfrmCAVE : public QWidget, public IEprViewer, public IEprPatientFrame, public IListener
{
    Q_OBJECT

public:
    // AReportEngine may be null (no "Historikk"). Attaches itself to the
    // important information; the destructor detaches it.
    TfrmCAVE(QWidget* AOwner, IReportEngine* AReportEngine, TImportantInfo* AImportantInfo, ILog* ALog);
    ~TfrmCAVE() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("CAVE"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprPatientFrame
    void ReloadData() override;
    void FocusHere() override;
    // IEprViewer
    TEprViewerClass ViewerClass() override { return TEprViewerClass::cvCAVE; }
    // IListener: the frame is built again from the important information.
    void AfterUpdate(QObject* ASender) override;

    void actSaveChangesExecute();
    void actUndoExecute();
    void actPrintHistoryExecute();

    QWidget* panTitle;
    QLabel* lblTitle;
    QWidget* panMain;
    QWidget* panCAVE;
    QLabel* lblHeader;
    QLabel* lblInfo;
    QPlainTextEdit* memCAVE;
    QToolBar* tbCAVE;
    QWidget* panSummary;
    QTextEdit* rtfSummary;
    QLabel* lblNothing;
    QWidget* panSeeTabs;
    QLabel* lblSeeTabs;
    QTabBar* tbsDocuments;
    QAction* actSaveChanges;
    QAction* actUndo;
    QAction* actPrintHistory;

private:
    void ShowSelectedTab();
    void MemoChanged();
    void UpdateButtons();
    void BuildSummary();
    void StyleTitle(bool AHasSummary);

    TImportantInfo* FImportantInfo;
    ILog* FLog;
    IReportEngine* FReportEngine;
    IGuiStyle* FColorScheme = nullptr;
    bool FUsable = false;
    // The document the memo edits; 0 while text is loaded into it.
    int FMemoDocId = 0;
    bool FRebuilding = false;
};
