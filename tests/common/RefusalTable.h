#pragma once
// A table of statements run through one login, each checked for the answer
// it must give: refused with a given message, or run; and a text of the
// tables the statements could change, taken before and after each one, that
// must not change. The failures come back as text for QVERIFY2, one line a
// statement, so that a test names every statement that let it down at once.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>

class ISQL;

// A statement as the program sends it, with its bound values.
using TStatementTable = QList<std::pair<QString, QVariantList>>;

// For each statement of AStatements run through ASql: when AExpected is
// empty it must run, otherwise be refused with a message holding AExpected;
// AState (when given) must read the same before and after it. Every
// statement that did not is one line "<ALabel>: <statement>: <what
// happened>" ending in a line break, so that the texts of several tables
// add up; empty when all did as they must.
QString RefusalFaults(ISQL* ASql, const QString& ALabel, const TStatementTable& AStatements,
                      const QString& AExpected, const std::function<QString()>& AState = {});

// The refusals of the functions behind both the access to the patient and
// the drug right: AOutsider, without access, is refused every statement of
// AReads and AWrites; ANurse, with access but of the profession AProfession
// without the drug right, runs the reads and is refused the writes with her
// profession named. AState is checked around each statement as above.
QString AccessAndRightFaults(ISQL* AOutsider, ISQL* ANurse, const TStatementTable& AReads,
                             const TStatementTable& AWrites, const QString& AProfession,
                             const std::function<QString()>& AState);

// An md5 over every row of the tables, each ordered by its key column (one
// "schema.Table" and key a pair): any change of a row shows.
QString TableState(const QList<std::pair<QString, QString>>& ATablesAndKeys);
