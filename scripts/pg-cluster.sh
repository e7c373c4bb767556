#!/usr/bin/env bash
# A throw-away PostgreSQL cluster (Unix socket only, no TCP port, trust for the test role; the role
# kalvion_lozinka logs in only with the password in DIR/lozinka).
#   pg-cluster.sh start DIR      creates the cluster in DIR and writes its connection string to
#                                DIR/conninfo
#   pg-cluster.sh stop DIR       stops it and removes DIR
#   pg-cluster.sh start-private FILE
#                                creates a private folder of its own under the temporary folder
#                                (${TMPDIR:-/tmp}), starts the cluster there and writes the folder's
#                                path to FILE (CTest's hand-over to the tests of one build)
#   pg-cluster.sh stop-private FILE
#                                stops the cluster FILE names, removes its folder and FILE
# Without the server programs it starts nothing and the tests skip their server run. Run as root,
# the server runs as the postgres account, which owns the cluster's folder.
set -euo pipefail
action=${1:?start, stop, start-private or stop-private}
target=$(realpath -m -- "${2:?cluster folder or hand-over file}")
# The server's programs run as the postgres account, which may not enter the folder we are in.
cd /
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
[ -n "$bin" ] || bin=$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")
private_prefix=kalvion-pg.

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

fail() {
  echo "pg-cluster: $*" >&2
  exit 1
}

stop_cluster() {
  local dir=$1
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
      as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start_cluster() {
  local dir=$1
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$dir"
    runuser -u postgres -- test -w "$dir" ||
      fail "the postgres account cannot reach $dir (a folder on the way is closed to it); choose a folder under /tmp"
  fi
  if ! as_owner "$bin/initdb" -D "$dir/data" -U kalvion --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1; then
    fail "initdb failed in $dir: $(grep -m1 -i error "$dir/initdb.log" || tail -n 1 "$dir/initdb.log")"
  fi
  # One role logs in only with its password (the tests of a refused login); the rest is trusted.
  sed -i '1i local all kalvion_lozinka scram-sha-256' "$dir/data/pg_hba.conf"
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=100" \
      start >/dev/null; then
    fail "the server did not start in $dir: $(grep -m1 -E 'FATAL|ERROR' "$dir/server.log" || tail -n 1 "$dir/server.log")"
  fi
  local password
  password=$(head -c 18 /dev/urandom | base64 | tr -d '+/=')
  ( umask 077; printf '%s' "$password" >"$dir/lozinka" )
  as_owner "$bin/psql" -q -h "$dir" -U kalvion -d postgres \
    -c "CREATE ROLE kalvion_lozinka LOGIN PASSWORD '$password'" >/dev/null
  echo "host=$dir user=kalvion dbname=postgres" >"$dir/conninfo"
}

# The temporary folder of the private clusters: TMPDIR's, or /tmp where the account that runs the
# server cannot reach TMPDIR's.
temporary_folder() {
  local t=${TMPDIR:-/tmp}
  t=${t%/}
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- test -x "$t" 2>/dev/null || t=/tmp
  fi
  echo "${t:-/tmp}"
}

# The private folder a hand-over file names, only when it is one of ours (the file is read back,
# never trusted to name any other folder).
private_folder() {
  local file=$1 dir
  [ -f "$file" ] || return 0
  dir=$(head -n 1 "$file")
  [ -d "$dir" ] && [ ! -L "$dir" ] || return 0
  case "$dir" in
    "$(temporary_folder)/$private_prefix"* | "/tmp/$private_prefix"*) [[ "$dir" != *..* ]] && echo "$dir" ;;
  esac
  return 0
}

no_server_programs() {
  if [ ! -x "$bin/initdb" ]; then
    echo "pg-cluster: no PostgreSQL server programs; the server tests are skipped"
    return 0
  fi
  return 1
}

case "$action" in
start)
  no_server_programs && { rm -rf "$target"; exit 0; }
  stop_cluster "$target"
  mkdir -p "$target"
  start_cluster "$target"
  ;;
stop)
  stop_cluster "$target"
  ;;
start-private)
  # A cluster left behind by an interrupted run of the same build goes first.
  old=$(private_folder "$target")
  [ -n "$old" ] && stop_cluster "$old"
  rm -f "$target"
  no_server_programs && exit 0
  dir=$(mktemp -d "$(temporary_folder)/${private_prefix}XXXXXXXX")
  echo "$dir" >"$target"
  # A cluster that did not start leaves nothing behind.
  trap 'stop_cluster "$dir"; rm -f "$target"' EXIT
  start_cluster "$dir"
  trap - EXIT
  echo "pg-cluster: the test cluster runs in $dir"
  ;;
stop-private)
  dir=$(private_folder "$target")
  [ -n "$dir" ] && stop_cluster "$dir"
  rm -f "$target"
  ;;
*)
  fail "unknown action $action (start, stop, start-private, stop-private)"
  ;;
esac
