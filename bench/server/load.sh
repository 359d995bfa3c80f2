#!/bin/sh
# Load benchmark of quorvel-server on loopback: tournament posts from many ids,
# then the static privacy page as the baseline, in the same run and on the same
# CPUs. Prints throughput, latency and errors of both and their ratio.
# With PG=1 the posts run a second time against PostgreSQL (a throwaway cluster
# in a temporary folder, or the database of DB_URL) and the PostgreSQL/SQLite
# ratio of the same run is printed too.
#
# usage: bench/server/load.sh [BUILD_DIR]
# environment: DURATION (s, 30), CONNECTIONS (8), WRK_THREADS (2), IDS (20000),
#              CPUS (taskset list for server and wrk, "0,1"; empty = no pinning),
#              PG (1 = also PostgreSQL), DB_URL (postgresql:// URL to use instead of a throwaway cluster),
#              PG_CPUS (taskset list for the throwaway PostgreSQL, "2,3")
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
DURATION=${DURATION:-30}
CONNECTIONS=${CONNECTIONS:-8}
WRK_THREADS=${WRK_THREADS:-2}
IDS=${IDS:-20000}
CPUS=${CPUS-0,1}
PG=${PG:-0}
DB_URL=${DB_URL:-}
PG_CPUS=${PG_CPUS-2,3}
SERVER=$BUILD/server/quorvel-server
FORMS=$BUILD/bench/server/quorvel-bench-forms
for f in "$SERVER" "$FORMS"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $BUILD)" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is not installed (tools/setup-deps.sh)" >&2; exit 1; }

PIN=""
if [ -n "$CPUS" ] && command -v taskset >/dev/null; then PIN="taskset -c $CPUS"; fi

WORK=$(mktemp -d /tmp/quorvel-load-XXXXXX)
SERVER_PID=""
PG_DIR=""
AS_PG=""
PG_BIN=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  fi
  SERVER_PID=""
}
cleanup() {
  stop_server
  if [ -n "$PG_DIR" ]; then
    $AS_PG "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The shipped settings, with the access log in a file as in production.
cp "$ROOT/server/quorvel-server.conf" "$WORK/server.conf"
echo "access_log = $WORK/access.log" >>"$WORK/server.conf"

# start_server DB: starts the server on DB and sets URL.
start_server() {
  : >"$WORK/server.err"
  $PIN "$SERVER" --config "$WORK/server.conf" --listen 127.0.0.1:0 --db "$1" 2>"$WORK/server.err" &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 1 100); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.err")
    [ -n "$PORT" ] && break
    sleep 0.05
  done
  [ -n "$PORT" ] || { cat "$WORK/server.err" >&2; exit 1; }
  URL=http://127.0.0.1:$PORT
}

"$FORMS" "$IDS" 1 >"$WORK/bodies.txt"
export QUORVEL_BODIES="$WORK/bodies.txt"

posts() {
  $PIN wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -s "$ROOT/bench/server/post.lua" \
    "$URL/Quorvel/leader.php" | grep '^RESULT'
}

echo "quorvel-server load: ${DURATION}s, $CONNECTIONS connections, $WRK_THREADS wrk threads, $IDS ids, cpus ${CPUS:-all}"
start_server "$WORK/load.db"
POST=$(posts)
PAGE=$($PIN wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -s "$ROOT/bench/server/get.lua" \
  "$URL/Quorvel/privacy_policy.html" | grep '^RESULT')
stop_server
PLAYERS=$(sqlite3 "$WORK/load.db" "SELECT COUNT(*) FROM scores" 2>/dev/null || echo "?")

PGPOST=""
if [ "$PG" = "1" ]; then
  if [ -z "$DB_URL" ]; then
    # A throwaway cluster with the usual durability settings (fsync on), on its own CPUs.
    PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -x "$PG_BIN/initdb" ] || { echo "PG=1 needs the PostgreSQL server (apt-get install postgresql)" >&2; exit 1; }
    PG_DIR=$(mktemp -d /tmp/quorvel-load-pg-XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$PG_DIR"; AS_PG="runuser -u postgres --"; fi
    $AS_PG "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U postgres --no-sync >/dev/null
    PG_PIN=""
    if [ -n "$PG_CPUS" ] && command -v taskset >/dev/null; then PG_PIN="taskset -c $PG_CPUS"; fi
    $PG_PIN $AS_PG "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -o "-c listen_addresses='' -k $PG_DIR" \
      -w start >/dev/null
    psql -h "$PG_DIR" -U postgres -qc "CREATE DATABASE quorvel_load" postgres
    DB_URL="postgresql://postgres@/quorvel_load?host=$PG_DIR"
  fi
  start_server "$DB_URL"
  PGPOST=$(posts)
  stop_server
  PGPLAYERS=$(psql "$DB_URL" -Atc "SELECT COUNT(*) FROM scores" 2>/dev/null || echo "?")
fi

field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
printf '%-26s %10s %10s %10s %10s %9s %9s\n' endpoint "req/s" "p50 ms" "p99 ms" "max ms" rejected "sock err"
row() {
  printf '%-26s %10s %10s %10s %10s %9s %9s\n' "$1" "$(field "$2" rps)" "$(field "$2" p50_ms)" \
    "$(field "$2" p99_ms)" "$(field "$2" max_ms)" "$(($(field "$2" rejected) + $(field "$2" non2xx)))" \
    "$(field "$2" socket_errors)"
}
row "POST leader.php (SQLite)" "$POST"
[ -n "$PGPOST" ] && row "POST leader.php (Postgres)" "$PGPOST"
row "GET privacy page" "$PAGE"
echo "ratio posts/page: $(echo "$(field "$POST" rps) $(field "$PAGE" rps)" | awk '{printf "%.3f", $1 / $2}')"
echo "players stored: $PLAYERS; posts answered: $(field "$POST" ok)"
if [ -n "$PGPOST" ]; then
  echo "ratio PostgreSQL/SQLite posts: $(echo "$(field "$PGPOST" rps) $(field "$POST" rps)" | awk '{printf "%.3f", $1 / $2}')"
  echo "PostgreSQL players stored: $PGPLAYERS; posts answered: $(field "$PGPOST" ok)"
fi
