#pragma once
// TfrmLog: the log viewer, a tool window over the live application log. It
// shows one grid row per entry, counts the lines every 100 ms, and lets the
// user scroll, clear the log, copy it, save a copy ("%s-%s-%s.TXT": program,
// user, time), send that copy to the log-file store and print it.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QWidget>

class IContextParameters;
class ILog;
class ILogItemList;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
class TLogGrid;

class TfrmLog : public QWidget, public IGuiStyleObserver
{
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* AParent = nullptr);
    ~TfrmLog() override;

    // Binds the grid to the list and runs the line-count timer while a list
    // is set. Messages of the viewer go to the list when it is also an ILog,
    // else to the global log.
    void SetLog(ILogItemList* ALog);
    ILogItemList* Log() const { return fLog; }

    // The settings that give the log-file store's address and credentials.
    void SetSettings(IContextParameters* ASettings) { fSettings = ASettings; }
    // The program whose name and LOGS folder the saved copies use; the
    // running program unless set.
    QString ProgramFileName() const;
    void SetProgramFileName(const QString& AValue) { fProgramFileName = AValue; }

    void UpdateStyle(IGuiStyle* AStyle) override;

    // The actions of the tool bar and the popup menu.
    QAction* actSrollUp;
    QAction* actScrollDown;
    QAction* actClearLog;
    QAction* actToClipboard;
    QAction* actSingleLine;
    QAction* actSaveLog;
    QAction* actUpload;
    QAction* actPrintLog;

    TLogGrid* LogGrid() const { return fLogGrid; }
    QLabel* LineCountLabel() const { return fLineCountLabel; }
    QMenu* PopupMenu() const { return fPopupMenu; }
    QToolBar* ToolBar() const { return fToolBar; }
    QTimer* LineCountTimer() const { return timLineCount; }

    // The operations behind the actions.
    void ClearLog();
    void CopyAll();
    void CopySingleLine();
    // Saves a copy and answers its path (also kept as SaveFileName).
    QString SaveLog();
    QString SaveFileName() const { return fSaveFileName; }
    // The file name a copy made at ANow gets.
    QString CopyFileName(TDateTime ANow) const;
    // Saves a copy and posts it to the store; the outcome goes to the log.
    void Upload();
    // Prints to the printer without a dialog; false when the job failed.
    bool PrintTo(QPrinter* APrinter);
    // One tick of the line-count timer.
    void LineCountTick();

private:
    ILog* MessageLog() const;
    void PrintWithDialog();

    ILogItemList* fLog = nullptr;
    IContextParameters* fSettings = nullptr;
    TLogGrid* fLogGrid;
    QString fSaveFileName;
    QString fProgramFileName;
    QWidget* fHeaderPanel;
    QLabel* fHeaderLabel;
    QLabel* fLineCountLabel;
    QWidget* fMainPanel;
    QToolBar* fToolBar;
    QMenu* fPopupMenu;
    QTimer* timLineCount;
};
