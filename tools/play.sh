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
if [ -x "$ROOT/build/server/quorvel-server" ]; then
  "$ROOT/build/server/quorvel-server" --listen 127.0.0.1:8787 --db "$RUN/server.db" \
    --config "$ROOT/server/quorvel-server.conf" >>"$RUN/server.log" 2>&1 &
  SERVER_PID=$!
  trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT INT TERM
fi
QUORVEL_SERVER=${QUORVEL_SERVER:-http://127.0.0.1:8787} "$ROOT/build/game/quorvel" "$@"
