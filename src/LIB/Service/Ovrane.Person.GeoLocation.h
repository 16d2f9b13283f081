#pragma once
// TGeoLocation: a site (a clinic, a study centre) as one row of a database
// table, a named postal address. Setting LocationId reads the row; writing
// a value changes the table's column at once. Subclasses rename the table
// and its columns in AfterConstruction.

#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"
#include "LIB/Service/Ovrane.Interfaces.Geography.h"

class TGeoLocation : public TStoredListItem, public IGeoNamedSite
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Person.GeoLocation")
    Q_PROPERTY(int LocationId READ LocationId WRITE SetLocationId)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString SiteName READ Name WRITE SetName)
    Q_PROPERTY(QString StreetName READ StreetName WRITE SetStreetName)
    Q_PROPERTY(QString StreetNumber READ StreetNumber WRITE SetStreetNumber)
    Q_PROPERTY(QString HouseNumber READ StreetNumber WRITE SetStreetNumber)
    Q_PROPERTY(QString PostCode READ PostCode WRITE SetPostCode)
    Q_PROPERTY(QString City READ City WRITE SetCity)
    Q_PROPERTY(QString PhoneNo READ PhoneNo WRITE SetPhoneNo)
    Q_PROPERTY(QString Phone READ PhoneNo WRITE SetPhoneNo)
    Q_PROPERTY(QString StreetAddress READ StreetAddress)

public:
    TGeoLocation(ISQL* ADatabase, ILog* ALog);

    // Sets the column names; an override calls this first, then renames.
    void AfterConstruction() override;

    int LocationId() const { return PrimaryKey(); }
    // A new id clears the site and reads its row, in one update batch.
    void SetLocationId(int AValue);
    QString Name() const { return FName; }
    QString StreetName() const { return FStreetName; }
    QString StreetNumber() const { return FHouseNumber; }
    QString PostCode() const { return FPostCode; }
    QString City() const { return FCity; }
    QString PhoneNo() const { return FPhoneNo; }
    // Each of these writes a changed value to the table first (the error of
    // the command is passed on and the value stays as it was).
    void SetName(const QString& AValue);
    void SetStreetName(const QString& AValue);
    void SetPostCode(const QString& AValue);
    void SetCity(const QString& AValue);
    void SetPhoneNo(const QString& AValue);
    // Changes the object only, never the table.
    void SetStreetNumber(const QString& AValue) { FHouseNumber = AValue; }
    // Street name and house number, trimmed.
    QString StreetAddress() const;

    // "SELECT * FROM <table> WHERE <key>=:PriKey" with the key.
    TDataSet* QueryDataset() override;
    // The key and last-update time, then the six values by their column
    // names (a missing column gives empty text) in one update batch.
    void Load(TDataSet* ADataSet) override;
    void Clear() override;
    QString TableName() const override { return fnTableName; }
    QString KeyName() const override { return fnPrimaryKeyName; }

    // IGeoNamedSite
    QString GetName() const override { return FName; }
    QString GetCity() const override { return FCity; }
    QString GetPostCode() const override { return FPostCode; }
    QString GetStreetAddress() const override { return StreetAddress(); }

protected:
    QString fnTableName;
    QString fnPrimaryKeyName;
    QString fnName;
    QString fnStreetName;
    QString fnHouseNumber;
    QString fnPostCode;
    QString fnCity;
    QString fnPhone;

private:
    // "UPDATE <table> SET <column>=:Value WHERE <key>=:PriKey".
    void WriteColumn(const QString& AColumn, const QString& AValue);

    QString FName;
    QString FStreetName;
    QString FHouseNumber;
    QString FPostCode;
    QString FCity;
    QString FPhoneNo;
};
