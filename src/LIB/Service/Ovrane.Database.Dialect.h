#pragma once
// The SQL dialect of the connection: the program writes its statements in
// SQL Server's T-SQL with ":Name" parameter markers; PostgreSQL receives
// them rewritten here. Both functions are pure functions of the text.

#include <QString>
#include <QStringList>

// T-SQL text -> PostgreSQL text:
//   EXEC schema.Proc args           SELECT * FROM schema.Proc(args)   (no schema: the search path)
//   SET XACT_ABORT ON|OFF           SELECT 1   (every PostgreSQL statement is atomic already)
//   SET DATEFORMAT ymd              SET DateStyle = 'ISO, YMD'
//   SELECT TOP n rest               SELECT rest LIMIT n
//   GRANT/REVOKE privs ON t TO [r] [AS [dbo]]
//                                   SELECT compat.assert_table_grant('privs', 't', 'r')
//   @@SERVERNAME                    compat.servername()
//   DATEDIFF(YYYY, ...)             DATEDIFF('YYYY', ...)   (the bare date part becomes a literal)
// Everything else, and everything inside quotes, is left as it is.
QString TranslateSql(const QString& ASql);

struct TSqlParameterMarkers
{
    QString Text;      // the statement with $1, $2, ... in place of the markers
    QStringList Names; // the marker names in order (a repeated name counts again)
};

// Replaces every ":Name" marker by the next positional placeholder $n. The
// name ends at a blank, ",", ";", ")" or a line break; "::" stands for one
// literal colon; nothing inside single, double or back quotes is a marker.
TSqlParameterMarkers ReplaceParameterMarkers(const QString& ASql);
