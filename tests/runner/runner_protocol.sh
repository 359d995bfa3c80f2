#!/bin/sh
# Usage: runner_protocol.sh WORKDIR PROGRAM [ARGS...]
# PROGRAM is quorvel-sim, or the window program as `quorvel --script - --mute`: both speak
# the same language with the same replies.
set -eu
WORK=$1
shift
mkdir -p "$WORK"
# Each run starts on a store of its own (the window program keeps the player's store in
# XDG_DATA_HOME).
SIM() {
  rm -rf "$WORK/home"
  XDG_DATA_HOME="$WORK/home" "$@"
}
PROGRAM="$*"
OUT="$WORK/protocol.out"
PNG="$WORK/protocol.png"
rm -f "$PNG"
# The menu (scene 1) and the splash (scene 0, the game's first scene) both answer the
# same five commands with five JSON lines and a real screenshot.
for scene in 1 0; do
  rm -f "$PNG"
  printf 'scene %s\nwait 1\nstate\nscreenshot %s\nquit\nstate\n' "$scene" "$PNG" | SIM "$@" >"$OUT"
  lines=$(wc -l <"$OUT")
  [ "$lines" -eq 5 ] || { echo "scene $scene: expected 5 lines, got $lines"; cat "$OUT"; exit 1; }
  grep -c '"ok":true' "$OUT" | grep -qx 5 || { echo "scene $scene: a command failed"; cat "$OUT"; exit 1; }
  grep -q '"cmd":"state"' "$OUT"
  [ -s "$PNG" ] || { echo "scene $scene: no screenshot"; exit 1; }
done
grep -q '"txvSickBar"' "$OUT" || { echo "the splash shows no progress label"; cat "$OUT"; exit 1; }
grep -q '"textPaths":{[^}]*/txvSickBar"' "$OUT" || { echo "state gives no label paths"; cat "$OUT"; exit 1; }
# Errors are reported, never fatal, and each line stays one object.
printf 'nonsense\nwait -1\nprefs set-int k x\nprefs set-int k 7\nprefs get k\nprefs get missing\nprefs set-str s \nprefs dump\n' | SIM "$@" >"$OUT"
[ "$(wc -l <"$OUT")" -eq 8 ] || { cat "$OUT"; exit 1; }
sed -n 1p "$OUT" | grep -q '"ok":false'
sed -n 1p "$OUT" | grep -q '"error"'
sed -n 5p "$OUT" | grep -q '"value":7'
sed -n 6p "$OUT" | grep -q '"value":null'
sed -n 8p "$OUT" | grep -q '"prefs":{"k":7,"s":""}'
# A failed command never stops a run; --strict turns failures into exit code 1.
printf 'nonsense\nquit\n' | SIM "$@" >/dev/null || { echo "a failed command ended the run badly"; exit 1; }
if printf 'nonsense\nquit\n' | SIM "$@" --strict >/dev/null; then echo "--strict passed a failure"; exit 1; fi
printf 'wait 0.1\nquit\n' | SIM "$@" --strict >/dev/null || { echo "--strict failed a good run"; exit 1; }
# `expect` checks the reply before it, and a value that differs is a failed command.
printf 'prefs set-int k 7\nprefs get k\nexpect value 7\nexpect value 8\nexpect missing 7\nquit\n' | SIM "$@" >"$OUT"
[ "$(grep -c '"cmd":"expect","ok":true' "$OUT")" -eq 1 ] && [ "$(grep -c '"cmd":"expect","ok":false' "$OUT")" -eq 2 ] ||
  { echo "expect misjudged the reply"; cat "$OUT"; exit 1; }
echo "runner protocol ok: $PROGRAM"
