#!/bin/sh
# Load benchmark of quorvel-server on loopback, as ratios against an anchor in the
# same run, on the same cores:
#  1. tournament posts (wrk, post.lua) over IDS players against Redis doing the same
#     work (a Lua script: ZINCRBY, ZREVRANK, ZREVRANGE 0 49 WITHSCORES over IDS members,
#     persistence off, driven by redis-benchmark), at each of CONNECTIONS, in ROUNDS
#     rounds that interleave the two (server, Redis, server, Redis, ...) with the same
#     client settings: connections, client threads, duration, client CPUs;
#  1b. with EQUAL=1, the same at EQUAL_CONNECTIONS with equal durability: the server
#     with sqlite_synchronous = full against Redis with appendfsync always;
#  2. the static privacy page as a second baseline (at the first concurrency);
#  3. an attack run: SLOWLORIS connections dripping a header byte every 3 s, IDLE
#     connections, a 20 MB header flood, while a good client posts and its latency
#     and the server's resident memory are measured (attack.py);
#  4. with PG=1, the posts once more against PostgreSQL.
# The server (and Redis after it) run on SERVER_CPUS, every client on CLIENT_CPUS.
# Everything stops by itself; nothing leaves loopback.
#
# usage: bench/server/load.sh [BUILD_DIR]
# environment: DURATION (s per run, 15), CONNECTIONS ("8 64 256"), WRK_THREADS (2), IDS (86000),
#              ROUNDS (3), EQUAL (1), EQUAL_CONNECTIONS ("64"),
#              SERVER_CPUS ("0,1"), CLIENT_CPUS ("2,3"; empty = no pinning),
#              REDIS (1 = run the Redis anchor), PAGE (1), ATTACK (1), ATTACK_DURATION (20),
#              SLOWLORIS (200), IDLE (200), PG (0), DB_URL, PG_CPUS ("4,5")
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
DURATION=${DURATION:-15}
CONNECTIONS=${CONNECTIONS:-8 64 256}
WRK_THREADS=${WRK_THREADS:-2}
IDS=${IDS:-86000}
ROUNDS=${ROUNDS:-3}
EQUAL=${EQUAL:-1}
EQUAL_CONNECTIONS=${EQUAL_CONNECTIONS:-64}
SERVER_CPUS=${SERVER_CPUS-0,1}
CLIENT_CPUS=${CLIENT_CPUS-2,3}
REDIS=${REDIS:-1}
PAGE=${PAGE:-1}
ATTACK=${ATTACK:-1}
ATTACK_DURATION=${ATTACK_DURATION:-20}
SLOWLORIS=${SLOWLORIS:-200}
IDLE=${IDLE:-200}
PG=${PG:-0}
DB_URL=${DB_URL:-}
PG_CPUS=${PG_CPUS-4,5}
PY=/usr/bin/python3
SERVER=$BUILD/server/quorvel-server
FORMS=$BUILD/bench/server/quorvel-bench-forms
for f in "$SERVER" "$FORMS"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $BUILD)" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is not installed (tools/setup-deps.sh)" >&2; exit 1; }
if [ "$REDIS" = "1" ] && ! command -v redis-server >/dev/null; then
  echo "redis-server is not installed (tools/setup-deps.sh), or run with REDIS=0" >&2
  exit 1
fi

SPIN=""
CPIN=""
if command -v taskset >/dev/null; then
  [ -n "$SERVER_CPUS" ] && SPIN="taskset -c $SERVER_CPUS"
  [ -n "$CLIENT_CPUS" ] && CPIN="taskset -c $CLIENT_CPUS"
fi

