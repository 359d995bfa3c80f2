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
    """quorvel-server on a free loopback port, serving the web folder itself."""

    def __init__(self, server_exe, play_dir, work):
        self.procs = []
        self.db = os.path.join(work, "server.db")
        self.game = self._start([server_exe, "--listen", "127.0.0.1:0", "--db", self.db, "--web-root", play_dir])
        self.origin = self.game
        self.page = self.origin + "/Quorvel/play/"
        print("page served by quorvel-server at %s" % self.page)

    def _start(self, args):
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.procs.append(proc)
        line = proc.stderr.readline()
        m = re.search(r"listening on (\S+?):(\d+)", line)
        if not m:
            raise Failure("quorvel-server did not start: %r" % line)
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


# The first download's bound: bytes on the wire (headers included) before the menu answers.
MAX_FIRST_BYTES = 2 * 1024 * 1024


def watch(tab):
    """Network and console reports of a tab, for the byte count and the console check."""
    tab.call("Network.enable")
    tab.call("Log.enable")


def transferred(tab):
    """Bytes this tab has received so far: finished requests by their own count, those in
    flight by what has arrived of them."""
    finished, partial, urls = {}, {}, {}
    for e in tab.drain():
        m, p = e.get("method"), e.get("params", {})
        if m == "Network.requestWillBeSent":
            urls[p["requestId"]] = p["request"]["url"]
        elif m == "Network.dataReceived":
            partial[p["requestId"]] = partial.get(p["requestId"], 0) + p.get("encodedDataLength", 0)
        elif m == "Network.loadingFinished":
            finished[p["requestId"]] = p.get("encodedDataLength", 0)
    total = sum(finished.values()) + sum(v for k, v in partial.items() if k not in finished)
    return total, {urls.get(k, k): finished.get(k, partial.get(k)) for k in set(finished) | set(partial)}


def response_headers(tab, suffix):
    for e in tab.drain():
        if e.get("method") == "Network.responseReceived" and e["params"]["response"]["url"].endswith(suffix):
            return {k.lower(): v for k, v in e["params"]["response"]["headers"].items()}
    return {}


def console_errors(tab):
    """Errors the page reported: thrown exceptions, console.error, the browser's own log
    at error level (a 404 of the page's, a refused script)."""
    out = []
    for e in tab.drain():
        m, p = e.get("method"), e.get("params", {})
        if m == "Runtime.exceptionThrown":
            out.append(p["exceptionDetails"].get("text", "") + " " +
                       str(p["exceptionDetails"].get("exception", {}).get("description", "")))
        elif m == "Runtime.consoleAPICalled" and p.get("type") == "error":
            out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif m == "Log.entryAdded" and p["entry"].get("level") == "error":
            entry = p["entry"]
            # Offline, the game's calls to its server fail, as they must; the page's own
            # files never do.
            if "ERR_INTERNET_DISCONNECTED" in entry.get("text", "") and "/Quorvel/play/" not in entry.get("url", ""):
                continue
            out.append(entry.get("text", "") + " " + entry.get("url", ""))
    return out


def page_now(tab):
    return tab.eval("performance.now()")


def menu_answers(state):
    # The menu is up with its first-start notice, whose button takes a tap.
    return state.get("scene") == 1 and any("Privacy" in a for a in state.get("active", []))


def wait_later_assets(game):
    game.b.wait_for("Module.quorvelLaterLoaded === true", 60, "the assets fetched after the first frame")


def check_sounds(game):
    """Every clip the page played was decoded; only what comes after the first frame (the
    music) may have been missing, and only until it arrived."""
    log = game.log()
    arrived = next((i for i, l in enumerate(log) if "assets: the rest have arrived" in l), len(log))
    broken = [l for l in log if "cannot load sound" in l]
    broken += [l for i, l in enumerate(log) if "missing sound" in l and i > arrived]
    check(not broken, "the page could not play its sounds: %s" % broken)


