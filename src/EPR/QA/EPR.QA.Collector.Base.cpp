#include "EPR/QA/EPR.QA.Collector.Base.h"

#include "EPR/QA/EPR.QA.DataPoint.Standard.h"
#include "EPR/QA/EPR.QA.Matrix.Row.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <algorithm>

namespace {
const QString kIdList = QStringLiteral("{IdList}");
} // namespace

TDataCollector::TDataCollector(const QString& AName, TDataPointFactory* AFactory, ISQL* ADb, ILog* ALog)
    : FFactory(AFactory), FDB(ADb), FLog(ALog), FTitle(AName)
{
    CheckInterfaceAssigned(QStringLiteral("Factory"), AFactory);
    CheckInterfaceAssigned(QStringLiteral("Db"), ADb);
    CheckInterfaceAssigned(QStringLiteral("Log"), ALog);
}

TDataCollector::~TDataCollector() = default;

void TDataCollector::SetStatement(const QString& ALogText, const QString& ABound)
{
    FSQL = ALogText;
    FBoundSQL = ABound;
}

void TDataCollector::AddRow(IPersonGridRow* ARow)
{
    CheckInterfaceAssigned(QStringLiteral("Row"), ARow);
    const int id = ARow->GetPersonId();
    if (FBatch.contains(id))
        throw EArgumentException(Format(QStringLiteral("%s.AddRow: Person %d is already in the batch"),
                                        {ClassName(this), id}));
    FLastId = id;
    FBatch.insert(id, ARow);
    FBatchOrder.append(id);
}

QVariantList TDataCollector::BatchIds() const
{
    QVariantList result;
    result.reserve(FBatchOrder.size());
    for (int id : FBatchOrder)
        result.append(id);
    return result;
}

QString TDataCollector::LogStatement() const
{
    if (FMaxBatchSize <= 1)
        return FSQL;
    QStringList ids;
    ids.reserve(FBatchOrder.size());
    for (int id : FBatchOrder)
        ids.append(QString::number(id));
    QString text = FSQL;
    return text.replace(kIdList, QLatin1Char('(') + ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                        Qt::CaseInsensitive);
}

QString TDataCollector::FormStatement(QVariantList& AParams)
{
    if (FMaxBatchSize <= 1) {
        AParams = {FLastId};
        FLog->SilentSuccess(LogStatement());
        return FSQL;
    }
    AParams = {QVariant(BatchIds())};
    FLog->SilentSuccess(LogStatement());
    return FBoundSQL;
}

std::unique_ptr<TDataPoint> TDataCollector::MakeDatapoint(const QString& AVarName, double AValue,
                                                          TDateTime ATimestamp, int ARowId)
{
    std::unique_ptr<TDataPoint> point = FFactory->GetInstance(AVarName);
    point->SetVarName(AVarName);
    point->Update(AValue, ATimestamp, ARowId);
    return point;
}

void TDataCollector::AddVarName(const QString& AVarName)
{
    const auto less = [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    };
    const auto at = std::lower_bound(FVarList.begin(), FVarList.end(), AVarName, less);
    if (at != FVarList.end() && QString::compare(*at, AVarName, Qt::CaseInsensitive) == 0)
        return;
    FVarList.insert(at, AVarName);
}

void TDataCollector::RunBatch(int AStudyId)
{
    FLog->EnterMethod(ClassName(this), Format(QStringLiteral("%s(%d)"), {QStringLiteral("RunBatch"), AStudyId}));
    struct TLeave
    {
        TDataCollector* Self;
        ~TLeave()
        {
            Self->FBatch.clear();
            Self->FBatchOrder.clear();
            Self->FLog->LeaveMethod(ClassName(Self), QStringLiteral("RunBatch"));
        }
    } leave{this};

    QVariantList params;
    const QString statement = FormStatement(params);
    FLog->AddQuery(LogStatement());
    TDataSet* ds = FDB->FastQuery(statement, params);
    TCloseOnExit closer(ds);
    QString lastName, lastVarName;
    for (; !ds->Eof(); ds->Next()) {
        ++FVarCount;
        const int personId = ds->Fields(0).AsInteger();
        IPersonGridRow* row = FBatch.value(personId, nullptr);
        if (!row) {
            FLog->SilentWarningFmt(QStringLiteral("Out of population data: %d"), {personId});
            continue;
        }
        // A result without a number (a lab result given as text only) has
        // no value to show: it would read as 0.
        const TField& value = ds->Fields(2);
        if (value.IsNull())
            continue;
        // Rows of one variable mostly follow each other: the prefixed name
        // is made and listed once for them.
        const QString name = ds->Fields(1).AsString();
        if (lastVarName.isEmpty() || name != lastName) {
            lastName = name;
            lastVarName = FVarPrefix + name;
            AddVarName(lastVarName);
        }
        const TDateTime time = ds->Fields(3).AsDateTime();
        const int rowId = ds->Fields(4).AsInteger();
        // Of several values of a variable the newest wins, whatever order
        // the rows come in.
        TDataPoint* existing = nullptr;
        if (row->GetDatapoint(lastVarName, existing) && !TPersonGridRow::IsNewer(*existing, time, rowId))
            continue;
        row->AddDatapoint(MakeDatapoint(lastVarName, value.AsFloat(), time, rowId));
    }
    ds->Close();
    FLog->AddFmt(QStringLiteral("Rows processed: %d"), {FVarCount}, TLogLevel::ltInfo);
}

TCollectorList::TCollectorList() = default;
TCollectorList::~TCollectorList() = default;
