#!/bin/sh
# The window program and the headless runner are one game: the same commands, and the
# splash, the menu and the gameplay with the same labels in them.
#   same_game.sh WORKDIR QUORVEL_SIM QUORVEL
set -eu
WORK=$1
SIM=$2
GAME=$3
rm -rf "$WORK"
mkdir -p "$WORK"
# A fresh install that has played its first game: no prompt and no advert over the menu,
# no guided moves; the waits keep clear of the scenes' own timings (the splash moves on
# after 2.35 s at the earliest).
SCRIPT='help
spp firstinstall 1
spp firstgame 0
scene 1
wait 1
state
scene 2
wait 1
state
scene 0
wait 0.5
state
quit'
echo "$SCRIPT" | XDG_DATA_HOME="$WORK/home-sim" "$SIM" --strict >"$WORK/sim.out"
# Under the sanitizers the window program's exit skips the leak scan: LeakSanitizer's
# thread tracer reads a garbage dynamic-TLS range of Mesa's threads here and dies with
# SIGSEGV depending on the memory layout (the address checks stay on; the runner and
# the other window tests keep the leak scan).
echo "$SCRIPT" | XDG_DATA_HOME="$WORK/home-window" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$GAME" --script - --strict --mute >"$WORK/window.out" 2>"$WORK/window.err" ||
  { echo "the window program failed a command"; cat "$WORK/window.out" "$WORK/window.err"; exit 1; }
# The lists of commands agree, word for word.
head -n 1 "$WORK/sim.out" >"$WORK/sim.help"
head -n 1 "$WORK/window.out" >"$WORK/window.help"
cmp -s "$WORK/sim.help" "$WORK/window.help" || { echo "the programs have different commands"; diff "$WORK/sim.help" "$WORK/window.help"; exit 1; }
# The same screens stand in each scene: the same labels by their paths.
for f in sim window; do
  grep '"cmd":"state"' "$WORK/$f.out" | python3 -c '
import json, sys
for line in sys.stdin:
    print(" ".join(sorted(json.loads(line)["textPaths"])))' >"$WORK/$f.labels"
done
cmp -s "$WORK/sim.labels" "$WORK/window.labels" || { echo "the scenes differ"; diff "$WORK/sim.labels" "$WORK/window.labels" | head -20; exit 1; }
[ "$(wc -w <"$WORK/sim.labels")" -gt 20 ] || { echo "too few labels to compare"; cat "$WORK/sim.labels"; exit 1; }
echo "one game: the same commands and scenes"
