#!/bin/sh
# Installs what is missing, builds the game and its web server, starts the server on
# loopback with its own database beside the build, and opens the game in a window.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# --web: the game in the browser instead, served by the game's server (docs/web.md).
WEB=0
if [ "${1:-}" = "--web" ]; then WEB=1; shift; fi
"$ROOT/tools/setup-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)"

RUN="$ROOT/build/run"
mkdir -p "$RUN"
SERVER_PID=""
LOG="$RUN/server.log"
if [ -x "$ROOT/build/server/quorvel-server" ] && [ "$WEB" = 0 ]; then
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
if [ "$WEB" = 1 ]; then
  "$ROOT/tools/web/build.sh" --no-desktop
  PORT=${QUORVEL_WEB_PORT:-8787}
  # The game's server serves the page too: one origin for the page and the tournament.
  echo "play.sh: open http://127.0.0.1:$PORT/Quorvel/play/ (Ctrl-C stops the server)"
  exec "$ROOT/build/server/quorvel-server" --listen "127.0.0.1:$PORT" --db "$RUN/server.db" \
    --config "$ROOT/server/quorvel-server.conf" --web-root "$ROOT/build-web/play"
fi
QUORVEL_SERVER=${QUORVEL_SERVER:-http://127.0.0.1:8787} "$ROOT/build/game/quorvel" "$@"
