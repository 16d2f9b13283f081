#include "common/CannedSql.h"

int TCannedSql::ExecuteCommand(const QString& ASQL, const QVariantList& AParams)
{
    Record(ASQL, AParams);
    if (OnCommand)
        OnCommand(ASQL, AParams);
    return 1;
}

TDataSet* TCannedSql::FastQuery(const QString& ASQL, const QVariantList& AParams)
{
    Record(ASQL, AParams);
    FData.Close();
    FData.Define({});
    if (OnQuery)
        OnQuery(ASQL, AParams, FData);
    return &FData;
}

void TCannedSql::Record(const QString& ASQL, const QVariantList& AParams)
{
    QStringList params;
    for (const QVariant& p : AParams)
        params.append(p.typeId() == QMetaType::fromType<TDateTime>().id()
                          ? p.value<TDateTime>().ToQDateTime().toString(Qt::ISODateWithMs)
                          : p.toString());
    Statements.append(params.isEmpty() ? ASQL : ASQL + QStringLiteral(" [") + params.join("|") + "]");
}

void Rows(TMemoryDataSet& AData, const TColumns& AColumns, const QList<QVariantList>& ARows)
{
    AData.Define(AColumns);
    for (const QVariantList& row : ARows)
        AData.AppendRow(row);
}
