#pragma once
// TNoteEngine: the notes of the form input frame. It owns the list of notes
// offered (TNoteSpecList) and the generator, keeps the frame's note menu in
// step with the list (one item per note, enabled when the note suits the
// form), and answers the note button, the menu items and the export frame's
// refresh. Nothing here raises into the GUI: failures are logged.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"

#include <QObject>

class ICalculator;
class IFormSummaryReset;
class ILog;
class IMacroMediator;
class INoteSpec;
class INoteSpecList;
class INoteWriter;
class IPersonIdentity;
class ISaveForm;
class QAction;
class QMenu;
class TNoteGenerator;
class TNoteSpecList;

class INoteRefresh
{
public:
    virtual ~INoteRefresh() = default;
    // Regenerates the current note with the current data.
    virtual void Refresh(QObject* Sender) = 0;
};

class INoteEngine
{
public:
    virtual ~INoteEngine() = default;
    virtual bool TryPrepareNote(const QString& ATitle) = 0;
    virtual void CopyToClipboard() = 0;
};

// Made with MakeOwned<TNoteEngine>(...).
class TNoteEngine : public QObject,
                    public TConstructed,
                    public INoteRefresh,
                    public INoteEngine,
                    public IListener,
                    public ICRFFormIdObserver,
                    public IStudyObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Notes.Engine")
    Q_PROPERTY(QString FormTemplateFile READ FormTemplateFile)
    Q_PROPERTY(QString StudyTemplateFile READ StudyTemplateFile)

public:
    // The menu, the save-form, the case, the mediator, the calculator and
    // the summary reset may be null; the writer and the log may not.
    TNoteEngine(QMenu* AMenu, ISaveForm* ASaveForm, INoteWriter* AWriter, IStudyId* AStudyId,
                IPersonIdentity* AStudyCase, IMacroMediator* AMacroMediator, ICalculator* ACalculator,
                IFormSummaryReset* AFormSummaryReset, ILog* ALog);
    ~TNoteEngine() override;

    // Requires a study id that is also a study folder; makes the generator
    // and the list and listens to the list.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // INoteRefresh
    void Refresh(QObject* Sender) override;
    // INoteEngine: the note of that title (exact); false when the list has
    // none or it could not be written.
    bool TryPrepareNote(const QString& ATitle) override;
    void CopyToClipboard() override;
    // IListener: the list changed; the menu is rebuilt.
    void AfterUpdate(QObject* ASender) override;
    // ICRFFormIdObserver
    void AfterFormChange(ICRFFormId* Sender) override;
    // IStudyObserver
    QString GetNamePath() const override { return QStringLiteral("TNoteEngine"); }
    void AfterStudyChange(IStudyId* Sender) override;

    bool TryGetNoteSpec(const QString& ATitle, INoteSpec*& ANoteSpec) const;
    // The default note, then on the clipboard.
    void HandleNoteButtonClick(QObject* Sender);
    // A note menu item: that note, then on the clipboard.
    void HandleNoteMenuClick(QObject* Sender);

    QString FormTemplateFile() const { return fFormFile; }
    QString StudyTemplateFile() const;
    INoteSpecList* NoteSpecList() const;
    TNoteGenerator* Generator() const { return fNoteGenerator.get(); }

    // A menu caption shows the title as written ("&" doubled); the title of
    // a caption drops the mnemonic "&" and undoes the doubling.
    static QString TitleToCaption(const QString& ATitle);
    static QString CaptionToTitle(const QString& ACaption);

private:
    bool PrepareDefaultNote();
    void RebuildMenu();

    ILog* fLog;
    IPersonIdentity* fStudyCase;
    TOwned<TNoteSpecList> fNoteSpecList;
    TOwned<TNoteGenerator> fNoteGenerator;
    IFormSummaryReset* fFormSummaryReset;
    ICalculator* fCalculator;
    IStudyId* fStudyId;
    ISaveForm* fSaveForm;
    IMacroMediator* fMacroMediator;
    INoteWriter* fRtfWriter;
    QMenu* fMenu;
    QString fFormFile;
};
