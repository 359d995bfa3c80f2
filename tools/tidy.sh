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
# Sources that include a generated file need it made first (the name rule's Unicode
# tables); were it missing, the check of that source reports it.
cmake --build "$BUILD" --target quorvel_unicode_tables >/dev/null 2>&1 || true
# Tests, benchmarks and fuzz targets are left out: their findings are about test code,
# and they would double the time of the step.
# Debian's Boost 1.74 finds co_await under clang only through libc++'s experimental
# header; clang 14 with libstdc++'s <coroutine>, as here, has it all the same.
status=0
run-clang-tidy-14 -p "$BUILD" -j "$JOBS" -quiet \
  -extra-arg=-DBOOST_ASIO_HAS_CO_AWAIT=1 -extra-arg=-DBOOST_ASIO_HAS_STD_COROUTINE=1 \
  "^$ROOT/(engine|platform|protocol/src|server|tools|game)/" >"$LOG" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  # The findings without the per-file noise.
  grep -v -e '^clang-tidy-14 ' -e 'warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
          -e 'Use -header-filter' -e 'NOLINT' -e 'treated as errors\.$' -e '^Running clang-tidy' \
          -e '^ *$' "$LOG" >&2 || true
  echo "tidy.sh: clang-tidy found faults (all of its output: $LOG)" >&2
fi
exit "$status"
