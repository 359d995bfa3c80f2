#!/usr/bin/python3
"""The mark check must fail on the faults it exists for. Fixtures made from the built font:
without its ligatures (as a renderer that does not shape sees it), ई's anusvara falls
into its hook and ऊ's lands beside the letter; with the anusvara glyph moved up into
empty space, every dotted text has its dot misplaced."""
import argparse
import os
import subprocess
import sys

from fontTools.ttLib import TTFont


def run(a, font, texts):
    cmd = [sys.executable, a.checker, "--dump", a.dump, "--font", font, "--reference", a.reference,
           "--out", a.out]
    for t in texts:
        cmd += ["--text", t]
    r = subprocess.run(cmd, capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    p = argparse.ArgumentParser()
    for name in ("checker", "dump", "font", "reference", "out"):
        p.add_argument("--" + name, required=True)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    failures = []

    code, out = run(a, a.font, ["ईंट", "ऊं", "करें"])
    if code != 0:
        failures.append("the built font itself fails:\n" + out)

    plain = TTFont(a.font)
    del plain["GSUB"]
    plain_path = os.path.join(a.out, "hi-unshaped.ttf")
    plain.save(plain_path)
    for text, why in (("ईंट", "pieces in Lohit"), ("ऊं", "missing")):
        code, out = run(a, plain_path, [text])
        if code != 1 or why not in out:
            failures.append(f"{text} without ligatures: expected a failure ({why}), got {code}:\n{out}")

    moved = TTFont(a.font)
    dot = moved.getBestCmap()[ord("a")]
    glyph = moved["glyf"][dot]
    if glyph.isComposite():
        for c in glyph.components:
            c.y += 300
    else:
        glyph.coordinates.translate((0, 300))
    moved_path = os.path.join(a.out, "hi-dot-moved.ttf")
    moved.save(moved_path)
    code, out = run(a, moved_path, ["अंक"])
    if code != 1:
        failures.append(f"an anusvara 300 units too high passed:\n{out}")

    print("\n".join(failures) or "the check fails on a vanished and on a misplaced mark")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