WORK=$(mktemp -d /tmp/quorvel-load-XXXXXX)
SERVER_PID=""
REDIS_PID=""
PG_DIR=""
AS_PG=""
PG_BIN=""
stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  fi
  SERVER_PID=""
}
stop_redis() {
  if [ -n "$REDIS_PID" ]; then
    kill -TERM "$REDIS_PID" 2>/dev/null && wait "$REDIS_PID" 2>/dev/null || true
  fi
  REDIS_PID=""
}
cleanup() {
  stop_server
  stop_redis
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

# start_server DB [CONFIG]: starts the server on DB and sets PORT and URL.
start_server() {
  : >"$WORK/server.err"
  $SPIN "$SERVER" --config "${2:-$WORK/server.conf}" --listen 127.0.0.1:0 --db "$1" 2>"$WORK/server.err" &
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

# posts C: the server's posts at C connections.
posts() {
  $CPIN wrk -t"$WRK_THREADS" -c"$1" -d"${DURATION}s" --latency -s "$ROOT/bench/server/post.lua" \
    "$URL/Quorvel/leader.php" | grep '^RESULT'
}

field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
ratio() { echo "$1 $2" | awk '{ if ($2 > 0) printf "%.2f", $1 / $2; else print "?" }'; }

# Redis on the server's cores, its members made up front (IDS, like the server's
# players once the first run has posted them all). start_redis [always]: with
# "always", every write is in the append-only file, flushed, before its reply.
REDIS_PORT=""
start_redis() {
  REDIS_PORT=$($PY -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  if [ "${1:-}" = "always" ]; then
    persistence="--appendonly yes --appendfsync always --dir $WORK --appendfilename redis.aof"
  else
    persistence="--appendonly no"
  fi
  # shellcheck disable=SC2086
  $SPIN redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --save '' $persistence --daemonize no \
    --logfile "$WORK/redis.log" &
  REDIS_PID=$!
  for _ in $(seq 1 100); do
    redis-cli -p "$REDIS_PORT" ping >/dev/null 2>&1 && break
    sleep 0.05
  done
  redis-cli -p "$REDIS_PORT" EVAL "for i = 0, tonumber(ARGV[1]) - 1 do
      redis.call('ZADD', KEYS[1], math.random(1, 100000), string.format('%012d', i)) end
      return redis.call('ZCARD', KEYS[1])" 1 tournament "$IDS" >/dev/null
  SHA=$(redis-cli -p "$REDIS_PORT" SCRIPT LOAD "$(cat "$ROOT/bench/server/redis-tournament.lua")")
}
# redis_posts C: the script at C connections for about DURATION seconds.
redis_posts() {
  probe=$($CPIN redis-benchmark -p "$REDIS_PORT" -c "$1" -n 20000 --threads 2 -r "$IDS" --csv \
    EVALSHA "$SHA" 1 tournament __rand_int__ 7 | tail -1 | cut -d'"' -f4 | cut -d. -f1)
  n=$((probe * DURATION))
  $CPIN redis-benchmark -p "$REDIS_PORT" -c "$1" -n "$n" --threads 2 -r "$IDS" --csv \
    EVALSHA "$SHA" 1 tournament __rand_int__ 7 | tail -1 |
    awk -F'","' '{ gsub(/"/, "", $8); printf "RESULT rps=%.0f p50_ms=%s p99_ms=%s max_ms=%s\n", $2, $5, $7, $8 }'
}

echo "quorvel-server load: ${DURATION}s per run, connections $CONNECTIONS, $ROUNDS rounds, $WRK_THREADS client" \
  "threads, $IDS ids, server cpus ${SERVER_CPUS:-all}, client cpus ${CLIENT_CPUS:-all}, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
# warm_up: every player posts once first, so the server ranks IDS players as Redis does.
warm_up() {
  $CPIN wrk -t"$WRK_THREADS" -c64 -d"$((IDS / 4000 + 2))s" -s "$ROOT/bench/server/post.lua" \
    "$URL/Quorvel/leader.php" >/dev/null
}
# wal_sampler DB: the largest size of DB's WAL, sampled every 0.2 s, into DB.walmax
# while the server runs.
wal_sampler() {
  largest=0
  while kill -0 "$SERVER_PID" 2>/dev/null; do
    size=$(stat -c %s "$1-wal" 2>/dev/null || echo 0)
    [ "$size" -gt "$largest" ] && largest=$size && echo "$largest" >"$1.walmax"
    sleep 0.2
  done
}
# interleave CONNECTIONS TAG: ROUNDS rounds of server then Redis at each count, both
# running (the one not measured is idle); lines "TAG-server C RESULT..." and
# "TAG-redis C RESULT..." into rows.txt.
interleave() {
  for round in $(seq 1 "$ROUNDS"); do
    for c in $1; do
      echo "$2-server $c $(posts "$c")" >>"$WORK/rows.txt"
      if [ -n "$REDIS_PID" ]; then echo "$2-redis $c $(redis_posts "$c")" >>"$WORK/rows.txt"; fi
    done
  done
}
: >"$WORK/rows.txt"
start_server "$WORK/load.db"
wal_sampler "$WORK/load.db" &
warm_up
if [ "$REDIS" = "1" ]; then start_redis; fi
interleave "$CONNECTIONS" normal
stop_redis
PAGEROW=""
if [ "$PAGE" = "1" ]; then
  set -- $CONNECTIONS
  PAGEROW=$($CPIN wrk -t"$WRK_THREADS" -c"$1" -d"${DURATION}s" --latency -s "$ROOT/bench/server/get.lua" \
    "$URL/Quorvel/privacy_policy.html" | grep '^RESULT')
fi
ATTACKROW=""
FLOODROW=""
if [ "$ATTACK" = "1" ]; then
  # One 20 MB request of small headers alone, then the whole attack.
  FLOODROW=$($CPIN $PY "$ROOT/bench/server/attack.py" "$PORT" "$SERVER_PID" "$WORK/bodies.txt" --slowloris 0 \
    --idle 0 --flood 1 --duration 3 --interval 0.2)
  ATTACKROW=$($CPIN $PY "$ROOT/bench/server/attack.py" "$PORT" "$SERVER_PID" "$WORK/bodies.txt" \
    --slowloris "$SLOWLORIS" --idle "$IDLE" --flood 1 --duration "$ATTACK_DURATION")
fi
stop_server
PLAYERS=$(sqlite3 "$WORK/load.db" "SELECT COUNT(*) FROM scores" 2>/dev/null || echo "?")
wait
WAL_BYTES=$(cat "$WORK/load.db.walmax" 2>/dev/null || echo 0)

if [ "$EQUAL" = "1" ]; then
  # Equal durability: every answered post flushed to the disk on both sides.
  cp "$WORK/server.conf" "$WORK/server-full.conf"
  echo "sqlite_synchronous = full" >>"$WORK/server-full.conf"
  start_server "$WORK/full.db" "$WORK/server-full.conf"
  warm_up
  if [ "$REDIS" = "1" ]; then start_redis always; fi
  interleave "$EQUAL_CONNECTIONS" equal
  stop_redis
  stop_server
fi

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
  set -- $CONNECTIONS
  PGPOST=$(posts "$1")
  stop_server
fi

# summary TAG C KEY: "min median max" of KEY over the rounds of TAG at C connections.
summary() {
  sed -n "s/^$1 $2 //p" "$WORK/rows.txt" | tr ' ' '\n' | sed -n "s/^$3=//p" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - -"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s %s\n", v[1], m, v[NR] }'
}
# ratios TAG C: min, median and max over the rounds of server/Redis posts per second.
ratios() {
  sed -n "s/^$1-server $2 //p" "$WORK/rows.txt" | tr ' ' '\n' | sed -n 's/^rps=//p' >"$WORK/s.txt"
  sed -n "s/^$1-redis $2 //p" "$WORK/rows.txt" | tr ' ' '\n' | sed -n 's/^rps=//p' >"$WORK/r.txt"
  paste "$WORK/s.txt" "$WORK/r.txt" | awk '$2 > 0 { print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "?"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "min %.2f median %.2f max %.2f\n", v[1], m, v[NR] }'
}
printf '%-40s %6s %26s %9s %9s\n' run conns "req/s min / median / max" "p50 ms" "p99 ms"
line() {
  set -- "$1" "$2" "$3" "$(summary "$2" "$3" rps)" "$(summary "$2" "$3" p50_ms | cut -d' ' -f2)" \
    "$(summary "$2" "$3" p99_ms | cut -d' ' -f2)"
  printf '%-40s %6s %26s %9s %9s\n' "$1" "$3" "$(echo "$4" | awk '{ printf "%.0f / %.0f / %.0f", $1, $2, $3 }')" "$5" "$6"
}
for c in $CONNECTIONS; do
  line "POST leader.php (SQLite, normal)" normal-server "$c"
  [ "$REDIS" = "1" ] && line "Redis script (no persistence)" normal-redis "$c"
done
if [ "$EQUAL" = "1" ]; then
  for c in $EQUAL_CONNECTIONS; do
    line "POST leader.php (SQLite, full)" equal-server "$c"
    [ "$REDIS" = "1" ] && line "Redis script (appendfsync always)" equal-redis "$c"
  done
fi
printf '(p50 and p99: the median over the rounds)\n'
row() {
  printf '%-40s %6s %10s %9s %9s %9s %9s\n' "$1" "$2" "$(field "$3" rps)" "$(field "$3" p50_ms)" \
    "$(field "$3" p99_ms)" "$(field "$3" max_ms)" "${4:-}"
}
errors() { echo $(($(field "$1" rejected) + $(field "$1" non2xx) + $(field "$1" socket_errors))); }
ERRS=$(grep -- '-server ' "$WORK/rows.txt" | while read -r _ _ r; do errors "$r"; done | awk '{ s += $1 } END { print s + 0 }')
echo "refused or failed posts of the server over all rounds: $ERRS"
if [ -n "$PAGEROW" ]; then row "GET privacy page" "$(echo $CONNECTIONS | cut -d' ' -f1)" "$PAGEROW" "$(errors "$PAGEROW")"; fi
if [ -n "$PGPOST" ]; then
  row "POST leader.php (PostgreSQL)" "$(echo $CONNECTIONS | cut -d' ' -f1)" "$PGPOST" "$(errors "$PGPOST")"
fi
if [ "$REDIS" = "1" ]; then
  for c in $CONNECTIONS; do echo "ratio server/Redis posts at $c connections: $(ratios normal "$c")"; done
  if [ "$EQUAL" = "1" ]; then
    for c in $EQUAL_CONNECTIONS; do
      echo "ratio server/Redis posts at $c connections, equal durability: $(ratios equal "$c")"
    done
  fi
fi
echo "players stored: $PLAYERS; largest WAL while posting: $WAL_BYTES bytes; load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$ATTACKROW" ]; then
  echo "one 20 MB header request: server memory $(field "$FLOODROW" rss_before_kib) KiB before," \
    "$(field "$FLOODROW" rss_max_kib) KiB at most, $(field "$FLOODROW" rss_after_kib) KiB after"
  echo "attack ($SLOWLORIS slowloris, $IDLE idle, a header flood, ${ATTACK_DURATION}s): good client" \
    "$(field "$ATTACKROW" good_ok)/$(field "$ATTACKROW" good_posts) answered, p50 $(field "$ATTACKROW" p50_ms) ms," \
    "p99 $(field "$ATTACKROW" p99_ms) ms, max $(field "$ATTACKROW" max_ms) ms; server memory" \
    "$(field "$ATTACKROW" rss_before_kib) KiB before, $(field "$ATTACKROW" rss_max_kib) KiB at most;" \
    "hostile connections closed by the server: slowloris $(field "$ATTACKROW" slowloris_closed)," \
    "idle $(field "$ATTACKROW" idle_closed), floods $(field "$ATTACKROW" floods) ($(field "$ATTACKROW" flood_mb) MB sent)"
fi
