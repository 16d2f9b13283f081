#pragma once
// An ISQL that passes every statement to a real connection and keeps its
// text and parameters: a benchmark counts the statements of one operation
// and has bare libpq send the same ones.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QList>
#include <QString>
#include <QVariantList>

class TCountingSql : public ISQL
{
public:
    explicit TCountingSql(ISQL* AInner) : FInner(AInner) {}
    struct TStatement
    {
        QString Text;
        QVariantList Params;
    };
    QList<TStatement> Statements;

    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override { return ExecuteCommand(ASQL, {}); }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append({ASQL, AParams});
        return FInner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override { return FastQuery(ASQL, {}); }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append({ASQL, AParams});
        return FInner->FastQuery(ASQL, AParams);
    }

private:
    ISQL* FInner;
};
