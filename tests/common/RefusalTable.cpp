#include "common/RefusalTable.h"

#include "common/TestDatabase.h"

QString RefusalFaults(ISQL* ASql, const QString& ALabel, const TStatementTable& AStatements,
                      const QString& AExpected, const std::function<QString()>& AState)
{
    QStringList faults;
    for (const auto& [statement, params] : AStatements) {
        const QString before = AState ? AState() : QString();
        const QString refusal = StatementRefusal(ASql, statement, params);
        QString fault;
        if (AExpected.isEmpty() && !refusal.isEmpty())
            fault = QStringLiteral("refused: ") + refusal;
        else if (!AExpected.isEmpty() && refusal.isEmpty())
            fault = QStringLiteral("ran");
        else if (!refusal.contains(AExpected))
            fault = QStringLiteral("refused without \"%1\": %2").arg(AExpected, refusal);
        else if (AState && AState() != before)
            fault = QStringLiteral("changed the rows");
        if (!fault.isEmpty())
            faults << ALabel + QStringLiteral(": ") + statement + QStringLiteral(": ") + fault;
    }
    return faults.isEmpty() ? QString() : faults.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString AccessAndRightFaults(ISQL* AOutsider, ISQL* ANurse, const TStatementTable& AReads,
                             const TStatementTable& AWrites, const QString& AProfession,
                             const std::function<QString()>& AState)
{
    return RefusalFaults(AOutsider, QStringLiteral("outsider"), AReads + AWrites,
                         QStringLiteral("permission denied"), AState) +
           RefusalFaults(ANurse, QStringLiteral("nurse reads"), AReads, QString(), AState) +
           RefusalFaults(ANurse, QStringLiteral("nurse writes"), AWrites,
                         QStringLiteral("permission denied: Yrket ditt (%1)").arg(AProfession), AState);
}

QString TableState(const QList<std::pair<QString, QString>>& ATablesAndKeys)
{
    QStringList parts;
    for (const auto& [table, key] : ATablesAndKeys)
        parts << QStringLiteral(
                     "coalesce((SELECT string_agg(CAST(t AS text), ',' ORDER BY t.%2) FROM %1 t), '')")
                     .arg(table, key);
    return TestDatabaseValue(QStringLiteral("SELECT md5(") + parts.join(QStringLiteral(" || ")) +
                             QLatin1Char(')'));
}
