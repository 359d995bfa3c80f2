#!/bin/sh
# Shared mode against one server: two quorvel-servers on one PostgreSQL database
# against one quorvel-server on its own SQLite file, same work, same clients, in
# interleaved rounds (SQLite, the pair, SQLite, the pair, ...).
#
# Each tournament holds PLAYERS players (rows made up front, in the current
# tournament); the posts come from POSTERS of them (bodies of quorvel-bench-forms).
# The client is the same in every run: two wrk processes with half the
# connections each, one thread each, from different players (QUORVEL_OFFSET). For
# the pair each wrk talks to one server, as a load balancer splits; for SQLite both
# talk to the one server. Posts per second are the two clients' sum, p99 the larger
# of their two p99s.
#
# CPUs: the SQLite server and the first shared server on SERVER_CPUS, the second
# shared server on SECOND_CPUS (another machine's share), PostgreSQL on PG_CPUS,
# the clients on CLIENT_CPUS. PostgreSQL runs with synchronous_commit = on (every
# answered post flushed, as SQLite's `full`); SQLite with the shipped `normal`, and
# with EQUAL=1 a row with `full` too.
#
# usage: bench/server/shared.sh [BUILD_DIR]
# environment: PLAYERS ("100000 1000000"), POSTERS (100000), CONNECTIONS (64),
#              DURATION (15), ROUNDS (3), EQUAL (1), SERVER_CPUS (0,1),
#              SECOND_CPUS (6,7), PG_CPUS (4,5), CLIENT_CPUS (2,3), PG_SYNC (on),
#              PG_EXTRA (more -c settings), PG_STATS (1: the statements' costs at the end)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
PLAYERS=${PLAYERS:-100000 1000000}
POSTERS=${POSTERS:-100000}
CONNECTIONS=${CONNECTIONS:-64}
DURATION=${DURATION:-15}
ROUNDS=${ROUNDS:-3}
EQUAL=${EQUAL:-1}
SERVER_CPUS=${SERVER_CPUS:-0,1}
SECOND_CPUS=${SECOND_CPUS:-6,7}
PG_CPUS=${PG_CPUS:-4,5}
CLIENT_CPUS=${CLIENT_CPUS:-2,3}
PY=/usr/bin/python3
SERVER=$BUILD/server/quorvel-server
FORMS=$BUILD/bench/server/quorvel-bench-forms
for f in "$SERVER" "$FORMS"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $BUILD)" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is not installed (tools/setup-deps.sh)" >&2; exit 1; }
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$PG_BIN/initdb" ] || { echo "needs the PostgreSQL server (apt-get install postgresql)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/quorvel-shared-XXXXXX)
PG_DIR=$(mktemp -d /tmp/quorvel-shared-pg-XXXXXX)
AS_PG=""
PIDS=""
stop_servers() {
  for pid in $PIDS; do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  PIDS=""
}
cleanup() {
  stop_servers
  $AS_PG "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$WORK" "$PG_DIR"
}
trap cleanup EXIT INT TERM

cp "$ROOT/server/quorvel-server.conf" "$WORK/normal.conf"
echo "access_log = $WORK/access.log" >>"$WORK/normal.conf"
cp "$WORK/normal.conf" "$WORK/full.conf"
echo "sqlite_synchronous = full" >>"$WORK/full.conf"

# start_server CPUS DB CONFIG: starts a server; its port in PORT, its pid in PIDS.
start_server() {
  err=$WORK/server-$$-$(date +%s%N).err
  taskset -c "$1" "$SERVER" --config "$3" --listen 127.0.0.1:0 --db "$2" 2>"$err" &
  PIDS="$PIDS $!"
  PORT=""
  for _ in $(seq 1 600); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$err")
    [ -n "$PORT" ] && break
    kill -0 "$!" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$PORT" ] || { cat "$err" >&2; exit 1; }
}

