#include "LIB/Service/Ovrane.Person.GeoLocation.h"

#include "LIB/Service/Ovrane.Format.h"

TGeoLocation::TGeoLocation(ISQL* ADatabase, ILog* ALog) : TStoredListItem(ADatabase, ALog) {}

void TGeoLocation::AfterConstruction()
{
    TStoredListItem::AfterConstruction();
    fnTableName = ShortClassName();
    fnPrimaryKeyName = fnTableName + QStringLiteral("Id");
    fnName = QStringLiteral("Name");
    fnStreetName = QStringLiteral("StreetName");
    fnHouseNumber = QStringLiteral("HouseNumber");
    fnPostCode = QStringLiteral("PostCode");
    fnCity = QStringLiteral("City");
    fnPhone = QStringLiteral("Phone");
}

void TGeoLocation::SetLocationId(int AValue)
{
    if (AValue == LocationId())
        return;
    BeginUpdate();
    try {
        Clear();
        SetPrimaryKey(AValue);
        Populate();
    } catch (...) {
        // The site was cleared: listeners must reread it.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TDataSet* TGeoLocation::QueryDataset()
{
    CheckIdentifier(fnTableName);
    CheckIdentifier(fnPrimaryKeyName);
    return GetSQL()->FastQuery(
        Format(QStringLiteral("SELECT * FROM %s WHERE %s=:PriKey"), {fnTableName, fnPrimaryKeyName}),
        {PrimaryKey()});
}

void TGeoLocation::Load(TDataSet* ADataSet)
{
    TStoredListItem::Load(ADataSet);
    BeginUpdate();
    try {
        FName = ReadString(ADataSet, fnName, QString());
        FStreetName = ReadString(ADataSet, fnStreetName, QString());
        FHouseNumber = ReadString(ADataSet, fnHouseNumber, QString());
        FPostCode = ReadString(ADataSet, fnPostCode, QString());
        FCity = ReadString(ADataSet, fnCity, QString());
        FPhoneNo = ReadString(ADataSet, fnPhone, QString());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TGeoLocation::Clear()
{
    BeginUpdate();
    TStoredListItem::Clear();
    FName.clear();
    FStreetName.clear();
    FHouseNumber.clear();
    FPostCode.clear();
    FCity.clear();
    FPhoneNo.clear();
    EndUpdate();
}

void TGeoLocation::WriteColumn(const QString& AColumn, const QString& AValue)
{
    CheckIdentifier(fnTableName);
    CheckIdentifier(AColumn);
    CheckIdentifier(fnPrimaryKeyName);
    GetSQL()->ExecuteCommand(Format(QStringLiteral("UPDATE %s SET %s=:Value WHERE %s=:PriKey"),
                                    {fnTableName, AColumn, fnPrimaryKeyName}),
                             {AValue, PrimaryKey()});
}

void TGeoLocation::SetName(const QString& AValue)
{
    if (AValue == FName)
        return;
    WriteColumn(fnName, AValue);
    FName = AValue;
}

void TGeoLocation::SetStreetName(const QString& AValue)
{
    if (AValue == FStreetName)
        return;
    WriteColumn(fnStreetName, AValue);
    FStreetName = AValue;
}

void TGeoLocation::SetPostCode(const QString& AValue)
{
    if (AValue == FPostCode)
        return;
    WriteColumn(fnPostCode, AValue);
    FPostCode = AValue;
}

void TGeoLocation::SetCity(const QString& AValue)
{
    if (AValue == FCity)
        return;
    WriteColumn(fnCity, AValue);
    FCity = AValue;
}

void TGeoLocation::SetPhoneNo(const QString& AValue)
{
    if (AValue == FPhoneNo)
        return;
    WriteColumn(fnPhone, AValue);
    FPhoneNo = AValue;
}

QString TGeoLocation::StreetAddress() const
{
    return Format(QStringLiteral("%s %s"), {FStreetName, FHouseNumber}).trimmed();
}
