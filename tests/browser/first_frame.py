#!/usr/bin/python3
"""A benchmark, not a test: the game page's first frame against the bare page's
(bench/web/BarePage.cpp: SDL2 + SDL_ttf from the same web libraries drawing one line),
interleaved in one run: each round opens both pages, in alternating order, each in a
fresh Chromium profile with the same settings, each served by its own quorvel-server on
loopback. Prints each round and min / median / max of both and the ratio of the medians.
docs/web.md has the figures.

usage: first_frame.py --play DIR --bare DIR --server EXE --work DIR [--rounds N] [--phone] [--base-play DIR]

--base-play DIR: an earlier build of the game, taking its turn in the same rounds.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PAGES = {
    "game": "Module.quorvelFrames && Module.quorvelFrames.firstFrameAt",
    "base": "Module.quorvelFrames && Module.quorvelFrames.firstFrameAt",
    "bare": "Module.bareFirstFrameAt",
}


def serve(server_exe, folder, work, name):
    proc = subprocess.Popen([server_exe, "--listen", "127.0.0.1:0", "--db", os.path.join(work, name + ".db"),
                             "--web-root", folder], stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    m = re.search(r"listening on (\S+?):(\d+)", proc.stderr.readline())
    if not m:
        proc.terminate()
        raise SystemExit("quorvel-server did not start")
    return proc, "http://%s:%s/Quorvel/play/" % (m.group(1), m.group(2))


def first_frame(work, url, expression, phone):
    profile = os.path.join(work, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    w, h, scale = (390, 844, 3) if phone else (540, 960, 1)
    b = cdp.Browser(profile, w, h)
    try:
        b.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=scale, mobile=phone)
        if phone:
            b.call("Emulation.setCPUThrottlingRate", rate=4)
        b.navigate(url)
        return b.wait_for("typeof Module !== 'undefined' && " + expression, 60, "the first frame")
    finally:
        b.quit()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--play", required=True)
    ap.add_argument("--bare", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--phone", action="store_true", help="390 by 844 at scale 3, the CPU four times slower")
    ap.add_argument("--base-play", help="an earlier build of the game, measured in the same rounds")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    servers = {}
    try:
        servers["game"] = serve(args.server, args.play, args.work, "game")
        servers["bare"] = serve(args.server, args.bare, args.work, "bare")
        if args.base_play:
            servers["base"] = serve(args.server, args.base_play, args.work, "base")
        names = sorted(servers, key=("game", "bare", "base").index)
        times = {name: [] for name in names}
        for r in range(args.rounds):
            # Each round in another order, so no page always goes first.
            order = names[r % len(names):] + names[:r % len(names)]
            if r // len(names) % 2:
                order.reverse()
            for name in order:
                times[name].append(first_frame(args.work, servers[name][1], PAGES[name], args.phone))
            print("round %d: %s" % (r, ", ".join("%s %.0f ms" % (n, times[n][-1]) for n in names)), flush=True)
    finally:
        for proc, _ in servers.values():
            proc.terminate()
    for name in names:
        t = sorted(times[name])
        print("%s page's first frame: min / median / max %.0f / %.0f / %.0f ms" % (
            name, t[0], statistics.median(t), t[-1]))
    if "base" in times:
        print("ratio of the medians, the earlier build against the bare page: %.2f" % (
            statistics.median(times["base"]) / statistics.median(times["bare"])))
    print("ratio of the medians: %.2f" % (statistics.median(times["game"]) / statistics.median(times["bare"])))


if __name__ == "__main__":
    main()
