#pragma once
// The fixed page layout below the title bar: the main tabs (population,
// clinical data, lab, messages, key figures), the split panels and inner tab
// sets that the main window places every module frame in by its viewer
// class, and the bottom bar with the study name, the colour and font
// buttons, the side-panel switch, the version state and the log button.
// Sites no module uses stay hidden; the population page shows without a
// patient, the clinical-data page with one.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Settings.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Download.VersionedFile.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ILog;
class ISettings;
class QCheckBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolButton;
class TVersionCheckThread;

// Hands the outcome of a version check back (from any thread).
using TVersionCheckDone = std::function<void(TVersionCheckResult AResult, const QString& ALocalVersion)>;
// Starts a version check: access type, local program file, file name on the
// download server, and where the outcome goes.
using TVersionCheckStarter = std::function<void(int AAccessType, const QString& ALocalFile,
                                                const QString& ASourceFile, TVersionCheckDone ADone)>;

class TfrmTeskPages : public QWidget,
                      public IGuiStyleObserver,
                      public IGuiSaveRestoreSettings,
                      public IAfterPersonChange,
                      public IBeforePersonChange,
                      public IStudyObserver
{
    Q_OBJECT
public:
    TfrmTeskPages(QWidget* AOwner, ILog* ALog, ISettings* ASettings, IStudySelector* AStudySelector);
    ~TfrmTeskPages() override;

    // The process's version-check starter; none until one is set (then
    // Prepare shows "Versjon ?" and nothing follows).
    static void SetVersionCheckStarter(TVersionCheckStarter AStarter);
    // Without a starter, whether Prepare runs the check in a
    // TVersionCheckThread of the layout's own (the program turns it on; the
    // layout stops an unfinished check when it goes).
    static void SetVersionCheckThreadEnabled(bool AValue);
    // The style the colour and font buttons change.
    void SetStyle(IGuiStyle* AStyle) { FStyle = AStyle; }
    // Runs when the log button or the version panel asks for the log.
    void SetOnShowLog(std::function<void()> AHandler) { FOnShowLog = std::move(AHandler); }

    // Always fills AParent, whatever ALayout says.
    void Prepare(QWidget* AParent, TAlign ALayout);
    // The control to place the module in, marked used. Raises for cvNone.
    QWidget* GetSite(TEprViewerClass AViewer, QWidget* AViewerControl = nullptr);
    // Gives a site back after its module failed: no longer marked used, and
    // its tab (when it is one) hidden. Nothing for cvNone.
    void ReleaseSite(TEprViewerClass AViewer);

    void AfterPersonOpen(IPersonId* APatient) override;
    void BeforePersonClose(IPersonId*) override {}
    QString GetNamePath() const override { return QStringLiteral("TfrmTeskPages"); }
    void AfterStudyChange(IStudyId* Sender) override;
    void UpdateStyle(IGuiStyle* AStyle) override;
    void RestoreState(IGuiSettings* AGuiSettings) override;
    void SaveState(IGuiSettings* ASettings) override;
    void SelectForm(QObject* Sender);

    // Handlers.
    void pgMainClose();
    void tabSetChange(int AIndex);
    void lblProjectNameClick();
    void btnSetColorsClick();
    void btnSetFontClick();
    void cbHideSidepanelsClick();
    void panBottomRightDblClick();
    void FrameResize();
    void LeftColChanged();
    void RightColChanged();
    // Shows the outcome of a version check (main thread).
    void ApplyVersionResult(TVersionCheckResult AResult, const QString& ALocalVersion);

    // Whether a site is used (Tag 1).
    static bool Used(const QWidget* AControl);

    // Components, named as objectName too.
    QTabWidget* pgMain;
    QWidget* tbsPopulation;
    QSplitter* splPatientsAndNews;
    QWidget* panFind;
    QWidget* panNews;
    QWidget* panMenuAndReports;
    QSplitter* splMenu;
    QWidget* panMenu;
    QWidget* hdrMainMenu;
    QWidget* panReports;
    QWidget* tbsData;
    QSplitter* splMain;
    QSplitter* splEventsAndAlerts;
    QWidget* panEvents;
    QWidget* panAlerts;
    QWidget* panViews;
    QTabWidget* pgViews;
    QWidget* tbsFormInput;
    QWidget* tbsOverview;
    QWidget* tbsChronology;
    QWidget* tbsNote;
    QWidget* panRight;
    QSplitter* splProblemsAndDrugs;
    QWidget* panDiagnose;
    QTabWidget* pgDrugs;
    QWidget* tbsDrug;
    QWidget* tbsRx;
    QWidget* tbsADR;
    QWidget* panCaveSizer;
    QWidget* tbsLab;
    QWidget* tbsMessages;
    QWidget* tbsQA;
    QWidget* panQa;
    QWidget* panBottom;
    QWidget* panBottomLeft;
    QLabel* lblProjectName;
    QToolButton* btnSetColors;
    QToolButton* btnSetFont;
    QWidget* panMiddleBottom;
    QLabel* lblStatus;
    QCheckBox* cbHideSidepanels;
    QWidget* panBottomRight;
    QLabel* lblVersionInfo;
    QToolButton* btnShowLog;
    QWidget* panUpdateColor;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ArrangeSidePanels();
    void UpdateBottomBar();
    void FocusFrame(TEprViewerClass AClass, bool& ADone);
    void SetTabVisible(QWidget* ATab, bool AVisible);
    QWidget* SiteOf(TEprViewerClass AViewer) const;
    void SetInnerTabVisible(QTabWidget* APages, QWidget* ATab, bool AVisible);
    bool PatientOpen() const;
    void StartVersionCheck();

    ILog* FLog;
    ISettings* FSettings;
    IStudySelector* FStudySelector;
    IGuiSettings* FGuiSettings = nullptr;
    IGuiStyle* FStyle = nullptr;
    IPersonId* FPatient = nullptr;
    IStudyId* FStudyId = nullptr;
    std::function<void()> FOnShowLog;
    std::unique_ptr<TVersionCheckThread> FVersionCheck;
    int FSplitterWidth = 7;
    bool FPatientOpen = false;
};
