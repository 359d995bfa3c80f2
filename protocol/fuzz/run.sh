#!/bin/sh
# Superseded by fuzz/run.sh, which builds and runs every fuzz target of the project;
# this runs only the three protocol targets through it (FuzzTournamentReply,
# FuzzForm and FuzzAdIds are the targets tournament_reply, form and ad_id_reply there,
# with their seed corpora in fuzz/corpus/).
# usage: protocol/fuzz/run.sh [SECONDS] [OUT_DIR]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
SECONDS_EACH=${1:-60}
if [ $# -ge 2 ]; then
  exec "$HERE/../../fuzz/run.sh" -j3 -o "$2" "$SECONDS_EACH" tournament_reply form ad_id_reply
fi
exec "$HERE/../../fuzz/run.sh" -j3 "$SECONDS_EACH" tournament_reply form ad_id_reply
