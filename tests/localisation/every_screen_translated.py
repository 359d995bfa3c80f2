#!/usr/bin/env python3
"""Every screen in every language: walks the splash, the menu and its dialogs, the
settings, the theme shop, the daily reward, the advertisement screens, the leaderboard
screen, the tournament (name dialog, panel, failures), the guided first game and the
gameplay dialogs (new best, continue, game over with its interstitial) through
quorvel-sim, once per language, and fails on a label, a toast
or a stand-in screen that shows the English text in Arabic, Hindi or French.

Each walk is the same script, so the n-th `state` of one language is the same screen
as the n-th of English; a label is compared with the label at the same path.

usage: every_screen_translated.py QUORVEL_SIM QUORVEL_SERVER WORKDIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

sim, server, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

LANGUAGES = {"ar": 1, "hi": 2, "fr": 3}

# Labels that show what a player typed or a server sent: names stay as they are.
NAME_LABELS = {"txvMyName", "txvName", "inpName", "Name"}
# The same word in English and in a translation. Kept short, each with its reason.
SAME_IN_BOTH = {
    "Quorvel",  # the game's name, written alike in all four languages
    "Alice Player",  # the player's tournament name typed below
}
LETTERS = re.compile(r"[A-Za-z]{2,}")

# (what the step shows, runner commands, what the English walk must see there: a label
# path part, "toast", or an active dialog name). A `state` ends every step.
STEPS = [
    ("splash", "scene 0\nwait 1.5", "txvTagline"),
    ("privacy notice", "wait 5", "dialogPrivacy"),
    ("menu", "press btnPrivacyAccept\nwait 1.5", "txvTopScoreLabel"),
    ("settings", "press btnSettings\nwait 1", "dialogSettings"),
    ("settings' language list", "press btnLanguageSetting\nwait 0.5", "btnLangSetting"),
    ("language list", "back\nback\nwait 0.6\npress btnLanguage\nwait 0.5", "btnLang"),
    ("rating prompt", "back\nwait 0.3\nback\nwait 1", "dialogRateUs"),
    ("quit dialog", "press btnRateLater\nwait 0.5\nback\nwait 1", "dialogQuit"),
    ("goodbye toast", "press btnQuitYes\nwait 0.3", "toast"),
    ("theme shop", "press btnQuitNo\nwait 4\nspp coin 100\npress btnThemes\nwait 1", "pnlTheme"),
    ("too few coins", "press btnSelect3\nwait 1", "dialogEnoughCoins"),
    ("theme shop, rich", "back\nwait 0.5\npress btnEnoughCoinsClose\nwait 0.5\nspp coin 800\nwait 0.5\n"
                         "press btnThemes\nwait 1\npress btnSelect3\nwait 1", "pnlTheme"),
    ("daily reward", "back\nwait 1\npress btnDailyReward\nwait 1", "dialogDailyReward"),
    ("coin dialog", "press claim\nwait 1", "dialogCoin"),
    ("loading the x4 video", "press btnCoinClaim\nwait 1\nnow 2026-03-03T10:30:00\npress btnDailyReward\n"
                             "wait 1\nad earn\npress x4Reward\nwait 0.2", "dialogLoadingAd"),
    ("rewarded video", "wait 1", "Advertisement/Title"),
    ("rewarded video paid", "wait 2.2", "Advertisement/Countdown"),
    ("free coin video", "wait 4\nback\nwait 1\nad earn\npress btnFreeCoin\nwait 1.2", "Advertisement/Title"),
    ("free coin video fails", "wait 5\nback\nwait 1\nad load-fail\npress btnFreeCoin\nwait 1", "toast"),
    ("share", "wait 4\npress btnShare\nwait 0.5", "toast"),
    ("sign-in fails", "press btnCoinClaim\nwait 1\nwait 4\nleader-logout\nleader-fail\npress btnLeaderboard\nwait 0.5", "toast"),
    ("leaderboard", "wait 4\nleader-ok\npress btnLeaderboard\nwait 0.5", "Leaderboard/Card/Title"),
    ("tournament name dialog", "back\nwait 0.5\nserver @SERVER@\npress btnTournament\nwait 1.5", "txvNameTitle"),
    ("name too short", "type inpName Al\npress BtnSetName\nwait 0.3", "toast"),
    ("tournament panel", "wait 4\ntype inpName Alice Player\npress BtnSetName\ntournament\nwait 1", "txvMyName"),
    ("tournament without a connection", "back\nwait 1\nserver http://127.0.0.1:9\npress btnTournament\n"
                                        "tournament\nwait 0.3", "toast"),
    ("guided first game", "wait 4\nspp firstgame 1\nscene 2\nwait 1", "txvHelpLine"),
    ("guided: the next 1", "drop 2 2\nwait 1", "txvHelpLine"),
    ("guided: the merge", "drop 3 2\nwait 1", "txvHelpLine"),
    ("guided: turn the pair", "drop 2 3\nwait 2", "txvHelpLine"),
    ("guided: drop the pair", "turn\nwait 0.2", "txvHelpLine"),
    ("hammer mode", "drop 1 2\nwait 1\nspp coin 200\nwait 0.5\npress btnChakosh\nwait 0.5", "txvHammerHint"),
    ("gameplay settings", "press btnSettings\nwait 1", "dialogSettings"),
    ("restart dialog", "press btnRestart\nwait 1", "dialogSureReset"),
    ("reward box choice", "back\nwait 0.6\nspp rewardbox 8\nscene 2\nwait 1\nad earn\npress btnRewardBox\n"
                          "wait 5", "dialogRewardBox"),
    # a new game's three hearts let its first new best be announced again
    ("new best score", "power 0\nwait 1\nspp firstgame 0\nspp score 0\nspp heart 3\n"
                       "prefs set-str bhryjetuklertywertyt46 1100000000000000000000000\n"
                       "prefs set-str bhryjetukhb56svc3ertyt46 1\nscene 2\nwait 1\ndrop 0 2\nwait 3",
     "dialogNewScore"),
    ("continue offer", "press btnNewScoreOk\nwait 1\n"
                       "prefs set-str bhryjetuklertywertyt46 1212134343121213434312120\n"
                       "prefs set-str bhryjetukhb56svc3ertyt46 5\nscene 2\nwait 1\ndrop 4 4\nwait 2",
     "dialogContinue"),
    ("continue video fails", "ad load-fail\npress btnContinueButton\nwait 1", "toast"),
    ("interstitial at game over", "press btnNoThanks\nwait 1", "Advertisement/Countdown"),
    ("game over", "wait 4", "dialogLose"),
]


def script(language, server_url):
    lines = ["seed 7", "now 2026-03-02T10:00:00", "lang %d" % language]
    for _, commands, _ in STEPS:
        lines.append(commands.replace("@SERVER@", server_url))
        lines.append("state")
    lines.append("quit")
    return "\n".join(lines) + "\n"


def walk(name, language, server_url):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "xdg-" + name))
    run = subprocess.run([sim], input=script(language, server_url), cwd=work, env=env,
                         capture_output=True, text=True, timeout=240)
    with open(os.path.join(work, name + ".jsonl"), "w") as out:
        out.write(run.stdout)
    replies = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    states = [r for r in replies if r.get("cmd") == "state"]
    if len(states) != len(STEPS):
        print(run.stderr[-3000:])
        sys.exit("FAIL: %s walk gave %d states for %d steps" % (name, len(states), len(STEPS)))
    return states


def reached(state, mark):
    if mark == "toast":
        return bool(state["toast"])
    return mark in state["active"] or any(mark in path for path in state["textPaths"])


def needs_translation(path, text):
    return (LETTERS.search(text) is not None and path.rsplit("/", 1)[-1] not in NAME_LABELS
            and text not in SAME_IN_BOTH)


srv = subprocess.Popen([server, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "server.db")],
                       stderr=subprocess.PIPE, text=True)
try:
    line = srv.stderr.readline()
    if "listening on " not in line:
        sys.exit("FAIL: the server did not start: " + line)
    port = line.split("listening on ", 1)[1].split(",", 1)[0].rsplit(":", 1)[1]
    url = "http://127.0.0.1:" + port
    english = walk("en", 0, url)
    walks = {name: walk(name, code, url) for name, code in LANGUAGES.items()}
finally:
    srv.terminate()
    srv.wait(timeout=10)

failures = []
for (step, _, mark), state in zip(STEPS, english):
    if not reached(state, mark):
        failures.append("en, %s: the walk did not reach %r (active %s)" % (step, mark, state["active"]))
for name, states in walks.items():
    font = "Fonts/" + name
    for (step, _, mark), en, there in zip(STEPS, english, states):
        if not reached(there, mark):
            failures.append("%s, %s: the walk did not reach %r" % (name, step, mark))
        for path, text in there["textPaths"].items():
            if en["textPaths"].get(path) == text and needs_translation(path, text):
                failures.append("%s, %s: %s shows the English %r" % (name, step, path, text))
        if en["toast"]:
            if there["toast"] == en["toast"]:
                failures.append("%s, %s: the toast is the English %r" % (name, step, en["toast"]))
            elif there["toast"] and there["toastFont"] != font:
                failures.append("%s, %s: the toast is drawn in %s" % (name, step, there["toastFont"]))
            elif not there["toast"]:
                failures.append("%s, %s: no toast where English shows %r" % (name, step, en["toast"]))

if failures:
    print("\n".join(failures))
    sys.exit("FAIL: %d untranslated texts or unreached screens" % len(failures))
print("every screen translated: %d steps in %d languages" % (len(STEPS), len(LANGUAGES)))
