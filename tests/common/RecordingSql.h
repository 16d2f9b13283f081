#pragma once
// An ISQL that hands every statement to a real connection and keeps its
// text, so that a test sees which statements a business object ran.

#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QStringList>

class TRecordingSql : public ISQL
{
public:
    explicit TRecordingSql(ISQL* AInner) : FInner(AInner) {}

    // The statement texts in the order run.
    QStringList Statements;

    QString GetConnectionString() const override { return FInner->GetConnectionString(); }
    bool GetConnected() const override { return FInner->GetConnected(); }
    void Connect() override { FInner->Connect(); }
    void Disconnect() override { FInner->Disconnect(); }
    int ExecuteCommand(const QString& ASQL) override
    {
        Statements.append(ASQL);
        return FInner->ExecuteCommand(ASQL);
    }
    int ExecuteCommand(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append(ASQL);
        return FInner->ExecuteCommand(ASQL, AParams);
    }
    TDataSet* FastQuery(const QString& ASQL) override
    {
        Statements.append(ASQL);
        return FInner->FastQuery(ASQL);
    }
    TDataSet* FastQuery(const QString& ASQL, const QVariantList& AParams) override
    {
        Statements.append(ASQL);
        return FInner->FastQuery(ASQL, AParams);
    }

private:
    ISQL* FInner;
};
