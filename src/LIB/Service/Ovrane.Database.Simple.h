#pragma once
// TSimpleDatabase: the one connection to the clinical database, with the
// login sequence, the login observers, statements with ":Name" parameters,
// the one shared forward-only query result, error processing and statement
// logging (never a password or a parameter value).

#include "LIB/Service/Ovrane.Database.ConnectionString.h"
#include "LIB/Service/Ovrane.Database.Dialect.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class TPgConnection;
class TPgDataSet;
struct TPgMessage;

class TSimpleDatabase : public QObject,
                        public ISQL,
                        public IObservableDatabase,
                        public IDatabaseName,
                        public IDatabaseConnectionString,
                        public IDatabaseLoginContext,
                        public IDatabaseAddUser,
                        public IDatabasePasswordEncryption,
                        public IDatabaseLoginPassword
{
    Q_OBJECT
    // The connection string is published with its password hidden.
    Q_PROPERTY(QString ConnectionString READ SafeConnectionString)
    Q_PROPERTY(bool Connected READ GetConnected)
    Q_PROPERTY(QString DatabaseName READ DatabaseName)
    Q_PROPERTY(bool LogSql READ LogSql WRITE SetLogSql)
    Q_PROPERTY(QString ServerName READ ServerName)

public:
    // The default connection string: integrated security against the
    // database "master" on this computer. The object is named "DB".
    explicit TSimpleDatabase(ILog* ALog, QObject* AOwner = nullptr);
    ~TSimpleDatabase() override;

    TMSSQLConnString& ConnectionParameters() { return FConnString; }
    IDatabaseLoginDialog* LoginDialog() const { return FLoginDialog; }
    void SetLoginDialog(IDatabaseLoginDialog* AValue) { FLoginDialog = AValue; }
    bool LogSql() const { return FLogSql; }
    void SetLogSql(bool AValue) { FLogSql = AValue; }
    QString SafeConnectionString() const { return FConnString.SafeValue(); }
    // Descriptions and highest level of the errors of the last command.
    QStringList ErrorMessages() const { return FErrorMessages; }
    TLogLevel ErrorLevel() const { return FErrorLevel; }

    // True when the server knows an object of that name and type.
    bool ObjectExists(const QString& AObjectName, TDbObjectType ADbObjectType);
    void RemoveAllLoginObservers();
    // The login observers, in the order they are told; not owned.
    QList<ILoginObserver*> LoginObservers() const { return FLoginObservers; }

    // IDatabaseConnection, IDatabaseConnectionString, IDatabaseLoginContext
    QString GetConnectionString() const override;
    bool GetConnected() const override;
    void Connect() override;
    void Disconnect() override;
    void SetConnectionString(const QString& AValue) override;
    QString GetUserName() const override;
    QString GetPassword() const override;

    // ISQL
    int ExecuteCommand(const QString& ASQL) override;
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override;
    TDataSet* FastQuery(const QString& ASQL) override;
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override;

    // IObservableDatabase
    void AddLoginObserver(ILoginObserver* AObserver) override;
    void RemoveLoginObserver(ILoginObserver* AObserver) override;

    // IDatabaseName
    QString DatabaseName() const override { return FDatabaseName; }
    QString ServerName() const override { return FServerName; }

    // IDatabaseAddUser, IDatabasePasswordEncryption
    void AddUser(const QString& AUserName, const QString& APassword) override;
    QString EncryptPassword(const QString& AUserName, const QString& APassword) override;
    // IDatabaseLoginPassword
    void SetLoginPassword(const QString& APassword) override;

private:
    void OpenConnection();
    void CloseConnection();
    void CheckConnected() const;
    QList<QByteArray> PrepareParameters(const QStringList& ANames, const QVariantList& AParams,
                                        const QString& AMethod);
    int RunCommand(const QString& ASQL, const QVariantList& AParams, bool AParseParameters);
    TDataSet* RunQuery(const QString& ASQL, const QVariantList& AParams);
    bool ProcessErrors(const std::vector<TPgMessage>& AErrors);
    // The statement as the server gets it: the dialect's rewrite, and the
    // markers replaced when AParseParameters. Kept for statements run again.
    const TSqlParameterMarkers& Prepared(const QString& ASQL, bool AParseParameters);

    TMSSQLConnString FConnString;
    std::unique_ptr<TPgConnection> FConnection;
    std::unique_ptr<TPgDataSet> FQuery;
    std::vector<TPgMessage> FNotices;
    QHash<QString, TSqlParameterMarkers> FPrepared[2];
    ILog* FLog;
    IDatabaseLoginDialog* FLoginDialog = nullptr;
    QList<ILoginObserver*> FLoginObservers;
    QString FCachedConnString;
    QString FServerName;
    QString FDatabaseName;
    QStringList FErrorMessages;
    TLogLevel FErrorLevel = TLogLevel::ltDebug;
    bool FHandleAdoErrorsAsExceptions = true;
    bool FLogSql = false;
};

// The operating-system user running the program.
QString OsUserName();
