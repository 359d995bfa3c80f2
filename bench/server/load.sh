#!/bin/sh
# Load benchmark of quorvel-server on loopback: tournament posts from many ids,
# then the static privacy page as the baseline, in the same run and on the same
# CPUs. Prints throughput, latency and errors of both and their ratio.
#
# usage: bench/server/load.sh [BUILD_DIR]
# environment: DURATION (s, 30), CONNECTIONS (8), WRK_THREADS (2), IDS (20000),
#              CPUS (taskset list for server and wrk, "0,1"; empty = no pinning)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
DURATION=${DURATION:-30}
CONNECTIONS=${CONNECTIONS:-8}
WRK_THREADS=${WRK_THREADS:-2}
IDS=${IDS:-20000}
CPUS=${CPUS-0,1}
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
cleanup() {
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The shipped settings, with the access log in a file as in production.
cp "$ROOT/server/quorvel-server.conf" "$WORK/server.conf"
echo "access_log = $WORK/access.log" >>"$WORK/server.conf"

$PIN "$SERVER" --config "$WORK/server.conf" --listen 127.0.0.1:0 --db "$WORK/load.db" 2>"$WORK/server.err" &
SERVER_PID=$!
PORT=""
for _ in $(seq 1 100); do
  PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.err")
  [ -n "$PORT" ] && break
  sleep 0.05
done
[ -n "$PORT" ] || { cat "$WORK/server.err" >&2; exit 1; }
URL=http://127.0.0.1:$PORT

"$FORMS" "$IDS" 1 >"$WORK/bodies.txt"
export QUORVEL_BODIES="$WORK/bodies.txt"

echo "quorvel-server load: ${DURATION}s, $CONNECTIONS connections, $WRK_THREADS wrk threads, $IDS ids, cpus ${CPUS:-all}"
POST=$($PIN wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -s "$ROOT/bench/server/post.lua" \
  "$URL/Quorvel/leader.php" | grep '^RESULT')
PAGE=$($PIN wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency -s "$ROOT/bench/server/get.lua" \
  "$URL/Quorvel/privacy_policy.html" | grep '^RESULT')

field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
PLAYERS=$(sqlite3 "$WORK/load.db" "SELECT COUNT(*) FROM scores" 2>/dev/null || echo "?")
printf '%-22s %10s %10s %10s %10s %9s %9s\n' endpoint "req/s" "p50 ms" "p99 ms" "max ms" rejected "sock err"
for name in post page; do
  if [ $name = post ]; then r=$POST; label="POST leader.php"; else r=$PAGE; label="GET privacy page"; fi
  printf '%-22s %10s %10s %10s %10s %9s %9s\n' "$label" "$(field "$r" rps)" "$(field "$r" p50_ms)" \
    "$(field "$r" p99_ms)" "$(field "$r" max_ms)" "$(($(field "$r" rejected) + $(field "$r" non2xx)))" \
    "$(field "$r" socket_errors)"
done
echo "ratio posts/page: $(echo "$(field "$POST" rps) $(field "$PAGE" rps)" | awk '{printf "%.3f", $1 / $2}')"
echo "players stored: $PLAYERS; posts answered: $(field "$POST" ok)"
