#pragma once
// TEprLabMatrix ("LabMatrix"): the rows of the lab page for the open
// patient. After every login it rebuilds the groups, tests and rows from the
// lab metadata; when a person opens it clears the lab data container, runs
// every attached lab reader in attach order (each delivers its entries
// here), counts each test's results and decides which rows show.
//
//   TOwned<TEprLabMatrix> matrix = MakeOwned<TEprLabMatrix>(labData, classifier, sql, log);
//   matrix->AttachReader(reader);
//   matrix->AfterLogin(connection);      // groups and tests
//   matrix->AfterPersonOpen(patient);    // entries, counts, visible rows
//   for (int i = 0; i < matrix->VisibleCount(); ++i)
//       if (matrix->TryGetVisualRow(i, row)) ...
//
// Entries belong to the container. Whoever keeps a pointer to one (a cell
// cache, the chronology's rows) registers an ILabReloadObserver: it hears
// BeforeLabReload before the container is emptied and AfterLabReload once
// the readers ran. Rows, tests and groups are freed by the next metadata
// rebuild; listeners hear of it at the end of that update batch.

#include "EPR/Lab/EPR.Lab.Filter.h"
#include "EPR/Lab/EPR.Lab.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Lab.List.h"

#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class ILabClassifier;
class TEprLabMatrix;
class TMatrixGroup;
class TMatrixGroupList;
class TMatrixRow;
class TMatrixTest;

class ILabReloadObserver
{
public:
    virtual ~ILabReloadObserver() = default;
    // Before Reload empties the container: drop every pointer to an entry.
    virtual void BeforeLabReload(TEprLabMatrix* ASender) = 0;
    // After Reload ran the readers (also when some failed).
    virtual void AfterLabReload(TEprLabMatrix* /*ASender*/) {}
};

class TEprLabMatrix : public TBusiness, public IEPRLabDestination, public ILoginObserver, public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Matrix")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(bool ShowAll READ ShowAll WRITE SetShowAll)

