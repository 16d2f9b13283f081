#!/usr/bin/env bash
# The throwaway PostgreSQL cluster of the database tests (CTest fixture).
#
#   scripts/pgtest.sh start <dir>   initdb, start, create the test database from db/
#   scripts/pgtest.sh stop <dir>    stop the cluster and remove it
#
# The cluster listens on a Unix socket in its own folder only (no TCP). The
# folder is <dir> itself, or a short folder under /tmp (named in
# <dir>/cluster.path) when the socket path would be too long. When run as
# root, the server runs as the postgres user. The OS user running the tests
# gets a superuser role reached by peer authentication; roles with passwords
# log in with SCRAM. The tests read <dir>/pgtest.env (PGHOST, PGPORT,
# PGDATABASE, PGUSER).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/pg-common.sh"

cmd="${1:?usage: pgtest.sh start|stop <dir>}"
dir="${2:?usage: pgtest.sh start|stop <dir>}"
dir="$(mkdir -p "$dir" && cd "$dir" && pwd)"
database=quenlar_test

recorded_root() {
  if [ -f "$dir/cluster.path" ]; then cat "$dir/cluster.path"; else echo "$dir"; fi
}

remove_cluster() {
  local root
  root="$(recorded_root)"
  stop_cluster "$root"
  rm -rf "$root/data" "$root/server.log"
  if [ "$root" != "$dir" ]; then rm -rf "$root"; fi
  rm -f "$dir/cluster.path" "$dir/pgtest.env"
}

case "$cmd" in
  start)
    remove_cluster
    root="$(pick_cluster_root "$dir")"
    if [ "$root" != "$dir" ]; then echo "$root" >"$dir/cluster.path"; fi
    init_cluster "$root" quenlar-test
    start_cluster "$root"
    ensure_os_superuser "$root"
    export PGHOST="$root" PGPORT=5432 PGUSER="$(id -un)"
    bash "$here/scripts/db-apply.sh" "$database"
    register_os_user "$database"
    cat >"$dir/pgtest.env" <<ENV
PGHOST=$root
PGPORT=5432
PGDATABASE=$database
PGUSER=$(id -un)
ENV
    echo "pgtest: cluster running, socket in $root, database $database"
    ;;
  stop)
    remove_cluster
    echo "pgtest: cluster stopped and removed"
    ;;
  *)
    echo "usage: pgtest.sh start|stop <dir>" >&2
    exit 2
    ;;
esac
