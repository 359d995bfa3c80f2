#!/bin/sh
# Durability under load: while wrk loads the server, a checker posts and counts
# every answered post; the server is killed with SIGKILL, restarted on the same
# database, and every answered post must be in the stored totals.
#
# usage: bench/server/kill9.sh [BUILD_DIR]
# environment: KILL_AFTER (s, 8), CHECK_IDS (2000), CHECK_THREADS (4), CONNECTIONS (8)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
KILL_AFTER=${KILL_AFTER:-8}
CHECK_IDS=${CHECK_IDS:-2000}
CHECK_THREADS=${CHECK_THREADS:-4}
CONNECTIONS=${CONNECTIONS:-8}
SERVER=$BUILD/server/quorvel-server
FORMS=$BUILD/bench/server/quorvel-bench-forms
PY=/usr/bin/python3
for f in "$SERVER" "$FORMS"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

WORK=$(mktemp -d /tmp/quorvel-kill9-XXXXXX)
SERVER_PID=""
WRK_PID=""
cleanup() {
  [ -n "$WRK_PID" ] && kill "$WRK_PID" 2>/dev/null || true
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

cp "$ROOT/server/quorvel-server.conf" "$WORK/server.conf"
echo "access_log = $WORK/access.log" >>"$WORK/server.conf"

start_server() {
  : >"$WORK/server.err"
  "$SERVER" --config "$WORK/server.conf" --listen 127.0.0.1:0 --db "$WORK/kill9.db" 2>"$WORK/server.err" &
  SERVER_PID=$!
  PORT=""
  for _ in $(seq 1 100); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.err")
    [ -n "$PORT" ] && return 0
    sleep 0.05
  done
  cat "$WORK/server.err" >&2
  exit 1
}

"$FORMS" 20000 1 >"$WORK/load.txt"
"$FORMS" "$CHECK_IDS" 2 >"$WORK/check.points"
"$FORMS" "$CHECK_IDS" 2 0 >"$WORK/check.zero"

start_server
echo "server on port $PORT; load from wrk, checker with $CHECK_THREADS threads over $CHECK_IDS ids"
QUORVEL_BODIES="$WORK/load.txt" wrk -t2 -c"$CONNECTIONS" -d"$((KILL_AFTER + 5))s" \
  -s "$ROOT/bench/server/post.lua" "http://127.0.0.1:$PORT/Quorvel/leader.php" >"$WORK/wrk.out" 2>&1 &
WRK_PID=$!
$PY "$ROOT/bench/server/durability.py" post "$PORT" "$WORK/check.points" "$WORK/result.json" "$CHECK_THREADS" &
CHECK_PID=$!
sleep "$KILL_AFTER"
kill -KILL "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null || true
echo "server killed with SIGKILL after ${KILL_AFTER}s"
wait "$CHECK_PID"
kill "$WRK_PID" 2>/dev/null || true
wait "$WRK_PID" 2>/dev/null || true
WRK_PID=""

start_server
echo "restarted on the same database (port $PORT)"
set +e
$PY "$ROOT/bench/server/durability.py" verify "$PORT" "$WORK/check.zero" "$WORK/result.json"
STATUS=$?
set -e
kill -TERM "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null || true
SERVER_PID=""
[ $STATUS -eq 0 ] && echo "durability: PASS (no answered post lost)" || echo "durability: FAIL"
exit $STATUS
