#!/usr/bin/python3
"""The web game in a real headless Chromium, served by a real quorvel-server on loopback:
first start (privacy notice), the guided first moves played with the pointer (mouse and
finger), a reload that finds the progress kept, the tournament panel against the same
server, and the same screen drawn by the desktop runner and by the browser compared
pixel by pixel.

usage: browser_test.py --play DIR --server EXE --sim EXE --out DIR
Exit status 0 passed, 1 failed, 77 skipped (no browser here; the reason is printed).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import pixels  # noqa: E402

WIDTH, HEIGHT = 540, 960
SKIP = 77
# The same screen by the desktop runner and by the browser: both are SDL's renderer on
# OpenGL-class backends, so only anti-aliasing, text hinting and the tournament's
# countdown line may differ. Measured: see docs/web.md.
MAX_MEAN_DIFF = 4.0       # mean absolute difference per channel, of 255
MAX_DIFFERENT = 0.03      # share of pixels differing by more than 48 in some channel
# A still screen of text in both builds' shaping: text without HarfBuzz's shaping (marks at
# the plain place, no kerning) differs by a mean of 1.6 with 1.3 % of the pixels; shaped
# as on the desktop, by 0.1 and under 0.1 %.
SHAPED_MEAN_DIFF = 0.8
SHAPED_DIFFERENT = 0.005


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


class Servers:
    """quorvel-server on a free loopback port, serving the web folder itself when it can,
    else behind tools/web/serve.py (an older server without the static folder)."""

    def __init__(self, server_exe, play_dir, work):
        self.procs = []
        help_text = subprocess.run([server_exe, "--help"], capture_output=True, text=True).stdout
        self.db = os.path.join(work, "server.db")
        args = [server_exe, "--listen", "127.0.0.1:0", "--db", self.db]
        own_static = "--web-root" in help_text
        if own_static:
            args += ["--web-root", play_dir]
        self.game = self._start(args, "quorvel-server", stream="stderr")
        self.origin = self.game
        if not own_static:
            serve = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "web", "serve.py")
            self.origin = self._start([sys.executable, serve, "--listen", "127.0.0.1:0", "--web-root", play_dir,
                                       "--upstream", self.game], "serve.py", stream="stdout")
        self.page = self.origin + "/Quorvel/play/"
        print("page served by %s at %s" % ("quorvel-server itself" if own_static else "tools/web/serve.py", self.page))

    def _start(self, args, name, stream):
        proc = subprocess.Popen(args, stdout=subprocess.PIPE if stream == "stdout" else subprocess.DEVNULL,
                                stderr=subprocess.PIPE if stream == "stderr" else None, text=True)
        self.procs.append(proc)
        pipe = proc.stdout if stream == "stdout" else proc.stderr
        line = pipe.readline()
        m = re.search(r"listening on (\S+?):(\d+)", line)
        if not m:
            raise Failure("%s did not start: %r" % (name, line))
        return "http://%s:%s" % (m.group(1), m.group(2))

    def players_named(self, name):
        """Players of that name in the game server's store (read-only; the server's own table)."""
        import sqlite3
        db = sqlite3.connect("file:%s?mode=ro" % self.db, uri=True)
        try:
            return db.execute("SELECT COUNT(*) FROM players WHERE name = ?", (name,)).fetchone()[0]
        finally:
            db.close()

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()


class Game:
    """The page's view of the game, through its read-only state and locate queries."""

    def __init__(self, browser):
        self.b = browser

    def state(self):
        text = self.b.eval("typeof Module !== 'undefined' && Module._quorvel_state ? "
                           "UTF8ToString(Module._quorvel_state()) : '{}'")
        return json.loads(text or "{}")

    def wait_state(self, pred, what, timeout=30):
        deadline = time.time() + timeout
        last = {}
        while time.time() < deadline:
            try:
                last = self.state()
                if pred(last):
                    return last
            except (RuntimeError, ValueError):
                pass
            time.sleep(0.1)
        raise Failure("timed out waiting for %s; last state %s" % (what, json.dumps(last)[:600]))

    def locate(self, name, timeout=10):
        expr = "JSON.parse(Module.ccall('quorvel_locate', 'string', ['string'], [%s]))" % json.dumps(name)
        deadline = time.time() + timeout
        while time.time() < deadline:
            pos = self.b.eval(expr)
            if pos and "x" in pos:
                return pos["x"], pos["y"]
            time.sleep(0.1)
        raise Failure("no active object named %s on the page" % name)

    def next_frame(self, timeout=5):
        """Waits until the page has drawn a frame since the call: on a busy machine the
        browser's frames come slowly, and a gesture's events must not all land in one."""
        count = "(Module.quorvelFrames ? Module.quorvelFrames.count : 0)"
        start = self.b.eval(count)
        deadline = time.time() + timeout
        while self.b.eval(count) == start and time.time() < deadline:
            time.sleep(0.005)

    def tap(self, name):
        self.b.tap(*self.locate(name), settle=self.next_frame)

    def settled(self):
        # The store has written everything the game committed, and the game is not mid-move.
        s = self.state()
        board = s.get("board", {})
        return not s.get("storeBusy") and not board.get("resolving")

    def log(self):
        return self.b.eval("Module.quorvelLog") or []


