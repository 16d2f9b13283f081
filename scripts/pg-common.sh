# Shared helpers of the PostgreSQL scripts (sourced, not run).

# The newest installed PostgreSQL server binaries.
pg_bindir() {
  if [ -n "${PGBIN:-}" ]; then echo "$PGBIN"; return; fi
  local d
  d="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$d" ]; then
    echo "PostgreSQL server binaries not found (install the postgresql package)" >&2
    return 1
  fi
  echo "$d"
}

# Runs a command as the owner of the cluster: the postgres user when we are
# root (the server refuses to run as root), else ourselves. As postgres it
# starts in / (every path given is absolute), so a clone in a folder that
# postgres cannot enter, such as /root, draws no warnings.
as_cluster_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

cluster_owner() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

# Picks the folder that holds the data directory and the socket: the given
# folder itself when the socket path fits (Unix socket paths are limited to
# about 107 bytes) and the cluster owner can reach it, else a fresh short
# folder under /tmp. Prints the chosen folder.
pick_cluster_root() {
  local dir="$1"
  local sock="$dir/.s.PGSQL.5432"
  if [ ${#sock} -le 100 ] && as_cluster_owner test -x "$(dirname "$dir")"; then
    echo "$dir"
  else
    mktemp -d /tmp/quenlar-pg.XXXXXX
  fi
}

# initdb + configuration: socket in $root only, no TCP, peer authentication
# for the cluster owner and the OS user, scram-sha-256 for password roles.
init_cluster() {
  local root="$1" name="$2" bindir
  bindir="$(pg_bindir)"
  mkdir -p "$root"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$root"; fi
  chmod 0700 "$root"
  as_cluster_owner "$bindir/initdb" -D "$root/data" -U "$(cluster_owner)" \
    --encoding=UTF8 --locale=C.UTF-8 --auth-local=peer --auth-host=reject >/dev/null
  as_cluster_owner tee -a "$root/data/postgresql.conf" >/dev/null <<CONF

# Quenlar: local socket only, never TCP.
listen_addresses = ''
unix_socket_directories = '$root'
unix_socket_permissions = 0700
port = 5432
cluster_name = '$name'
password_encryption = scram-sha-256
# Parameter values (passwords among them) never reach the server log.
log_parameter_max_length = 0
log_parameter_max_length_on_error = 0
max_connections = 40
shared_buffers = 32MB
CONF
  local os_user
  os_user="$(id -un)"
  {
    echo "# Quenlar: peer for the cluster owner and the OS user, passwords (SCRAM) for the rest."
    echo "local all $(cluster_owner) peer"
    if [ "$os_user" != "$(cluster_owner)" ]; then echo "local all $os_user peer"; fi
    echo "local all all scram-sha-256"
  } | as_cluster_owner tee "$root/data/pg_hba.conf" >/dev/null
}

start_cluster() {
  local root="$1" bindir
  bindir="$(pg_bindir)"
  as_cluster_owner "$bindir/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 start >/dev/null
}

stop_cluster() {
  local root="$1" bindir
  bindir="$(pg_bindir)"
  if [ -f "$root/data/postmaster.pid" ]; then
    as_cluster_owner "$bindir/pg_ctl" -D "$root/data" -m fast -w -t 60 stop >/dev/null || true
  fi
}

# A superuser role for the OS user that runs the scripts and the program
# (peer authentication maps the OS user to the role of the same name).
ensure_os_superuser() {
  local root="$1" bindir os_user
  bindir="$(pg_bindir)"
  os_user="$(id -un)"
  if [ "$os_user" = "$(cluster_owner)" ]; then return; fi
  as_cluster_owner "$bindir/psql" -X -q -h "$root" -p 5432 -d postgres -v ON_ERROR_STOP=1 \
    -v name="$os_user" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN SUPERUSER', :'name')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'name') \gexec
SQL
}

# Makes the OS user a user of the database (a dbo.UserList row, access and
# the db_owner role). Connection from PGHOST/PGPORT/PGUSER.
register_os_user() {
  local db="$1" bindir
  bindir="$(pg_bindir)"
  "$bindir/psql" -X -q -d "$db" -v ON_ERROR_STOP=1 -v name="$(id -un)" <<'SQL'
INSERT INTO dbo.UserList (UserName) VALUES (:'name') ON CONFLICT (UserName) DO NOTHING;
SELECT format('GRANT %I TO %I', dbo.MappedRole(r), :'name')
  FROM unnest(ARRAY['public', 'db_owner']) AS r \gexec
SQL
}