# PostgreSQL as an operator would run it for this: durable commits, buffers that
# hold the week, checkpoints spread out; on its own CPUs, over a Unix socket.
if [ "$(id -u)" -eq 0 ]; then chown postgres "$PG_DIR"; AS_PG="runuser -u postgres --"; fi
$AS_PG "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U postgres >/dev/null
taskset -c "$PG_CPUS" $AS_PG "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -o "-c listen_addresses='' \
  -k $PG_DIR -c synchronous_commit=${PG_SYNC:-on} -c fsync=on -c shared_buffers=1GB -c wal_buffers=64MB \
  -c max_wal_size=8GB -c checkpoint_timeout=30min -c checkpoint_completion_target=0.9 -c wal_compression=on ${PG_EXTRA:-}" \
  -w start >/dev/null
PSQL="psql -h $PG_DIR -U postgres -qX"

"$FORMS" "$POSTERS" 1 >"$WORK/bodies.txt"
export QUORVEL_BODIES="$WORK/bodies.txt"
HALF=$((POSTERS / 2))

# posts_to PORT_A PORT_B: both clients for DURATION; one RESULT line of the sum.
posts_to() {
  QUORVEL_OFFSET=0 taskset -c "$CLIENT_CPUS" wrk -t1 -c$((CONNECTIONS / 2)) -d"${DURATION}s" --latency \
    -s "$ROOT/bench/server/post.lua" "http://127.0.0.1:$1/Quorvel/leader.php" | grep '^RESULT' >"$WORK/a.txt" &
  a=$!
  QUORVEL_OFFSET=$HALF taskset -c "$CLIENT_CPUS" wrk -t1 -c$((CONNECTIONS - CONNECTIONS / 2)) -d"${DURATION}s" \
    --latency -s "$ROOT/bench/server/post.lua" "http://127.0.0.1:$2/Quorvel/leader.php" | grep '^RESULT' >"$WORK/b.txt"
  wait "$a"
  cat "$WORK/a.txt" "$WORK/b.txt" | awk '{ for (i = 2; i <= NF; i++) { split($i, kv, "="); v[NR, kv[1]] = kv[2] } }
    END { r = v[1, "rps"] + v[2, "rps"]; p = v[1, "p99_ms"] > v[2, "p99_ms"] ? v[1, "p99_ms"] : v[2, "p99_ms"]
          e = v[1, "rejected"] + v[2, "rejected"] + v[1, "socket_errors"] + v[2, "socket_errors"] + v[1, "non2xx"] + v[2, "non2xx"]
          m = v[1, "p50_ms"] > v[2, "p50_ms"] ? v[1, "p50_ms"] : v[2, "p50_ms"]
          printf "rps=%.0f p50_ms=%s p99_ms=%s errors=%d\n", r, m, p, e }'
}

