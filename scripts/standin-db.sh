#!/usr/bin/env bash
# A stand-in database of an outside record system (db/standins/).
#
#   scripts/standin-db.sh <yarv|winmed3> <database> [fresh] [demo]
#
# Creates the database with its tables the first time ("fresh" drops it
# first), then with "demo" loads (again) its demo rows. Runs against the
# cluster of PGHOST/PGPORT/PGUSER, a superuser.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/pg-common.sh"
kind="${1:?usage: standin-db.sh yarv|winmed3 <database> [fresh] [demo]}"
database="${2:?usage: standin-db.sh yarv|winmed3 <database> [fresh] [demo]}"
shift 2
fresh=0 demo=0
for opt in "$@"; do
  case "$opt" in
    fresh) fresh=1 ;;
    demo) demo=1 ;;
    *) echo "standin-db: unknown option $opt" >&2; exit 2 ;;
  esac
done
case "$kind" in
  yarv|winmed3) ;;
  *) echo "standin-db: unknown stand-in $kind" >&2; exit 2 ;;
esac
if ! [[ "$database" =~ ^[a-z_][a-z0-9_]*$ ]]; then
  echo "standin-db: database name $database is not a plain lower-case name" >&2
  exit 2
fi
psql=("$(pg_bindir)/psql" -X -q -v ON_ERROR_STOP=1)
if [ "$fresh" = 1 ]; then
  "${psql[@]}" -d postgres -c "DROP DATABASE IF EXISTS $database WITH (FORCE)"
fi
exists="$("${psql[@]}" -At -d postgres -c "SELECT 1 FROM pg_database WHERE datname = '$database'")"
if [ -z "$exists" ]; then
  "${psql[@]}" -d postgres -c "CREATE DATABASE $database"
  "${psql[@]}" -d "$database" -1 -f "$here/db/standins/common.sql" -f "$here/db/standins/$kind/schema.sql"
fi
if [ "$demo" = 1 ]; then
  "${psql[@]}" -d "$database" -1 -f "$here/db/standins/$kind/demo.sql"
fi
