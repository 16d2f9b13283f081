#pragma once
// TfrmCrfInput: the record module that shows one filled-in form of the open
// patient in the form input control, with everything around it: the tool
// bar, the header coloured by the form's status, the fill grade, the
// autosave countdown, the comment pane and the actions save, sign, reopen,
// refresh, print, history, send as message, refresh the definition from the
// metadata web server and show the description pages.
//
// It is the only writer of a form's values, comment, status and cached text,
// and the ISaveForm that a note generator calls first. A save that fails
// leaves the form marked as edited ("Endret, ikke lagret"), and a form is
// signed only after its values were saved.
//
// Everything runs on the main thread. The main window owns the frame; the
// services handed to it are not owned.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Interfaces.InputFrame.h"
#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class IActiveStudyCase;
class IBrowser;
class IClinData;
class IContextParameters;
class IMessageRecipientSelector;
class ICRFClinFormList;
class ICRFFormLoader;
class ICRFMetaFormUpdate;
class ILog;
class IPrintFormGeneric;
class ISQL;
class IStringDictionary;
class IStudyContextFileSystem;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class TClinEventList;
class TCRFForm;
class TCRFFormNarrator;
class TCRFInputControl;
class TFileDownloader;
class TFormLoaderWeb;

// The header colours of a status: the brush (RGB) and the font colour.
TColor FormStatusColor(TCRFFormStatus AStatus);
TColor FormStatusFontColor(TCRFFormStatus AStatus);
// The question column for a form panel of that width: 40 % of it, at most
// 320 and at least 160 pixels.
int QuestionWidthFor(int APanelWidth);

