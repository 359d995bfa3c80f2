#!/bin/sh
# Installs what is missing, builds everything and runs every test: first the normal
# build (warnings are errors), its clang-tidy bug checks and the .clang-format layout
# check, then the whole suite again under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer.
# QUORVEL_NO_SANITIZE=1 skips the second pass and QUORVEL_NO_TIDY=1 the checks when
# iterating locally.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# --tests: also the PostgreSQL server that the server tests start a throwaway cluster
# of, and clang-tidy.
"$ROOT/tools/setup-deps.sh" --tests
JOBS=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Tests never touch the user's own game data.
export XDG_DATA_HOME="$ROOT/build/test-home"
mkdir -p "$XDG_DATA_HOME"

STARTED=$(date +%s)
step() { echo "== $1 ($(($(date +%s) - STARTED)) s)"; }

step "build"
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$ROOT/build" -j"$JOBS"
# The web game, for the browser test (CTest label browser). QUORVEL_NO_WEB=1 skips building it.
if [ "${QUORVEL_NO_WEB:-0}" != "1" ]; then
  step "web build"
  "$ROOT/tools/web/build.sh" --no-desktop
fi
step "tests"
ctest --test-dir "$ROOT/build" --output-on-failure -j"$JOBS"

if [ "${QUORVEL_NO_TIDY:-0}" != "1" ]; then
  step "clang-tidy"
  "$ROOT/tools/tidy.sh" "$ROOT/build" "$JOBS"
  step "layout"
  "$ROOT/tools/format.sh" --check
fi

if [ "${QUORVEL_NO_SANITIZE:-0}" != "1" ]; then
  step "sanitizer build"
  cmake -S "$ROOT" -B "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF \
    -DQUORVEL_WERROR=ON >/dev/null
  cmake --build "$ROOT/build-asan" -j"$JOBS"
  step "sanitizer tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$ROOT/tools/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$JOBS" -LE nosan
fi
step "all tests passed"
