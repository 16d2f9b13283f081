#include "EPR/QA/EPR.QA.Matrix.h"

#include "CRF/CRF.Patient.List.h"
#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QRegularExpression>

namespace {
const QString kDefaultProcedure = QStringLiteral("GetCaseListMyRelations");
const QString kDefaultDescription = QStringLiteral("Aktive relasjoner");
} // namespace

TPersonGridData::TPersonGridData(IPersonGridComponent* ADataGrid, IProgress* AProgress, ISQL* ASQL, ILog* ALog)
    : TBusiness(ALog), FPopProcedure(kDefaultProcedure), FPopDescription(kDefaultDescription),
      FPopulation(std::make_unique<TPersonGridPopulation>()), fCaptions(std::make_unique<TVarCaptions>(ALog)),
      FColumnNames(std::make_unique<TPersonGridColumnList>(fCaptions.get())), FDb(ASQL), FGrid(ADataGrid),
      FProgress(AProgress)
{
}

TPersonGridData::~TPersonGridData() = default;

void TPersonGridData::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(FDb, QStringLiteral("SQL"));
    CheckAssigned(FGrid, QStringLiteral("DataGrid"));
}

void TPersonGridData::PrepareStudy(const QString& AStudyName)
{
    TDataSet* ds = FDb->FastQuery(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName=:StudName"),
                                  {AStudyName});
    TCloseOnExit closer(ds);
    FStudyId = ds->Eof() ? 0 : ds->Fields(0).AsInteger();
}

void TPersonGridData::AddDefaultCaptions()
{
    fCaptions->AfterLogin(FDb);
}

void TPersonGridData::PreparePopulation(int AProcId)
{
    Clear();
    QString params;
    {
        TDataSet* ds = FDb->FastQuery(
            QStringLiteral("SELECT ProcName,ProcDesc,ProcParams FROM dbo.DbProcList WHERE ProcId=:ProcId"), {AProcId});
        TCloseOnExit closer(ds);
        if (!ds->Eof()) {
            FPopProcedure = ds->Fields(0).AsString();
            FPopDescription = ds->Fields(1).AsString();
            params = ds->Fields(2).AsString();
        }
    }
    const QString query = Format(QStringLiteral("EXEC %s %s"), {FPopProcedure, params});
    QString statement;
    QStringList tokens;
    if (!TPatientList::TryParseCaseListQuery(query, statement, tokens)) {
        Log()->SilentErrorFmt(QStringLiteral("%s.PreparePopulation: Refused population query \"%s\""),
                              {ClassName(this), query});
        PlaceRows();
        return;
    }
    // The study id is the value of every marker; a number stands for itself.
    QVariantList values;
    for (const QString& token : tokens)
        values.append(token.startsWith(QLatin1Char(':')) ? QVariant(FStudyId) : QVariant(token.toInt()));
    try {
        TDatabaseTransaction transaction(FDb, Log(), QStringLiteral("TPersonGridData.PreparePopulation"),
                                         TDatabaseTransaction::TAccess::taReadOnly);
        TDataSet* ds = FDb->FastQuery(statement, values);
        TCloseOnExit closer(ds);
        const TField& personId = ds->FieldByName(QStringLiteral("PersonId"));
        for (; !ds->Eof(); ds->Next()) {
            const int id = personId.AsInteger();
            if (FPopulation->ContainsKey(id))
                continue;
            auto row = std::make_unique<TPersonGridRow>(id, Log());
            row->Load(*ds);
            FPopulation->Add(std::move(row));
        }
    } catch (...) {
        PlaceRows();
        throw;
    }
    PlaceRows();
}

void TPersonGridData::PlaceRows()
{
    FGrid->SetDataRowCount(FPopulation->Count());
    TGridRowList rows = FPopulation->Values();
    rows.SortByName();
    const int fixedRows = FGrid->GetFixedRows(), fixedCols = FGrid->GetFixedCols();
    for (int i = 0; i < rows.size(); ++i)
        for (int col = 0; col < fixedCols; ++col)
            FGrid->SetObject(col, fixedRows + i, rows[i]);
}

