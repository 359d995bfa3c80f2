#!/usr/bin/python3
"""A benchmark, not a test: CPU per frame of the first game's board (guided, its hand
moving) in Chromium (all of its processes) against the desktop window program, the two
interleaved, several rounds, min / median / max. The desktop needs an X display
(DISPLAY, e.g. Xvfb); see docs/web.md for the figures.

usage: frame_cost.py --play DIR --server EXE --game EXE --work DIR [--rounds N] [--seconds S]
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
            except OSError: pass
    seen = {root}; changed = True
    while changed:
        changed = False
        for pid, (pp, _) in allp.items():
            if pp in seen and pid not in seen: seen.add(pid); changed = True
    return sum(allp[p][1] for p in seen if p in allp)

srv = subprocess.Popen([args.server, '--listen', '127.0.0.1:0', '--db', os.path.join(args.work, 'server.db'),
                        '--web-root', args.play], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
m = re.search(r"listening on (\S+?):(\d+)", srv.stderr.readline())
page = "http://%s:%s/Quorvel/play/" % (m.group(1), m.group(2))
SECONDS = args.seconds
def browser_round(i):
    b = cdp.Browser(os.path.join(args.work, 'profile%d' % i), 540, 960)
    b.call("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1, mobile=False)
    b.navigate(page)
    st = lambda: json.loads(b.eval("typeof Module!=='undefined'&&Module._quorvel_state?UTF8ToString(Module._quorvel_state()):'{}'") or '{}')
    while st().get('scene') != 1: time.sleep(0.1)
    time.sleep(2)
    loc = lambda n: json.loads(b.eval("Module.ccall('quorvel_locate','string',['string'],[%s])" % json.dumps(n)))
    p = loc('btnPrivacyAccept'); b.tap(p['x'], p['y']); time.sleep(1.5)
    p = loc('btnPlay'); b.tap(p['x'], p['y'])
    while st().get('scene') != 2: time.sleep(0.1)
    time.sleep(2)
    f0 = b.eval("Module.quorvelFrames.count"); c0 = tree_cpu(b.proc.pid)
    time.sleep(SECONDS)
    f1 = b.eval("Module.quorvelFrames.count"); c1 = tree_cpu(b.proc.pid)
    b.quit()
    return (c1 - c0) * 1000 / max(1, f1 - f0), (f1 - f0) / SECONDS
def desktop_round(i):
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(args.work, 'home%d' % i), SDL_AUDIODRIVER='dummy')
    shutil.rmtree(env['XDG_DATA_HOME'], ignore_errors=True)
    res = []
    for frames in (61, 61 + int(60 * SECONDS)):
        t0 = os.times()
        subprocess.run([args.game, '--scene', '2', '--frames', str(frames), '--mute'], env=env, capture_output=True)
        t1 = os.times()
        res.append((t1.children_user - t0.children_user) + (t1.children_system - t0.children_system))
    return (res[1] - res[0]) * 1000 / int(60 * SECONDS)
br, de = [], []
for i in range(args.rounds):
    br.append(browser_round(i)); de.append(desktop_round(i))
    print("round", i, "browser %.1f ms CPU/frame at %.0f fps" % br[-1], "desktop %.1f ms CPU/frame" % de[-1], flush=True)
srv.terminate()
b_ms = sorted(x[0] for x in br)
d_ms = sorted(de)
mid = len(b_ms) // 2
print("browser min/median/max %.1f/%.1f/%.1f ms; desktop %.1f/%.1f/%.1f ms; ratio of medians %.2f"
      % (b_ms[0], b_ms[mid], b_ms[-1], d_ms[0], d_ms[mid], d_ms[-1], b_ms[mid] / d_ms[mid]))
