#!/usr/bin/python3
"""Checks that the legacy-encoded Hindi fonts draw every mark where Lohit draws it.

For each text it renders the converter's output with the built font, and the Unicode
text shaped by HarfBuzz in Lohit Devanagari (both shaped by HarfBuzz and drawn by
FreeType, as the game's SDL_ttf does, at the same size and baseline), and compares the ink: the two must have the same number of separate pieces
(a dot that fuses into its letter, or vanishes, changes the count), and every piece of
one must lie within a few pixels of ink of the other (a mark drawn elsewhere does not).
The bold face is compared with Lohit emboldened the same way it was built.

The texts are the game's Hindi strings word by word, and every independent vowel,
consonant and vowel sign with the marks the converter places on it: anusvara,
candrabindu, the vowel signs above and below, nukta and reph. On a mismatch it prints
the texts and writes a picture of them (reference red, built font blue, both black).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_hindi_font  # noqa: E402  (the emboldening the bold face was built with)

SIZE = 100      # pixels per em of the comparison
ASCENT, DESCENT = 130, 70
LINE = ASCENT + DESCENT
INK = 96        # grey level (of 255) from which a pixel counts as ink
TOLERANCE = 5   # pixels (5 % of the em) a piece may lie from the other's ink
COVERED = 0.9   # share of a piece's ink that must lie within that distance
GAP = 2         # pixels: a clear gap between a mark and its letter
SPECK = 6       # pieces of fewer pixels are antialiasing crumbs, not marks

VOWELS = "अआइईउऊऋएऐओऔऑ"
CONSONANTS = "कखगघङचछजझञटठडढणतथदधनपफबभमयरलळवशषसह"
SIGNS_ABOVE = ["", "\u0947", "\u0948", "\u094b", "\u094c", "\u093f", "\u0940", "\u0945", "\u0949", "\u093e"]
SIGNS_BELOW = ["\u0941", "\u0942", "\u0943"]
# The conversion table writes च + ै as the codes of चौ ("pkS"): not the font's doing.
TABLE_QUIRKS = ("\u091a\u0948",)
MARKS = ["", "\u0902", "\u0901"]


def corpus(hindi_strings):
    """(label, Unicode text) pairs: the game's words, then the syllables."""
    texts = []
    for key, stored in hindi_strings:
        for word in stored.split():
            texts.append((key, word))
    for v in VOWELS:
        for m in MARKS:
            texts.append(("vowel", v + m))
    for c in CONSONANTS:
        for sign in SIGNS_ABOVE:
            for m in MARKS:
                if c + sign not in TABLE_QUIRKS:
                    texts.append(("sign", c + sign + m))
        for sign in SIGNS_BELOW:
            texts.append(("below", c + sign))
        for sign in ["", "\u093e", "\u093f", "\u0940", "\u0947", "\u0948", "\u094b", "\u0902"]:
            if c + sign in TABLE_QUIRKS:
                continue
            # A reph at the very start stays where it is, so the letter has one before it.
            texts.append(("reph", "\u0905\u0930\u094d" + c + sign))
    for c in "डढ":
        for sign in ["", "\u093f", "\u0940", "\u0947", "\u0902"]:
            texts.append(("nukta", c + "\u093c" + sign))
    seen, out = set(), []
    for label, text in texts:
        if text not in seen:
            seen.add(text)
            out.append((label, text))
    return out


def convert(dump, texts):
    result = subprocess.run([dump, "--convert"], input="\n".join(texts) + "\n", capture_output=True,
                            text=True, check=True)
    return [entry["hindi"] for entry in json.loads(result.stdout)]


