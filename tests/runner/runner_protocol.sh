#!/bin/sh
# Usage: runner_protocol.sh QUORVEL_SIM WORKDIR
set -eu
SIM=$1
WORK=$2
mkdir -p "$WORK"
OUT="$WORK/protocol.out"
PNG="$WORK/protocol.png"
rm -f "$PNG"
printf 'scene 0\nwait 1\nstate\nscreenshot %s\nquit\nstate\n' "$PNG" | "$SIM" >"$OUT"
lines=$(wc -l <"$OUT")
[ "$lines" -eq 5 ] || { echo "expected 5 lines, got $lines"; cat "$OUT"; exit 1; }
grep -c '"ok":true' "$OUT" | grep -qx 5 || { echo "a command failed"; cat "$OUT"; exit 1; }
grep -q '"cmd":"state"' "$OUT"
[ -s "$PNG" ] || { echo "no screenshot"; exit 1; }
# Errors are reported, never fatal, and each line stays one object.
printf 'nonsense\nwait -1\nprefs set-int k x\nprefs set-int k 7\nprefs get k\nprefs get missing\nprefs set-str s \nprefs dump\n' | "$SIM" >"$OUT"
[ "$(wc -l <"$OUT")" -eq 8 ] || { cat "$OUT"; exit 1; }
sed -n 1p "$OUT" | grep -q '"ok":false'
sed -n 1p "$OUT" | grep -q '"error"'
sed -n 5p "$OUT" | grep -q '"value":7'
sed -n 6p "$OUT" | grep -q '"value":null'
sed -n 8p "$OUT" | grep -q '"prefs":{"k":7,"s":""}'
echo "runner protocol ok"
