#pragma once
// The persons of the quality-indicator grid.
//
//   TPersonGridRow        one person with a data point per variable
//   TNameComparer         orders rows by full name, ordinally, with case
//   TGridRowList          a list of rows (not owned) sortable by name
//   TPersonGridPopulation the rows by person id, owning them, in the order
//                         they were added

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"

#include <QHash>
#include <QList>
#include <memory>
#include <vector>

class ILog;
class TDataSet;

struct TPointCounter
{
    int Added = 0;
    int Updated = 0;
    int Skipped = 0;
    int Failed = 0;
    void Reset() { Added = Updated = Skipped = Failed = 0; }
};

class TPersonGridRow : public IPersonGridRow
{
public:
    TPersonGridRow(int APersonId, ILog* ALog);
    ~TPersonGridRow() override;

    // InfoText, FullName and DOB by column name; NationalId and GenderId
    // only when the result has those columns.
    void Load(const TDataSet& ADataset);

    // IPersonGridRow
    int GetPersonId() const override { return fPersonId; }
    QString GetFullName() const override { return fFullName; }
    QString GetInfoText() const override { return fInfoText; }
    QString GetNationalId() const override { return fNationalId; }
    TDateTime GetDOB() const override { return FDOB; }
    bool AddDatapoint(std::unique_ptr<TDataPoint> ADatapoint) override;
    // A point of the variable no older than ATimestamp stays (Skipped); an
    // older one takes value, time and row id (Updated); a missing one is
    // made (Added). A failure counts in Failed and is logged silently.
    bool AddData(int ARowId, TDateTime ATimestamp, const QString& AVarName, double AValue) override;
    bool GetValue(const QString& AVarName, double& AValue) const override;

    bool GetDatapoint(const QString& AVarName, TDataPoint*& ADatapoint) const override;

    // Whether a value of (ATimestamp, ARowId) is newer than the point: a
    // later time, or the same time and a higher row id.
    static bool IsNewer(const TDataPoint& APoint, TDateTime ATimestamp, int ARowId);

    int PersonId() const { return fPersonId; }
    const QString& FullName() const { return fFullName; }
    void SetFullName(const QString& AValue) { fFullName = AValue; }
    const QString& InfoText() const { return fInfoText; }
    void SetInfoText(const QString& AValue) { fInfoText = AValue; }
    const QString& NationalId() const { return fNationalId; }
    void SetNationalId(const QString& AValue) { fNationalId = AValue; }
    int GenderId() const { return fGenderId; }
    void SetGenderId(int AValue) { fGenderId = AValue; }
    TDateTime DOB() const { return FDOB; }
    void SetDOB(TDateTime AValue) { FDOB = AValue; }
    const TPointCounter& Counter() const { return FCounter; }
    int PointCount() const { return int(FRowData.size()); }

private:
    ILog* FLog;
    TPointCounter FCounter;
    QHash<QString, TDataPoint*> FRowData; // owned
    int fPersonId;
    int fGenderId = 0;
    QString fFullName, fInfoText, fNationalId;
    TDateTime FDOB;
};

class TNameComparer
{
public:
    // Whether ALeft comes before ARight: full names compared ordinally, so
    // capitals come before small letters.
    bool operator()(const TPersonGridRow* ALeft, const TPersonGridRow* ARight) const;
    // <0, 0, >0.
    static int Compare(const TPersonGridRow* ALeft, const TPersonGridRow* ARight);
};

class TGridRowList : public QList<TPersonGridRow*>
{
public:
    void SortByName();
};

class TPersonGridPopulation
{
public:
    TPersonGridPopulation();
    ~TPersonGridPopulation();
    TPersonGridPopulation(const TPersonGridPopulation&) = delete;
    TPersonGridPopulation& operator=(const TPersonGridPopulation&) = delete;

    bool ContainsKey(int APersonId) const { return FIndex.contains(APersonId); }
    // Takes the row; false (and the row freed) when its person is there.
    bool Add(std::unique_ptr<TPersonGridRow> ARow);
    bool TryGetValue(int APersonId, TPersonGridRow*& ARow) const;
    int Count() const { return int(FRows.size()); }
    // The rows in the order they were added.
    TPersonGridRow* Item(int AIndex) const { return FRows[size_t(AIndex)].get(); }
    TGridRowList Values() const;
    void Clear();

private:
    std::vector<std::unique_ptr<TPersonGridRow>> FRows;
    QHash<int, TPersonGridRow*> FIndex;
};
