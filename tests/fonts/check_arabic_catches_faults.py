#!/usr/bin/python3
"""The Arabic font check must fail on the faults it exists for, made from the built font:
the source face itself (Arabic at DejaVu's size), the built face with the source's mark
positioning (marks placed for the smaller letters), and the built face with a Latin
glyph's advance changed."""
import argparse
import os
import subprocess
import sys

from fontTools.ttLib import TTFont


def check(a, font):
    r = subprocess.run([sys.executable, a.checker, "--font", font, "--source", a.source, "--hb-shape", a.hb_shape],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    p = argparse.ArgumentParser()
    for name in ("checker", "font", "source", "hb-shape", "out"):
        p.add_argument("--" + name, required=True)
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)

    old_marks = TTFont(a.font)
    old_marks["GPOS"] = TTFont(a.source)["GPOS"]
    old_marks_path = os.path.join(a.out, "old-marks.ttf")
    old_marks.save(old_marks_path)
    wide_digit = TTFont(a.font)
    name = wide_digit.getBestCmap()[ord("7")]
    advance, lsb = wide_digit["hmtx"][name]
    wide_digit["hmtx"][name] = (advance + 40, lsb)
    wide_digit_path = os.path.join(a.out, "wide-digit.ttf")
    wide_digit.save(wide_digit_path)

    failures = []
    for path, expect in ((a.source, "body of ه"), (old_marks_path, ": dx"), (wide_digit_path, "outside Arabic changed")):
        rc, out = check(a, path)
        if rc == 0 or expect not in out:
            failures.append(f"{path}: expected a fault with '{expect}', got rc {rc}:\n{out}")
    rc, out = check(a, a.font)
    if rc != 0:
        failures.append(f"{a.font}: the built font itself fails:\n{out}")
    print("\n".join(failures) or "the check catches every fixture")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
