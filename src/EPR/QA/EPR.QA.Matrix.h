#pragma once
// TPersonGridData: the data behind the quality-indicator grid. It reads a
// population of persons through a procedure named in dbo.DbProcList, runs
// collectors that give the persons their data points, makes a column per
// variable that some person has, and places rows, columns and points into
// the cells of a grid component:
//   - a person's row object in every fixed column of the person's row;
//   - a column object in the header row of its data column (and the row
//     below it);
//   - in a data cell the person's point of the column's variable, or the
//     column object itself when the person has none.
// The cells are readable after Lock. The grid component only points at the
// objects; the population owns the rows, each row its points, the column
// list the columns.
//
//   TOwned<TPersonGridData> data = MakeOwned<TPersonGridData>(grid, progress, sql, log);
//   data->PrepareStudy("SKORM");
//   data->PreparePopulation(12);
//   for (IGridDataCollector* c : collectors)
//       data->AddData(c);
//   data->Lock();

#include "EPR/QA/EPR.QA.Matrix.Column.h"
#include "EPR/QA/EPR.QA.Matrix.Interfaces.h"
#include "EPR/QA/EPR.QA.Matrix.Row.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"

#include <memory>

class IProgress;
class ISQL;
class ILog;

class TPersonGridData : public TBusiness, public IPersonGridData
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.QA.Matrix")
    Q_PROPERTY(QString PopProcedure READ PopProcedure)
    Q_PROPERTY(QString PopDescription READ PopDescription)
    Q_PROPERTY(int StudyId READ StudyId)

public:
    TPersonGridData(IPersonGridComponent* ADataGrid, IProgress* AProgress, ISQL* ASQL, ILog* ALog);
    ~TPersonGridData() override;

    // StudyId := the study of that name; 0 when there is none.
    void PrepareStudy(const QString& AStudyName);
    // The captions' AfterLogin with the own connection.
    void AddDefaultCaptions();
    // Starts over with the persons of the population procedure AProcId of
    // dbo.DbProcList (a missing id: "GetCaseListMyRelations" with no
    // parameters). The statement must have the shape of a case-list query;
    // it runs read-only with the study id bound. The rows read are placed
    // also when reading fails; the failure then goes to the caller.
    void PreparePopulation(int AProcId);
    // Runs the collector over the population in batches and appends a
    // column per variable it has read that has none yet.
    void AddData(IGridDataCollector* ACollector);
    // Fills the data cells; from now on the cells can be read.
    void Lock();

    // The text of a cell; the point of a data cell in ADatapoint (else
    // null); in AFormat the draw-text flags (single line, vertically
    // centred; left-aligned in column 1, right-aligned elsewhere).
    QString GetCellText(int ACol, int ARow, TDataPoint*& ADatapoint, int& AFormat) const;
    bool GetDatapoint(int ACol, int ARow, TDataPoint*& ADatapoint) const;
    // The person of a grid row; null for a row without one.
    TPersonGridRow* GetPatientAtRow(int ARow) const;

    // IPersonGridData
    IGridCellObject* GetRowData(int ARow) const override;
    QString VarName(int AFieldNo) const override;
    QString Title(int AFieldNo) const override;
    int FieldCount() const override;
    int FixedRows() const override;
    int FixedCols() const override;
    int DataRows() const override;

    QString Subtitle(int AFieldNo) const;
    // Always a floating-point field.
    TFieldType FieldType(int AFieldNo) const;
    bool HasData() const { return FieldCount() > 0; }
    bool Locked() const { return FLocked; }

    // Empties the grid component, the population and the columns.
    void Clear();
    void ClearPopulation();
    void ClearVariables();

    // Writes every grid row (header rows too) to a text file in
    // Windows-1252, each cell quoted with '"' (inner quotes doubled) and
    // followed by ';'. AUnidentified leaves out the columns of birth date,
    // national id and name. EInOutError when the file cannot be written; the
    // old file then stays as it was.
    void SaveToFile(const QString& AFileName, bool AUnidentified) const;
    // Stores the population as a new selection of the caller's; its id.
    int SaveToSelection(const QString& ATitle, const QString& ADescription);

    const QString& PopProcedure() const { return FPopProcedure; }
    const QString& PopDescription() const { return FPopDescription; }
    int StudyId() const { return FStudyId; }
    IPersonGridComponent* DataGrid() const { return FGrid; }
    TVarCaptions* Captions() const { return fCaptions.get(); }
    const TPersonGridPopulation& Population() const { return *FPopulation; }
    const TPersonGridColumnList& Columns() const { return *FColumnNames; }

    // The draw-text flags of GetCellText.
    static constexpr int kFormatLeft = 36;  // single line, vertically centred
    static constexpr int kFormatRight = 38; // the same, right-aligned

protected:
    void CheckDependencies() override;

private:
    // Puts the population's rows, sorted by name, into the grid.
    void PlaceRows();

    QString FPopProcedure;
    QString FPopDescription;
    std::unique_ptr<TPersonGridPopulation> FPopulation;
    std::unique_ptr<TVarCaptions> fCaptions;
    std::unique_ptr<TPersonGridColumnList> FColumnNames;
    ISQL* FDb;
    IPersonGridComponent* FGrid;
    int FStudyId = 0;
    IProgress* FProgress;
    bool FLocked = false;
};