def square(i, j):
    """Centre of board square (i, j) in page pixels at 540 by 960 (the layout's reference
    canvas is 1080 by 1920: squares at a 176 px pitch around (540, 838))."""
    return (540 + (j - 2) * 176) / 2, (838 + (i - 2) * 176) / 2


TRAY = (540 / 2, 1706 / 2)
LIFT = 80  # a grabbed piece rides this many screen pixels above the finger


def drop_on(game, i, j, touch=False):
    x, y = square(i, j)
    (game.b.touch_drag if touch else game.b.drag)(TRAY, (x, y + LIFT), settle=game.next_frame)


def launch(profile):
    try:
        b = cdp.Browser(profile, WIDTH, HEIGHT)
    except cdp.BrowserUnavailable as e:
        print("SKIP: %s" % e)
        sys.exit(SKIP)
    # A viewport of exactly the desktop runner's window, whatever the headless window's frame.
    b.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
    return b


def run(args):
    work = os.path.abspath(args.out)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shots = os.path.join(work, "shots")
    servers = Servers(args.server, args.play, work)
    browser = None
    try:
        browser = launch(os.path.join(work, "profile"))
        game = Game(browser)
        started = time.time()
        browser.navigate(servers.page)
        first = game.wait_state(lambda s: s.get("started"), "the first frame", 60)
        first_ms = browser.wait_for("Module.quorvelFrames && Module.quorvelFrames.firstFrameAt", 10)
        print("first frame of the game %.0f ms after the page was asked for (%.2f s by this test's clock); "
              "store on IndexedDB: %s" % (first_ms, time.time() - started, first.get("storePersistent")))
        check(first.get("storePersistent"), "the page's store is not on IndexedDB")

        # Splash, then the menu with the privacy notice of a first start.
        game.wait_state(lambda s: s.get("scene") == 1, "the menu after the splash", 30)
        game.wait_state(lambda s: any("Privacy" in a for a in s.get("active", [])),
                        "the privacy notice", 10)
        time.sleep(1.5)  # the dialog's pop-in has ended
        browser.screenshot(os.path.join(shots, "browser-menu-privacy.png"))
        log = game.log()
        check(any("advertising ids: received from the server" in l for l in log),
              "the splash did not reach the page's server for the advertising ids: %s" % log[-10:])
        compare_with_desktop(args, work, shots, "menu-privacy", "first-start menu", "scene 1\nwait 2\n")

        audio = "(Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none')"
        before_touch = browser.eval(audio)
        game.tap("btnPrivacyAccept")
        # Browsers start sound only after a touch or click; SDL resumes its context on it.
        state = browser.wait_for(audio + " === 'running'", 10, "the sound to start after the first touch")
        print("sound: %s before the first touch, running after it" % before_touch)
        # The splash started the music (Ogg Vorbis): the page's mixer decoded every clip it played.
        unplayable = [l for l in game.log() if "cannot load sound" in l or "missing sound" in l]
        check(not unplayable, "the page could not play its sounds: %s" % unplayable)
        game.wait_state(lambda s: not any("Privacy" in a for a in s.get("active", [])),
                        "the privacy notice to close", 10)
        time.sleep(0.6)
        check_hindi_themes(args, work, shots, game)
        game.tap("btnPlay")
        s = game.wait_state(lambda s: s.get("scene") == 2 and s.get("board", {}).get("tray"), "the first game", 20)
        check(s["board"].get("stepHelp") == 0, "the first game does not start the guidance: %s" % s["board"])
        time.sleep(1.0)
        browser.screenshot(os.path.join(shots, "browser-guide-0.png"))

        # The guided moves: 1 on (2,2) and (3,2) with the mouse, 1 on (2,3) with a finger (the
        # three 1s merge into a 2), then the pair, turned upright by a tap, onto (1,2) and (2,2).
        grid_of = lambda st: st["board"]["grid"]
        for step, (i, j, touch) in enumerate([(2, 2, False), (3, 2, False), (2, 3, True)]):
            drop_on(game, i, j, touch)
            s = game.wait_state(lambda st, n=step: st.get("board", {}).get("stepHelp", -9) > n and game.settled(),
                                "guided move %d to be placed and stored" % step, 15)
            browser.screenshot(os.path.join(shots, "browser-guide-%d.png" % (step + 1)))
        grid = grid_of(s)
        check(grid[2 * 5 + 3] == 2 and grid[2 * 5 + 2] == 0 and grid[3 * 5 + 2] == 0,
              "the three 1s did not merge into a 2 where the last one fell, (2,3): %s" % grid)
        # A tap on one of the pair's dice (they lie 44 px left and right of the tray's
        # centre) turns it upright; then it is grabbed by its upper die.
        browser.tap(TRAY[0] - 44, TRAY[1], settle=game.next_frame)
        time.sleep(0.6)
        browser.screenshot(os.path.join(shots, "browser-guide-3-turned.png"))
        (x, y1), (_, y2) = square(1, 2), square(2, 2)
        grab = (TRAY[0], TRAY[1] - 44)
        browser.drag(grab, (x, (y1 + y2) / 2 - 44 + LIFT), settle=game.next_frame)
        s = game.wait_state(lambda st: st.get("board", {}).get("stepHelp", -9) >= 4 and game.settled(),
                            "the last guided move", 15)
        time.sleep(0.5)
        s = game.wait_state(lambda st: game.settled(), "the board to settle", 15)
        before = grid_of(s)
        kept = {k: s["board"].get(k) for k in ("score", "coins", "tray", "best")}
        browser.screenshot(os.path.join(shots, "browser-guide-done.png"))
        check(sum(1 for v in before if v) >= 2, "the guided moves left no dice: %s" % before)

        # A reload right after the step was stored and shown: the game comes back as it was.
        browser.reload()
        game.wait_state(lambda st: st.get("started") and st.get("scene") == 1, "the menu after the reload", 60)
        state = game.state()
        check(not any("Privacy" in a for a in state.get("active", [])),
              "the accepted privacy notice came back after a reload")
        time.sleep(0.8)
        game.tap("btnPlay")
        s = game.wait_state(lambda st: st.get("scene") == 2 and st.get("board", {}).get("tray"), "the kept game", 20)
        check(grid_of(s) == before, "the reload lost progress: before %s, after %s" % (before, grid_of(s)))
        after = {k: s["board"].get(k) for k in kept}
        check(after == kept, "the reload changed the game: before %s, after %s" % (kept, after))
        check(s["board"].get("stepHelp") == 5, "the guidance came back after a reload: %s" % s["board"])
        time.sleep(1.0)  # the labels' count-up and the tray's pop-in
        browser.screenshot(os.path.join(shots, "browser-after-reload.png"))

        # The tournament, against the server that served the page.
        game.tap("btnHome")
        game.wait_state(lambda st: st.get("scene") == 1, "the menu", 15)
        time.sleep(0.8)
        game.tap("btnTournament")
        game.locate("gobTournament")
        # A first visit asks for the player's name: typed on the keyboard, then accepted.
        game.locate("gobNameDialog")
        time.sleep(0.8)
        # The page's text box has the focus, so a phone would show its keyboard.
        check(browser.eval("document.activeElement && document.activeElement.id") == "quorvel-text",
              "the name field did not give the page's text box the focus")
        # A Hindi name as a phone keyboard commits it (the text at once, no key presses),
        # then a key typed and taken back.
        browser.call("Input.insertText", text="सीता")
        browser.type_text("x")
        browser.key("Backspace")
        time.sleep(0.3)
        browser.screenshot(os.path.join(shots, "browser-tournament-name.png"))
        game.tap("BtnSetName")
        deadline = time.time() + 15
        while time.time() < deadline and browser.eval(
                "JSON.parse(Module.ccall('quorvel_locate', 'string', ['string'], ['gobNameDialog'])).x !== undefined"):
            time.sleep(0.1)
        time.sleep(2.5)  # the exchange with the page's server and the panel's pop-in
        browser.screenshot(os.path.join(shots, "browser-tournament.png"))
        log = game.log()
        failed = [l for l in log if "Tournament exchange failed" in l or "connection error" in l.lower()]
        check(not failed, "the tournament exchange with the page's server failed: %s" % failed)
        check(servers.players_named("सीता") == 1, "the page's server has not stored the tournament post; the log ends %s" % log[-8:])

        frames = browser.eval("Module.quorvelFrames")
        if frames and frames.get("count"):
            print("frames: %d, mean work per frame %.2f ms" % (frames["count"], frames["costMs"] / frames["count"]))
        print("screenshots in %s" % shots)
    except (Failure, TimeoutError):
        if browser:
            try:
                print("the page at the failure: %s" % browser.screenshot(os.path.join(shots, "failure.png")))
            except (OSError, RuntimeError, ConnectionError):
                pass
        raise
    finally:
        if browser:
            browser.quit()
        servers.stop()


