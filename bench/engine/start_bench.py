#!/usr/bin/python3
"""Cold start and memory of the game against the bare SDL2 + SDL_ttf window.

Runs the game (`quorvel --scene 1 --frames N`: to the menu's Nth frame and out, N = 1 by
default) and the bare program (bare_window: the same window, one line of text, as many
frames presented) in turn, A B A B ..., and prints each one's wall time and peak resident memory (the kernel's accounting of the
finished child) as min / median / max, and the ratio game / bare pair by pair, so that a
machine whose load drifts during the run still gives a fair ratio.

    bench/engine/start_bench.py [--rounds N] [--frames N] [--against OTHER_BUILD_DIR] BUILD_DIR

With --against, the game of another build (a change's "before") runs in each round too,
A B C, and its rows and the ratio game / other follow.

Needs a display (DISPLAY, or SDL_VIDEODRIVER=offscreen); the game's progress goes to a
fresh folder of its own (XDG_DATA_HOME), so a player's store is never touched.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"{cmd[0]} exited with {proc.returncode}")
    return wall, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime


def row(name, values, unit, digits):
    lo, mid, hi = min(values), statistics.median(values), max(values)
    print(f"{name:<22} {lo:>10.{digits}f} {mid:>10.{digits}f} {hi:>10.{digits}f}  {unit}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", help="the build folder (with game/quorvel and bench/engine/bare_window)")
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--frames", type=int, default=1, help="frames the game draws before it quits")
    ap.add_argument("--against", help="another build folder whose game runs in every round too")
    args = ap.parse_args()
    game = os.path.join(args.build, "game", "quorvel")
    bare = os.path.join(args.build, "bench", "engine", "bare_window")
    font = os.path.join(args.build, "assets", "Fonts", "en.ttf")
    with tempfile.TemporaryDirectory(prefix="quorvel-start-") as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        a_cmd = [game, "--scene", "1", "--frames", str(args.frames)]
        b_cmd = [bare, font, "--frames", str(args.frames)]
        c_cmd = [os.path.join(args.against, "game", "quorvel")] + a_cmd[1:] if args.against else None
        run(a_cmd, env), run(b_cmd, env)  # warm the page cache and the shader cache
        if c_cmd:
            run(c_cmd, env)
        a, b, c = [], [], []
        for _ in range(args.rounds):
            a.append(run(a_cmd, env))
            b.append(run(b_cmd, env))
            if c_cmd:
                c.append(run(c_cmd, env))
    print(f"{args.rounds} interleaved rounds; load average {os.getloadavg()[0]:.1f} at the end")
    print(f"{'':<22} {'min':>10} {'median':>10} {'max':>10}")
    row("game wall", [x[0] * 1000 for x in a], "ms", 1)
    row("bare wall", [x[0] * 1000 for x in b], "ms", 1)
    row("game / bare wall", [x[0] / y[0] for x, y in zip(a, b)], "", 2)
    row("game cpu", [x[2] * 1000 for x in a], "ms", 1)
    row("bare cpu", [x[2] * 1000 for x in b], "ms", 1)
    row("game peak", [x[1] for x in a], "MiB", 1)
    row("bare peak", [x[1] for x in b], "MiB", 1)
    row("game / bare peak", [x[1] / y[1] for x, y in zip(a, b)], "", 2)
    if c:
        row("other wall", [x[0] * 1000 for x in c], "ms", 1)
        row("game / other wall", [x[0] / y[0] for x, y in zip(a, c)], "", 2)
        row("other peak", [x[1] for x in c], "MiB", 1)
        row("other / bare peak", [x[1] / y[1] for x, y in zip(c, b)], "", 2)
        row("game / other peak", [x[1] / y[1] for x, y in zip(a, c)], "", 3)


if __name__ == "__main__":
    main()
