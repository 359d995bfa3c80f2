#!/bin/sh
# Builds the protocol fuzzers with clang++ (libFuzzer, ASan, UBSan) and runs each
# for SECONDS (default 60) from a small seed corpus.
# usage: protocol/fuzz/run.sh [SECONDS] [OUT_DIR]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SECONDS_EACH=${1:-60}
OUT=${2:-$(mktemp -d /tmp/quorvel-fuzz-XXXXXX)}
mkdir -p "$OUT"
for f in FuzzTournamentReply FuzzForm FuzzAdIds; do
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$HERE/../include" \
    "$HERE/$f.cpp" "$HERE"/../src/*.cpp -o "$OUT/$f"
  mkdir -p "$OUT/corpus-$f"
done
printf '%s' '{"message":"[{\"name\":\"a\",\"score\":1}]|0|a|b|c|0|0|60","status":true}' \
  >"$OUT/corpus-FuzzTournamentReply/seed"
printf '%s' 'imi=Ab3-x.Z_~9%21%2A%28%29%24%2C%3B%40kQ&eim=67-%40A9%28.Q~69&iem=61%243_%2AbkZ%2C94&pnt=120&nme=Alice%7Cx' \
  >"$OUT/corpus-FuzzForm/seed"
printf '%s' 'ca-app-pub-1~2|ca-app-pub-1/3|b/4|c/5|d/6' >"$OUT/corpus-FuzzAdIds/seed"
for f in FuzzTournamentReply FuzzForm FuzzAdIds; do
  echo "== $f"
  (cd "$OUT" && "./$f" -max_total_time="$SECONDS_EACH" -max_len=4096 "corpus-$f" 2>&1 | tail -1)
done
echo "fuzzers and corpora in $OUT"
