#!/usr/bin/env bash
# Creates the Quenlar database when it does not exist, then applies every
# numbered script db/NNNN_*.sql that it does not hold yet, in name order.
# Each script runs in one transaction together with its record in
# dbo.SchemaScript, so a failing script leaves no trace and the next run
# tries it again. Scripts already applied are never run twice; one whose
# text changed since is reported and left alone (write a new script).
#
#   scripts/db-apply.sh <database>
#
# The connection comes from the usual libpq variables (PGHOST = the socket
# folder, PGPORT, PGUSER); the role must be allowed to create databases and
# roles (the superuser of the OS user made by pgtest.sh and demo-db.sh).
# Adding to the schema means adding the next numbered script to db/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/pg-common.sh"
db="${1:?usage: db-apply.sh <database>}"
bindir="$(pg_bindir)"
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"
psql=("$bindir/psql" -X -q -v ON_ERROR_STOP=1 --no-psqlrc)

exists="$("${psql[@]}" -d postgres -At -v name="$db" <<'SQL'
SELECT count(*) FROM pg_database WHERE datname = :'name';
SQL
)"
if [ "$exists" = "0" ]; then
  echo "db-apply: creating database $db"
  "${psql[@]}" -d postgres -v name="$db" <<'SQL'
SELECT format('CREATE DATABASE %I TEMPLATE template0 ENCODING %L LC_COLLATE %L LC_CTYPE %L',
              :'name', 'UTF8', 'C.UTF-8', 'C.UTF-8') \gexec
SQL
fi

"${psql[@]}" -d "$db" <<'SQL'
CREATE SCHEMA IF NOT EXISTS dbo;
CREATE TABLE IF NOT EXISTS dbo.SchemaScript (
  ScriptName text PRIMARY KEY,
  Sha256 text NOT NULL,
  AppliedAt timestamp(3) NOT NULL DEFAULT localtimestamp(3)
);
SQL

applied=0
for f in "$here"/db/[0-9][0-9][0-9][0-9]_*.sql; do
  [ -e "$f" ] || continue
  name="$(basename "$f")"
  sum="$(sha256sum "$f" | cut -d' ' -f1)"
  old="$("${psql[@]}" -d "$db" -At -v name="$name" <<'SQL'
SELECT Sha256 FROM dbo.SchemaScript WHERE ScriptName = :'name';
SQL
)"
  if [ -n "$old" ]; then
    if [ "$old" != "$sum" ]; then
      echo "db-apply: warning: $name changed after it was applied; not applied again" >&2
    fi
    continue
  fi
  echo "db-apply: applying $name"
  "${psql[@]}" -d "$db" --single-transaction -v script="$name" -v sha="$sum" \
    -f "$f" -f - <<'SQL'
INSERT INTO dbo.SchemaScript (ScriptName, Sha256) VALUES (:'script', :'sha');
SQL
  applied=$((applied + 1))
done
echo "db-apply: $db is up to date ($applied script(s) applied)"
