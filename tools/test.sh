#!/bin/sh
# Installs what is missing, builds everything and runs every test, each pass through its
# preset of CMakePresets.json: the desktop build (warnings are errors) with all its tests,
# the web build, clang-tidy's bug checks (preset tidy) and the .clang-format layout check,
# every test again under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer (preset asan), and the tests of the code that runs threads
# under ThreadSanitizer (preset tsan: the server, engine and tournament tests).
# Each test sets its own environment (CTest reads the build's TestEnvironment.cmake), so
# the passes need no display and no sound device.
# When iterating locally: QUORVEL_NO_WEB=1, QUORVEL_NO_TIDY=1, QUORVEL_NO_SANITIZE=1 (the
# asan pass) and QUORVEL_NO_TSAN=1 skip a pass; QUORVEL_JOBS=N caps the parallel jobs.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
# --tests: also the PostgreSQL server that the server tests start a throwaway cluster
# of, and clang-tidy.
"$ROOT/tools/setup-deps.sh" --tests
JOBS=${QUORVEL_JOBS:-$(nproc)}
# ccache, where the machine has it, serves every pass.
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

STARTED=$(date +%s)
step() { echo "== $1 ($(($(date +%s) - STARTED)) s)"; }

# configure PRESET: the preset's build folder, configured quietly.
configure() {
  # shellcheck disable=SC2086  # LAUNCHER is two words or none
  cmake --preset "$1" $LAUNCHER >/dev/null
}

step "build"
configure desktop
cmake --build --preset desktop -j"$JOBS"
# The web game, for the browser test (CTest label browser).
if [ "${QUORVEL_NO_WEB:-0}" != "1" ]; then
  step "web build"
  "$ROOT/tools/web/build.sh" --no-desktop
fi
step "tests"
ctest --preset desktop -j"$JOBS"

if [ "${QUORVEL_NO_TIDY:-0}" != "1" ]; then
  step "clang-tidy"
  configure tidy
  "$ROOT/tools/tidy.sh" "$ROOT/build-tidy" "$JOBS"
  step "layout"
  "$ROOT/tools/format.sh" --check
fi

# sanitizer_pass PRESET WHAT: that preset's build and its tests.
sanitizer_pass() {
  step "$2 build"
  configure "$1"
  cmake --build --preset "$1" -j"$JOBS"
  step "$2 tests"
  ctest --preset "$1" -j"$JOBS"
}
[ "${QUORVEL_NO_SANITIZE:-0}" = "1" ] || sanitizer_pass asan "sanitizer"
[ "${QUORVEL_NO_TSAN:-0}" = "1" ] || sanitizer_pass tsan "thread sanitizer"
step "all tests passed"