def check_hindi_themes(args, work, shots, game):
    """The theme shop in Hindi, reached from the menu's language list as a player does: its
    theme names carry marks that the Hindi font places by its own ligatures, which need
    SDL_ttf's shaping. The browser's picture must match the desktop runner's; then the
    game goes back to English for the rest of the test."""
    game.tap("btnLanguage")
    game.locate("btnLang2")
    time.sleep(0.5)  # the list has dropped down
    game.tap("btnLang2")
    time.sleep(0.5)
    game.tap("btnThemes")
    time.sleep(1.5)  # the shop's slide-in has ended
    game.b.screenshot(os.path.join(shots, "browser-themes-hi.png"))
    compare_with_desktop(args, work, shots, "themes-hi", "Hindi theme shop",
                         "scene 1\nwait 2\npress btnPrivacyAccept\nwait 1\npress btnLanguage\nwait 0.5\n"
                         "press btnLang2\nwait 0.5\npress btnThemes\nwait 1.5\n",
                         max_mean=SHAPED_MEAN_DIFF, max_different=SHAPED_DIFFERENT)
    game.b.key("Escape")
    time.sleep(1.0)
    game.tap("btnLanguage")
    game.locate("btnLang0")
    time.sleep(0.5)
    game.tap("btnLang0")
    time.sleep(0.6)


