#pragma once
// The interfaces of the clinical database connection, its login observers
// and login dialog, the database pick list and the permission-problem check.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QString>
#include <QVariantList>

class QObject;
#include <QList>

enum class TDbObjectType
{
    otUserTable,
    otView,
    otScalarFunction,
    otStoredProcedure,
    otForeignKeyConstraint
};

// The server reported errors (or warnings) for a command: the message holds
// every description, one per line.
OVRANE_DECLARE_EXCEPTION(EDatabaseCommandFailed, EDatabaseError)
// A login is needed and no login dialog is assigned.
OVRANE_DECLARE_EXCEPTION(ELoginInterfaceMissing, Exception)
// The user cancelled the login dialog.
OVRANE_DECLARE_EXCEPTION(ELoginCancelled, Exception)

class IDatabaseConnection
{
public:
    virtual ~IDatabaseConnection() = default;
    virtual QString GetConnectionString() const = 0;
    virtual bool GetConnected() const = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
};

// Statements on the one connection. Parameters are written ":Name" in the
// text and bound by position, one value per marker. Every statement needs an
// open connection ("Implicit connect not allowed"). FastQuery answers the
// one shared forward-only result, positioned on its first row: read it and
// close it before the next query (the next FastQuery closes it anyway).
class ISQL : public IDatabaseConnection
{
public:
    // 1, or EDatabaseCommandFailed. The one-argument form sends the text
    // without looking for markers.
    virtual int ExecuteCommand(const QString& ASQL) = 0;
    virtual int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) = 0;
    virtual TDataSet* FastQuery(const QString& ASQL) = 0;
    virtual TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) = 0;
};

class ILoginObserver
{
public:
    virtual ~ILoginObserver() = default;
    // Told after each successful login, in registration order; an exception
    // stops the login.
    virtual void AfterLogin(IDatabaseConnection* Sender) = 0;
    // The name written to the log.
    virtual QString GetNamePath() const = 0;
    // A readable name ("DatabaseInfo").
    virtual QString GetDisplayName() const = 0;
};

class IObservableDatabase
{
public:
    virtual ~IObservableDatabase() = default;
    virtual void AddLoginObserver(ILoginObserver* AObserver) = 0;
    virtual void RemoveLoginObserver(ILoginObserver* AObserver) = 0;
};

class IDatabaseName
{
public:
    virtual ~IDatabaseName() = default;
    virtual QString DatabaseName() const = 0;
    virtual QString ServerName() const = 0;
};

class IDatabaseConnectionString
{
public:
    virtual ~IDatabaseConnectionString() = default;
    virtual QString GetConnectionString() const = 0;
    virtual void SetConnectionString(const QString& AValue) = 0;
};

class IDatabaseLoginContext
{
public:
    virtual ~IDatabaseLoginContext() = default;
    virtual QString GetConnectionString() const = 0;
    // Under integrated security the operating-system user, else "User ID".
    virtual QString GetUserName() const = 0;
    // Empty under integrated security, else "Password".
    virtual QString GetPassword() const = 0;
};

class IDatabaseAddUser
{
public:
    virtual ~IDatabaseAddUser() = default;
    // "EXEC dbo.AddUser :UserName, :Password"; the password reaches the
    // server only as a SCRAM verifier (empty stays empty).
    virtual void AddUser(const QString& AUserName, const QString& APassword) = 0;
};

// The command of the user manager that adds a user; Sender is the control
// that asked.
class IAddUser
{
public:
    virtual ~IAddUser() = default;
    virtual void AddUser(QObject* Sender) = 0;
};

// The add-user dialog: after AddUser, whether a user was added and the
// trimmed user name and password that were given.
class IAddDatabaseUser : public IAddUser
{
public:
    virtual bool Added() const = 0;
    virtual QString Username() const = 0;
    virtual QString Password() const = 0;
};

// Turns a new password into the verifier that the server stores, so that a
// password never travels or is stored in the clear.
class IDatabasePasswordEncryption
{
public:
    virtual ~IDatabasePasswordEncryption() = default;
    // The SCRAM-SHA-256 verifier of the password; empty for an empty password.
    virtual QString EncryptPassword(const QString& AUserName, const QString& APassword) = 0;
};

// A connection that logs in with a user name and password: after the
// user's password was changed, the login takes the new one, so that a
// reconnect does not fail on the old one. Nothing under integrated security.
class IDatabaseLoginPassword
{
public:
    virtual ~IDatabaseLoginPassword() = default;
    virtual void SetLoginPassword(const QString& APassword) = 0;
};

// A user of the database: the person behind a login.
class IDatabaseUser : public virtual IPersonReadOnly
{
public:
    virtual int UserId() const = 0;
    virtual QString UserName() const = 0;
    // Adds a login with access to the database; false when refused.
    virtual bool AddUser(const QString& AUsername, const QString& APassword) = 0;
    virtual void Clear() = 0;
    // Reloads the user from the database.
    virtual void Populate() = 0;
};

// The login window.
class IDatabaseLoginDialog
{
public:
    virtual ~IDatabaseLoginDialog() = default;
    // False when the user cancelled.
    virtual bool Login(QString& AUsername, QString& APassword) = 0;
};

// Where a stored object's failed write is reported: AFormat holds one "%s"
// for the exception's message.
class ICheckPermissionProblem
{
public:
    virtual ~ICheckPermissionProblem() = default;
    virtual void ReportPermissionProblem(const std::exception& E, const QString& AFormat) = 0;
};

// The pick-list dialog through which business objects ask the user to
// choose one row of a query (the first column is the value).
class IDatabasePickList
{
public:
    virtual ~IDatabasePickList() = default;
    // The selected line ("" when none).
    virtual QString GetValue() const = 0;
    virtual int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                              const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                              TLogLevel AMissingLevel) = 0;
    virtual int SelectInteger(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                              const QString& AText) = 0;
    virtual QString SelectString(const QString& AQuery, const QVariantList& AParams, const QString& AHeader,
                                 const QString& AText, const QString& AEmptyMsg, bool AutoSelectSingle,
                                 TLogLevel AMissingLevel) = 0;
    virtual bool TrySelectObject(const QString& AHeader, const QString& AText, const QList<QObject*>& AItems,
                                 QObject*& ASelectedObject) = 0;
};

// The process-wide pick list, set by the main window; nullptr until then and
// after the end of the program.
IDatabasePickList* GlobalPickList();
void SetGlobalPickList(IDatabasePickList* APickList);
