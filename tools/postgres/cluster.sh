#!/usr/bin/env bash
# A throw-away PostgreSQL server for tests, benchmarks and `./dev run --postgres`, from Debian's
# postgresql package: its own data folder, a free loopback port, trust authentication for the
# role "rezevo" on 127.0.0.1 only.
#   cluster.sh start DIR [fast]   initdb (first time) and start; prints the server's URL
#                                 (postgresql://rezevo@127.0.0.1:PORT, no database). "fast"
#                                 turns fsync off, for tests whose data is thrown away.
#   cluster.sh stop DIR           stop it (the folder stays; delete it to start from nothing)
# PostgreSQL refuses to run as root, so as root the server runs as the "postgres" user the
# package creates, and DIR is handed to that user.
set -euo pipefail

die() { echo "cluster.sh: $*" >&2; exit 1; }

bin_dir() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] && [ -x "$d/pg_ctl" ] || die "PostgreSQL is not installed (Debian package postgresql)"
  echo "$d"
}

# Runs a PostgreSQL program as a user it accepts.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  die "no free port found"
}

start() {
  local dir=$1 mode=${2:-} bin port
  bin=$(bin_dir)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
    runuser -u postgres -- test -w "$dir" || die "$dir: the postgres user cannot reach it"
  fi
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_owner "$bin/initdb" -D "$dir/data" -U rezevo --auth=trust --encoding=UTF8 --locale=C \
      --no-sync >"$dir/initdb.log" 2>&1 || die "initdb failed; see $dir/initdb.log"
  fi
  port=$(free_port)
  local options="-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=200"
  [ "$mode" = fast ] && options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$options" -w -t 60 start \
    >/dev/null || die "PostgreSQL did not start; see $dir/server.log"
  echo "postgresql://rezevo@127.0.0.1:$port"
}

stop() {
  local dir=$1
  [ -f "$dir/data/postmaster.pid" ] || return 0
  as_owner "$(bin_dir)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
}

case "${1:-}" in
  start) [ $# -ge 2 ] || die "usage: cluster.sh start DIR [fast]"; start "$2" "${3:-}" ;;
  stop) [ $# -ge 2 ] || die "usage: cluster.sh stop DIR"; stop "$2" ;;
  *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
