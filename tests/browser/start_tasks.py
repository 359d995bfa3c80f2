#!/usr/bin/python3
"""A measurement, not a test: the main thread's long tasks (over 50 ms, as Chromium's
PerformanceObserver reports them) from the navigation until the menu, on a fresh profile
over loopback; several runs, each printed. docs/web.md has the figures.

usage: start_tasks.py --play DIR --server EXE --work DIR [--runs N] [--phone]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

OBSERVE = ("window.__longTasks = [];"
           "new PerformanceObserver(function (list) { list.getEntries().forEach(function (e) {"
           " window.__longTasks.push([Math.round(e.startTime), Math.round(e.duration)]); }); })"
           ".observe({entryTypes: ['longtask']});")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--play", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--phone", action="store_true", help="390 by 844 at scale 3 (no throttling)")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    server = subprocess.Popen([args.server, "--listen", "127.0.0.1:0", "--db", os.path.join(args.work, "server.db"),
                               "--web-root", args.play], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    m = re.search(r"listening on (\S+?):(\d+)", server.stderr.readline())
    page = "http://%s:%s/Quorvel/play/" % (m.group(1), m.group(2))
    longest = []
    try:
        for run in range(args.runs):
            w, h, scale = (390, 844, 3) if args.phone else (540, 960, 1)
            b = cdp.Browser(os.path.join(args.work, "profile%d" % run), w, h)
            try:
                b.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=scale,
                       mobile=args.phone)
                b.call("Page.addScriptToEvaluateOnNewDocument", source=OBSERVE)
                b.navigate(page)
                b.wait_for("typeof Module !== 'undefined' && Module._quorvel_state && "
                           "JSON.parse(UTF8ToString(Module._quorvel_state())).scene === 1", 60, "the menu")
                time.sleep(2)
                tasks = json.loads(b.eval("JSON.stringify(window.__longTasks)"))
                first = b.eval("Module.quorvelFrames.firstFrameAt")
            finally:
                b.quit()
            longest.append(max(d for _, d in tasks) if tasks else 0)
            print("run %d: long tasks [start ms, duration ms] %s; first frame at %.0f ms" % (run, tasks, first))
    finally:
        server.terminate()
    longest.sort()
    print("longest task per run: min/median/max %d/%d/%d ms" % (longest[0], longest[len(longest) // 2], longest[-1]))


if __name__ == "__main__":
    main()