def compare_with_desktop(args, work, shots, name, what, script, max_mean=MAX_MEAN_DIFF, max_different=MAX_DIFFERENT):
    """A screen by the desktop runner (its offscreen SDL renderer) beside the browser's
    browser-NAME.png: the runner plays `script` from a fresh store, then takes its picture."""
    desktop = os.path.join(shots, "desktop-%s.png" % name)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_DATA_HOME=os.path.join(work, "sim-home-%s" % name))
    script += "screenshot %s\nquit\n" % desktop
    r = subprocess.run([args.sim, "--size", "%dx%d" % (WIDTH, HEIGHT)], input=script, text=True,
                       capture_output=True, env=env, timeout=120)
    check(r.returncode == 0 and os.path.exists(desktop), "the desktop runner made no screenshot: %s" % r.stdout[-400:])
    mean, share = pixels.compare(desktop, os.path.join(shots, "browser-%s.png" % name))
    print("desktop against browser, %s: mean difference %.2f of 255, %.2f%% of pixels differ"
          % (what, mean, share * 100))
    check(mean <= max_mean and share <= max_different,
          "the browser draws the %s differently from the desktop: mean %.2f (at most %.1f), "
          "%.2f%% different (at most %.1f%%)" % (what, mean, max_mean, share * 100, max_different * 100))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--play", required=True, help="the built web folder (index.html, quorvel.*)")
    ap.add_argument("--server", required=True, help="quorvel-server")
    ap.add_argument("--sim", required=True, help="quorvel-sim, for the desktop's picture")
    ap.add_argument("--out", required=True, help="a folder of the build tree for this test's files")
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.play, "quorvel.wasm")):
        print("SKIP: no web build in %s (tools/web/build.sh makes it)" % args.play)
        return SKIP
    try:
        run(args)
    except (Failure, TimeoutError) as e:
        print("FAILED: %s" % e)
        return 1
    print("browser test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
