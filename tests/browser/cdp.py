"""A small DevTools-protocol client for headless Chromium: starts the browser on a
loopback debugging port, speaks the protocol over Debian's python3-websocket, and offers
what the browser tests need (evaluate, wait, pointer and touch input, screenshots, more
tabs)."""
import base64
import json
import os
import shutil
import subprocess
import time
import urllib.request

try:
    import websocket
except ImportError:  # the tests are skipped with the reason
    websocket = None


class BrowserUnavailable(Exception):
    """Chromium is missing or cannot start here; the tests are skipped with this reason."""


def find_chromium():
    explicit = os.environ.get("QUORVEL_CHROMIUM")
    if explicit:
        return explicit if os.access(explicit, os.X_OK) else None
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Tab:
    """One page of the browser, driven over its own DevTools socket."""

    def __init__(self, ws_url):
        # No Origin header: DevTools refuses sockets from origins it was not told of.
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def close_socket(self):
        try:
            self.ws.close()
        except (OSError, websocket.WebSocketException):
            pass

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)
                del self.events[:-100000]

    def drain(self):
        """The events so far, with those that arrived since the last call."""
        self.call("Runtime.evaluate", expression="0")
        return self.events

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page script failed: %s" % r["exceptionDetails"].get("text"))
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout=30, what=None):
        """Polls a page expression until it is truthy; returns its value."""
        deadline = time.time() + timeout
        while True:
            try:
                value = self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            if time.time() > deadline:
                raise TimeoutError("timed out waiting for %s" % (what or expression))
            time.sleep(0.1)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    # --- input: the pointer as a mouse, and as a finger ---
    def mouse(self, kind, x, y, buttons=0):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if kind != "mouseMoved" or buttons else "none",
                  buttons=buttons, clickCount=1 if kind in ("mousePressed", "mouseReleased") else 0)

    def drag(self, start, end, steps=12, pause=0.03, hold=0.25, settle=None, hold_frames=10):
        """Press at start, move in steps to end, wait, release: as a hand would. `settle`,
        when given, is called after each event (to let the page draw a frame on a slow
        machine), and `hold_frames` times before the release, so what follows the finger
        has caught up with it however slow the frames are."""
        settle = settle or (lambda: None)
        self.mouse("mouseMoved", *start)  # a press counts only after a move
        time.sleep(pause)
        settle()
        # The first move follows the press at once, as a finger that drags does: a press
        # held still is a different gesture (the pair of dice lifts on a long press).
        self.mouse("mousePressed", *start, buttons=1)
        for k in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * k / steps
            y = start[1] + (end[1] - start[1]) * k / steps
            self.mouse("mouseMoved", x, y, buttons=1)
            time.sleep(pause)
            settle()
        time.sleep(hold)
        for _ in range(hold_frames):
            settle()
        self.mouse("mouseReleased", *end, buttons=0)

    def tap(self, x, y, settle=None):
        """A short press and release. With `settle`, the release follows the press's frame
        at once: on slow frames a wait could make the game see a long press instead."""
        self.mouse("mouseMoved", x, y)
        time.sleep(0.03)
        if settle:
            settle()
        self.mouse("mousePressed", x, y, buttons=1)
        if settle:
            settle()
        else:
            time.sleep(0.08)
        self.mouse("mouseReleased", x, y)

    def touch_drag(self, start, end, steps=12, pause=0.03, hold=0.25, settle=None, hold_frames=10):
        """The same drag with a finger (touch events)."""
        settle = settle or (lambda: None)
        def point(x, y):
            return [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point(*start))
        for k in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * k / steps
            y = start[1] + (end[1] - start[1]) * k / steps
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=point(x, y))
            time.sleep(pause)
            settle()
        time.sleep(hold)
        for _ in range(hold_frames):
            settle()
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def touch_tap(self, x, y):
        """A finger's short tap (touch events)."""
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.08)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def type_text(self, text):
        """Types on the keyboard, one key press per character (the game reads key presses)."""
        for ch in text:
            self.call("Input.dispatchKeyEvent", type="keyDown", key=ch, text=ch, unmodifiedText=ch)
            self.call("Input.dispatchKeyEvent", type="keyUp", key=ch)
            time.sleep(0.03)

    def key(self, name):
        """Presses and releases a named key ("Backspace", "Enter", "Escape")."""
        codes = {"Backspace": 8, "Enter": 13, "Escape": 27}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=name,
                  windowsVirtualKeyCode=codes.get(name, 0))
        self.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=name, windowsVirtualKeyCode=codes.get(name, 0))
        time.sleep(0.03)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path


class Browser(Tab):
    """One headless Chromium with one page, on a fresh profile inside `profile_dir`."""

    # On an X display (DISPLAY), with WebGL through ANGLE on the display's own GL (Mesa's
    # llvmpipe on Xvfb) instead of headless SwiftShader: what a benchmark that compares
    # the page with a desktop window on the same rasteriser wants.
    ON_DISPLAY = ["--ozone-platform=x11", "--use-gl=angle", "--use-angle=gl", "--ignore-gpu-blocklist"]

    def __init__(self, profile_dir, width=540, height=960, on_display=False):
        exe = find_chromium()
        if websocket is None:
            raise BrowserUnavailable("no python3-websocket (tools/setup-deps.sh --tests installs it)")
        if not exe:
            raise BrowserUnavailable("no chromium on PATH (set QUORVEL_CHROMIUM)")
        shutil.rmtree(profile_dir, ignore_errors=True)
        os.makedirs(profile_dir)
        args = [exe, "--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio", "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=0", "--user-data-dir=" + profile_dir,
                "--window-size=%d,%d" % (width, height), "about:blank"]
        if on_display:
            args = [a for a in args if a not in ("--headless", "--disable-gpu", "--enable-unsafe-swiftshader")]
            args[1:1] = self.ON_DISPLAY
        # Only root needs the sandbox off (it cannot set up its namespaces as root).
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(profile_dir, "chromium.log"), "wb")
        try:
            self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        except OSError as e:
            raise BrowserUnavailable("chromium does not start: %s" % e)
        port_file = os.path.join(profile_dir, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.time() > deadline:
                self.quit()
                raise BrowserUnavailable("chromium exited before it listened (see %s)" % self.log.name)
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline().strip())
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10))
        page = next(p for p in pages if p.get("type") == "page")
        Tab.__init__(self, page["webSocketDebuggerUrl"])
        self.tabs = []

    def open_tab(self, url="about:blank"):
        """Another tab of the same browser (the same profile, so the same origin's storage)."""
        target = self.call("Target.createTarget", url=url)["targetId"]
        tab = Tab("ws://127.0.0.1:%d/devtools/page/%s" % (self.port, target))
        tab.target = target
        self.tabs.append(tab)
        return tab

    def close_tab(self, tab):
        tab.close_socket()
        self.tabs.remove(tab)
        self.call("Target.closeTarget", targetId=tab.target)


    def quit(self):
        try:
            for tab in getattr(self, "tabs", []):
                tab.close_socket()
            if getattr(self, "ws", None):
                self.close_socket()
        finally:
            if self.proc.poll() is None:
                self.proc.terminate()
                try:
                    self.proc.wait(10)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
            self.log.close()
