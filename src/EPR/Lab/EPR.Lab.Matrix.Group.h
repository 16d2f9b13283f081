#pragma once
// The lab groups and tests of the lab matrix, as the users keep them in the
// main database, and the list of groups.
//
//   TMatrixGroup   a group: Code is the group id (0 the ungrouped group,
//                  -1 the form-data group, above 0 the users' groups)
//   TMatrixTest    a test: Code is its LabCodeId (negative for values of
//                  clinical-form items), with the open patient's counts
//   TMatrixGroupList  the groups by id; moves a group up or down
//
// Sort orders are compared, never subtracted: the form-data group sorts
// first with -1 and the ungrouped group last with the largest integer.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.CodedText.h"
#include "LIB/Service/Ovrane.DateTime.h"

#include <QStringList>
#include <map>
#include <memory>

class ISQL;
class TDataSet;

class TMatrixGroup : public TCodedText
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Matrix.Group")
    Q_PROPERTY(int GroupId READ GroupId)
    Q_PROPERTY(QString GroupName READ GroupName)
    Q_PROPERTY(int SortOrder READ SortOrder WRITE SetSortOrder)

public:
    // CreatedAt is now (of the shared clock); SortOrder 0.
    TMatrixGroup(int AGroupId, const QString& AGroupName);

    int GroupId() const { return Code(); }
    QString GroupName() const { return Text(); }
    int SortOrder() const { return FSortOrder; }
    void SetSortOrder(int AValue) { FSortOrder = AValue; }
    TDateTime CreatedAt() const { return FCreatedAt; }
    int CreatedBy() const { return FCreatedBy; }
    int GroupLabCount() const { return FGroupLabCount; }
    void SetGroupLabCount(int AValue) { FGroupLabCount = AValue; }

    // CreatedAt falls on today.
    bool IsNew() const;
    void ResetCount() { FGroupLabCount = 0; }
    // From the current row: LabGroupId, LabGroupName (empty becomes
    // "Ugrupperte prøver"), SortOrder; then CreatedAt and CreatedBy, whose
    // failures are ignored.
    void Load(TDataSet* ADataset);

private:
    int FSortOrder = 0;
    TDateTime FCreatedAt;
    int FCreatedBy = 0;
    int FGroupLabCount = 0;
};

class TMatrixTest : public TCodedText
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Matrix.Group")
    Q_PROPERTY(int LabCodeId READ LabCodeId)
    Q_PROPERTY(QString LabName READ LabName)
    Q_PROPERTY(int LabCount READ LabCount)
    Q_PROPERTY(int DevCount READ DevCount)

public:
    // CreatedAt zero: a test made here is not new.
    TMatrixTest(int ALabCodeId, const QString& ALabName);

    int LabCodeId() const { return Code(); }
    QString LabName() const { return Text(); }
    int SynonymId() const { return FSynonymId; }
    TDateTime CreatedAt() const { return FCreatedAt; }
    int CreatedBy() const { return FCreatedBy; }
    int LabCount() const { return FLabCount; }
    int DevCount() const { return FDevCount; }

    void AddCount() { ++FLabCount; }
    void AddDevCount() { ++FDevCount; }
    void ResetCount();
    // CreatedAt falls on today; on AToday's day (a pass over many tests
    // asks the clock once).
    bool IsNew() const;
    bool IsNew(TDateTime AToday) const;
    // From the current row: LabCodeId, LabName (empty becomes "Ikke
    // navngitt test"); then SynonymId, CreatedAt, CreatedBy, whose failures
    // are ignored.
    void Load(TDataSet* ADataset);

private:
    int FSynonymId = 0;
    TDateTime FCreatedAt;
    int FCreatedBy = 0;
    int FLabCount = 0;
    int FDevCount = 0;
};

class TMatrixGroupList : public TBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Matrix.Group")
    Q_PROPERTY(int Count READ Count)

public:
    TMatrixGroupList(ISQL* ASQL, ILog* ALog);
    ~TMatrixGroupList() override;

    int Count() const { return int(FList.size()); }
    bool TryGetValue(int AGroupId, TMatrixGroup*& AGroup) const;
    // Takes the group (inside an update batch); a group of an id held
    // already is freed and the held one answered.
    TMatrixGroup* Add(std::unique_ptr<TMatrixGroup> AGroup);
    // Creates the group in the database ("EXEC dbo.AddLabGroup
    // :LabGroupName") and adds it as stored. An empty name fails the
    // assertion "Group name can not be empty"; a failure leaves the list as
    // it was and goes on to the caller.
    TMatrixGroup* Add(const QString& AName);
    // Frees every group (inside an update batch).
    void Clear();
    // "EXEC dbo.DeleteLabGroup :LabGroupId"; the group stays in the list
    // until the next rebuild.
    void DeleteGroup(int AGroupId);
    // For a known group, inside an update batch: the move, then every
    // group's SortOrder again from "EXEC dbo.GetLabGroups".
    void MoveGroupUp(int AGroupId);
    void MoveGroupDown(int AGroupId);
    // One line "%.2d\t%s" (id, name) for every group with an id of 0 or
    // more, sorted.
    const QStringList& ToStrings();
    // Every group, by ascending id.
    template <typename F> void ForEach(F AFunc) const
    {
        for (const auto& [id, group] : FList)
            AFunc(group.get());
    }

private:
    void MoveGroup(int AGroupId, const QString& ASQL);

    std::map<int, std::unique_ptr<TMatrixGroup>> FList;
    QStringList FStrings;
    ISQL* FSQL; // not owned
};
