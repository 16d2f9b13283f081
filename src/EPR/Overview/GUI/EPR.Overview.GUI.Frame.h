#pragma once
// TfrmHtmlView ("Oversikt"): the open patient's overview, the study's
// patient home page template filled by the HTML report engine and shown
// from memory in the document viewer. It is filled again when a patient is
// opened or edited, and cleared while no patient is open, so it never shows
// another patient's page. Every build narrates afresh: the form summary's
// skip list, which keeps one build from narrating an item twice, is emptied
// before each build.
//
// Links in the page may open another template of the study (an existing
// ".html" file: filled and shown in place) or run an application command
// ("//Name?a=1", "AddForm=X"); other links navigate. "Nettleser" writes the
// page shown to a private temporary file (readable by the user only,
// removed when the frame goes) and hands that file to the default browser.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.LinkParser.h"
#include "VMR/VMR.Patient.Interfaces.h"

#include <QFrame>
#include <QStringList>
#include <memory>
#include <vector>

class IBrowser;
class ICommandHandler;
class IFormSummaryReset;
class IHtmlReportEngine;
class ILog;
class QAction;
class QLabel;
class QTemporaryFile;
class QToolBar;
class QWebEnginePage;
class TfrmDocViewer;

class TfrmHtmlView : public QFrame,
                     public IEprPatientFrame,
                     public IAfterPersonChange,
                     public IPatientEditObserver
{
    Q_OBJECT
    Q_PROPERTY(QString HomePage READ HomePage WRITE SetHomePage)
    Q_PROPERTY(bool Standalone READ Standalone WRITE SetStandalone)

public:
    TfrmHtmlView(QWidget* AOwner, IBrowser* ADefaultBrowser, ICommandHandler* ACommandHandler,
                 IHtmlReportEngine* AReportEngine, ILog* ALog);
    TfrmHtmlView(QWidget* AOwner, IHtmlReportEngine* AReportEngine, ILog* ALog);
    ~TfrmHtmlView() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("HTML visning"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprPatientFrame
    void ReloadData() override;
    void FocusHere() override;
    // IAfterPersonChange, IPatientEditObserver
    void AfterPersonOpen(IPersonId* APatient) override;
    void AfterEdit(IPersonId* Sender) override;

    QString HomePage() const { return fHomePage; }
    // With no patient open the page is cleared, else the home page shown.
    void SetHomePage(const QString& AValue);
    bool Standalone() const { return FStandalone; }
    void SetStandalone(bool AValue);
    QWebEnginePage* Document() const;
    const QStringList& Lines() const { return fHtmlData; }
    // The last template becomes "about:blank"; the viewer shows an empty page.
    void ClearDocument();
    // Fills the template and shows it; false without an engine, for a file
    // that does not exist, or when filling failed (the message goes to the
    // bottom label and the page shown stays).
    bool ShowTemplate(const QString& AFileName);
    QString LastTemplateFileName() const { return fLastTemplateFileName; }
    // The form summary the templates narrate through; reset before every
    // build. Not owned; may be null.
    void SetFormSummaryReset(IFormSummaryReset* AValue) { fFormSummaryReset = AValue; }
    QString LastOutputFileName() const { return fLastOutputFileName; }
    TfrmDocViewer* Viewer() const { return fViewer; }

    void actHomeExecute();
    void actOpenInBrowserExecute();
    void HandleBeforeNavigate(QObject* Sender, QString& AURL, bool& ACancel);

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QToolBar* tbrActions = nullptr;
    QAction* actHome = nullptr;
    QAction* actPrint = nullptr;
    QAction* actRefresh = nullptr;
    QAction* actOpenInBrowser = nullptr;
    QLabel* lblInfo = nullptr;

private:
    ILog* fLog;
    IHtmlReportEngine* fHtmlReportEngine;
    ICommandHandler* fCommandHandler;
    IBrowser* fDefaultBrowser;
    IFormSummaryReset* fFormSummaryReset = nullptr;
    TfrmDocViewer* fViewer = nullptr;
    QStringList fHtmlData;
    TLinkParser fLinkParser;
    QString fHomePage;
    QString fLastTemplateFileName = QStringLiteral("about:blank");
    QString fLastOutputFileName;
    int fPersonId = 0;
    bool FStandalone = false;
    bool FUsable = false;
    std::vector<std::unique_ptr<QTemporaryFile>> FBrowserFiles;
};
