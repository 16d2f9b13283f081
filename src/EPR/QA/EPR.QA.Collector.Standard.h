#pragma once
// The quality-indicator grid's set collectors: each reads a set of named
// variables for batches of 50 persons.
//
//   TSetCollector     the names to ask for, from a comma-separated text,
//                     bound as one array (":VarNames"); at least one
//   TAgeCollector     "PATIENT.AGE": the difference in calendar years
//                     between the birth date and now, computed by the
//                     database, with now as its time and the person id as
//                     its row id
//   TLabSetCollector  "LAB.<name>": lab results by lab variable name
//
// Every statement reads only the rows of patients the caller may open.

#include "EPR/QA/EPR.QA.Collector.Base.h"

#include <QStringList>

class TSetCollector : public TDataCollector
{
public:
    TSetCollector(const QString& ATitle, const QString& ALabList, TDataPointFactory* AFactory, ISQL* ADb,
                  ILog* ALog);

    // The names asked for, trimmed, in the order given.
    const QStringList& RequestedNames() const { return FVarNames; }

protected:
    QString FormStatement(QVariantList& AParams) override;
    // Sets the statement heads and appends the name condition: the logged
    // text gets "IN ('a','b')" (quotes inside doubled), the bound one
    // "= ANY(:VarNames)". EArgumentException when no name was given.
    void SetSetStatement(const QString& ALogHead, const QString& ABoundHead);
    // The name list as the log shows it: "('a','b')".
    QString QuotedNameList() const;

private:
    QStringList FVarNames;
};

class TAgeCollector : public TSetCollector
{
public:
    // The age is one variable: no names to ask for.
    TAgeCollector(const QString& ATitle, TDataPointFactory* AFactory, ISQL* ADb, ILog* ALog);

protected:
    QString FormStatement(QVariantList& AParams) override;
};

class TLabSetCollector : public TSetCollector
{
public:
    TLabSetCollector(const QString& ATitle, const QString& ALabList, TDataPointFactory* AFactory, ISQL* ADb,
                     ILog* ALog);
};
