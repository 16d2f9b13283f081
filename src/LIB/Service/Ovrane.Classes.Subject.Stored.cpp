#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"

#include "LIB/Service/Ovrane.Format.h"

#include <QRegularExpression>

// ---------------------------------------------------------------- TStoredObject

TStoredObject::TStoredObject(ISQL* ADatabase, ILog* ALog) : TObservable(ALog), FDatabase(ADatabase) {}

ISQL* TStoredObject::GetSQL() const
{
    if (!FDatabase)
        throw EDatabaseError(Format(QStringLiteral("%s.SQL: Not assigned"), {ClassName(this)}));
    return FDatabase;
}

void TStoredObject::CheckIdentifier(const QString& AName) const
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    OVRANE_ASSERT(
        plain.match(AName).hasMatch(),
        Format(QStringLiteral("%s: \"%s\" is no plain table or column name"), {ClassName(this), AName}));
}

// ---------------------------------------------------------------- TStoredListItem

TStoredListItem::TStoredListItem(ISQL* ADatabase, ILog* ALog) : TStoredObject(ADatabase, ALog) {}

QString TStoredListItem::TableName() const
{
    return QStringLiteral("ORM.") + ShortClassName();
}

QString TStoredListItem::KeyName() const
{
    return QStringLiteral("PK");
}

QString TStoredListItem::GetCode()
{
    return QString::number(FPrimaryKey);
}

QString TStoredListItem::GetText()
{
    return ClassName(this);
}

QString TStoredListItem::GetValue()
{
    return QString::number(4);
}

QString TStoredListItem::ListboxInfo()
{
    return QString();
}

TDataSet* TStoredListItem::QueryDataset()
{
    CheckIdentifier(TableName());
    CheckIdentifier(KeyName());
    return GetSQL()->FastQuery(
        Format(QStringLiteral("SELECT * FROM %s WHERE %s=:PrimaryKey"), {TableName(), KeyName()}),
        {FPrimaryKey});
}

void TStoredListItem::Load(TDataSet* ADataSet)
{
    FDataset = ADataSet;
    FPrimaryKey = ReadInteger(ADataSet, QStringLiteral("PK"), -1);
    FLastUpdate = ReadDateTime(ADataSet, QStringLiteral("LastUpdate"), TDateTime(0));
}

QString TStoredListItem::AsListbox(bool ASimple)
{
    QString result = GetCode() + QLatin1Char('\t') + GetText() + QLatin1Char('\t');
    if (!ASimple)
        result += ListboxInfo();
    return result + QLatin1Char('\t') + GetValue();
}

bool TStoredListItem::IsCurrent()
{
    return true;
}

QString TStoredListItem::UniqueKey()
{
    return QString::number(FPrimaryKey);
}

void TStoredListItem::Populate()
{
    BeginUpdate();
    try {
        Load(QueryDataset());
        CloseDataset();
    } catch (...) {
        CloseDataset();
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TStoredListItem::Match(const QString& AFilter)
{
    return AFilter.isEmpty() || AsListbox(false).contains(AFilter, Qt::CaseInsensitive);
}

void TStoredListItem::Clear()
{
    BeginUpdate();
    try {
        TStoredObject::Clear();
        FPrimaryKey = 0;
        FLastUpdate = TDateTime(0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStoredListItem::CloseDataset()
{
    if (FDataset)
        FDataset->Close();
}

IDatabasePickList* TStoredListItem::GetPickList() const
{
    IDatabasePickList* result = GlobalPickList();
    OVRANE_ASSERT(result, Format(QStringLiteral("%s: GlobalPickList is unassigned"), {ClassName(this)}));
    return result;
}

void TStoredListItem::ReportPermissionProblem(const std::exception& E, const QString& AFormat)
{
    if (auto* check = dynamic_cast<ICheckPermissionProblem*>(DatabaseOrNull()); check && check != this) {
        check->ReportPermissionProblem(E, AFormat);
        return;
    }
    Log()->AddFmt(AFormat, {ExceptionMessage(E)}, TLogLevel::ltError);
}

void TStoredListItem::CheckDataset(TDataSet* ADataSet)
{
    if (!ADataSet || ADataSet->Eof()) {
        if (ADataSet)
            ADataSet->Close();
        throw EDatasetEmpty(Format(QStringLiteral("Datasettet er tomt (%s)"), {ClassName(this)}));
    }
    FDataset = ADataSet;
}

QString TStoredListItem::ReadString(TDataSet* ADataSet, const QString& AFieldName, const QString& ADefault)
{
    CheckDataset(ADataSet);
    TField* field = ADataSet->FindField(AFieldName);
    return field ? field->AsString() : ADefault;
}

TDateTime TStoredListItem::ReadDateTime(TDataSet* ADataSet, const QString& AFieldName, TDateTime ADefault)
{
    CheckDataset(ADataSet);
    TField* field = ADataSet->FindField(AFieldName);
    return field ? field->AsDateTime() : ADefault;
}

int TStoredListItem::ReadInteger(TDataSet* ADataSet, const QString& AFieldName, int ADefault)
{
    CheckDataset(ADataSet);
    TField* field = ADataSet->FindField(AFieldName);
    return field && !field->IsNull() ? field->AsInteger() : ADefault;
}

bool TStoredListItem::ReadBool(TDataSet* ADataSet, const QString& AFieldName, bool ADefault)
{
    CheckDataset(ADataSet);
    TField* field = ADataSet->FindField(AFieldName);
    return field ? field->AsBoolean() : ADefault;
}

QString TStoredListItem::ReadFieldString(const QString& AFieldName)
{
    return ReadString(FDataset, AFieldName, QString());
}

bool TStoredListItem::ReadFieldBool(const QString& AFieldName)
{
    return ReadBool(FDataset, AFieldName, false);
}

TDateTime TStoredListItem::ReadFieldDateTime(const QString& AFieldName)
{
    return ReadDateTime(FDataset, AFieldName, TDateTime(0));
}

int TStoredListItem::ReadFieldInteger(const QString& AFieldName)
{
    return ReadInteger(FDataset, AFieldName, -1);
}
