#!/usr/bin/env bash
# The local demo database of ./run.sh.
#
#   scripts/demo-db.sh start    create the cluster under var/ the first time, start it,
#                               create or upgrade the database "quenlar", load the demo
#                               study "Skorm" and write build/release/quenlar.UDL
#   scripts/demo-db.sh stop     stop the demo cluster
#   scripts/demo-db.sh status
#
# The cluster listens on a socket in its own folder only (no TCP); when run
# as root the server runs as the postgres user. The OS user logs in by peer
# authentication as a superuser and is a db_owner of the demo database.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/pg-common.sh"
cmd="${1:-start}"
database=quenlar
var="$here/var"
udl="${QUENLAR_UDL:-$here/build/release/quenlar.UDL}"

mkdir -p "$var"
if [ -f "$var/pg.path" ]; then
  root="$(cat "$var/pg.path")"
else
  root="$(pick_cluster_root "$var/pg")"
  echo "$root" >"$var/pg.path"
fi

running() {
  [ -f "$root/data/postmaster.pid" ] && as_cluster_owner "$(pg_bindir)/pg_ctl" -D "$root/data" status >/dev/null 2>&1
}

# What the database is built from: the numbered scripts, the demo scripts,
# the scripts that apply them and the OS user they register.
demo_fingerprint() {
  { id -un
    cd "$here" && sha256sum db/[0-9][0-9][0-9][0-9]_*.sql db/demo/*.sql \
      scripts/db-apply.sh scripts/demo-db.sh scripts/pg-common.sh \
      db/standins/*.sql db/standins/*/*.sql scripts/standin-db.sh
  } | sha256sum | cut -d' ' -f1
}

# The fingerprint the database was last brought up to date with; empty when
# there is none or the database cannot be reached (not made yet, or no role
# for the OS user yet).
loaded_fingerprint() {
  PGHOST="$root" PGPORT=5432 PGUSER="$(id -un)" "$(pg_bindir)/psql" -X -q -At -d "$database" -c \
    "SELECT substr(shobj_description(oid, 'pg_database'), 6) FROM pg_database WHERE datname = current_database()" \
    2>/dev/null || true
}

# The data-link file: UTF-16 with byte-order mark, CR LF line ends, the
# connection string on the third line. Data Source names the socket folder;
# integrated security is peer authentication as the OS user.
write_udl() {
  mkdir -p "$(dirname "$udl")"
  printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=%s;Data Source=%s\r\n' \
    "$database" "$root" | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$udl.tmp"
  mv "$udl.tmp" "$udl"
}

case "$cmd" in
  start)
    if [ ! -f "$root/data/PG_VERSION" ]; then
      echo "demo-db: creating the demo cluster in $root"
      init_cluster "$root" quenlar-demo
    fi
    if ! running; then
      start_cluster "$root"
    fi
    # The database remembers (as its comment) the fingerprint of the scripts
    # it was last brought up to date with: when none of them changed, one
    # query reads that and nothing is applied again.
    fingerprint="$(demo_fingerprint)"
    if [ "$(loaded_fingerprint)" != "$fingerprint" ]; then
      ensure_os_superuser "$root"
      export PGHOST="$root" PGPORT=5432 PGUSER="$(id -un)"
      bash "$here/scripts/db-apply.sh" "$database"
      register_os_user "$database"
      # Every demo script, in name order; each is safe to run again.
      for demo in "$here"/db/demo/*.sql; do
        "$(pg_bindir)/psql" -X -q -v ON_ERROR_STOP=1 -d "$database" -f "$demo"
      done
      # The outside record systems' stand-ins, made afresh with the rest.
      bash "$here/scripts/standin-db.sh" yarv yarv fresh
      bash "$here/scripts/standin-db.sh" winmed3 winmed3 fresh
      "$(pg_bindir)/psql" -X -q -v ON_ERROR_STOP=1 -d "$database" -v fp="demo $fingerprint" <<'SQL'
SELECT format('COMMENT ON DATABASE %I IS %L', current_database(), :'fp') \gexec
SQL
    else
      echo "demo-db: database $database is up to date"
    fi
    # The stand-ins' demo rows at every start (the GP contacts are today's),
    # and the demo accounts of the readers (install settings of run.sh).
    export PGHOST="$root" PGPORT=5432 PGUSER="$(id -un)"
    bash "$here/scripts/standin-db.sh" yarv yarv demo
    bash "$here/scripts/standin-db.sh" winmed3 winmed3 demo
    "$(pg_bindir)/psql" -X -q -v ON_ERROR_STOP=1 -d postgres <<'SQL'
SELECT format('CREATE ROLE %I LOGIN IN ROLE standin_reader', r)
  FROM unnest(ARRAY['yarv_demo', 'winmed_demo']) AS r
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) \gexec
SET log_statement = 'none';
ALTER ROLE yarv_demo PASSWORD 'Yarv-Demo.2026';
ALTER ROLE winmed_demo PASSWORD 'Winmed-Demo.2026';
SQL
    write_udl
    # The demo study's folder beside the program: its pages (start page,
    # patient home page), reports, message templates and message style
    # sheets.
    if [ -d "$here/db/demo/study" ]; then
      cp -R "$here/db/demo/study/." "$(dirname "$udl")/"
    fi
    echo "demo-db: database $database running, socket in $root, connection file $udl"
    ;;
  stop)
    stop_cluster "$root"
    echo "demo-db: stopped"
    ;;
  status)
    if running; then echo "demo-db: running, socket in $root"; else echo "demo-db: not running"; fi
    ;;
  *)
    echo "usage: demo-db.sh start|stop|status" >&2
    exit 2
    ;;
esac