def check_installable(tab):
    errors = tab.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(not errors, "the page is not installable: %s" % errors)
    manifest = tab.call("Page.getAppManifest")
    check(not manifest.get("errors"), "the manifest has errors: %s" % manifest.get("errors"))
    data = json.loads(manifest.get("data") or "{}")
    purposes = {(i.get("sizes"), i.get("purpose")) for i in data.get("icons", [])}
    check({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")} <= purposes and
          data.get("display") == "standalone", "the manifest lacks its icons or display: %s" % data)


def wait_worker(tab):
    tab.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller !== null", 60,
                 "the service worker to control the page")
    # Every file of this version is kept.
    tab.wait_for("caches.keys().then(k => k.length === 1)", 30, "the offline copy")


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
        watch(browser)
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
        # On loopback the rest arrives at once when it is asked for: the first download is
        # every file but that (the phone profile counts the bytes on the wire instead).
        first_bytes, per_file = transferred(browser)
        later = sum(n for u, n in per_file.items() if "/quorvel-later." in u)
        first_bytes -= later
        print("fetched before the menu answered: %d bytes (%.2f MiB): %s" % (
            first_bytes, first_bytes / 1048576.0,
            ", ".join("%s %d" % (u.rsplit("/", 1)[-1], n) for u, n in sorted(per_file.items()))))
        check(first_bytes <= MAX_FIRST_BYTES, "the first download is %d bytes, more than %d" % (first_bytes, MAX_FIRST_BYTES))
        wasm = next((h for u, h in ((u, response_headers(browser, u)) for u in per_file if u.endswith(".wasm")) if h), {})
        check(wasm.get("content-encoding") == "br" and "immutable" in wasm.get("cache-control", ""),
              "the game's code was not sent as a kept Brotli copy: %s" % wasm)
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
        # The music (Ogg Vorbis) comes after the first frame and starts then: the page's mixer
        # decoded every clip it played.
        wait_later_assets(game)
        check_sounds(game)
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

        check_two_tabs(servers, browser, game, shots, s["board"])
        browser.reload()
        game.wait_state(lambda st: st.get("started") and st.get("scene") == 1, "the menu after the tabs", 60)
        time.sleep(0.8)

        # The tournament, against the server that served the page.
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

        check_installable(browser)
        wait_worker(browser)
        check_offline(browser, game, shots)
        errors = console_errors(browser)
        check(not errors, "the page reported errors: %s" % errors)
        frames = browser.eval("Module.quorvelFrames")
        if frames and frames.get("count"):
            print("frames: %d, mean work per frame %.2f ms" % (frames["count"], frames["costMs"] / frames["count"]))
        check_without_indexeddb(servers, browser, shots)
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


def elsewhere_shown(tab):
    return tab.eval("!document.getElementById('elsewhere').hidden")


def check_two_tabs(servers, browser, game, shots, board):
    """A second tab of the game waits on its "open in another tab" screen while the first
    plays; its button takes the game over: the first stops (no frame, no write), and the
    second plays on from what the first stored."""
    second = browser.open_tab(servers.page)
    watch(second)
    other = Game(second)
    second.wait_for("document.getElementById('elsewhere') && !document.getElementById('elsewhere').hidden", 60,
                    "the second tab's open-elsewhere screen")
    text = second.eval("document.getElementById('elsewhere-title').textContent")
    check(text == "The game is open in another tab", "the second tab says %r" % text)
    check(not other.state().get("started"), "the second tab started a game beside the first")
    second.screenshot(os.path.join(shots, "browser-second-tab.png"))
    # The first tab plays on meanwhile.
    check(game.state().get("scene") == 2 and not elsewhere_shown(browser), "the first tab stopped playing")
    box = second.eval("(function(){var r=document.getElementById('elsewhere-button').getBoundingClientRect();"
                      "return {x: r.x + r.width / 2, y: r.y + r.height / 2};})()")
    second.tap(box["x"], box["y"])
    browser.wait_for("Module.quorvelStore.lost === true && !document.getElementById('elsewhere').hidden", 20,
                     "the first tab to give the game up")
    frames = browser.eval("Module.quorvelFrames.count")
    other.wait_state(lambda st: st.get("started") and st.get("scene") == 1, "the second tab's menu", 60)
    time.sleep(0.8)
    other.tap("btnPlay")
    st = other.wait_state(lambda st: st.get("scene") == 2 and st.get("board", {}).get("tray"), "the second tab's game", 20)
    check(st["board"]["grid"] == board["grid"] and st["board"].get("score") == board.get("score"),
          "the second tab did not find the first one's game: %s against %s" % (st["board"], board))
    check(browser.eval("Module.quorvelFrames.count") == frames, "the first tab went on after it gave the game up")
    second.screenshot(os.path.join(shots, "browser-second-tab-plays.png"))
    errors = console_errors(second)
    check(not errors, "the second tab reported errors: %s" % errors)
    browser.close_tab(second)
    print("two tabs: the second waited, took over with the first one's game, the first stopped")


def check_offline(browser, game, shots):
    """A second start without the network: the kept files play, the tournament says it
    cannot connect."""
    browser.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
    try:
        browser.reload()
        st = game.wait_state(lambda st: st.get("started") and st.get("scene") == 1, "the menu offline", 60)
        time.sleep(0.8)
        browser.screenshot(os.path.join(shots, "browser-offline-menu.png"))
        check(st.get("storePersistent"), "offline, the store is not on IndexedDB")
    finally:
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
    print("offline: the second start played from the kept files")


