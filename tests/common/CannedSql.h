#pragma once
// An ISQL without a server, for tests of business objects: each statement is
// answered by a function that fills canned rows (or raises), and every
// statement is kept with its parameters.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QStringList>
#include <functional>

using TColumns = QList<QPair<QString, TFieldType>>;

class TCannedSql : public ISQL
{
public:
    std::function<void(const QString&, const QVariantList&, TMemoryDataSet&)> OnQuery;
    std::function<void(const QString&, const QVariantList&)> OnCommand;
    // "text" or "text [p1|p2|...]", in the order run.
    QStringList Statements;

    QString GetConnectionString() const override { return QString(); }
    bool GetConnected() const override { return true; }
    void Connect() override {}
    void Disconnect() override {}
    int ExecuteCommand(const QString& ASQL) override { return ExecuteCommand(ASQL, {}); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override;
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override;

private:
    void Record(const QString& ASQL, const QVariantList& AParams);
    TMemoryDataSet FData;
};

// A connection that offers no ISQL.
class TBareConnection : public IDatabaseConnection
{
public:
    QString GetConnectionString() const override { return QString(); }
    bool GetConnected() const override { return true; }
    void Connect() override {}
    void Disconnect() override {}
};

// Makes AData a result of these columns and rows.
void Rows(TMemoryDataSet& AData, const TColumns& AColumns, const QList<QVariantList>& ARows);
