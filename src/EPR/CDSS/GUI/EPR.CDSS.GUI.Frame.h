#pragma once
// TfrmAlertBrowser ("Påminnelser"): the reminder module of the patient page.
// The tab "Meldinger" shows the reminder list as an HTML page, the template
// "0000/AlertList.html" beside the program with its tag <#AlertList>
// replaced by the list's table, in the document viewer; the links of the
// page (snooze links, form links) go to the command handler, and a link the
// handler carried out does not navigate. The tool bar adds a manual
// reminder ("Ny"), sets the level cut-off ("Nivå: Info/Varsel/Stopp") and
// has the server run the rules again ("Oppdater"). The tab "Innstillinger"
// is the user's rule filter: one check box per rule group of the study.
//
// The frame repaints whenever the reminder list ends a change; it holds
// no reminder itself.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.LinkParser.h"
#include "VMR/VMR.Patient.Interfaces.h"

#include <QFrame>
#include <functional>
#include <memory>

class ICommandHandler;
class ILog;
class ISQL;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TFlowToolBar;
class TAlertList;
class TCustomListControlPainter;
class TfrmAddAlert;
class TfrmDocViewer;
class TPageProducer;

class TfrmAlertBrowser : public QFrame,
                         public IGuiModule,
                         public IPatientEditObserver,
                         public IStudyObserver,
                         public IListener
{
    Q_OBJECT

public:
    static inline const QString DefaultTemplateFile = QStringLiteral("AlertList.html");

    // The reminder list must be given ("AlertList must be assigned"); the
    // command handler may be null (links then always navigate).
    TfrmAlertBrowser(QWidget* AOwner, TAlertList* AlertList, ICommandHandler* ACommandHandler, ISQL* ASQL,
                     ILog* ALog);
    ~TfrmAlertBrowser() override;

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Påminnelser"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IListener: the page is built again.
    void AfterUpdate(QObject* Sender) override;
    // IPatientEditObserver: the rules run again.
    void AfterEdit(IPersonId* Sender) override;
    // IStudyObserver: the filter lists the study's groups.
    QString GetNamePath() const override { return QStringLiteral("TfrmAlertBrowser"); }
    void AfterStudyChange(IStudyId* Sender) override;

    // Builds the page from the template and shows it; then the controls
    // follow the list. A template that cannot be read raises the file error
    // before anything is shown.
    void ShowList();
    // The viewer's before-navigate: a command link goes to the handler.
    void HandleBeforeNavigate(QObject* Sender, QString& AURL, bool& ACancel);
    // The page producer's tag handler: "AlertList" is the list's table.
    void ppAlertListHTMLTag(const QString& ATagString, QString& AReplaceText);

    void actAddAlertExecute();
    void actForceReloadExecute();
    void cbFilterClickCheck(QListWidgetItem* AItem);
    void cbActivateAllClick();

    QString TemplateFolder() const { return FTemplateFolder; }
    // Adds a trailing "/".
    void SetTemplateFolder(const QString& AValue);
    QString TemplateFile() const { return FTemplateFile; }
    void SetTemplateFile(const QString& AValue) { FTemplateFile = AValue; }
    TfrmDocViewer* DocViewer() const { return fDocViewer; }
    TfrmAddAlert* AddAlertDialog() const { return frmAddAlert; }
    // The last page text given to the viewer.
    QString PageText() const { return FPageText; }

    QWidget* panHeader = nullptr;
    QLabel* hdrAlerts = nullptr;
    QTabWidget* pgMain = nullptr;
    QWidget* tbsMessages = nullptr;
    QWidget* tbsSettings = nullptr;
    QWidget* panOptions = nullptr;
    QCheckBox* cbShowAll = nullptr;
    TFlowToolBar* tbrAlerts = nullptr;
    QAction* actAddAlert = nullptr;
    QAction* actAddFavorite = nullptr;
    QAction* actSetLevelInfo = nullptr;
    QAction* actSetLevelWarning = nullptr;
    QAction* actSetLevelStop = nullptr;
    QAction* actForceReload = nullptr;
    QWidget* panAlertHint = nullptr;
    QLabel* lblResponseInfoBottom = nullptr;
    QWidget* panSettingsInfo = nullptr;
    QLabel* hdrSettingsInfo = nullptr;
    QLabel* lblSettingsInfo = nullptr;
    QWidget* panSettingsHint = nullptr;
    QLabel* lblSettingsInfoBottom = nullptr;
    QWidget* panActivateAll = nullptr;
    QCheckBox* cbActivateAll = nullptr;
    QWidget* panListbox = nullptr;
    QListWidget* cbFilter = nullptr;

protected:
    // A wrapped hint label keeps the height of all its lines in a narrow
    // column.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // The check box and the level actions as the list says.
    void UpdateControls();
    void SetCutoff(int ACutoff);
    // Runs an action's work; a failure is shown to the user.
    void RunAction(const QString& AName, const std::function<void()>& AWork);

    TAlertList* fAlertList;
    ICommandHandler* fCommandHandler;
    ISQL* fSQL;
    ILog* fLog;
    TLinkParser fLinkParser;
    TCustomListControlPainter* fListBoxController = nullptr;
    TfrmDocViewer* fDocViewer = nullptr;
    TfrmAddAlert* frmAddAlert = nullptr;
    TPageProducer* ppAlertList = nullptr;
    QString FTemplateFolder;
    QString FTemplateFile;
    QString FPageText;
    bool FUpdatingControls = false;
};
