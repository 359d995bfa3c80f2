#!/usr/bin/env python3
"""The runner's language drives the real program: `quorvel --script` opens the
tournament from the menu tile against a real quorvel-server, gets the name dialog,
enters a name and sees the panel with the server's ranking, on real frames and the
real clock; `screenshot` saves the window's frame.

usage: window_script_tournament.py QUORVEL QUORVEL_SERVER WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys
import time

game, server, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

SCRIPT = """\
# a returning player without a tournament name, no prompts over the menu
spp firstinstall 1
spp firstgame 0
scene 1
wait 1
press btnTournament
wait 1.5
state
type inpName Alice Player
press BtnSetName
wait 2
state
screenshot shots/panel.png
quit
"""


def fail(message, replies=None, stderr=""):
    print("FAIL:", message)
    for r in replies or []:
        print(json.dumps(r)[:400])
    print(stderr[-3000:])
    sys.exit(1)


srv = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "server.db")],
                       stderr=subprocess.PIPE, text=True)
try:
    # "quorvel-server: listening on 127.0.0.1:PORT, database ..."
    line = srv.stderr.readline()
    if "listening on " not in line:
        fail("the server did not start: " + line)
    port = line.split("listening on ", 1)[1].split(",", 1)[0].rsplit(":", 1)[1]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               QUORVEL_SERVER="http://127.0.0.1:" + port, XDG_DATA_HOME=os.path.join(work, "xdg"))
    started = time.monotonic()
    run = subprocess.run([game, "--script", "-", "--strict", "--mute"], input=SCRIPT, cwd=work, env=env,
                         capture_output=True, text=True, timeout=240)
    elapsed = time.monotonic() - started
finally:
    srv.terminate()
    srv.wait(timeout=30)

try:
    replies = [json.loads(l) for l in run.stdout.splitlines()]
except json.JSONDecodeError as e:
    fail("a reply is not one JSON object per line: %s" % e, [], run.stdout + run.stderr)
if run.returncode != 0 or not all(r["ok"] for r in replies):
    fail("exit code %d, or a command failed" % run.returncode, replies, run.stderr)
if [r["cmd"] for r in replies] != [l.split()[0] for l in SCRIPT.splitlines() if l and not l.startswith("#")]:
    fail("not one reply per command", replies, run.stderr)

naming, panel = [r for r in replies if r["cmd"] == "state"]
# The name dialog came up over the waiting dialog (the tile opened the real screen,
# not the "not available" notice).
if naming.get("toast") or not any("/gobNameDialog/" in path for path in naming["textPaths"]):
    fail("no name dialog after the tournament tile", [naming], run.stderr)
if "pnlTournamentAnimated" not in panel["active"]:
    fail("the tournament panel did not slide in", [panel], run.stderr)
if panel["texts"].get("txvMyName") != "Alice Player" or panel["texts"].get("txvMyRank") != "1":
    fail("the panel does not show the player's name and rank 1", [panel], run.stderr)
# Real frames on the real clock: the waits took their time (the game's clock follows,
# though slow frames count at most 0.1 s each on a loaded machine).
waited = 1 + 1.5 + 2
if elapsed < waited or panel["time"] < waited / 2:
    fail("the waits did not run real time (%.2f s wall, %.2f s game)" % (elapsed, panel["time"]), [panel])
shot = os.path.join(work, "shots", "panel.png")
with open(shot, "rb") as f:
    head = f.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n" or int.from_bytes(head[16:20], "big") != 540:
    fail("the screenshot is not a 540-pixel-wide PNG of the window")
print("ok: name dialog, panel from the real server, %.1f s" % elapsed)
