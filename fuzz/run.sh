#!/bin/sh
# Builds the libFuzzer targets with clang++ (ASan, UBSan) in build-fuzz/ and runs each
# *_fuzzer for SECONDS from a copy of its seed corpus fuzz/corpus/<name>/. New corpus
# entries, crash artifacts and each fuzzer's log stay in OUT_DIR, which is printed.
# Exits 1 when any fuzzer found a crash, a leak, a timeout or a sanitizer report.
set -eu

usage() {
  cat <<EOF
usage: fuzz/run.sh [-j JOBS] [-b BUILD_DIR] [-o OUT_DIR] [SECONDS] [TARGET...] [-- FLAG...]
  SECONDS     run time of each fuzzer (default 60)
  TARGET      names of the targets to run (default: all), e.g. form themes
  -j JOBS     fuzzers run at the same time (default 4); the build uses up to 8 cores
  -b DIR      build directory (default build-fuzz/ in the repository)
  -o DIR      output folder (default a new /tmp/quorvel-fuzz-XXXXXX); per target:
              OUT/<name>/corpus (seeds and new entries), OUT/<name>/artifacts
              (crash-*, leak-*, timeout-*, oom-*) and OUT/<name>/log
  -- FLAG...  further libFuzzer flags for every fuzzer, e.g. -- -use_value_profile=1
  --list      list the targets and stop
  -h, --help  this text
EOF
}

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build-fuzz"
OUT=""
JOBS=4
SECONDS_EACH=60
LIST=0
TARGETS=""
GOT_SECONDS=0
EXTRA=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    -j) [ $# -ge 2 ] || { usage >&2; exit 2; }; JOBS=$2; shift 2 ;;
    -j*) JOBS=${1#-j}; shift ;;
    -b) [ $# -ge 2 ] || { usage >&2; exit 2; }; BUILD=$2; shift 2 ;;
    -o) [ $# -ge 2 ] || { usage >&2; exit 2; }; OUT=$2; shift 2 ;;
    --list) LIST=1; shift ;;
    --) shift; EXTRA="$*"; break ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *)
      if [ "$GOT_SECONDS" = 0 ] && [ -z "$TARGETS" ] && expr "$1" : '[0-9][0-9]*$' >/dev/null; then
        SECONDS_EACH=$1
        GOT_SECONDS=1
      else
        TARGETS="$TARGETS $1"
      fi
      shift ;;
  esac
done
case "$JOBS" in ''|*[!0-9]*|0) echo "fuzz/run.sh: -j needs a positive number" >&2; exit 2 ;; esac

ALL=$(ls "$ROOT/fuzz/corpus")
if [ "$LIST" = 1 ]; then echo "$ALL"; exit 0; fi
[ -n "$TARGETS" ] || TARGETS=$ALL
for t in $TARGETS; do
  [ -d "$ROOT/fuzz/corpus/$t" ] || { echo "fuzz/run.sh: no target $t (see --list)" >&2; exit 2; }
done

# clang++ and its libFuzzer runtime, installed (only when missing) the way
# tools/setup-deps.sh installs the rest.
missing=""
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] && ! { command -v clang++ >/dev/null 2>&1 &&
    [ -f "$(clang++ -print-resource-dir 2>/dev/null)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; }; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
"$ROOT/tools/setup-deps.sh"

[ -n "$OUT" ] || OUT=$(mktemp -d /tmp/quorvel-fuzz-XXXXXX)
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

echo "== building the fuzzers in $BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
  -DQUORVEL_BENCH=OFF >"$OUT/cmake.log" 2>&1 || { cat "$OUT/cmake.log" >&2; exit 2; }
BUILD_JOBS=$(nproc)
[ "$BUILD_JOBS" -le 8 ] || BUILD_JOBS=8
cmake --build "$BUILD" -j"$BUILD_JOBS" --target fuzzers >"$OUT/build.log" 2>&1 || { tail -50 "$OUT/build.log" >&2; exit 2; }

# One fuzzer: prints "<name> ok|FOUND ..." when it ends. libFuzzer exits non-zero on any
# finding; an artifact written during the run counts too (older ones in a reused
# OUT_DIR do not).
run_one() {
  name=$1
  dir="$OUT/$name"
  bin=$(find "$BUILD" -type f -name "${name}_fuzzer" -perm -u+x | head -1)
  if [ -z "$bin" ]; then
    echo "$name: FOUND no binary ${name}_fuzzer (not built?)"
    return 1
  fi
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -n "$ROOT/fuzz/corpus/$name"/* "$dir/corpus/" 2>/dev/null || true
  : >"$dir/.started"
  status=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$bin" -max_total_time="$SECONDS_EACH" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" $EXTRA "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  found=$(find "$dir/artifacts" -type f -newer "$dir/.started" | head -5 | xargs -r -n1 basename | tr '\n' ' ')
  units=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || true)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    echo "$name: FOUND (exit $status) ${found:-no artifact} - see $dir/log"
    return 1
  fi
  echo "$name: ok, ${units:-?} runs, corpus $(ls "$dir/corpus" | wc -l) files"
}

echo "== running each fuzzer for ${SECONDS_EACH}s, $JOBS at a time; output in $OUT"
: >"$OUT/summary"
running=0
for t in $TARGETS; do
  (run_one "$t" >>"$OUT/summary") &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait
    running=0
  fi
done
wait

sort "$OUT/summary"
echo "output: $OUT"
if grep -q FOUND "$OUT/summary"; then
  echo "fuzz/run.sh: findings above; reproduce with <build>/fuzz/<name>_fuzzer <artifact>" >&2
  exit 1
fi
echo "no findings"