void TPersonGridData::AddData(IGridDataCollector* ACollector)
{
    CheckAssigned(ACollector, QStringLiteral("Collector"));
    const int total = FPopulation->Count();
    for (int i = 0; i < total; ++i) {
        ACollector->AddRow(FPopulation->Item(i));
        if (ACollector->BatchFull()) {
            ACollector->RunBatch(FStudyId);
            if (FProgress)
                FProgress->SetProgress(double(i + 1) / total * 100);
        }
    }
    if (ACollector->BatchSize() > 0)
        ACollector->RunBatch(FStudyId);
    if (FProgress)
        FProgress->SetProgress(100);

    for (const QString& varName : ACollector->VarNames()) {
        if (FColumnNames->ContainsVariable(varName))
            continue;
        QString title;
        fCaptions->TryGetTitle(varName, title);
        FColumnNames->Add(std::make_unique<TPersonGridColumn>(varName, title));
    }
    FGrid->SetDataColCount(FColumnNames->Count());
    const int fixedCols = FGrid->GetFixedCols();
    for (int i = 0; i < FColumnNames->Count(); ++i) {
        FGrid->SetObject(fixedCols + i, 0, FColumnNames->Item(i));
        FGrid->SetObject(fixedCols + i, 1, FColumnNames->Item(i));
    }
}

void TPersonGridData::Lock()
{
    const int columns = FColumnNames->Count(), persons = FPopulation->Count();
    if (columns > 0 && FGrid->GetDataColCount() != columns)
        Log()->SilentWarningFmt(QStringLiteral("DataCol count mismatch: %d <> %d"), {FGrid->GetDataColCount(), columns});
    if (persons > 0 && FGrid->GetDataRowCount() != persons)
        Log()->SilentWarningFmt(QStringLiteral("DataRow count mismatch: %d <> %d"), {FGrid->GetDataRowCount(), persons});
    FLocked = true;
    if (persons == 0)
        return;
    const int fixedCols = FGrid->GetFixedCols();
    const int lastCol = fixedCols + std::min(columns, FGrid->GetDataColCount());
    for (int row = FGrid->GetFixedRows(); row < FGrid->GetRowCount(); ++row) {
        for (int col = fixedCols; col < lastCol; ++col) {
            try {
                TPersonGridColumn* column = FColumnNames->Item(FGrid->DataColIndex(col));
                TDataPoint* point = nullptr;
                if (GetDatapoint(col, row, point))
                    FGrid->SetObject(col, row, point);
                else
                    FGrid->SetObject(col, row, column);
            } catch (const std::exception& E) {
                Log()->SilentErrorFmt(QStringLiteral("%s.Lock(%d): %s"), {ClassName(this), row, ExceptionMessage(E)});
            }
        }
    }
}

bool TPersonGridData::GetDatapoint(int ACol, int ARow, TDataPoint*& ADatapoint) const
{
    ADatapoint = nullptr;
    try {
        const int field = FGrid->DataColIndex(ACol);
        if (field < 0 || field >= FColumnNames->Count())
            return false;
        const TPersonGridRow* person = GetPatientAtRow(ARow);
        if (!person)
            return false;
        return person->GetDatapoint(FColumnNames->Item(field)->VarName(), ADatapoint);
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.GetDatapoint(%d,%d): %s"),
                              {ClassName(this), ACol, ARow, ExceptionMessage(E)});
        ADatapoint = nullptr;
        return false;
    }
}

TPersonGridRow* TPersonGridData::GetPatientAtRow(int ARow) const
{
    IGridCellObject* object = nullptr;
    if (!FGrid->TryGetObject(0, ARow, object))
        return nullptr;
    return dynamic_cast<TPersonGridRow*>(object);
}

IGridCellObject* TPersonGridData::GetRowData(int ARow) const
{
    return GetPatientAtRow(ARow);
}

