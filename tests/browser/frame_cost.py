#!/usr/bin/python3
"""A benchmark, not a test: CPU per frame of the first game's board (guided, its hand
moving) in Chromium (all of its processes) against the desktop window program, the two
interleaved, several rounds, min / median / max. The desktop needs an X display
(DISPLAY, e.g. Xvfb); see docs/web.md for the figures.

Both sides show the same pixels: the page at 540 x 960 CSS pixels at device scale 1 (the
canvas's backing store is checked to be 540 x 960, as the desktop window), the same scene
on a fresh profile, and by default the same rasteriser: Chromium runs on the X display
with WebGL through ANGLE on Mesa's llvmpipe, as the desktop window draws (--gl
swiftshader: headless, on Chromium's own SwiftShader). The figures are CPU time over the
frames the page presented (all of them on this board); given --xvfb-pid, the X server's
CPU is shown apart for each side (it receives both sides' pictures).

With --base-play and --base-game, an earlier build runs too, in the same rounds, each
round taking the four in turn: the figures then hold its ratio to this one.

usage: frame_cost.py --play DIR --server EXE --game EXE --work DIR [--rounds N] [--seconds S]
                     [--gl llvmpipe|swiftshader] [--xvfb-pid PID] [--base-play DIR --base-game EXE] [--shots DIR]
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

ap = argparse.ArgumentParser()
ap.add_argument("--play", required=True)
ap.add_argument("--server", required=True)
ap.add_argument("--game", required=True, help="the desktop window program (build/game/quorvel)")
ap.add_argument("--work", required=True)
ap.add_argument("--rounds", type=int, default=3)
ap.add_argument("--seconds", type=float, default=8)
ap.add_argument("--xvfb-pid", type=int, help="the X server the desktop window is on, to count its CPU too")
ap.add_argument("--base-play", help="an earlier web build, measured in the same rounds")
ap.add_argument("--base-game", help="an earlier desktop program, measured in the same rounds")
ap.add_argument("--gl", choices=("llvmpipe", "swiftshader"), default="llvmpipe",
                help="llvmpipe: Chromium on the X display with WebGL on Mesa's llvmpipe, the desktop window's"
                     " rasteriser; swiftshader: headless Chromium with its SwiftShader")
ap.add_argument("--shots", help="a folder for a screenshot of each side at the end of its first round")
args = ap.parse_args()
os.makedirs(args.work, exist_ok=True)
HZ = os.sysconf('SC_CLK_TCK')


def tree_cpu(root):
    """CPU seconds of a process and all of its descendants."""
    allp = {}
    for d in os.listdir('/proc'):
        if d.isdigit():
            try:
                st = open('/proc/%s/stat' % d).read().rsplit(')', 1)[1].split()
                allp[int(d)] = (int(st[1]), (int(st[11]) + int(st[12])) / HZ)
            except OSError:
                pass
    seen = {root}
    changed = True
    while changed:
        changed = False
        for pid, (pp, _) in allp.items():
            if pp in seen and pid not in seen:
                seen.add(pid)
                changed = True
    return sum(allp[p][1] for p in seen if p in allp)


def proc_cpu(pid):
    if not pid:
        return 0.0
    st = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(st[11]) + int(st[12])) / HZ


def serve(root):
    srv = subprocess.Popen([args.server, '--listen', '127.0.0.1:0', '--db', os.path.join(args.work, 'server-%d.db' % len(servers)),
                            '--web-root', root], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    m = re.search(r"listening on (\S+?):(\d+)", srv.stderr.readline())
    servers.append(srv)
    return "http://%s:%s/Quorvel/play/" % (m.group(1), m.group(2))


servers = []
SECONDS = args.seconds
FRAMES = int(60 * SECONDS)


def browser_round(page, tag, i):
    b = cdp.Browser(os.path.join(args.work, 'profile-%s%d' % (tag, i)), 540, 960, on_display=args.gl == 'llvmpipe')
    try:
        b.call("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1, mobile=False)
        b.navigate(page)
        st = lambda: json.loads(b.eval("typeof Module!=='undefined'&&Module._quorvel_state?UTF8ToString(Module._quorvel_state()):'{}'") or '{}')
        while st().get('scene') != 1:
            time.sleep(0.1)
        time.sleep(2)
        loc = lambda n: json.loads(b.eval("Module.ccall('quorvel_locate','string',['string'],[%s])" % json.dumps(n)))
        p = loc('btnPrivacyAccept')
        b.tap(p['x'], p['y'])
        time.sleep(1.5)
        p = loc('btnPlay')
        b.tap(p['x'], p['y'])
        while st().get('scene') != 2:
            time.sleep(0.1)
        time.sleep(2)
        size = b.eval("[canvas.width, canvas.height, devicePixelRatio].join('x')")
        # Frames presented (an earlier build counts only the frames run).
        frames = "(function(f){return [f.count, f.presented === undefined ? f.count : f.presented]})(Module.quorvelFrames)"
        (r0, f0), x0, c0 = b.eval(frames), proc_cpu(args.xvfb_pid), tree_cpu(b.proc.pid)
        time.sleep(SECONDS)
        (r1, f1), x1, c1 = b.eval(frames), proc_cpu(args.xvfb_pid), tree_cpu(b.proc.pid)
        renderer = b.eval("(function(){var g=canvas.getContext('webgl');var e=g&&g.getExtension('WEBGL_debug_renderer_info');"
                          "return e?g.getParameter(e.UNMASKED_RENDERER_WEBGL):'?'})()")
        if args.shots and i == 0:
            b.screenshot(os.path.join(args.shots, 'browser-%s.png' % tag))
        if i == 0:
            # Another tab in front: the game's tab is hidden and should run no frames at all.
            other = b.open_tab("about:blank")
            b.call("Target.activateTarget", targetId=other.target)
            time.sleep(0.5)
            h0 = b.eval("[document.visibilityState, Module.quorvelFrames.count]")
            time.sleep(2)
            h1 = b.eval("[document.visibilityState, Module.quorvelFrames.count]")
            print("  %s page behind another tab (%s): %d frames in 2 s" % (tag, h1[0], h1[1] - h0[1]))
    finally:
        b.quit()
    if not size.startswith('540x960x1'):
        sys.exit("the canvas is %s, not 540x960 at device scale 1: the two sides would not draw the same pixels" % size)
    if i == 0:
        print("  %s page: canvas %s, WebGL on %s, %d of %d frames presented" % (tag, size, renderer, f1 - f0, r1 - r0))
    n = max(1, f1 - f0)
    return (c1 - c0) * 1000 / n, (f1 - f0) / SECONDS, (x1 - x0) * 1000 / n


def desktop_round(game, tag, i):
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(args.work, 'home-%s%d' % (tag, i)), SDL_AUDIODRIVER='dummy')
    res = []
    for frames in (61, 61 + FRAMES):
        shutil.rmtree(env['XDG_DATA_HOME'], ignore_errors=True)
        cmd = [game, '--scene', '2', '--frames', str(frames), '--mute', '--size', '540x960']
        if args.shots and i == 0 and frames > 61:
            cmd += ['--screenshot', os.path.join(args.shots, 'desktop-%s.png' % tag)]
        x0 = proc_cpu(args.xvfb_pid)
        t0 = os.times()
        subprocess.run(cmd, env=env, capture_output=True, check=True)
        t1 = os.times()
        x1 = proc_cpu(args.xvfb_pid)
        res.append(((t1.children_user - t0.children_user) + (t1.children_system - t0.children_system), x1 - x0))
    return (res[1][0] - res[0][0]) * 1000 / FRAMES, (res[1][1] - res[0][1]) * 1000 / FRAMES


sides = [('new', serve(args.play), args.game)]
if args.base_play and args.base_game:
    sides.append(('base', serve(args.base_play), args.base_game))
results = {tag: {'browser': [], 'bx': [], 'desktop': [], 'x': []} for tag, _, _ in sides}
try:
    for i in range(args.rounds):
        # Each round takes the sides in a turned order, so neither always runs first.
        order = sides if i % 2 == 0 else sides[::-1]
        for tag, page, game in order:
            ms, fps, bxms = browser_round(page, tag, i)
            dms, xms = desktop_round(game, tag, i)
            r = results[tag]
            r['browser'].append(ms)
            r['bx'].append(bxms)
            r['desktop'].append(dms)
            r['x'].append(xms)
            print("round %d %s: browser %.1f ms CPU/frame at %.0f fps + X server %.1f ms; desktop %.1f ms + X server %.1f ms"
                  % (i, tag, ms, fps, bxms, dms, xms), flush=True)
finally:
    for s in servers:
        s.terminate()


def mmm(v):
    v = sorted(v)
    return v[0], v[len(v) // 2], v[-1]


for tag, _, _ in sides:
    r = results[tag]
    b, d = mmm(r['browser']), mmm(r['desktop'])
    bx = mmm([a + c for a, c in zip(r['browser'], r['bx'])])
    dx = mmm([a + c for a, c in zip(r['desktop'], r['x'])])
    print("%s: browser min/median/max %.1f/%.1f/%.1f ms (with the X server %.1f/%.1f/%.1f); desktop %.1f/%.1f/%.1f ms"
          " (with the X server %.1f/%.1f/%.1f); ratio of medians %.2f (%.2f with the X server on both sides)"
          % (tag, *b, *bx, *d, *dx, b[1] / d[1], bx[1] / dx[1]))
if len(sides) == 2:
    nb, bb = mmm(results['new']['browser']), mmm(results['base']['browser'])
    nd, bd = mmm(results['new']['desktop']), mmm(results['base']['desktop'])
    print("new / base: browser %.2f, desktop %.2f (medians)" % (nb[1] / bb[1], nd[1] / bd[1]))
