#!/bin/sh
# Lays out the project's C++ sources by .clang-format (clang-format 14).
#   tools/format.sh            rewrites the files in place
#   tools/format.sh --check    changes nothing; lists the files that differ, exit 1 if any
#   tools/format.sh [--check] FILE...   only those files
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CHECK=0
if [ "${1:-}" = "--check" ]; then CHECK=1; shift; fi
FORMAT=clang-format-14
if ! command -v "$FORMAT" >/dev/null 2>&1; then
  echo "format.sh: $FORMAT is missing (apt-get install clang-format-14)" >&2
  exit 2
fi
cd "$ROOT"
if [ "$#" -eq 0 ]; then
  # Every tracked C++ file; the build trees are not tracked.
  set -- $(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
fi
if [ "$CHECK" -eq 0 ]; then
  printf '%s\n' "$@" | xargs -P "$(nproc)" -n 20 "$FORMAT" -i --style=file
  exit 0
fi
differ=0
for f in "$@"; do
  if ! "$FORMAT" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f"
    differ=1
  fi
done
[ "$differ" -eq 0 ] || echo "format.sh: the files above differ from .clang-format (tools/format.sh fixes them)" >&2
exit "$differ"
