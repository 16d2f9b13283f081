#pragma once
// TDataCollector: the base of the quality-indicator grid's collectors. A
// collector gathers person rows into a batch and reads the values of its
// variables for the whole batch with one statement; every value becomes a
// data point (from the point factory, under the collector's prefix and the
// variable's name) and goes to its person's row. Of several values of one
// variable a row keeps the newest: the later time, on equal times the
// higher row id.
//
// The statement's columns are read by position: person id, variable name,
// value, time, row id. The base class reads one person per statement, bound
// as its one parameter; a descendant with larger batches binds the batch's
// person ids as one array, ":IdList" in its statement ("= ANY(:IdList)").
// The log shows each statement with its values written in.
//
//   TCollectorList  an owning list of collectors

#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"

#include <QHash>
#include <QVariantList>
#include <memory>
#include <vector>

class ILog;
class ISQL;
class TDataPointFactory;

class TDataCollector : public IGridDataCollector
{
public:
    TDataCollector(const QString& AName, TDataPointFactory* AFactory, ISQL* ADb, ILog* ALog);
    ~TDataCollector() override;

    // IGridDataCollector
    // EArgumentException for a person already in the batch.
    void AddRow(IPersonGridRow* ARow) override;
    void RunBatch(int AStudyId) override;
    QString Title() const override { return FTitle; }
    QStringList VarNames() const override { return FVarList; }
    int BatchSize() const override { return int(FBatch.size()); }
    bool BatchFull() const override { return BatchSize() >= FMaxBatchSize; }

    // Result rows read, over all batches and runs.
    int VarCount() const { return FVarCount; }
    int MaxBatchSize() const { return FMaxBatchSize; }
    const QString& VarPrefix() const { return FVarPrefix; }
    // The statement as the log shows it: "{IdList}" where the ids go.
    const QString& SQL() const { return FSQL; }
    // The statement that runs.
    const QString& BoundSQL() const { return FBoundSQL; }

protected:
    // A new point for the prefixed variable name, with its value.
    virtual std::unique_ptr<TDataPoint> MakeDatapoint(const QString& AVarName, double AValue,
                                                      TDateTime ATimestamp, int ARowId);
    // The statement to run for the batch, with its values in AParams; writes
    // the statement with the values written in to the log.
    virtual QString FormStatement(QVariantList& AParams);
    // The statement with its values written in, for the log.
    virtual QString LogStatement() const;

    void SetVarPrefix(const QString& AValue) { FVarPrefix = AValue; }
    void SetMaxBatchSize(int AValue) { FMaxBatchSize = AValue; }
    // ALogText: the statement as logged ("{IdList}" for the ids); ABound:
    // the statement run, its markers bound in marker order.
    void SetStatement(const QString& ALogText, const QString& ABound);
    // The batch's person ids, in the order they were added.
    QVariantList BatchIds() const;
    ILog* Log() const { return FLog; }
    ISQL* Db() const { return FDB; }

private:
    // Keeps the prefixed variable name in the sorted list, once.
    void AddVarName(const QString& AVarName);

    int FVarCount = 0;
    TDataPointFactory* FFactory; // not owned
    QStringList FVarList;        // sorted without regard to case, each once
    QHash<int, IPersonGridRow*> FBatch;
    QList<int> FBatchOrder;
    ISQL* FDB;
    ILog* FLog;
    int FMaxBatchSize = 1;
    QString FVarPrefix;
    QString FSQL;
    QString FBoundSQL;
    QString FTitle;
    int FLastId = 0;
};

class TCollectorList
{
public:
    TCollectorList();
    ~TCollectorList();
    TCollectorList(const TCollectorList&) = delete;
    TCollectorList& operator=(const TCollectorList&) = delete;

    template <class T>
    T* Add(std::unique_ptr<T> ACollector)
    {
        T* result = ACollector.get();
        FItems.push_back(std::move(ACollector));
        return result;
    }
    int Count() const { return int(FItems.size()); }
    TDataCollector* Item(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TDataCollector>> FItems;
};
