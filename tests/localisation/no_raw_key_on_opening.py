#!/usr/bin/env python3
"""No frame of a scene's opening shows a translation key: the splash, the menu it leads
to, the gameplay scene opened by the play button (the guided first game) and the menu
again by the home button, frame by frame through quorvel-sim, in the four languages.
After every frame `rawkeys` lists the labels that would be drawn with a key as their
text ("solv" for the subtitle); any is a failure.

usage: no_raw_key_on_opening.py QUORVEL_SIM WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys

sim, work = sys.argv[1:3]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

FRAME = "wait 0.0166667"  # one frame of the runner's 60 per second
LANGUAGES = {"en": 0, "ar": 1, "hi": 2, "fr": 3}


def frames(n):
    return ["rawkeys", *[line for _ in range(n) for line in (FRAME, "rawkeys")]]


# (what opens, the commands that open it, frames to watch afterwards)
OPENINGS = [
    ("splash, then the menu", ["scene 0"], 480),
    ("menu after the privacy notice", ["press btnPrivacyAccept"], 90),
    ("guided first game", ["press btnPlay"], 120),
    ("menu from the gameplay screen", ["press btnHome"], 120),
    ("gameplay scene loaded at once", ["scene 2"], 60),
    ("menu loaded at once", ["scene 1"], 60),
]


def script(language):
    lines = ["seed 7", "now 2026-03-02T10:00:00", "lang %d" % language]
    for _, commands, n in OPENINGS:
        lines += commands + frames(n)
    return "\n".join(lines + ["quit"]) + "\n"


failures = []
for name, code in LANGUAGES.items():
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "xdg-" + name))
    run = subprocess.run([sim, "--strict"], input=script(code), cwd=work, env=env, capture_output=True, text=True,
                         timeout=240)
    with open(os.path.join(work, name + ".jsonl"), "w") as out:
        out.write(run.stdout)
    if run.returncode != 0:
        print(run.stdout[-2000:], run.stderr[-2000:])
        sys.exit("FAIL: %s: quorvel-sim ended with %d" % (name, run.returncode))
    replies = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    # The replies of each opening: its commands, then a `rawkeys` per frame.
    opening, seen, checked = -1, 0, 0
    for reply in replies:
        cmd = reply.get("cmd")
        if cmd in ("scene", "press"):
            opening += 1
            seen = 0
        if cmd != "rawkeys":
            continue
        checked += 1
        if reply["raw"]:
            failures.append("%s, %s, frame %d: %s" % (name, OPENINGS[opening][0], seen, ", ".join(reply["raw"])))
        seen += 1
    expected = sum(n + 1 for _, _, n in OPENINGS)
    if checked != expected:
        failures.append("%s: %d frames checked of %d" % (name, checked, expected))

if failures:
    print("\n".join(failures[:60]))
    sys.exit("FAIL: %d frames show a translation key" % len(failures))
print("no raw key: %d openings, frame by frame, in %d languages" % (len(OPENINGS), len(LANGUAGES)))
