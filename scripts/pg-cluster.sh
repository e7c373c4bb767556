#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: `pg-cluster.sh start DIR` creates it in DIR
# (Unix socket only, no TCP port, trust for the test role kalvion; every other role logs in only
# with its password, kalvion_lozinka with the one in DIR/lozinka) and writes its connection string to DIR/conninfo;
# `pg-cluster.sh stop DIR` stops it and removes DIR. Without the server programs it starts nothing
# and the tests skip their server run.
set -euo pipefail
action=${1:?start or stop}
dir=${2:?cluster folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
[ -n "$bin" ] || bin=$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")
as_owner() {
  # The server refuses to run as root: it then runs as the postgres account.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$action" in
start)
  if [ ! -x "$bin/initdb" ]; then
    echo "pg-cluster: no PostgreSQL server programs; the server tests are skipped"
    rm -rf "$dir"
    exit 0
  fi
  [ -f "$dir/data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U kalvion --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  # The test role kalvion is trusted; every other role (kalvion_lozinka, the users' login roles
  # the tests make) logs in only with its password (scram-sha-256).
  sed -i '1i local all kalvion trust\nlocal all all scram-sha-256' "$dir/data/pg_hba.conf"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c max_connections=100" start >/dev/null
  echo "host=$dir user=kalvion dbname=postgres" >"$dir/conninfo"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '+/=')
  printf '%s' "$password" >"$dir/lozinka"
  as_owner "$bin/psql" -q -h "$dir" -U kalvion -d postgres \
    -c "CREATE ROLE kalvion_lozinka LOGIN PASSWORD '$password'" >/dev/null
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
esac
