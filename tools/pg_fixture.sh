#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the database tests.
#
#   pg_fixture.sh start STATEFILE   initdb + start; writes PGHOST, PGPORT, PGUSER
#                                   and PGPASSWORD (shell assignments) to STATEFILE
#   pg_fixture.sh stop STATEFILE    stops the cluster and removes its folder and STATEFILE
#
# The server listens on a unix socket in its own short temporary folder and opens
# no TCP port (the port only names the socket), so clusters of parallel builds
# never clash. As root the server runs as "postgres" (or "nobody"): initdb refuses root.
set -euo pipefail

command=${1:-}
state=${2:-}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATEFILE" >&2
  exit 2
fi

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [ -z "$dir" ] || [ ! -x "$dir/pg_ctl" ]; then
    echo "no PostgreSQL server found (tools/deps.sh installs postgresql-15)" >&2
    exit 1
  fi
  echo "$dir"
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state" ] || return 0
  local folder
  folder=$(sed -n 's/^VOK_PG_FOLDER=//p' "$state")
  if [ -n "$folder" ] && [ -d "$folder/data" ]; then
    local bin owner
    bin=$(pg_bin)
    owner=$(stat -c %U "$folder")
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$folder" in
    /tmp/vokpg.*) rm -rf "$folder" ;;
  esac
  rm -f "$state"
}

case "$command" in
  start)
    stop_cluster
    bin=$(pg_bin)
    folder=$(mktemp -d /tmp/vokpg.XXXXXX)
    owner=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
      owner=postgres
      id -u postgres >/dev/null 2>&1 || owner=nobody
      chown "$owner" "$folder"
    fi
    chmod 0700 "$folder"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    port=$((20000 + RANDOM % 30000))
    as_owner bash -c "umask 077; printf '%s\n' '$password' > '$folder/pw'"
    as_owner "$bin/initdb" -D "$folder/data" -U vok --pwfile="$folder/pw" -A scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1 || {
      cat "$folder/initdb.log" >&2
      exit 1
    }
    rm -f "$folder/pw"
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 \
      -o "-k $folder -p $port -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null || {
      cat "$folder/server.log" >&2
      exit 1
    }
    umask 077
    {
      echo "VOK_PG_FOLDER=$folder"
      echo "PGHOST=$folder"
      echo "PGPORT=$port"
      echo "PGUSER=vok"
      echo "PGPASSWORD=$password"
    } >"$state"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "usage: $0 start|stop STATEFILE" >&2
    exit 2
    ;;
esac