def check_without_indexeddb(servers, browser, shots):
    """A browser without IndexedDB (some private modes): the game plays from memory and
    says so once, rather than stopping."""
    browser.navigate("about:blank")  # lets go of the game's lock
    time.sleep(0.5)
    tab = browser.open_tab("about:blank")
    watch(tab)
    tab.call("Page.addScriptToEvaluateOnNewDocument",
             source="Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});")
    tab.navigate(servers.page)
    g = Game(tab)
    st = g.wait_state(lambda st: st.get("started") and st.get("scene") == 1, "the menu without IndexedDB", 60)
    check(not st.get("storePersistent"), "the store claims IndexedDB where there is none")
    notice = tab.wait_for("!document.getElementById('notice').hidden && document.getElementById('notice').textContent",
                          10, "the no-storage notice")
    check(notice.startswith("This browser cannot store progress"), "the no-storage notice says %r" % notice)
    tab.screenshot(os.path.join(shots, "browser-no-indexeddb.png"))
    errors = [e for e in console_errors(tab)]
    check(not errors, "the page without IndexedDB reported errors: %s" % errors)
    browser.close_tab(tab)
    print("without IndexedDB: played from memory, said so: %r" % notice)


# The phone profile: a tall phone's screen and touch, a slow 4G link, a slower processor.
PHONE_WIDTH, PHONE_HEIGHT, PHONE_SCALE = 390, 844, 3
PHONE_DOWN_BPS, PHONE_UP_BPS, PHONE_RTT_MS, PHONE_CPU_SLOWDOWN = 1.6e6, 750e3, 150, 4
# Its times (the loading screen, the first frame, the menu answering on a first visit, on
# a second one and offline) are figures printed for docs/web.md, not checked here: a
# machine's load moves them.


def phone_network(tab, offline=False):
    tab.call("Network.emulateNetworkConditions", offline=offline, latency=PHONE_RTT_MS,
             downloadThroughput=PHONE_DOWN_BPS / 8, uploadThroughput=PHONE_UP_BPS / 8)


def webgl_renderer(tab):
    return tab.eval("(function(){var g=document.createElement('canvas').getContext('webgl');"
                    "var e=g&&g.getExtension('WEBGL_debug_renderer_info');"
                    "return e?g.getParameter(e.UNMASKED_RENDERER_WEBGL):'?'})()")


def reload_and_wait_menu(tab, game, what):
    """Reloads and waits for the new page's menu; ms since its navigation."""
    tab.eval("window.quorvelOldPage = true")
    tab.reload()
    tab.wait_for("typeof window.quorvelOldPage === 'undefined'", 30, "the reload of " + what)
    tab.wait_for("typeof Module !== 'undefined' && Module._quorvel_scene && Module._quorvel_scene() === 1", 60, what)
    return page_now(tab)


