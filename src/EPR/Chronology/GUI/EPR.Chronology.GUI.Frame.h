#pragma once
// TfrmVMR ("Kronologisk journal"): the open patient's whole record, every
// fragment of the record container, as one HTML table in the document
// viewer, restricted to the period chosen on the timeline above it and to a
// free-text filter.
//
// The page is the template "0000/VMR.html" beside the program, filled by the
// chronology's page producer; the template reads the table through the
// named-object tree ("<#VmrViewer.FilteredVmr>"), which hands it over as
// HTML (the rows escape their own data). Changes of the filter or the period
// are debounced by 500 ms before the page is built again. A link whose
// address begins with "/" ("/AddForm?FormName=X&Event=2") is a command for
// the command handler; the page stays when the command was carried out.
// Links reach the frame only when the user clicked them in the page.
//
// An edit of the open patient counts on the status label ("Endringer: 3")
// until the page is built again ("Uendret"). A row that reports a change
// gets the class "TVmrRowEntryChanged" on the shown page.

#include "EPR/Chronology/GUI/EPR.Chronology.GUI.RangeControlData.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Patient.Interfaces.h"

#include <QFrame>
#include <QStringList>
#include <memory>

class ICommandHandler;
class ILog;
class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class TDelayedUpdate;
class TElementFinder;
class TfrmDocViewer;
class TLinkLabelHandler;
class TPageProducer;
class TVmr;
class TVmrHtmlStrings;
class TVyrRangeControl;

class TfrmVMR : public QFrame,
                public IGuiModule,
                public IAfterPersonChange,
                public IPatientEditObserver,
                public IMacroRequestFulfiller
{
    Q_OBJECT
    Q_PROPERTY(QString FilteredVmr READ FilteredVmr)
    Q_PROPERTY(QString TemplateFile READ TemplateFile WRITE SetTemplateFile)

public:
    static constexpr unsigned UpdateDelay = 500;
    static inline const QString ChangedRowClass = QStringLiteral("TVmrRowEntryChanged");

    // The producer and the container must be given; the command handler may
    // be null (links then navigate).
    TfrmVMR(QWidget* AOwner, TPageProducer* APageProducer, TVmr* AVMR, ICommandHandler* ACommandHandler,
            ILog* ALog);
    ~TfrmVMR() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Kronologi"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IAfterPersonChange, IPatientEditObserver
    void AfterPersonOpen(IPersonId* APatient) override;
    void AfterEdit(IPersonId* Sender) override;
    // IMacroRequestFulfiller: FilteredVmr as HTML, TemplateFile.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;

    // The table of the period and filter; built again when the filter, the
    // period or the record changed since the last build.
    QString FilteredVmr();
    QString TemplateFile() const { return fTemplateFile; }
    void SetTemplateFile(const QString& AValue) { fTemplateFile = AValue; }

    // Builds the page now and shows it; the edit count starts again.
    void ForceUpdate();
    // Selects a period on the timeline (the period links).
    void HandleRangeLabelClick(TTimelinePeriod APeriod);
    // The viewer's before-navigate: "/" links are commands.
    void HandleBeforeNavigate(QObject* Sender, QString& AURL, bool& ACancel);
    // Marks the row of a fragment that reported a change.
    void MarkChangedRow(QObject* AFragment);

    // "/Name?a=1&b=2" gives Name with the lines a=1 and b=2 (split at "&"
    // only); without "?" the whole address, slashes removed, is the name.
    static void SplitCommandLink(const QString& AURL, QString& ACommand, QStringList& AParams);

    int EditCount() const { return FEditCount; }
    int ClientId() const { return fClientId; }
    TVyrRangeControl* RangeControl() const { return fRangeControl; }
    TfrmDocViewer* Viewer() const { return fViewer; }
    TDelayedUpdate* Delay() const { return fDelay; }
    const TRangeControlData& RangeControlData() const { return fRangeControlData; }

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblUpdateStatus = nullptr;
    QWidget* panButtons = nullptr;
    QLineEdit* edtFilter = nullptr;
    QLabel* lblPeriod = nullptr;
    QToolBar* tbrActions = nullptr;
    QAction* actPrint = nullptr;
    QAction* actRefresh = nullptr;
    QWidget* panTimeline = nullptr;
    QWidget* panTimelineHeader = nullptr;
    QLabel* lblTimeline = nullptr;
    QLabel* lblLastYear = nullptr;
    QLabel* lblPreviousYear = nullptr;
    QLabel* lblThreeMonths = nullptr;
    QLabel* lblAll = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void LoadTimeline();
    void StartDelay(QObject* Sender);
    void ShowUpdated();

    ILog* FLog;
    ICommandHandler* fCommandHandler;
    TVmr* FVMR;
    TPageProducer* FProducer;
    QString fTemplateFile;
    std::unique_ptr<TVmrHtmlStrings> FHtml;
    QString FFilteredVmr;
    bool FPatientChanged = false;
    TDateTime FBuiltStart;
    TDateTime FBuiltEnd;
    int fClientId = 0;
    int FEditCount = 0;
    // While a patient is opened the filter and the timeline do not start the
    // debounce.
    bool FEventsBound = false;
    TDelayedUpdate* fDelay = nullptr;
    TRangeControlData fRangeControlData;
    TVyrRangeControl* fRangeControl = nullptr;
    TfrmDocViewer* fViewer = nullptr;
    std::unique_ptr<TElementFinder> FElementFinder;
    TLinkLabelHandler* FLinkLabels = nullptr;
    TColor FStatusColor;
};
