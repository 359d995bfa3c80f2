#!/usr/bin/python3
"""Checks a built Arabic font against the DejaVu face it was made from.

- Drawn by FreeType (PIL) at 100 px, the body of ه and the Latin x-height are within
  --tolerance of each other, in the text the fixer writes (presentation forms) and in
  plain Unicode.
- Every glyph outside Arabic draws exactly as in the source (outline and advance), so
  Latin digits and names in an Arabic label keep their size.
- Every code point the source maps is still mapped.
- Shaped by HarfBuzz, Arabic words with marks are the source's shaping enlarged by one
  factor: every advance and every mark offset, so the marks still sit where they did on
  their letters. The factor is the one the body measurement gives.
- No presentation form reaches past the line metrics (the renderer would move its line).

Exits non-zero with one line per fault.
"""
import argparse
import json
import subprocess
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

ARABIC_RANGES = ((0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF))
# Words with marks on first, middle and last letters, a lam-alef, digits and a hamza.
WORDS = ["مُحَمَّد", "عَلِي", "يُغلق", "نتيجتك", "لا", "مكافأتك", "إِنَّ", "بِسْمِ"]
PX = 100


def is_arabic(code):
    return any(lo <= code <= hi for lo, hi in ARABIC_RANGES)


def ink_rows(font_path, text):
    font = ImageFont.truetype(font_path, PX, layout_engine=ImageFont.Layout.BASIC)
    im = Image.new("L", (PX * 6, PX * 4), 0)
    ImageDraw.Draw(im).text((PX, PX * 3), text, font=font, fill=255, anchor="ls")
    box = im.getbbox()
    return box[3] - box[1]


def shaped(hb_shape, font_path, text):
    out = subprocess.run([hb_shape, font_path, "--output-format=json", "--no-glyph-names", text],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def outline(font, name):
    """Points as the rasteriser reads them, parts drawn out (the side bearing in hmtx is
    not applied to a TrueType outline)."""
    glyf = font["glyf"]
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    return list(coords), list(ends), [f & 1 for f in flags]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--font", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--hb-shape", default="hb-shape")
    p.add_argument("--tolerance", type=float, default=0.04)
    a = p.parse_args()
    faults = []

    x_height = ink_rows(a.font, "x")
    for label, heh in (("isolated form", "\ufee9"), ("Unicode letter", "\u0647")):
        body = ink_rows(a.font, heh)
        if abs(body - x_height) > a.tolerance * x_height:
            faults.append(f"body of ه ({label}) is {body} px against an x-height of {x_height} px at {PX} px")

    built, source = TTFont(a.font), TTFont(a.source)
    built_map, source_map = built.getBestCmap(), source.getBestCmap()
    lost = sorted(c for c in source_map if c not in built_map)
    if lost:
        faults.append(f"{len(lost)} code points no longer mapped, from U+{lost[0]:04X}")
    changed = []
    for code, name in sorted(source_map.items()):
        if is_arabic(code) or code not in built_map:
            continue
        mine = built_map[code]
        if (outline(built, mine) != outline(source, name)
                or built["hmtx"][mine][0] != source["hmtx"][name][0]):
            changed.append(code)
    if changed:
        faults.append(f"{len(changed)} glyphs outside Arabic changed, from U+{changed[0]:04X}")

    glyf = built["glyf"]
    heh = glyf[built_map[0xFEE9]]
    heh_source = source["glyf"][source_map[0xFEE9]]
    factor = (heh.yMax - heh.yMin) / (heh_source.yMax - heh_source.yMin)
    for word in WORDS:
        mine, theirs = shaped(a.hb_shape, a.font, word), shaped(a.hb_shape, a.source, word)
        if [g["cl"] for g in mine] != [g["cl"] for g in theirs]:
            faults.append(f"{word}: shaped into other glyphs than in the source")
            continue
        for m, t in zip(mine, theirs):
            for key in ("ax", "dx", "dy"):
                # Each value was rounded to whole units where it was enlarged.
                if abs(m[key] - t[key] * factor) > 2 + 0.005 * abs(t[key]):
                    faults.append(f"{word}: {key} {m[key]} where the source's {t[key]} enlarged gives "
                                  f"{t[key] * factor:.0f}")
                    break

    ascent, descent = built["hhea"].ascent, built["hhea"].descent
    for code in (c for c in range(0xFE70, 0xFF00) if c in built_map):
        g = glyf[built_map[code]]
        if g.numberOfContours != 0 and (g.yMax > ascent or g.yMin < descent):
            faults.append(f"U+{code:04X} reaches {g.yMin}..{g.yMax}, past the line {descent}..{ascent}")

    for f in faults:
        print(f"{a.font}: {f}")
    if not faults:
        print(f"{a.font}: body {ink_rows(a.font, chr(0xFEE9))} px, x-height {x_height} px at {PX} px; "
              f"factor {factor:.3f}; line {descent}..{ascent}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
