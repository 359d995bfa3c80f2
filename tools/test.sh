#!/bin/sh
# Installs what is missing, builds everything and runs every test: first the normal
# build, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# QUORVEL_NO_SANITIZE=1 skips the second pass when iterating locally.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# --tests: also the PostgreSQL server that the server tests start a throwaway cluster of.
"$ROOT/tools/setup-deps.sh" --tests
JOBS=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Tests never touch the user's own game data.
export XDG_DATA_HOME="$ROOT/build/test-home"
mkdir -p "$XDG_DATA_HOME"

cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$JOBS"
# The web game, for the browser test (CTest label browser). QUORVEL_NO_WEB=1 skips building it.
if [ "${QUORVEL_NO_WEB:-0}" != "1" ]; then
  WEB_START=$(date +%s)
  "$ROOT/tools/web/build.sh" --no-desktop
  echo "web libraries and game built in $(( $(date +%s) - WEB_START )) s"
fi
ctest --test-dir "$ROOT/build" --output-on-failure -j"$JOBS"

if [ "${QUORVEL_NO_SANITIZE:-0}" != "1" ]; then
  cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF >/dev/null
  cmake --build "$ROOT/build-asan" -j"$JOBS"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$JOBS" -LE nosan
fi
echo "all tests passed"
