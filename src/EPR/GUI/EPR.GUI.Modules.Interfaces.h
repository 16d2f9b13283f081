#pragma once
// The roles in which module frames see each other. A frame answers these
// interfaces (asked for with dynamic_cast) and finds the other frames through
// the module catalog (EPR.GUI.Modules.Container) by their viewer class.

#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"

#include <QString>
#include <functional>

class ICRFForm;
class ICRFStudyCase;
class IPersonReadOnly;
class QObject;

// The module frames of the program; the same values name the sites of the
// page layout. Ordinals are stored: keep the order.
enum class TEprViewerClass
{
    cvNone,
    cvCaseList,
    cvProblem,
    cvDrug,
    cvAllergy,
    cvCAVE,
    cvPrescribe,
    cvAlert,
    cvEvent,
    cvLab,
    cvHomepage,
    cvReports,
    cvChronology,
    cvCRF,
    cvMenu,
    cvNews,
    cvInbox,
    cvQA,
    cvExport
};
constexpr int EprViewerClassCount = 19;

// "cvCaseList" and so on.
QString EprViewerClassName(TEprViewerClass AClass);

enum class TEprReportEngineClass
{
    coPrintReports
};
constexpr int EprReportEngineClassCount = 1;

// A frame that shows the open patient's data (or chooses the patient).
class IEprPatientFrame : public IGuiModule
{
public:
    // Reloads the frame's data from the database.
    virtual void ReloadData() = 0;
    // Moves the keyboard focus into the frame.
    virtual void FocusHere() = 0;
};

// A patient frame that a wide-view manager can show over the whole page.
class IEprPanoramaClientFrame
{
public:
    virtual ~IEprPanoramaClientFrame() = default;
    // Which wide view the frame offers; the manager acts only on kind 2.
    virtual quint8 GetPanoramaKind() = 0;
    virtual QString GetShowAllCaption() = 0;
    virtual QString GetHeaderCaption() = 0;
};

// Shows a client frame's content in the wide view.
class IEprPanoramaManager
{
public:
    virtual ~IEprPanoramaManager() = default;
    virtual void ShowPanorama(IEprPanoramaClientFrame* AClient, bool AShowAll) = 0;
};

// The case list as the title bar sees it.
class IEprPatientList : public IEprPatientFrame
{
public:
    virtual void SetGroup(ICRFStudyCase* AStudyCase) = 0;
    virtual void SetStatus(ICRFStudyCase* AStudyCase) = 0;
    virtual void EditPerson(IPersonReadOnly* APerson) = 0;
};

// Finding and adding persons, offered by the system menu to the case list.
class IEprFindPatient
{
public:
    virtual ~IEprFindPatient() = default;
    virtual void AddPatient(QObject* Sender) = 0;
    virtual void FindPatient(QObject* Sender) = 0;
};

// The event list of filled-in forms.
class IEprEventList
{
public:
    virtual ~IEprEventList() = default;
    virtual bool AnythingSelected() = 0;
    // The selected filled-in form, or nullptr.
    virtual QObject* GetCurrent() = 0;
};

class IEprViewer
{
public:
    virtual ~IEprViewer() = default;
    virtual TEprViewerClass ViewerClass() = 0;
};

class IEprEditor
{
public:
    virtual ~IEprEditor() = default;
    // Validates the input, shows or hides its error; true when it can be saved.
    virtual bool ValidateInput() = 0;
};

// Report files by name, printed through the engine registered as
// coPrintReports. The after-print event runs once after every completed
// print job of a report.
class IReportEngine
{
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    virtual ~IReportEngine() = default;
    virtual TNotifyEvent GetAfterPrint() const = 0;
    virtual void SetAfterPrint(const TNotifyEvent& AEvent) = 0;
    virtual bool ReportExists(const QString& AReportName) = 0;
    virtual bool ShowReport(const QString& AReportName) = 0;
};

// Printing a filled form: through a report named after the form's
// definition, or by opening the form's own PDF version.
class IPrintForm
{
public:
    virtual ~IPrintForm() = default;
    virtual bool PrintForm(ICRFForm* AForm) = 0;
    virtual bool PrintPdf(ICRFForm* AForm) = 0;
    virtual bool CanPrintForm(ICRFForm* AForm) = 0;
    virtual bool CanPrintPdf(ICRFForm* AForm) = 0;
};
