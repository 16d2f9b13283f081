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

# Every logical role is a group role of the cluster named <database>_<role>
# (dbo.RoleMap); a script that creates them adopts a role of that name that
# already exists. One that can log in or holds a server right (superuser,
# creating roles or databases, replication, bypassing row security) would
# hand its rights to whoever holds it, or hand those rights to every member:
# after each script, in the script's own transaction, such a mapped role
# fails the script, so nothing of it stays.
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
DO $$
DECLARE
  unsafe text;
BEGIN
  IF to_regclass('dbo.rolemap') IS NULL THEN
    RETURN;
  END IF;
  SELECT string_agg(format('%s (%s)', r.rolname, concat_ws(', ',
           CASE WHEN r.rolcanlogin THEN 'login' END, CASE WHEN r.rolsuper THEN 'superuser' END,
           CASE WHEN r.rolcreaterole THEN 'createrole' END, CASE WHEN r.rolcreatedb THEN 'createdb' END,
           CASE WHEN r.rolreplication THEN 'replication' END, CASE WHEN r.rolbypassrls THEN 'bypassrls' END)),
           ', ' ORDER BY r.rolname)
    INTO unsafe
    FROM dbo.RoleMap m JOIN pg_roles r ON r.rolname = m.PgRole
   WHERE r.rolcanlogin OR r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication
      OR r.rolbypassrls;
  IF unsafe IS NOT NULL THEN
    RAISE EXCEPTION 'db-apply: refusing to use % as group role: a group role must be NOLOGIN without server rights (drop or alter the role, then apply again)', unsafe;
  END IF;
END $$;
INSERT INTO dbo.SchemaScript (ScriptName, Sha256) VALUES (:'script', :'sha');
SQL
  applied=$((applied + 1))
done
echo "db-apply: $db is up to date ($applied script(s) applied)"