# fill PLAYERS: the week's rows in a SQLite file and a PostgreSQL database, each
# with its schema as the server makes it: the posting players and the rest.
fill() {
  rm -f "$WORK"/week-*.db*
  $PSQL -c "DROP DATABASE IF EXISTS quorvel_week" postgres
  $PSQL -c "CREATE DATABASE quorvel_week" postgres
  PG_URL="postgresql://postgres@/quorvel_week?host=$PG_DIR"
  for db in "$WORK/week-normal.db" "$WORK/week-full.db" "$PG_URL"; do
    start_server "$SERVER_CPUS" "$db" "$WORK/normal.conf"
    stop_servers
  done
  $PY - "$1" "$WORK" <<'PYEOF'
import sqlite3, sys, time, random
players, work = int(sys.argv[1]), sys.argv[2]
tournament = (int(time.time()) - 1704067200) // 604800
now = int(time.time())
ids = [line.split("\t", 1)[0] for line in open(work + "/bodies.txt")]
ids += ["F%019d" % i for i in range(max(0, players - len(ids)))]
rng = random.Random(1)
rows = [(i, ids[i], rng.randint(0, 100000)) for i in range(len(ids))]
for name in ("normal", "full"):
    db = sqlite3.connect(work + "/week-%s.db" % name)
    db.execute("BEGIN")
    db.executemany("INSERT INTO players(id, name, first_seen, last_seen) VALUES(?, ?, ?, ?)",
                   ((p, "Player %d" % i, now, now) for i, p, _ in rows))
    db.executemany("INSERT INTO scores(tournament, player, points, reached) VALUES(?, ?, ?, ?)",
                   ((tournament, p, pts, i + 1) for i, p, pts in rows))
    db.execute("COMMIT")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
with open(work + "/players.tsv", "w") as f:
    for i, p, _ in rows:
        f.write("%s\tPlayer %d\t%d\t%d\n" % (p, i, now, now))
with open(work + "/scores.tsv", "w") as f:
    for i, p, pts in rows:
        f.write("%d\t%s\t%d\t%d\n" % (tournament, p, pts, i + 1))
PYEOF
  $PSQL -d quorvel_week -c "\\copy players(id, name, first_seen, last_seen) FROM '$WORK/players.tsv'"
  $PSQL -d quorvel_week -c "\\copy scores(tournament, player, points, reached) FROM '$WORK/scores.tsv'"
  $PSQL -d quorvel_week -c "SELECT setval('reached_order', $1 + 1)" -c "VACUUM ANALYZE" -c "CHECKPOINT" >/dev/null
  if [ "${PG_STATS:-0}" = "1" ]; then
    $PSQL -d quorvel_week -c "CREATE EXTENSION pg_stat_statements" -c "SELECT pg_stat_statements_reset()" >/dev/null
  fi
}

# cpu_ticks PIDS: CPU time so far (ticks) of the processes and their children threads.
cpu_ticks() {
  for pid in "$@"; do cat "/proc/$pid/stat" 2>/dev/null; done | sed 's/^.*) //' | awk '{ s += $12 + $13 } END { print s + 0 }'
}
# pg_pids: the cluster's processes (the postmaster and its backends).
pg_pids() {
  master=$(head -1 "$PG_DIR/data/postmaster.pid")
  echo "$master $(pgrep -P "$master" | tr '\n' ' ')"
}
# measured TAG PORT_A PORT_B: a run, with the CPU seconds of the servers and of
# PostgreSQL per 1000 posts.
measured() {
  # shellcheck disable=SC2046
  s0=$(cpu_ticks $PIDS); p0=$(cpu_ticks $(pg_pids))
  row=$(posts_to "$2" "$3")
  # shellcheck disable=SC2046
  s1=$(cpu_ticks $PIDS); p1=$(cpu_ticks $(pg_pids))
  echo "$1 $row" | awk -v s=$((s1 - s0)) -v p=$((p1 - p0)) -v hz="$(getconf CLK_TCK)" -v d="$DURATION" '{
    split($2, kv, "="); n = kv[2] * d; printf "%s server_cpu_ms=%.3f pg_cpu_ms=%.3f\n", $0, 1000 * s / hz / (n / 1000), 1000 * p / hz / (n / 1000) }'
}

ratio_line() {
  # min, median, max of pair/sqlite over the rounds
  paste "$1" "$2" | awk '$2 > 0 { print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "?"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "min %.2f median %.2f max %.2f\n", v[1], m, v[NR] }'
}
spread() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s / %s / %s", v[1], m, v[NR] }'
}
col() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

