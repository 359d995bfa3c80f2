#!/usr/bin/env python3
"""The player's store at start, through the whole game (quorvel-sim --prefs FILE opens its
file as the game opens the player's own): a write-ahead log of another database beside the
store, a full disk when the game starts, a second game on the same store. Each time the
menu shows the player's coins and best score, the player is told once, and nothing of the
progress is lost.

usage: store_start_sim.py QUORVEL_SIM WORKDIR
"""
import json
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys

SIM, WORK = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


class Game:
    """One quorvel-sim process, driven a command at a time."""

    def __init__(self, prefs, full_disk=False):
        def fill_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))

        self.proc = subprocess.Popen([SIM, "--prefs", prefs], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=ENV, text=True,
                                     preexec_fn=fill_disk if full_disk else None)
        self.toasts = []  # every toast text seen, once per showing
        self.shown = None

    def run(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        if not reply.get("ok"):
            failures.append(line + ": " + reply.get("error", "?"))
        return reply

    def watch(self, seconds):
        """Runs the game for a while, noting each toast as it appears."""
        for _ in range(int(seconds * 4)):
            self.run("wait 0.25")
            toast = self.run("state")["toast"]
            if toast and toast != self.shown:
                self.toasts.append(toast)
            self.shown = toast

    def menu(self):
        return self.run("menu")

    def room_again(self):
        resource.prlimit(self.proc.pid, resource.RLIMIT_FSIZE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    def quit(self):
        self.proc.stdin.write("quit\n")
        self.proc.stdin.close()
        self.proc.wait(timeout=60)


def word(key):
    game = Game(os.path.join(WORK, "words.db"))
    text = game.run("translate " + key)["text"]
    game.quit()
    return text


def stored(prefs, key):
    db = sqlite3.connect(prefs)
    row = db.execute("SELECT ival, sval FROM prefs WHERE key = ?", (key,)).fetchone()
    db.close()
    return None if row is None else (row[0] if row[0] is not None else row[1])


def new_store(name):
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    prefs = os.path.join(folder, "prefs.db")
    game = Game(prefs)
    for line in ("spp coin 4321", "spp score 98765", "spp firstinstall 0", "spp firstgame 0"):
        game.run(line)
    game.quit()
    check(not os.path.exists(prefs + "-wal"), name + ": the store closes with everything in its file")
    return prefs


def shows_the_progress(game, what):
    game.run("scene 1")
    game.watch(1)
    menu = game.menu()
    check(menu["coins"] == 4321 and menu["topScore"] == 98765,
          "%s: the menu shows coins %s and best %s" % (what, menu["coins"], menu["topScore"]))
    check("dialogPrivacy" not in game.run("state")["active"], what + ": no privacy notice for a returning player")


def foreign_log():
    prefs = new_store("foreign-log")
    other = os.path.join(WORK, "foreign-log", "other.db")
    db = sqlite3.connect(other)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)")
    db.execute("INSERT INTO notes(text) VALUES ('not the player''s')")
    db.commit()
    shutil.copyfile(other + "-wal", prefs + "-wal")  # as a crash of that program would leave it
    db.close()

    game = Game(prefs)
    shows_the_progress(game, "foreign log")
    game.watch(4)
    game.quit()
    check(game.toasts == [word("stlog")], "foreign log: told once, got %s" % game.toasts)
    check(any(".damaged-" in name for name in os.listdir(os.path.dirname(prefs))), "foreign log: the log is kept")
    game = Game(prefs)
    shows_the_progress(game, "foreign log, next start")
    game.watch(4)
    game.quit()
    check(game.toasts == [], "foreign log: nothing to tell at the next start, got %s" % game.toasts)


def full_disk_at_start():
    prefs = new_store("full-disk")
    game = Game(prefs, full_disk=True)
    shows_the_progress(game, "full disk")
    game.run("spp coin 4400")  # steps of play the disk cannot take
    game.run("scene 2")
    game.watch(2)
    check(game.run("drop 2 2")["placed"], "full disk: the game plays")
    game.watch(6)
    board = game.run("board")
    check(any(board["grid"]), "full disk: the board holds the piece")
    game.run("spp coin 4401")
    game.watch(1)
    check(game.toasts == [word("stwr")], "full disk: told once, got %s" % game.toasts)
    game.room_again()
    game.run("spp heart 3")  # the first step with room takes everything kept along
    game.quit()
    check(stored(prefs, "CoinCount") == 4401, "full disk: the coins earned meanwhile are stored")
    check(stored(prefs, "Score") == 98765, "full disk: the best score is kept")
    saved = stored(prefs, "bhryjetuklertywertyt46")
    grid = "".join(str(n) for n in board["grid"])
    check(saved == grid, "full disk: the board played is stored (%s, shown %s)" % (saved, grid))


def second_game():
    prefs = new_store("second-game")
    first = Game(prefs)
    shows_the_progress(first, "first game")
    second = Game(prefs)
    shows_the_progress(second, "second game")
    second.watch(4)
    second.run("spp coin 1")
    second.quit()
    check(second.toasts == [word("stuse")], "second game: told once, got %s" % second.toasts)
    first.run("spp coin 4500")
    first.watch(4)
    first.quit()
    check(first.toasts == [], "first game: nothing to tell, got %s" % first.toasts)
    check(stored(prefs, "CoinCount") == 4500, "second game: the first one's coins stay, nothing of the second's")


os.makedirs(WORK, exist_ok=True)
foreign_log()
full_disk_at_start()
second_game()
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
