#!/bin/sh
# Runs the bug checks of .clang-tidy over the project's sources, in parallel, on the
# compile database of a configured build; exits non-zero on any finding. The whole
# output stays in BUILD_DIR/clang-tidy.log.
#   tools/tidy.sh [BUILD_DIR [JOBS]]      (default: build, all cores)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
JOBS=${2:-$(nproc)}
if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "tidy.sh: no $BUILD/compile_commands.json (configure the build first)" >&2
  exit 2
fi
LOG="$BUILD/clang-tidy.log"
# Tests, benchmarks and fuzz targets are left out: their findings are about test code,
# and they would double the time of the step.
status=0
run-clang-tidy-14 -p "$BUILD" -j "$JOBS" -quiet "^$ROOT/(engine|platform|protocol/src|server|tools|game)/" \
  >"$LOG" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  # The findings without the per-file noise.
  grep -v -e '^clang-tidy-14 ' -e 'warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
          -e 'Use -header-filter' -e 'NOLINT' -e 'treated as errors\.$' -e '^Running clang-tidy' \
          -e '^ *$' "$LOG" >&2 || true
  echo "tidy.sh: clang-tidy found faults (all of its output: $LOG)" >&2
fi
exit "$status"