echo "shared mode: ${DURATION}s per run, $CONNECTIONS connections (2 clients x $((CONNECTIONS / 2))), $ROUNDS rounds," \
  "$POSTERS posting players; servers on $SERVER_CPUS (+ $SECOND_CPUS), PostgreSQL on $PG_CPUS, clients on" \
  "$CLIENT_CPUS; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for players in $PLAYERS; do
  fill "$players"
  : >"$WORK/rows.txt"
  start_server "$SERVER_CPUS" "$WORK/week-normal.db" "$WORK/normal.conf"
  NORMAL=$PORT
  posts_to "$NORMAL" "$NORMAL" >/dev/null  # warm: caches and pages
  stop_servers
  start_server "$SERVER_CPUS" "$PG_URL" "$WORK/normal.conf"
  A=$PORT
  start_server "$SECOND_CPUS" "$PG_URL" "$WORK/normal.conf"
  posts_to "$A" "$PORT" >/dev/null  # warm: buffers, and each page's first image in the WAL after the checkpoint
  stop_servers
  for round in $(seq 1 "$ROUNDS"); do
    start_server "$SERVER_CPUS" "$WORK/week-normal.db" "$WORK/normal.conf"
    measured sqlite-normal "$PORT" "$PORT" >>"$WORK/rows.txt"
    stop_servers
    if [ "$EQUAL" = "1" ]; then
      start_server "$SERVER_CPUS" "$WORK/week-full.db" "$WORK/full.conf"
      measured sqlite-full "$PORT" "$PORT" >>"$WORK/rows.txt"
      stop_servers
    fi
    start_server "$SERVER_CPUS" "$PG_URL" "$WORK/normal.conf"
    A=$PORT
    start_server "$SECOND_CPUS" "$PG_URL" "$WORK/normal.conf"
    B=$PORT
    measured pg-pair "$A" "$B" >>"$WORK/rows.txt"
    stop_servers
  done
  echo "--- $players players (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '%-44s %28s %22s %22s %7s %s\n' run "posts/s min / median / max" "p50 ms min/med/max" "p99 ms min/med/max" \
    errors "CPU ms per 1000 posts: servers, PostgreSQL (medians)"
  for tag in sqlite-normal sqlite-full pg-pair; do
    grep -q "^$tag " "$WORK/rows.txt" || continue
    sed -n "s/^$tag //p" "$WORK/rows.txt" | col rps >"$WORK/$tag.rps"
    sed -n "s/^$tag //p" "$WORK/rows.txt" | col p50_ms >"$WORK/$tag.p50"
    sed -n "s/^$tag //p" "$WORK/rows.txt" | col p99_ms >"$WORK/$tag.p99"
    errs=$(sed -n "s/^$tag //p" "$WORK/rows.txt" | col errors | awk '{ s += $1 } END { print s + 0 }')
    case $tag in
      sqlite-normal) label="one server, SQLite synchronous=normal" ;;
      sqlite-full) label="one server, SQLite synchronous=full" ;;
      pg-pair) label="two servers, one PostgreSQL (sync commit on)" ;;
    esac
    sed -n "s/^$tag //p" "$WORK/rows.txt" | col server_cpu_ms >"$WORK/$tag.scpu"
    sed -n "s/^$tag //p" "$WORK/rows.txt" | col pg_cpu_ms >"$WORK/$tag.pcpu"
    printf '%-44s %28s %22s %22s %7s %s, %s\n' "$label" "$(spread "$WORK/$tag.rps")" "$(spread "$WORK/$tag.p50")" \
      "$(spread "$WORK/$tag.p99")" "$errs" "$(spread "$WORK/$tag.scpu" | cut -d' ' -f3)" \
      "$(spread "$WORK/$tag.pcpu" | cut -d' ' -f3)"
  done
  echo "ratio two servers on PostgreSQL / one SQLite (normal): $(ratio_line "$WORK/pg-pair.rps" "$WORK/sqlite-normal.rps")"
  if [ "${PG_STATS:-0}" = "1" ]; then
    $PSQL -d quorvel_week -c "SELECT calls, round(total_exec_time::numeric / calls * 1000, 1) AS us_per_call,
      rows / calls AS rows_per_call, left(regexp_replace(query, '\s+', ' ', 'g'), 70) AS query
      FROM pg_stat_statements ORDER BY total_exec_time DESC LIMIT 12"
  fi
  if [ "$EQUAL" = "1" ]; then
    echo "ratio two servers on PostgreSQL / one SQLite (full):   $(ratio_line "$WORK/pg-pair.rps" "$WORK/sqlite-full.rps")"
  fi
done
