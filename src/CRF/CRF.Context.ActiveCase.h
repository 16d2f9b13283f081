#pragma once
// TActiveCase: the patient case that is open in the program. Selecting a
// person loads the case from the current study, checks that the patient
// belongs to the user's work place and that the user has a professional
// relation to the patient (offering to fix either through dialogs), and
// tells every registered observer before the old case closes and after the
// new one opened. It owns the record container (TVmr) into which the
// per-patient lists merge their record fragments, and empties the clipboard
// whenever a case closes, so that nothing copied from one patient can be
// pasted into the next.
//
// A case that cannot be loaded or checked is never left half open: it is
// cleared to person id 0 and the after-open observers hear 0.
//
// Made with MakeOwned<TActiveCase>(user).

#include "CRF/CRF.Person.StudyCase.h"
#include "CRF/CRF.User.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

#include <QList>
#include <memory>

class ICRFStudyCaseMove;
class TVmr;

// Empties the clipboard when a case closes.
class ICaseClipboard
{
public:
    virtual ~ICaseClipboard() = default;
    // Raises when the clipboard cannot be emptied.
    virtual void EmptyClipboard() = 0;
};

// The system clipboard and the selection of the display; nothing to empty
// in a process without a GUI application.
class TSystemClipboard : public ICaseClipboard
{
public:
    void EmptyClipboard() override;
};

class TActiveCase : public TStudyCase, public IActiveStudyCase, public ICommandTarget, public IObjectTree
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.ActiveCase")
    // The only method a command may run.
    Q_CLASSINFO("CommandMethods", "UpdateRelation")
    // Readable by name; only code sets them.
    Q_PROPERTY(bool IgnoreRelation READ IgnoreRelation)
    Q_PROPERTY(bool IgnoreLocation READ IgnoreLocation)
    Q_PROPERTY(QObject* VMR READ VmrObject)

public:
    // The case takes the user's database, log and study context.
    explicit TActiveCase(ICRFActiveUser* AMyUser);
    ~TActiveCase() override;

    // Creates the record container, then the inherited construction.
    void AfterConstruction() override;
    // Forgets the observers and frees the record container.
    void BeforeDestruction() override;

    // Skip the group and relation checks on select.
    bool IgnoreRelation() const { return fIgnoreRelation; }
    void SetIgnoreRelation(bool AValue) { fIgnoreRelation = AValue; }
    // Skip the group check.
    bool IgnoreLocation() const { return fIgnoreLocation; }
    void SetIgnoreLocation(bool AValue) { fIgnoreLocation = AValue; }
    TVmr* Vmr() const { return fVmrContainer.get(); }
    QObject* VmrObject() const;
    ICRFActiveUser* ActiveUser() const { return fActiveUser; }
    // The mover of a case to the user's work place; none by default.
    ICRFStudyCaseMove* MoveStudyCase() const { return fMoveInterface; }
    void SetMoveStudyCase(ICRFStudyCaseMove* AValue) { fMoveInterface = AValue; }
    // The clipboard emptied when a case closes (the system one by default;
    // not owned when set).
    void SetClipboard(ICaseClipboard* AClipboard);
    int ObserverCount() const { return int(fObservers.size()); }
    // The observers, first registered first; not owned.
    QList<QObject*> Observers() const { return fObservers; }

    // IActiveStudyCase
    bool Select(int APatId) override;
    int GetUserRelations() override;
    void AddObserver(QObject* AObject) override;
    void RemoveObserver(QObject* AObject) override;
    void BeginEdit() override;
    // EAssertionFailed without a BeginEdit before it.
    void EndEdit() override;
    void TouchStudyCase() override;
    Q_INVOKABLE void UpdateRelation() override;

    void RemoveAllObservers();
    // "EXEC dbo.AddRelation :PersonId,:RelationId"; the own case is
    // reloaded afterwards. Failures pass on.
    void AddRelation(int APersonId, int ARelationId);

    // The case, the record container and the clipboard, in one batch.
    void Clear() override;

    // ICommandTarget: the command "ActiveCase".
    void RegisterCommands(ICommandMediator* ACommandMediator) override;
    // IObjectTree: a whole number selects that person and answers the case;
    // "VMR" the record container, "Person" the inner person.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;

private:
    bool CheckGroup(int ACenterId);
    bool CheckRelation();
    void NotifyBeforeClose();
    void NotifyAfterSelect();

    QList<QObject*> fObservers; // not owned, in registration order
    bool fIgnoreRelation = false;
    bool fIgnoreLocation = false;
    int fEditUpdateLevel = 0;
    std::unique_ptr<TVmr> fVmrContainer;
    ICRFActiveUser* fActiveUser;
    ICRFStudyCaseMove* fMoveInterface = nullptr;
    TSystemClipboard fSystemClipboard;
    ICaseClipboard* fClipboard = &fSystemClipboard;
};
