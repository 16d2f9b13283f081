#include "EPR/QA/EPR.QA.Matrix.Row.h"

#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <algorithm>

bool TPersonGridRow::IsNewer(const TDataPoint& APoint, TDateTime ATimestamp, int ARowId)
{
    if (ATimestamp != APoint.TimeStamp())
        return ATimestamp > APoint.TimeStamp();
    return ARowId > APoint.RowId();
}

TPersonGridRow::TPersonGridRow(int APersonId, ILog* ALog) : FLog(ALog), fPersonId(APersonId) {}

TPersonGridRow::~TPersonGridRow()
{
    qDeleteAll(FRowData);
}

void TPersonGridRow::Load(const TDataSet& ADataset)
{
    fInfoText = ADataset.FieldByName(QStringLiteral("InfoText")).AsString();
    fFullName = ADataset.FieldByName(QStringLiteral("FullName")).AsString();
    FDOB = ADataset.FieldByName(QStringLiteral("DOB")).AsDateTime();
    if (const TField* f = ADataset.FindField(QStringLiteral("NationalId")))
        fNationalId = f->AsString();
    if (const TField* f = ADataset.FindField(QStringLiteral("GenderId")))
        fGenderId = f->AsInteger();
}

bool TPersonGridRow::AddDatapoint(std::unique_ptr<TDataPoint> ADatapoint)
{
    if (!ADatapoint)
        return false;
    const auto found = FRowData.constFind(ADatapoint->VarName());
    if (found == FRowData.cend()) {
        const QString name = ADatapoint->VarName();
        FRowData.insert(name, ADatapoint.release());
        return true;
    }
    found.value()->Update(ADatapoint->Value(), ADatapoint->TimeStamp(), ADatapoint->RowId());
    return false;
}

bool TPersonGridRow::AddData(int ARowId, TDateTime ATimestamp, const QString& AVarName, double AValue)
{
    try {
        TDataPoint* point = FRowData.value(AVarName, nullptr);
        if (!point) {
            FRowData.insert(AVarName, new TDataPoint(AVarName, AValue, ATimestamp, ARowId));
            ++FCounter.Added;
        } else if (IsNewer(*point, ATimestamp, ARowId)) {
            point->Update(AValue, ATimestamp, ARowId);
            ++FCounter.Updated;
        } else {
            ++FCounter.Skipped;
        }
    } catch (const std::exception& E) {
        ++FCounter.Failed;
        if (FLog)
            FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                 {ClassName(this), QStringLiteral("AddData"), ExceptionMessage(E)});
    }
    return false;
}

bool TPersonGridRow::GetValue(const QString& AVarName, double& AValue) const
{
    const TDataPoint* point = FRowData.value(AVarName, nullptr);
    AValue = point ? point->Value() : -1;
    return point != nullptr;
}

bool TPersonGridRow::GetDatapoint(const QString& AVarName, TDataPoint*& ADatapoint) const
{
    ADatapoint = FRowData.value(AVarName, nullptr);
    return ADatapoint != nullptr;
}

int TNameComparer::Compare(const TPersonGridRow* ALeft, const TPersonGridRow* ARight)
{
    return QString::compare(ALeft->FullName(), ARight->FullName(), Qt::CaseSensitive);
}

bool TNameComparer::operator()(const TPersonGridRow* ALeft, const TPersonGridRow* ARight) const
{
    return Compare(ALeft, ARight) < 0;
}

void TGridRowList::SortByName()
{
    std::sort(begin(), end(), TNameComparer());
}

TPersonGridPopulation::TPersonGridPopulation() = default;
TPersonGridPopulation::~TPersonGridPopulation() = default;

bool TPersonGridPopulation::Add(std::unique_ptr<TPersonGridRow> ARow)
{
    if (!ARow || FIndex.contains(ARow->PersonId()))
        return false;
    FIndex.insert(ARow->PersonId(), ARow.get());
    FRows.push_back(std::move(ARow));
    return true;
}

bool TPersonGridPopulation::TryGetValue(int APersonId, TPersonGridRow*& ARow) const
{
    ARow = FIndex.value(APersonId, nullptr);
    return ARow != nullptr;
}

TGridRowList TPersonGridPopulation::Values() const
{
    TGridRowList result;
    result.reserve(qsizetype(FRows.size()));
    for (const auto& row : FRows)
        result.append(row.get());
    return result;
}

void TPersonGridPopulation::Clear()
{
    FIndex.clear();
    FRows.clear();
}
