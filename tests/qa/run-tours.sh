#!/usr/bin/env bash
# Runs the player's tours of tests/qa/scripts in the four languages against servers of
# its own, and leaves the screenshots and the runner's replies in OUT (default build/qa).
#   tests/qa/run-tours.sh [OUT]          all tours
#   QA_SKIP_REWARD=1 tests/qa/run-tours.sh   without the reward run (it waits ~40 s)
#   QA_RUNNER=window tests/qa/run-tours.sh   the same tours through the window program
#                                            (quorvel --script: real frames, real clock)
# Needs build/ (cmake --build build). Servers listen on 127.0.0.1:18787 and :18788 and
# are stopped on exit.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=${1:-build/qa}
case "${QA_RUNNER:-sim}" in
    sim) SIM=(build/tools/sim/quorvel-sim) ;;
    # The window program in script mode, with the same commands and replies; its
    # own store stays out of the way (a throwaway one unless a tour names --prefs).
    window) SIM=(build/game/quorvel --mute --script -) ;;
    *) echo "QA_RUNNER is sim or window" >&2; exit 2 ;;
esac
SERVER=build/server/quorvel-server
SCRIPTS=tests/qa/scripts
mkdir -p "$OUT"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# Another server on a port would share its requests with ours.
for port in 18787 18788; do
    if curl -s -o /dev/null "http://127.0.0.1:$port/"; then
        echo "127.0.0.1:$port is in use; stop what listens there first" >&2
        exit 1
    fi
done

wait_for() {  # URL
    for _ in $(seq 50); do
        curl -s -o /dev/null "$1" && return 0
        sleep 0.1
    done
    echo "server at $1 did not start" >&2
    exit 1
}

# A week's tournament with ten players in four scripts.
rm -f "$OUT/server.db"
"$SERVER" --listen 127.0.0.1:18787 --db "$OUT/server.db" >"$OUT/server.log" 2>&1 &
pids+=($!)
wait_for http://127.0.0.1:18787/Quorvel/privacy_policy.html
i=0
for name in Alice Bob Carla Dmitri "أحمد" "राहुल" "Émile" Fatima Hana Julia; do
    i=$((i + 1))
    id=$(printf 'QAPLAYER%012d' "$i")
    curl -s -o /dev/null -d "$("$SERVER" --make-form "$id" $((i * 137)) "$name")" \
        http://127.0.0.1:18787/Quorvel/leader.php
done

run() {  # SCRIPT LANG [sim arguments...]
    local script=$1 lang=$2
    shift 2
    rm -rf "$OUT/home-$script-$lang"
    sed "s/@L@/$lang/g; s#@OUT@#$OUT/$lang#g" "$SCRIPTS/$script.sim" |
        XDG_DATA_HOME="$OUT/home-$script-$lang" "${SIM[@]}" "$@" >"$OUT/$script-$lang.json"
    if grep -q '"ok":false' "$OUT/$script-$lang.json"; then
        echo "$script, language $lang: a command failed (see $OUT/$script-$lang.json)" >&2
    fi
}

for lang in 0 1 2 3; do
    run menu-tour "$lang"
    run tournament-tour "$lang"
    run back-keys "$lang"
done

if [ -z "${QA_SKIP_REWARD:-}" ]; then
    # Tournaments of 20 s: post a score, wait for the end, collect the prize.
    sed 's/^tournament_length_seconds.*/tournament_length_seconds = 20/' server/quorvel-server.conf >"$OUT/short.conf"
    rm -f "$OUT/short.db"
    "$SERVER" --config "$OUT/short.conf" --listen 127.0.0.1:18788 --db "$OUT/short.db" >"$OUT/short.log" 2>&1 &
    pids+=($!)
    wait_for http://127.0.0.1:18788/Quorvel/privacy_policy.html
    # Start just after a tournament has begun, so all four players post to the same one.
    python3 -c 'import time; time.sleep(20 - time.time() % 20 + 0.5)'
    for lang in 0 1 2 3; do
        rm -f "$OUT/prefs-$lang.db"
        run tournament-reward-1 "$lang" --prefs "$OUT/prefs-$lang.db"
    done
    python3 -c 'import time; time.sleep(20 - time.time() % 20 + 0.5)'
    for lang in 0 1 2 3; do run tournament-reward-2 "$lang" --prefs "$OUT/prefs-$lang.db"; done
fi
echo "screenshots and replies in $OUT"
