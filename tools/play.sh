#!/bin/sh
# Installs what is missing, builds the game and its web server, starts the server on
# loopback with its own database beside the build, and opens the game in a window.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/tools/setup-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)"

RUN="$ROOT/build/run"
mkdir -p "$RUN"
SERVER_PID=""
LOG="$RUN/server.log"
if [ -x "$ROOT/build/server/quorvel-server" ]; then
  SEEN=$(cat "$LOG" 2>/dev/null | wc -l)
  "$ROOT/build/server/quorvel-server" --listen 127.0.0.1:8787 --db "$RUN/server.db" \
    --config "$ROOT/server/quorvel-server.conf" >>"$LOG" 2>&1 &
  SERVER_PID=$!
  trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT INT TERM
  # The game asks the server for its advertising ids at start: wait until it listens.
  TRIES=0
  until tail -n +"$((SEEN + 1))" "$LOG" | grep -q "listening on"; do
    if ! kill -0 "$SERVER_PID" 2>/dev/null || [ "$TRIES" -ge 50 ]; then
      echo "play.sh: quorvel-server did not start (see $LOG); the game uses whatever answers on 127.0.0.1:8787" >&2
      break
    fi
    TRIES=$((TRIES + 1))
    sleep 0.1
  done
fi
QUORVEL_SERVER=${QUORVEL_SERVER:-http://127.0.0.1:8787} "$ROOT/build/game/quorvel" "$@"
