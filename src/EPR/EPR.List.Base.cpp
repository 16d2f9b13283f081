#include "EPR/EPR.List.Base.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <exception>

TUpdateBatch::TUpdateBatch(IObservable* ASubject) : FSubject(ASubject), FFailures(std::uncaught_exceptions())
{
    FSubject->BeginUpdate();
}

TUpdateBatch::~TUpdateBatch() noexcept(false)
{
    if (std::uncaught_exceptions() == FFailures) {
        FSubject->EndUpdate();
        return;
    }
    try {
        FSubject->EndUpdate();
    } catch (...) {
    }
}

TEPRObjectList::TEPRObjectList(const QString& AName, ISQL* ASQL, ILog* ALog)
    : TBusiness(ALog), FName(AName), FSQL(ASQL)
{
    OVRANE_ASSERT(ASQL, QStringLiteral("Database can not be unassigned"));
    FEntryList = std::make_unique<TVmrObjectList>(AName, true);
}

TEPRObjectList::~TEPRObjectList() = default;

void TEPRObjectList::AfterPersonOpen(IPersonId* Sender)
{
    FReadFailure.clear();
    Clear();
    FPerson = Sender;
}

void TEPRObjectList::OpenAndReload(IPersonId* Sender)
{
    TUpdateBatch batch(this);
    TEPRObjectList::AfterPersonOpen(Sender);
    try {
        ForceReload(this);
    } catch (const std::exception& E) {
        // Kept before the listeners hear of the batch, so that they show it.
        FReadFailure = ExceptionMessage(E);
        throw;
    }
}

void TEPRObjectList::Clear()
{
    if (FEntryList->Count() == 0)
        return;
    TUpdateBatch batch(this);
    FEntryList->Clear();
}

void TEPRObjectList::ForceReload(QObject* Sender)
{
    throw ENotSupportedException(
        Format(QStringLiteral("%s.ForceReload: Not implemented"), {ClassName(this)}));
}

void TEPRObjectList::Remove(TVmrCustomFragment* AEntry)
{
    TUpdateBatch batch(this);
    FEntryList->Remove(AEntry);
}

void TEPRObjectList::AddEntry(TVmrCustomFragment* AEntry)
{
    TUpdateBatch batch(this);
    FEntryList->Add(AEntry);
}

void TEPRObjectList::AddEntries(IVmrBase* AVmr)
{
    if (!AVmr)
        return;
    for (TVmrCustomFragment* entry : *FEntryList)
        AVmr->Add(entry);
}

int TEPRObjectList::PersonId() const
{
    return FPerson ? FPerson->PersonId() : 0;
}