QString TPersonGridData::GetCellText(int ACol, int ARow, TDataPoint*& ADatapoint, int& AFormat) const
{
    static const QString fixedHeaders[] = {QStringLiteral("PID"), QStringLiteral("FDato"), QStringLiteral("FNr"),
                                           QStringLiteral("Navn"), QStringLiteral("Info")};
    ADatapoint = nullptr;
    AFormat = ACol == 1 ? kFormatLeft : kFormatRight;
    if (!FLocked)
        return QStringLiteral("(not ready)");
    IGridCellObject* object = nullptr;
    if (!FGrid->TryGetObject(ACol, ARow, object) || !object) {
        if (ARow != 0)
            return QStringLiteral("nil");
        return ACol >= 0 && ACol < 5 ? fixedHeaders[ACol] : QString();
    }
    if (auto* point = dynamic_cast<TDataPoint*>(object)) {
        ADatapoint = point;
        return Format(QStringLiteral("%g"), {point->Value()});
    }
    if (auto* person = dynamic_cast<IPersonGridRow*>(object)) {
        switch (ACol) {
        case 0:
            return QString::number(person->GetPersonId());
        case 1:
            return DateToStr(person->GetDOB());
        case 2:
            return person->GetNationalId();
        case 3:
            return person->GetFullName();
        case 4:
            return person->GetInfoText();
        default:
            return QString();
        }
    }
    if (auto* column = dynamic_cast<IPersonGridColumn*>(object)) {
        if (ARow == 0)
            return column->GetTitle();
        if (ARow == 1)
            return column->GetSubtitle();
    }
    return QString();
}

QString TPersonGridData::VarName(int AFieldNo) const
{
    return FColumnNames->Item(AFieldNo)->VarName();
}

QString TPersonGridData::Title(int AFieldNo) const
{
    return FColumnNames->Item(AFieldNo)->Title();
}

QString TPersonGridData::Subtitle(int AFieldNo) const
{
    return FColumnNames->Item(AFieldNo)->Subtitle();
}

TFieldType TPersonGridData::FieldType(int AFieldNo) const
{
    Q_UNUSED(AFieldNo);
    return TFieldType::ftFloat;
}

int TPersonGridData::FieldCount() const
{
    return FColumnNames->Count();
}

int TPersonGridData::FixedRows() const
{
    return FGrid->GetFixedRows();
}

int TPersonGridData::FixedCols() const
{
    return FGrid->GetFixedCols();
}

int TPersonGridData::DataRows() const
{
    return FPopulation->Count();
}

void TPersonGridData::Clear()
{
    FGrid->Clear();
    ClearPopulation();
    ClearVariables();
}

void TPersonGridData::ClearPopulation()
{
    FLocked = false;
    FPopulation->Clear();
}

void TPersonGridData::ClearVariables()
{
    FColumnNames->Clear();
    FGrid->SetDataColCount(0);
}

void TPersonGridData::SaveToFile(const QString& AFileName, bool AUnidentified) const
{
    QString text;
    for (int row = 0; row < FGrid->GetRowCount(); ++row) {
        for (int col = 0; col < FGrid->GetColCount(); ++col) {
            if (AUnidentified && col >= 1 && col <= 3)
                continue;
            TDataPoint* point = nullptr;
            int format = 0;
            QString cell = GetCellText(col, row, point, format);
            cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text += QLatin1Char('"') + cell + QStringLiteral("\";");
        }
        text += QStringLiteral("\r\n");
    }
    QString error;
    if (!SaveFileWhole(AFileName, THash::ToAnsi(text), error))
        throw EInOutError(Format(QStringLiteral("Cannot write file \"%s\". %s"), {AFileName, error}));
}

int TPersonGridData::SaveToSelection(const QString& ATitle, const QString& ADescription)
{
    // All members or none: a refused person leaves no half selection.
    TDatabaseTransaction transaction(FDb, Log(), QStringLiteral("TPersonGridData.SaveToSelection"));
    int selId = 0;
    {
        TDataSet* ds = FDb->FastQuery(QStringLiteral("EXEC Report.AddSelection :StudyId,:Title,:Description"),
                                      {FStudyId, ATitle, ADescription});
        TCloseOnExit closer(ds);
        if (ds->Eof())
            throw EDatabaseError(QStringLiteral("Report.AddSelection returned no selection"));
        selId = ds->FieldByName(QStringLiteral("SelId")).AsInteger();
    }
    for (int i = 0; i < FPopulation->Count(); ++i)
        FDb->ExecuteCommand(QStringLiteral("EXEC Report.AddSelectionMember :SelId,:PersonId"),
                            {selId, FPopulation->Item(i)->PersonId()});
    transaction.Commit();
    return selId;
}