def render(font_path, lines):
    """Each line as an ink array (0..255), all with the same origin and baseline: shaped
    by HarfBuzz (through libraqm) and rasterised by FreeType, as SDL_ttf does."""
    font = ImageFont.truetype(font_path, SIZE, layout_engine=ImageFont.Layout.RAQM)
    out = []
    for line in lines:
        width = int(font.getlength(line)) + SIZE
        img = Image.new("L", (width, LINE), 0)
        ImageDraw.Draw(img).text((SIZE // 2, ASCENT), line, font=font, fill=255, anchor="ls")
        out.append(np.asarray(img, dtype=np.int16))
    return out


def pieces(mask):
    """The 8-connected pieces of a boolean image as lists of (row, start, end) runs."""
    parent = []

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i

    runs, previous = [], []
    for y in range(mask.shape[0]):
        row = np.flatnonzero(np.diff(np.concatenate(([0], mask[y].astype(np.int8), [0]))))
        current = []
        for x0, x1 in zip(row[::2], row[1::2]):
            index = len(runs)
            runs.append((y, x0, x1))
            parent.append(index)
            for j, (_, p0, p1) in previous:
                if p0 <= x1 and x0 <= p1:  # touching, diagonals included
                    a, b = find(index), find(j)
                    parent[a] = b
            current.append((index, (y, x0, x1)))
        previous = current
    groups = {}
    for i, run in enumerate(runs):
        groups.setdefault(find(i), []).append(run)
    return [g for g in groups.values() if sum(x1 - x0 for _, x0, x1 in g) >= SPECK]


def grow(mask, r):
    out = mask.copy()
    for _ in range(r):
        m = out.copy()
        m[1:] |= out[:-1]
        m[:-1] |= out[1:]
        m[:, 1:] |= out[:, :-1]
        m[:, :-1] |= out[:, 1:]
        out = m
    return out


def uncovered(parts, other):
    """The pieces less than COVERED within TOLERANCE of the other image's ink."""
    near = grow(other, TOLERANCE)
    bad = []
    for part in parts:
        total = sum(x1 - x0 for _, x0, x1 in part)
        inside = sum(int(near[y, x0:x1].sum()) for y, x0, x1 in part)
        if inside < COVERED * total:
            bad.append(part)
    return bad


def mask(ink, width):
    out = np.zeros((LINE, width), bool)
    out[:, :ink.shape[1]] = ink >= INK
    return out


def compare(reference, built):
    width = max(reference.shape[1], built.shape[1])
    a, b = mask(reference, width), mask(built, width)
    # A mark that stands clear of its letter in Lohit must stand clear in the built font
    # too (not fused, not drawn into the letter): pieces apart by more than GAP pixels
    # in Lohit must be apart by at least a pixel. Closer ones may touch or not, by rounding.
    pa, pb = pieces(grow(a, GAP)), pieces(grow(b, 1))
    problems = []
    if len(pb) < len(pa):
        problems.append(f"{len(pa)} pieces in Lohit, {len(pb)} in the built font")
    if uncovered(pa, b):
        problems.append("Lohit ink missing in the built font")
    if uncovered(pb, a):
        problems.append("built font ink where Lohit has none")
    return problems, a, b


def overlay(rows, path):
    """Rows of (reference mask, built mask): red where only Lohit inks, blue where only
    the built font does, black where both do."""
    width = max(a.shape[1] for a, _ in rows) + 20
    img = np.full((LINE * len(rows), width, 3), 255, np.uint8)
    for i, (a, b) in enumerate(rows):
        tile = img[i * LINE:(i + 1) * LINE, :a.shape[1]]
        tile[a & ~b] = (230, 40, 40)
        tile[b & ~a] = (40, 80, 230)
        tile[a & b] = (0, 0, 0)
    Image.fromarray(img).save(path)


def bold_reference(source, path):
    from fontTools.ttLib import TTFont
    font = TTFont(source)
    build_hindi_font.embolden_font(font, build_hindi_font.BOLD_STRENGTH)
    font.save(path)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dump", required=True, help="the quorvel-l10n-dump program")
    p.add_argument("--font", required=True, help="the built legacy font (Fonts/hi.ttf)")
    p.add_argument("--bold-font", help="its bold face (Fonts/hi-Bold.ttf)")
    p.add_argument("--reference", required=True, help="Lohit Devanagari")
    p.add_argument("--out", required=True, help="folder for the picture of the mismatches")
    p.add_argument("--text", action="append", default=[], help="check only these texts")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)

    if a.text:
        items = [("text", t) for t in a.text]
    else:
        table = json.loads(subprocess.run([a.dump], capture_output=True, text=True, check=True).stdout)["keys"]
        items = corpus([(k["key"], k["hi"]["stored"]) for k in table])
    texts = [t for _, t in items]
    legacy = convert(a.dump, texts)
    failures = 0
    with tempfile.TemporaryDirectory(dir=a.out) as work:
        faces = [("regular", a.font, a.reference)]
        if a.bold_font:
            bold_source = os.path.join(work, "lohit-bold.ttf")
            bold_reference(a.reference, bold_source)
            faces.append(("bold", a.bold_font, bold_source))
        for face, font, reference in faces:
            refs = render(reference, texts)
            built = render(font, legacy)
            bad = []
            for (label, text), code, r, b in zip(items, legacy, refs, built):
                problems, ma, mb = compare(r, b)
                if problems:
                    bad.append((ma, mb))
                    print(f"{face}: {label} {text!r} (codes {code!r}): {'; '.join(problems)}")
            if bad:
                path = os.path.join(a.out, f"mismatches-{face}.png")
                overlay(bad, path)
                print(f"{face}: {len(bad)} of {len(texts)} texts differ, see {path}")
            else:
                print(f"{face}: all {len(texts)} texts draw their marks as Lohit does")
            failures += len(bad)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
