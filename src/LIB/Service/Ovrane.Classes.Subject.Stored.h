#pragma once
// Stored objects: domain objects that are one row of a database result.
//
//   TStoredObject     an observable object bound to the database (ISQL)
//   TStoredListItem   + the row's key (PK) and last-update time, loading
//                     from a result row with typed readers that fall back to
//                     defaults, select by primary key, and the list-item
//                     interfaces through which lists show any domain object
//
// Make them with MakeOwned<T>(database, log).

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"

#include <QDateTime>

// A read from a missing, empty or finished result set.
OVRANE_DECLARE_EXCEPTION(EDatasetEmpty, Exception)

// Runs AChange inside an update batch of AObject, so listeners hear once; a
// failing change still ends the batch (listeners reread what is there) and
// is passed on.
template <typename F> void InUpdateBatch(TObservable* AObject, F AChange)
{
    AObject->BeginUpdate();
    try {
        AChange();
    } catch (...) {
        AObject->EndUpdate();
        throw;
    }
    AObject->EndUpdate();
}

class TStoredObject : public TObservable
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject.Stored")

public:
    TStoredObject(ISQL* ADatabase, ILog* ALog);

    // The database; EDatabaseError "%s.SQL: Not assigned" when none was given.
    ISQL* GetSQL() const;
    ISQL* SQL() const { return GetSQL(); }

protected:
    // The database, or nullptr when none was given.
    ISQL* DatabaseOrNull() const { return FDatabase; }
    // Table and column names come from the classes, never from outside;
    // they are still checked to be plain (optionally schema-qualified)
    // identifiers before they enter a statement: an assertion fails
    // otherwise.
    void CheckIdentifier(const QString& AName) const;

private:
    ISQL* FDatabase;
};

class TStoredListItem : public TStoredObject,
                        public ICheckPermissionProblem,
                        public ILoad,
                        public virtual IListBoxBase,
                        public ICodedValue
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Ovrane.Classes.Subject.Stored")
    Q_PROPERTY(int PK READ PrimaryKey)
    Q_PROPERTY(QDateTime LastUpdate READ LastUpdateAsDateTime)

public:
    TStoredListItem(ISQL* ADatabase, ILog* ALog);

    int PrimaryKey() const { return FPrimaryKey; }
    void SetPrimaryKey(int AValue) { FPrimaryKey = AValue; }
    TDateTime LastUpdate() const { return FLastUpdate; }
    void SetLastUpdate(TDateTime AValue) { FLastUpdate = AValue; }
    QDateTime LastUpdateAsDateTime() const { return FLastUpdate.ToQDateTime(); }
    // The set the item was last loaded from (not owned).
    TDataSet* Dataset() const { return FDataset; }

    // The table of the class: "ORM." and the class name without its first
    // letter (TRecipient: ORM.Recipient). Schema orm holds the tables of the
    // classes that name no table of their own (db/0113_stored_object_schema.sql).
    virtual QString TableName() const;
    // The key column: "PK".
    virtual QString KeyName() const;
    // ICodedString, ICodedValue: the key in decimal, the class name, "4".
    QString GetCode() override;
    QString GetText() override;
    QString GetValue() override;
    // The extra information of the list text: empty.
    virtual QString ListboxInfo();
    // "SELECT * FROM <table> WHERE <key>=:PrimaryKey" with the key; the
    // table and key names are checked first (CheckIdentifier).
    virtual TDataSet* QueryDataset();
    // ILoad: remembers the set, then reads "PK" (default -1) and
    // "LastUpdate" (default 0).
    void Load(TDataSet* ADataSet) override;
    // ISpotLightText: code, TAB, text, TAB, the information unless ASimple,
    // TAB, value.
    QString AsListbox(bool ASimple) override;
    // IListBoxBase: true.
    bool IsCurrent() override;
    // The key in decimal.
    virtual QString UniqueKey();
    // Loads the item's own row in one update batch and closes the set.
    virtual void Populate();

    // True for the empty filter; else when the full list text contains the
    // filter, letter case ignored.
    bool Match(const QString& AFilter);
    // Key and last-update time to 0, inside the item's own update batch.
    void Clear() override;
    // Closes the remembered set, when there is one.
    void CloseDataset();
    // The process-wide pick list; an assertion fails when it is not set.
    IDatabasePickList* GetPickList() const;
    // ICheckPermissionProblem: handed to the database when it checks
    // permission problems itself; otherwise AFormat filled with the
    // message is logged at error level (which shows it to the user).
    void ReportPermissionProblem(const std::exception& E, const QString& AFormat) override;

    // Typed readers: each checks the set first (EDatasetEmpty for a
    // missing or finished set, which is closed), remembers it, then reads
    // the field by name.
    QString ReadString(TDataSet* ADataSet, const QString& AFieldName, const QString& ADefault);
    // A null value reads as 0; the default when there is no such field.
    TDateTime ReadDateTime(TDataSet* ADataSet, const QString& AFieldName, TDateTime ADefault);
    // The default when there is no such field or its value is null.
    int ReadInteger(TDataSet* ADataSet, const QString& AFieldName, int ADefault);
    // A null value reads as false; the default when there is no such field.
    bool ReadBool(TDataSet* ADataSet, const QString& AFieldName, bool ADefault);
    // The same on the remembered set, with the defaults "", false, 0 and -1.
    QString ReadFieldString(const QString& AFieldName);
    bool ReadFieldBool(const QString& AFieldName);
    TDateTime ReadFieldDateTime(const QString& AFieldName);
    int ReadFieldInteger(const QString& AFieldName);

private:
    void CheckDataset(TDataSet* ADataSet);

    TDataSet* FDataset = nullptr;
    int FPrimaryKey = 0;
    TDateTime FLastUpdate;
};