class TfrmCrfInput : public QWidget,
                     public ISaveForm,
                     public ICRFFormStatusObserver,
                     public IEprInputFrame,
                     public IEprViewer,
                     public IVariantDictionary,
                     public IBeforePersonChange,
                     public IAfterPersonChange
{
    Q_OBJECT
    Q_PROPERTY(bool AutoRefreshExport READ AutoRefreshExport WRITE SetAutoRefreshExport)
    Q_PROPERTY(QString Comment READ Comment)
    Q_PROPERTY(bool Edited READ Edited)
    Q_PROPERTY(bool ShowToolbar READ ShowToolbar WRITE SetShowToolbar)

public:
    // The form ("CRF"), the loader ("Loader") and the form list
    // ("ClinForms") must be given; every other service may be null.
    TfrmCrfInput(QWidget* AOwner, IStudyContextFileSystem* ADiskContext, IActiveStudyCase* AStudyCase,
                 TCRFForm* ACRF, IClinData* ADataset, IReportEngine* AReportEngine,
                 IStringDictionary* AStringDictionary, ICRFClinFormList* AClinForms, ICRFFormLoader* ALoader,
                 ISQL* ADatabase, ILog* ALog);
    ~TfrmCrfInput() override;

    void SetBrowser(IBrowser* ABrowser) { fBrowserInterface = ABrowser; }
    // Who chooses the recipient of "Send til partner" (not owned); without
    // one a message template that names a recipient is not sent.
    void SetRecipientSelector(IMessageRecipientSelector* ASelector) { fRecipientSelector = ASelector; }
    // Either may be null.
    void SetPrinters(IPrintForm* ACustomPrinter, IPrintFormGeneric* AGenericPrinter);
    // The metadata web server's base address of the description pages and
    // of the definition refresh.
    void SetMetadataBaseUrl(const QString& AValue);
    QString MetadataBaseUrl() const { return fMetadataBaseUrl; }
    // The download settings of the definition refresh ([WinInet]).
    void ReadSettings(IContextParameters* ASettings);
    // The definition refresh (a TFormLoaderWeb unless replaced).
    ICRFMetaFormUpdate* MetaFormUpdate() const { return fUpdateForm.get(); }
    void SetMetaFormUpdate(std::shared_ptr<ICRFMetaFormUpdate> AValue) { fUpdateForm = std::move(AValue); }

    // Published properties.
    bool AutoRefreshExport() const { return fAutoRefreshExport; }
    void SetAutoRefreshExport(bool AValue) { fAutoRefreshExport = AValue; }
    QString Comment() const;
    bool Edited() const;
    bool ShowToolbar() const;
    void SetShowToolbar(bool AValue);

    // ISaveForm and IEprInputFrame: the save path. Nothing when called from
    // inside a save.
    void ApplyUpdates() override;
    // ICRFFormStatusObserver: the header and the comment pane take the
    // colours of the new status; the form list hears of it.
    void AfterFormStatusChange(ICRFForm* AForm) override;
    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;
    // IGuiModule / IEprPatientFrame
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override;
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    void ReloadData() override {}
    void FocusHere() override;
    // IEprInputFrame
    ICRFForm* CRF() override;
    void ApplyForm() override;
    // Sender: the chosen filled-in form (an object offering ICRFClinForm),
    // or null to empty the frame.
    void SelectForm(QObject* Sender) override;
    void RefreshEventColumns() override;
    // IEprViewer
    TEprViewerClass ViewerClass() override { return TEprViewerClass::cvCRF; }
    // IVariantDictionary: the frame's published properties, then the form's
    // macros.
    bool TryGetValue(const QString& AName, QVariant& AValue) override;
    // IBeforePersonChange: saves, then empties the frame.
    void BeforePersonClose(IPersonId* APatient) override;
    // IAfterPersonChange: "Send" needs the patient's national id.
    void AfterPersonOpen(IPersonId* Sender) override;

    void UpdateMajorStatus();
    // One tick of the autosave countdown (the timer runs it every second).
    void TimedAutosave();
    int AutosaveTicks() const { return fAutosaveTicks; }
    bool ItemsEdited() const { return FItemsEdited; }
    bool GridView() const;
    void SetGridView(bool AValue);

    // Action handlers.
    void actSaveFormExecute();
    void actLockFormExecute();
    void actUnlockFormExecute();
    void actRefreshFormExecute();
    void actShowAllExecute();
    void actShowGridExecute();
    void actPrintExecute();
    void actPrintCustomExecute();
    void actPrintStandardExecute();
    void actShowPaperFormExecute();
    void actShowFormHistoryExecute();
    void actDescribeExecute();
    void actDescribeItemExecute();
    void actUpdateMetaFormExecute();
    void actSendToPartnerExecute();
    void cbShowCommentClick();

    TCRFInputControl* InputControl() const { return FInputControl; }
    QPlainTextEdit* Memo() const { return FMemo; }
    QTimer* AutosaveTimer() const { return timAutosave; }
    // The images of the item types, in icon index order.
    const QList<QImage>& ItemTypeIcons() const { return lstItemTypeIcons; }

    QWidget* panToolbar;
    QToolBar* tbrForm;
    QToolButton* btnGrid;
    QToolButton* btnPrintForm;
    QToolButton* btnSummary;
    QToolButton* btnRefresh;
    QToolButton* btnSaveNow;
    QToolButton* btnLockForm;
    QToolButton* btnShowFormHistory;
    QToolButton* btnSendToPartner;
    QWidget* panAutoSave;
    QLabel* lblAutosave;
    QProgressBar* pbSave;
    QWidget* panPercent;
    QLabel* lblFillGrade;
    QLabel* lblPercent;
    QWidget* panFormHeader;
    QLabel* lblFormHeader;
    QLabel* lblFormId;
    QSplitter* splMemo;
    QWidget* panFormView;
    QWidget* panComment;
    QWidget* panCommentHeader;
    QLabel* lblCommentHeader;
    QLabel* lblCommentInfo;
    QWidget* panSettings;
    QCheckBox* cbShowComment;
    QTimer* timAutosave;
    QMenu* popMenuNoteExport;
    QMenu* popMenuPrintForm;
    QMenu* popMenuForm;

    QAction* actPrint;
    QAction* actPrintCustom;
    QAction* actPrintPDF;
    QAction* actPrintStandard;
    QAction* actLockForm;
    QAction* actShowAll;
    QAction* actChronlogical;
    QAction* actDone;
    QAction* actDescribe;
    QAction* actShowFormHistory;
    QAction* actDescribeItem;
    QAction* actUnlockForm;
    QAction* actSaveForm;
    QAction* actSendToPartner;
    QAction* actUpdateMetaForm;
    QAction* actShowGrid;
    QAction* actRefreshForm;

    QAction* mnuLockForm;
    QAction* mnuPrintForm;
    QAction* mnuGenerateText;
    QAction* mnuShowAll;
    QAction* mnuToggleComment;
    QAction* mnuPaperForm;
    QAction* mnuDescribeItem;
    QAction* mnuDescribe;
    QAction* mnuDone;

    // The splitter's share of the form pane, in percent (50 to 90).
    int SplitterPercent() const { return fSplitterPercent; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void BuildActions();
    void BuildLayout();
    QAction* MakeAction(const char* AName, const QString& ACaption, const QString& AHint);
    QToolButton* AddToolButton(QAction* AAction, const char* AName);

    // The save path; false when something that was edited stays unsaved.
    bool SaveForm();
    bool SaveComment();
    bool SaveItems();
    void MarkSaved();
    void MarkUnsaved();
    void ItemChanged(ICRFItem* AItem);
    void memFormCommentsChange();
    void FormLostFocus();
    void StopAutosave();
    void UpdateCommentInfo();
    void UpdateHeader();
    void UpdatePrintAndView();
    void UpdateSignButton();
    void UpdateCommentPane();
    void ReloadForm();
    void PrepareForm(ICRFClinForm* AClinForm);
    bool TryCustomPrint();
    void GenericPrint();
    void DefaultNoteExport();
    // The metadata web server's page through the browser; a failure is shown.
    void OpenDescription(const std::function<QString()>& APage);
    void ApplySplitterPercent();
    bool MemoModified() const;
    void SetMemoModified(bool AValue);

    IStudyContextFileSystem* fDiskContext;
    IActiveStudyCase* fStudyCase;
    ILog* fLog;
    ICRFFormLoader* fLoader;
    TCRFForm* fActiveForm;
    ISQL* fDatabase;
    IClinData* fClinData;
    IReportEngine* fReportEngine;
    ICRFClinFormList* fClinForms;
    IStringDictionary* fStringDictionary;
    IBrowser* fBrowserInterface = nullptr;
    IMessageRecipientSelector* fRecipientSelector = nullptr;
    IPrintForm* fPrintForm = nullptr;
    IPrintFormGeneric* fPrintFormGeneric = nullptr;
    std::shared_ptr<TFileDownloader> fDownloader;
    std::shared_ptr<ICRFMetaFormUpdate> fUpdateForm;
    QString fMetadataBaseUrl;
    TCRFInputControl* FInputControl = nullptr; // child of panFormView
    QPlainTextEdit* FMemo = nullptr;           // child of panComment
    TOwned<TCRFFormNarrator> FCacheNarrator;
    TOwned<TCRFFormNarrator> FMessageNarrator;
    std::unique_ptr<TClinEventList> fClinEventList;
    QList<QImage> lstItemTypeIcons;
    bool fApplyingUpdates = false;
    bool FItemsEdited = false;
    bool fLoadingMemo = false;
    // The user changed the comment since it was loaded or saved.
    bool fMemoModified = false;
    int fAutosaveTicks = 0;
    TColor fNeutralColor;
    TColor fStatusBrushColor = clWhite;
    TColor fStatusFontColor = clBlack;
    bool fAutoRefreshExport = false;
    int fSplitterPercent = 80;
};
