#pragma once
// TEPRObjectList: the base of every per-patient list of record entries (drug
// treatments, pauses, stops, prescriptions, reactions, reminders, problems,
// the lab chronology). It owns the open patient's entries in a named entry
// list, forgets them when another patient is opened, lets its descendant
// reload them, and tells its listeners once per change batch. Once the
// record container mirrors the entry list, every change reaches the
// chronological record.
//
// Made with MakeOwned<T>(name, sql, log). A descendant that reloads
// overrides AfterPersonOpen with OpenAndReload and ForceReload with its
// stored-procedure read.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <memory>

class ISQL;

// An update batch around a scope: EndUpdate on every way out. A failing
// EndUpdate goes on to the caller, unless another failure is on its way
// already (that one goes on).
class TUpdateBatch
{
public:
    explicit TUpdateBatch(IObservable* ASubject);
    ~TUpdateBatch() noexcept(false);
    TUpdateBatch(const TUpdateBatch&) = delete;
    TUpdateBatch& operator=(const TUpdateBatch&) = delete;

private:
    IObservable* FSubject;
    int FFailures;
};

class TEPRObjectList : public TBusiness,
                       public IObjectList,
                       public IVmrDataContainer,
                       public IPersonId,
                       public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.List.Base")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Name READ Name)

public:
    // Fails the assertion "Database can not be unassigned" without ASQL.
    TEPRObjectList(const QString& AName, ISQL* ASQL, ILog* ALog);
    ~TEPRObjectList() override;

    const QString& Name() const { return FName; }
    ISQL* SQL() const { return FSQL; }
    // The person last opened; null before the first.
    IPersonId* Person() const { return FPerson; }
    // The entries, named like the list and owned by it.
    TVmrObjectList* EntryList() const { return FEntryList.get(); }
    int Count() const { return FEntryList->Count(); }
    TVmrCustomFragment* Get_Item(int AIndex) const { return FEntryList->Items(AIndex); }
    // True for a list whose entries carry list-box pictures.
    bool HasBitmaps() const { return FHasBitmaps; }
    // Why the open patient's entries could not be read (the server's
    // message), so that a page says so rather than showing an empty list;
    // empty when they were read. Cleared when a person is opened.
    const QString& ReadFailure() const { return FReadFailure; }

    // Clears, then remembers the person (also when a descendant's reload
    // fails afterwards).
    void AfterPersonOpen(IPersonId* Sender) override;
    // Empties the entry list inside an update batch; nothing (and no
    // notification) when it is empty.
    virtual void Clear();
    // Reads the entries again; the base raises ENotSupportedException
    // "<class>.ForceReload: Not implemented".
    virtual void ForceReload(QObject* Sender);
    // Removes and frees the entry inside an update batch.
    virtual void Remove(TVmrCustomFragment* AEntry);
    // Appends the entry (the list owns it from now) inside an update batch.
    void AddEntry(TVmrCustomFragment* AEntry);

    // IObjectList
    int GetCount() override { return Count(); }
    QObject* GetItem(int AIndex) override { return Get_Item(AIndex); }
    // IVmrDataContainer: every entry, in order, to AVmr->Add.
    void AddEntries(IVmrBase* AVmr) override;
    // IPersonId: the person's id, 0 before the first.
    int PersonId() const override;

protected:
    // The reload of a descendant's AfterPersonOpen: inside one update batch
    // the base AfterPersonOpen, then ForceReload(this); listeners hear once,
    // also when the reload fails (the failure is kept as ReadFailure and
    // goes on to the caller).
    void OpenAndReload(IPersonId* Sender);
    void SetHasBitmaps(bool AValue) { FHasBitmaps = AValue; }
    void SetReadFailure(const QString& AMessage) { FReadFailure = AMessage; }

private:
    QString FName;
    ISQL* FSQL;
    IPersonId* FPerson = nullptr; // borrowed: the open case outlives the lists
    std::unique_ptr<TVmrObjectList> FEntryList;
    bool FHasBitmaps = false;
    QString FReadFailure;
};