def run_phone(args):
    """The first visit, a second one and an offline one on the phone profile, then the
    quit screen; the figures are printed for docs/web.md."""
    work = os.path.abspath(args.out)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shots = os.path.join(work, "shots")
    servers = Servers(args.server, args.play, work)
    b = None
    try:
        try:
            b = cdp.Browser(os.path.join(work, "profile"), PHONE_WIDTH, PHONE_HEIGHT, on_display=args.gl == "llvmpipe")
        except cdp.BrowserUnavailable as e:
            print("SKIP: %s" % e)
            sys.exit(SKIP)
        b.call("Emulation.setDeviceMetricsOverride", width=PHONE_WIDTH, height=PHONE_HEIGHT,
               deviceScaleFactor=PHONE_SCALE, mobile=True)
        b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        watch(b)
        phone_network(b)
        b.call("Emulation.setCPUThrottlingRate", rate=PHONE_CPU_SLOWDOWN)
        game = Game(b)
        b.navigate(servers.page)
        fcp = b.wait_for("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime", 30,
                         "the loading screen")
        loading = b.eval("!document.getElementById('loading').hidden")
        # Until the menu, a query that costs the slowed page next to nothing: the full
        # state, asked ten times a second, would slow the splash it times.
        b.wait_for("typeof Module !== 'undefined' && Module._quorvel_scene && Module._quorvel_scene() === 1", 90,
                   "the menu on the phone")
        game.wait_state(menu_answers, "the menu on the phone", 30)
        menu_ms = page_now(b)
        first_bytes, per_file = transferred(b)
        frame_ms = b.eval("Module.quorvelFrames.firstFrameAt")
        print("phone (%s, WebGL on %s)" % (args.gl, webgl_renderer(b)))
        print("phone, first visit: loading screen at %.0f ms, first frame at %.0f ms, menu answering at %.0f ms; "
              "%d bytes (%.2f MiB) on the wire by then" % (fcp, frame_ms, menu_ms, first_bytes, first_bytes / 1048576.0))
        print("  by file: %s" % ", ".join("%s %d" % (u.rsplit("/", 1)[-1], n) for u, n in sorted(per_file.items())))
        b.screenshot(os.path.join(shots, "phone-menu.png"))
        frames = b.eval("Module.quorvelFrames")
        print("  frames until then: %d, mean work %.1f ms" % (frames["count"], frames["costMs"] / frames["count"]))
        check(loading or frame_ms <= fcp, "the first paint was not the loading screen")
        check(first_bytes <= MAX_FIRST_BYTES, "%d bytes before the menu answered, more than %d" % (
            first_bytes, MAX_FIRST_BYTES))

        # A finger accepts the notice: the menu answers.
        b.touch_tap(*game.locate("btnPrivacyAccept"))
        game.wait_state(lambda st: not any("Privacy" in a for a in st.get("active", [])),
                        "the notice to close under a finger", 20)
        wait_later_assets(game)
        check_sounds(game)
        wait_worker(b)
        check_installable(b)

        # A second visit, from the kept files.
        # (A first start's notice stays until the first game: the menu answers with it.)
        second_ms = reload_and_wait_menu(b, game, "the menu on the second visit")
        second_frame_ms = b.eval("Module.quorvelFrames.firstFrameAt")
        b.screenshot(os.path.join(shots, "phone-second-visit.png"))
        # And one without the network.
        phone_network(b, offline=True)
        offline_ms = reload_and_wait_menu(b, game, "the menu offline")
        offline_frame_ms = b.eval("Module.quorvelFrames.firstFrameAt")
        # The splash counts in at least one frame a step: what comes before its first frame
        # is what a second visit can still lose.
        print("phone: second visit's first frame at %.0f ms, menu at %.0f ms; offline %.0f and %.0f ms" % (
            second_frame_ms, second_ms, offline_frame_ms, offline_ms))

        # The quit screen: the back key, then yes; the page shows its own closed screen.
        time.sleep(1.0)
        if any("Privacy" in a for a in game.state().get("active", [])):
            b.touch_tap(*game.locate("btnPrivacyAccept"))
            time.sleep(1.0)
        b.eval("document.getElementById('canvas').focus()")
        b.key("Escape")
        # A first start asks for a rating first; "no" to it, and the back key asks to quit.
        time.sleep(1.0)
        if any("RateUs" in a for a in game.state().get("active", [])):
            b.touch_tap(*game.locate("btnRateLater"))
            time.sleep(1.0)
            b.key("Escape")
        game.locate("btnQuitYes")
        time.sleep(0.6)
        b.touch_tap(*game.locate("btnQuitYes"))
        b.wait_for("!document.getElementById('closed').hidden", 20, "the closed screen")
        closed = b.eval("document.getElementById('closed').textContent")
        check("Goodbye" in closed and "Reload the page" in closed and
              b.eval("getComputedStyle(document.getElementById('canvas')).display") == "none",
              "the closed screen is not the page's own: %r" % closed)
        b.screenshot(os.path.join(shots, "phone-closed.png"))
        errors = console_errors(b)
        check(not errors, "the page reported errors on the phone: %s" % errors)
    except (Failure, TimeoutError):
        if b:
            try:
                print("the page at the failure: %s" % b.screenshot(os.path.join(shots, "failure.png")))
            except (OSError, RuntimeError, ConnectionError):
                pass
        raise
    finally:
        if b:
            b.quit()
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
    ap.add_argument("--phone", action="store_true", help="the phone profile's run")
    ap.add_argument("--gl", choices=("swiftshader", "llvmpipe"), default="swiftshader",
                    help="the phone run's rasteriser: headless Chromium with its SwiftShader (the default), or "
                         "Chromium on the X display of DISPLAY with WebGL on its GL (Mesa's llvmpipe on Xvfb)")
    args = ap.parse_args()
    if args.gl == "llvmpipe" and not os.environ.get("DISPLAY"):
        ap.error("--gl llvmpipe needs an X display (DISPLAY)")
    if not os.path.exists(os.path.join(args.play, "sw.js")):
        print("SKIP: no web build in %s (tools/web/build.sh makes it)" % args.play)
        return SKIP
    try:
        (run_phone if args.phone else run)(args)
    except (Failure, TimeoutError) as e:
        print("FAILED: %s" % e)
        return 1
    print("browser test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