public:
    // ALabData and ASQL are not owned and must outlive the matrix;
    // AClassifier may be null (nothing can be classified then).
    TEprLabMatrix(TLabDataContainer* ALabData, ILabClassifier* AClassifier, ISQL* ASQL, ILog* ALog);
    ~TEprLabMatrix() override;

    // The row list, test index, reader list, group list and filter.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Readers run in the order attached; not owned.
    void AttachReader(IEPRLabReader* AReader);
    void DetachReader(IEPRLabReader* AReader);
    void DetachAllReaders() { FLabReaders.clear(); }
    int ReaderCount() const { return int(FLabReaders.size()); }
    // Observers of the container's refills; not owned.
    void AddReloadObserver(ILabReloadObserver* AObserver);
    void RemoveReloadObserver(ILabReloadObserver* AObserver);

    // ILoginObserver: the metadata rebuild. A failure is logged and raised.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Laboratoriedata"); }
    // The rebuild through the matrix's own ISQL (the frame's call after a
    // merge undo); raises as AfterLogin.
    void ReloadMetadata();

    // IAfterPersonChange: the person's id, counters reset, Reload,
    // PrepareVisibility; listeners hear once.
    void AfterPersonOpen(IPersonId* Sender) override;
    // Tells the reload observers, empties the container, runs every reader
    // for PersonId (none while it is 0 or less), tells them again. A
    // failing reader is logged and the next one runs.
    void Reload(QObject* Sender = nullptr);
    // IEPRLabDestination: the container takes the entry; a test unknown to
    // the metadata gets a row in "Skjemadata" (negative LabCodeId) or
    // "Ugrupperte prøver"; the test counts it.
    void AddLabData(std::unique_ptr<TVmrLabDataFragment>& ALabEntry) override;

    void ResetCounters();
    // Sorts the rows, decides visibility; answers VisibleCount.
    int PrepareVisibility();
    int VisibleCount() const;
    void HideAll();
    int Traverse(const TNotifyLab& AOnLab);
    int LabCount() const { return FLabCount; }
    bool TestIsVisible(int ALabId) const;
    bool TryGetTest(int ALabId, TMatrixTest*& AMatrixTest) const;
    bool TryGetVisualRow(int ARowIndex, TMatrixRow*& AMatrixRow) const;
    // The rows TryGetVisualRow gives for 0, 1, ... in one pass.
    std::vector<TMatrixRow*> VisualRows() const;
    // Absolute index; null outside the rows.
    TMatrixRow* Get_Item(int ARow) const;

    // By visual (AVisual) or absolute index; without such a row false,
    // false, -1, -1 and "OutOfRange".
    bool IsGroup(int ARow, bool AVisual) const;
    bool IsTest(int ARow, bool AVisual) const;
    int GetGroupId(int ARow, bool AVisual) const;
    int GetLabCodeId(int ARow, bool AVisual) const;
    QString GetCaption(int ARow, bool AVisual) const;

    // "" for an unknown group.
    QString GetGroupName(int AGroupId) const;
    // Id of the last header row / test row of that caption (letter case
    // ignored); -1 / -2 for none.
    int GetGroupId(const QString& AGroupName) const;
    int GetTestId(const QString& ATestName) const;
    bool FindCaption(const QString& ACaption, int& ARowIndexAbsolute) const;
    bool CaptionExists(const QString& ACaption) const;

    // Metadata edits; a database failure goes on to the caller unless said
    // otherwise.
    void AddGroup(const QString& AGroupName);
    void AddName(const QString& ALabName);
    void AddLabNameToGroup(int AGroupId, const QString& ALabName);
    // ANewGroupId -1: the row leaves its group; AOldGroupId -1: a copy into
    // the new group.
    void MoveLabCodeIdToOtherGroup(int ALabCodeId, int AOldGroupId, int ANewGroupId);
    void DeleteLabGroup(int AGroupId);
    void DeleteLabGroup(const QString& AGroupName);
    void DeleteLabName(const QString& ALabName);
    // A failure notifies nobody, is logged and raised.
    void MergeLabs(const QString& ADeprecatedName, const QString& AMergeWithName);
    // A failure is logged and swallowed.
    void Classify(int AIndex);
    bool CanClassify() const;

    bool EmptyFilter() const { return FFilter->Empty(); }
    bool ValidFilter() const { return FFilter->Valid(); }

    int Count() const { return int(FGridRows.size()); }
    QString Filter() const { return FFilter->Filter(); }
    void SetFilter(const QString& AValue) { FFilter->SetFilter(AValue); }
    int PersonId() const { return FClientId; }
    bool ShowAll() const { return FShowAll; }
    void SetShowAll(bool AValue);
    TMatrixGroupList* GroupList() const { return FGroupList.get(); }
    TLabDataContainer* LabData() const { return FLabData; }
    TMatrixGroup* UngroupedGroup() const { return fUngroupedGroup; }
    TMatrixGroup* FormGroup() const { return fFormGroup; }

private:
    void ClearAllMetadata();
    void LoadGroupedData();
    void LoadUngroupedData();
    // Appends the row inside an update batch; its group and test join the
    // list and the index when new.
    TMatrixRow* AddRow(std::unique_ptr<TMatrixRow> ARow);
    TMatrixTest* AddTest(std::unique_ptr<TMatrixTest> ATest);
    TMatrixGroup* AddGroupObject(std::unique_ptr<TMatrixGroup> AGroup);
    void DeleteRow(int AIndex);
    void SortRows();
    TMatrixRow* RowAt(int ARow, bool AVisual) const;
    int FindTestRow(int ALabCodeId, int AGroupId) const;

    std::unique_ptr<TEprLabFilter> FFilter;
    ISQL* FSQL; // not owned
    TMatrixGroup* fUngroupedGroup = nullptr; // in FGroupList
    TMatrixGroup* fFormGroup = nullptr;      // in FGroupList
    std::vector<IEPRLabReader*> FLabReaders; // not owned, in attach order
    std::vector<ILabReloadObserver*> FReloadObservers; // not owned
    int FLabCount = 0;
    TLabDataContainer* FLabData; // not owned
    std::vector<std::unique_ptr<TMatrixRow>> FGridRows;
    ILabClassifier* FClassifier; // not owned
    TOwned<TMatrixGroupList> FGroupList;
    bool FShowAll = false;
    std::unordered_map<int, std::unique_ptr<TMatrixTest>> FTestIndex;
    int FVisibleCount = 0;
    int FClientId = 0;
};
