#!/bin/sh
# The runner's command line: a bad flag is refused with exit code 2 and a message before
# anything runs; --help lists the flags and --version names the version, in both programs.
#   flags.sh QUORVEL_SIM QUORVEL
set -u
SIM=$1
GAME=$2
for f in '--size 0x0' '--size 540' '--size 64x5000' '--prefs' '--stric' '--frobnicate' 'a.sim b.sim' 'missing.sim'; do
  # shellcheck disable=SC2086  # each case is several words
  "$SIM" $f </dev/null >/dev/null 2>err.txt
  rc=$?
  [ $rc -eq 2 ] && [ -s err.txt ] || { echo "quorvel-sim $f gave $rc"; cat err.txt; exit 1; }
done
for p in "$SIM" "$GAME"; do
  "$p" --help | grep -q -- '--strict' || { echo "$p --help lists no --strict"; exit 1; }
  "$p" --version | grep -Eq ' [0-9]+\.[0-9]+\.[0-9]+$' || { echo "$p --version names no version"; exit 1; }
done
echo "flags refused and described"
