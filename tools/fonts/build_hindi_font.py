#!/usr/bin/python3
"""Builds the legacy-encoded Devanagari font "Fonts/hi" from a Unicode Devanagari font.

The game's Hindi converter (game/localisation/UHindi.cpp) writes Hindi as Latin-1 /
Windows-1252 codes, one code per visual piece: a consonant, a half form, a conjunct, a
vowel sign, the pre-base short i ("f"), the reph ("Z"). This script gives every such
code the glyph a shaping engine would draw for the Unicode text it stands for: it
shapes that text with HarfBuzz (hb-shape) in the source font, and maps the code to the
resulting glyph, or to a new composite glyph when the text shapes into several glyphs
or into a mark that GPOS would have moved. The source font's GSUB/GPOS are dropped, so a
plain left-to-right renderer draws every code as it stands.

A legacy code stands for the same piece wherever it occurs, but a mark's place depends on
what it sits on: the anusvara goes over a consonant's stem, beside the hook of ई and
over the middle of ऊ, and Lohit draws a vowel sign with an anusvara or a reph as one
glyph. For every base or vowel sign followed by up to two marks, as the converter writes
them, the script shapes the Unicode text and compares it with the codes' pieces drawn one
after the other; where a mark would land elsewhere, a ligature (GSUB "rlig") replaces the
sequence with what HarfBuzz drew. A shaping renderer (SDL_ttf with HarfBuzz, hb-view)
applies it; a renderer without shaping still shows every piece, at the plain place.

The conversion table is read from UHindi.cpp itself, so the two cannot drift apart.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

ZWJ = "\u200d"
ZWNJ = "\u200c"
NUKTA_LETTERS = set("\u0929\u0931\u0934\u0958\u0959\u095a\u095b\u095c\u095d\u095e\u095f")
# Signs that attach to the consonant before them; shaped on a carrier consonant whose
# marks sit at their default place (no GPOS offset), so the glyph fits the common
# stem-ending letters.
DEPENDENT = set(chr(c) for c in list(range(0x093E, 0x094E)) + [0x0901, 0x0902, 0x0903, 0x093C])
CARRIER = "\u0928"  # न
# Private-use copies of ASCII: Latin text inside Hindi labels (the game's name, digits,
# a colon) is moved here so it does not collide with the legacy codes.
LATIN_BASE = 0xE000
# Font units added on every side of a stroke in the bold face (the em is 1024 units):
# lighter than a renderer's synthetic bold, and with the advances widened to match, so
# Devanagari's close strokes stay apart.
BOLD_STRENGTH = 20
# Contours smaller than this (font units) are dots and keep their size in the bold face.
DOT_SIZE = 150
# A piece that lands further than this (font units) from where Lohit puts it gets a
# ligature of its own: about 1 % of the em, half a pixel at the game's label sizes.
MARK_TOLERANCE = 12
REPH = "\u0930\u094d"


def read_table(source):
    text = open(source, encoding="utf-8").read()
    rows = re.findall(r'\{U"((?:\\x[0-9A-Fa-f]{4})+)", U"((?:\\x[0-9A-Fa-f]{4})+)"\},\s*// (\d+)', text)
    if len(rows) != 170 or [int(n) for _, _, n in rows] != list(range(1, 171)):
        sys.exit(f"{source}: expected the 170 numbered conversion entries, found {len(rows)}")
    decode = lambda s: "".join(chr(int(h, 16)) for h in re.findall(r"\\x([0-9A-Fa-f]{4})", s))
    return [(decode(u), decode(l)) for u, l, _ in rows]


# What each code stands for: (text to shape, carrier to drop, carrier comes first).
# The carrier gives a mark or a pre-base sign its context; only the other glyphs are kept,
# placed relative to the pen position where the code is drawn.
def recipes(table):
    claims = {}
    for unicode_text, legacy in table:
        if len(legacy) == 1:
            claims.setdefault(legacy, []).append(unicode_text)
    out = {}
    for code, texts in claims.items():
        # A plain letter wins over its nukta form where both claim a code.
        plain = [t for t in texts if not NUKTA_LETTERS & set(t)]
        text = (plain or texts)[0]
        if all(ch in DEPENDENT for ch in text):
            out[code] = (CARRIER + text, CARRIER, True)
        elif len(text) > 1 and text.endswith("\u094d"):
            out[code] = (text + ZWJ, None, True)  # the half form
        else:
            out[code] = (text, None, True)
    # Codes the table only uses inside longer sequences, or that the converter's moving
    # steps write.
    out["f"] = (CARRIER and "\u0928\u093f", CARRIER, False)         # short i, before its consonant
    out["Z"] = ("\u0930\u094d" + CARRIER, CARRIER, True)             # reph, after its base
    out["+"] = ("\u091f\u093c", "\u091f", True)                      # nukta (ड़ = ड + nukta)
    out["\u00aa"] = ("\u091f\u094d\u0930", "\u091f", True)          # rakar under round letters
    out["\u00ee"] = ("\u091f\u094d" + ZWNJ + "\u092f", "\u091f", True)  # ya after round letters
    out["z"] = None  # rakar on a stem: a glyph of its own, see build()
    return out


def stem_completions(table):
    """Half-form codes that the table also uses, followed by the a-sign's stem "k", for
    the full letter (ख = "[k"): {half code: the full letter's text}."""
    single = {legacy: text for text, legacy in table if len(legacy) == 1}
    out = {}
    for text, legacy in table:
        if len(legacy) == 2 and legacy[1] == "k" and single.get(legacy[0], "").endswith("\u094d"):
            out.setdefault(legacy[0], text)
    return out


def is_letter(ch):
    return 0x0904 <= ord(ch) <= 0x0939 or 0x0958 <= ord(ch) <= 0x095F


def mark_sequences(table, mapping):
    """The code sequences the converter writes for a letter with its vowel sign and marks,
    as (codes, Unicode text). Letters: every consonant, conjunct and independent vowel,
    in one code or several (ख = "[k", ई = "bZ", ड़ = "M+"); then an optional vowel sign
    (ो = "ks"), then an anusvara or candrabindu, then the reph, which the converter
    writes after its base. The short i ("f") goes before the letter. And every half form
    followed by a letter."""
    letters = {}
    for text, legacy in table:
        if all(is_letter(ch) or ch == "\u094d" for ch in text) and is_letter(text[-1]) and "f" not in legacy:
            # A plain letter wins over its nukta form where both have the code.
            if legacy not in letters or NUKTA_LETTERS & set(letters[legacy]) and not NUKTA_LETTERS & set(text):
                letters[legacy] = text
    signs = {"": ""}
    for text, legacy in table:
        if len(text) == 1 and 0x093E <= ord(text) <= 0x094C and text != "\u093f":
            signs.setdefault(legacy, text)
    marks = {"": "", "a": "\u0902", "\u00a1": "\u0901"}
    halves = {legacy: text for text, legacy in table
              if len(text) == 2 and is_letter(text[0]) and text[1] == "\u094d" and len(legacy) == 1}
    out = []
    # A half form before a letter: Lohit draws many such pairs as one conjunct (प्त, क्क).
    for half, half_text in halves.items():
        for legacy, text in letters.items():
            out.append((half + legacy, half_text + text))
    for legacy, text in letters.items():
        for sign_codes, sign in signs.items():
            for mark_codes, mark in marks.items():
                for reph in (False, True):
                    codes = legacy + sign_codes + mark_codes + ("Z" if reph else "")
                    out.append((codes, (REPH if reph else "") + text + sign + mark))
        for mark_codes, mark in marks.items():
            for reph in (False, True):
                out.append(("f" + legacy + mark_codes + ("Z" if reph else ""),
                            (REPH if reph else "") + text + "\u093f" + mark))
    return [(c, t) for c, t in out if all(ord(ch) in mapping for ch in c)]


def draw_codes(codes, mapping, rules):
    """The pieces a renderer draws for the codes with the ligatures in rules (longest
    match first, as GSUB does), as (glyph, x, y), and the final pen position."""
    out, pen, i = [], 0, 0
    longest = max((len(k) for k in rules), default=1)
    while i < len(codes):
        for n in range(min(longest, len(codes) - i), 0, -1):
            key = codes[i:i + n]
            if n == 1 or key in rules:
                pieces, advance = rules[key] if n > 1 else mapping[ord(key)]
                out.extend((g, pen + x, y) for g, x, y in pieces)
                pen += advance
                i += n
                break
    return out, pen


def same_drawing(a, b, tolerance):
    if sorted(g for g, _, _ in a) != sorted(g for g, _, _ in b):
        return False
    rest = list(b)
    for g, x, y in a:
        match = next((p for p in rest if p[0] == g and abs(p[1] - x) <= tolerance and abs(p[2] - y) <= tolerance), None)
        if match is None:
            return False
        rest.remove(match)
    return True


def mark_ligatures(table, mapping, source_font):
    """{codes: (pieces, advance)} for the code sequences whose pieces would land away
    from where HarfBuzz puts them in the source font."""
    sequences = sorted(mark_sequences(table, mapping), key=lambda s: len(s[0]))
    runs = shape(source_font, [text for _, text in sequences])
    rules = {}
    for (codes, text), run in zip(sequences, runs):
        pieces, advance = [], 0
        for g in run:
            if g["g"] == "space" and g["ax"] == 0:
                continue
            pieces.append((g["g"], advance + g["dx"], g["dy"]))
            advance += g["ax"]
        if not pieces or "dottedcircle" in [p[0] for p in pieces]:
            continue
        drawn, _ = draw_codes(codes, mapping, rules)
        if len(codes) > 1 and not same_drawing(pieces, drawn, MARK_TOLERANCE):
            rules[codes] = (pieces, advance)
    return rules


def ligature_feature(rules, code_glyph, make_glyph):
    """Makes a glyph for every ligature and returns the GSUB "rlig" feature (for every
    script) that puts it in place of its codes' glyphs."""
    lines, seen = [], set()
    for n, (codes, (pieces, advance)) in enumerate(sorted(rules.items())):
        glyphs = tuple(code_glyph[ord(c)] for c in codes)
        if glyphs in seen:
            continue  # two codes that share a glyph
        seen.add(glyphs)
        lines.append(f"  sub {' '.join(glyphs)} by {make_glyph(f'legacyseq{n:04d}', pieces, advance)};")
    if not lines:
        return ""
    return ("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem deva dflt;\n"
            "feature rlig {\n" + "\n".join(lines) + "\n} rlig;\n")


HB_SHAPE = "hb-shape"


def shape(font_path, texts):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as f:
        f.write("\n".join(texts) + "\n")
        f.flush()
        result = subprocess.run(
            [HB_SHAPE, "--output-format=json", "--no-clusters", f"--text-file={f.name}", font_path],
            check=True, capture_output=True, text=True)
    lines = [line for line in result.stdout.splitlines() if line.strip()]
    if len(lines) != len(texts):
        sys.exit(f"hb-shape gave {len(lines)} results for {len(texts)} texts")
    return [json.loads(line) for line in lines]


def placed(run, carrier_run, carrier_first):
    """The run's glyphs without the carrier's, as (glyph, x, y) from the code's pen."""
    names = [g["g"] for g in run]
    carrier = [g["g"] for g in carrier_run]
    if carrier_first:
        if names[:len(carrier)] != carrier:
            return None
        start = sum(g["ax"] for g in run[:len(carrier)])
        rest = run[len(carrier):]
    else:
        if names[len(names) - len(carrier):] != carrier:
            return None
        start = 0
        rest = run[:len(names) - len(carrier)]
    pieces, pen = [], 0
    for g in rest:
        pieces.append((g["g"], pen + g["dx"], g["dy"]))
        pen += g["ax"]
    return pieces, pen, start


def embolden_contours(glyph, r):
    """Moves every point of a simple glyph r units outward along its corner's bisector
    (TrueType outer contours run clockwise, holes counter-clockwise, so holes shrink)."""
    coords = glyph.coordinates
    start = 0
    moved = list(coords)
    for end in glyph.endPtsOfContours:
        pts = [coords[i] for i in range(start, end + 1)]
        n = len(pts)
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        if max(max(xs) - min(xs), max(ys) - min(ys)) < DOT_SIZE:
            # A dot (anusvara, nukta, the dot of the candrabindu) is a solid blob that
            # reads at any weight; grown, it would close the narrow gap to its letter.
            start = end + 1
            continue
        for k in range(n):
            x, y = pts[k]
            # The nearest distinct neighbours on both sides.
            prev = next((pts[(k - j) % n] for j in range(1, n) if pts[(k - j) % n] != (x, y)), None)
            nxt = next((pts[(k + j) % n] for j in range(1, n) if pts[(k + j) % n] != (x, y)), None)
            if prev is None or nxt is None:
                continue
            normals = []
            for (ax, ay), (bx, by) in (((prev[0], prev[1]), (x, y)), ((x, y), (nxt[0], nxt[1]))):
                dx, dy = bx - ax, by - ay
                length = (dx * dx + dy * dy) ** 0.5
                normals.append((-dy / length, dx / length))
            mx, my = normals[0][0] + normals[1][0], normals[0][1] + normals[1][1]
            m2 = mx * mx + my * my
            if m2 < 0.25:  # a cusp: keep the spike from shooting off
                continue
            moved[start + k] = (round(x + mx * 2 * r / m2), round(y + my * 2 * r / m2))
        start = end + 1
    glyph.coordinates = type(coords)(moved)


def embolden_font(font, r):
    """A bold face: outlines grow r units on every side and spacing glyphs widen by 2r.
    Every outline moves r to the right, marks too (they keep their zero advance), so a
    mark that GPOS anchors to its letter's origin stays where it was on the letter."""
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.isComposite() or g.numberOfContours <= 0:
            continue
        advance, lsb = hmtx[name]
        embolden_contours(g, r)
        g.coordinates.translate((r, 0))
        if advance > 0:
            advance += 2 * r
        g.recalcBounds(glyf)
        hmtx[name] = (advance, g.xMin)


def build(source_font, table_source, output, family, bold_strength=0):
    font = TTFont(source_font)
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(output))) as work:
        if bold_strength:
            # Shaped in the emboldened font itself (its GSUB and GPOS intact), so every
            # advance and mark offset is the bold one.
            embolden_font(font, bold_strength)
            source_font = os.path.join(work, "bold-source.ttf")
            font.save(source_font)
            font = TTFont(source_font)
        build_from(font, source_font, table_source, output, family, bold_strength)


def build_from(font, source_font, table_source, output, family, bold_strength):
    glyf, hmtx = font["glyf"], font["hmtx"]
    cmap = font.getBestCmap()
    table = read_table(table_source)
    recipe = recipes(table)
    completions = stem_completions(table)

    keys = [k for k, r in recipe.items() if r]
    texts = [recipe[k][0] for k in keys]
    carriers = sorted({recipe[k][1] for k in keys if recipe[k][1]})
    full_letters = sorted(set(completions.values()))
    runs = shape(source_font, texts + carriers + full_letters)
    carrier_runs = dict(zip(carriers, runs[len(texts):len(texts) + len(carriers)]))
    full_advance = {t: sum(g["ax"] for g in run)
                    for t, run in zip(full_letters, runs[len(texts) + len(carriers):])}

    mapping = {}
    for key, run in zip(keys, runs):
        _, carrier, carrier_first = recipe[key]
        run = [g for g in run if not (g["g"] == "space" and g["ax"] == 0)]  # the joiners
        if carrier:
            got = placed(run, carrier_runs[carrier], carrier_first)
            if got is None:
                sys.exit(f"code {key!r}: the carrier did not shape apart from {recipe[key][0]!r}")
            pieces, advance, _ = got
        else:
            pieces, pen = [], 0
            for g in run:
                pieces.append((g["g"], pen + g["dx"], g["dy"]))
                pen += g["ax"]
            advance = pen
        if "dottedcircle" in [p[0] for p in pieces] or not pieces:
            sys.exit(f"code {key!r}: {recipe[key][0]!r} did not shape cleanly: {pieces}")
        mapping[ord(key)] = (pieces, advance)
    # A half form's joining stub would leave a gap before the stem "k" (ख would read
    # "खा"): the stem is drawn over the stub instead, where the full letter has its stem.
    stem = mapping[ord("k")][1]
    for key, letter in completions.items():
        pieces, advance = mapping[ord(key)]
        mapping[ord(key)] = (pieces, min(advance, full_advance[letter] - stem))
    # The stem rakar: the source font keeps it for its own use, unplaced (it never
    # needs GPOS: it is drawn just left of the pen, at the foot of the stem).
    mapping[ord("z")] = ([("viramadeva_radeva_alt", 0, 0)], 0)
    rules = mark_ligatures(table, mapping, source_font)

    order = font.getGlyphOrder()
    new_cmap = {}

    def glyph_for(code, pieces, advance):
        name, x, y = pieces[0]
        if len(pieces) == 1 and x == 0 and y == 0 and hmtx[name][0] == advance:
            return name
        return composite(f"legacy{code:04X}", pieces, advance)

    def composite(new, pieces, advance):
        g = Glyph()
        g.numberOfContours = -1
        g.components = []
        for piece, px, py in pieces:
            c = GlyphComponent()
            c.glyphName, c.x, c.y, c.flags = piece, int(px), int(py), 0x4  # ROUND_XY_TO_GRID
            g.components.append(c)
        glyf[new] = g  # also appends it to the glyph order
        g.recalcBounds(glyf)
        hmtx[new] = (int(advance), g.xMin)
        return new

    for code, (pieces, advance) in sorted(mapping.items()):
        new_cmap[code] = glyph_for(code, pieces, advance)
    features = ligature_feature(rules, new_cmap, composite)
    # ASCII the table leaves unclaimed (digits, "!", "$", "@", "(") keeps its own glyphs;
    # the private-use copies always show plain ASCII.
    for code in range(0x20, 0x7F):
        if code in cmap:
            new_cmap.setdefault(code, cmap[code])
            if code > 0x20:
                new_cmap[LATIN_BASE + code] = cmap[code]
    new_cmap[0xA0] = cmap.get(0xA0, cmap[0x20])
    # Unicode Devanagari the converter leaves alone (a short i at the very start, rare
    # letters) still shows as its isolated glyph.
    for code, name in cmap.items():
        if 0x0900 <= code <= 0x097F or code in (0x200C, 0x200D, 0x25CC):
            new_cmap.setdefault(code, name)

    order = glyf.glyphOrder
    # Every code the converter can write must have its glyph.
    written = {ch for _, legacy in table for ch in legacy} | {"f", "Z"}
    missing = sorted(ch for ch in written if ord(ch) not in new_cmap)
    if missing:
        sys.exit(f"no glyph for the legacy codes {missing}")
    font.setGlyphOrder(order)
    for tag in ("GSUB", "GPOS", "GDEF", "FFTM"):
        if tag in font:
            del font[tag]
    # Hinting would fight the shifted components; the renderer's autohinter does better.
    for tag in ("fpgm", "prep", "cvt "):
        if tag in font:
            del font[tag]
    for name in order:
        g = glyf[name]
        if g.numberOfContours != 0:
            g.program = ttProgram.Program()
            g.program.fromBytecode(b"")
        if g.isComposite():
            for c in g.components:
                c.flags &= ~(0x0200 | 0x0100)  # no USE_MY_METRICS, no instructions
    if "gasp" in font:
        del font["gasp"]
    if features:
        from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
        addOpenTypeFeaturesFromString(font, features)
    font["maxp"].maxSizeOfInstructions = 0
    font["maxp"].maxFunctionDefs = font["maxp"].maxInstructionDefs = 0
    font["maxp"].maxStackElements = 0
    font["maxp"].maxTwilightPoints = 0
    font["maxp"].maxStorage = 0

    cmap_table = font["cmap"]
    cmap_table.tables = [t for t in cmap_table.tables if t.format == 4 and t.platformID == 3]
    sub = cmap_table.tables[0]
    sub.cmap = new_cmap
    sub.platEncID = 1
    uni = cmap_format_4(4)
    uni.platformID, uni.platEncID, uni.language, uni.cmap = 0, 3, 0, dict(new_cmap)
    cmap_table.tables.insert(0, uni)

    # A modified font gets its own name; the copyright and licence lines stay.
    if bold_strength:
        font["OS/2"].usWeightClass = 700
        font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0x40) | 0x20
        font["head"].macStyle |= 0x1
    names = font["name"]
    for rec in list(names.names):
        if rec.nameID in (1, 3, 4, 6, 16, 17, 21, 22):
            names.removeNames(nameID=rec.nameID)
    ps_name = re.sub(r"[^A-Za-z0-9-]", "", family.replace(" ", "-"))
    style = "Bold" if bold_strength else "Regular"
    full = f"{family} {style}" if bold_strength else family
    ps_name += "-Bold" if bold_strength else ""
    for nid, value in ((1, family), (2, style), (3, f"{ps_name}-legacy"), (4, full), (6, ps_name)):
        names.setName(value, nid, 3, 1, 0x409)
        names.setName(value, nid, 1, 0, 0)
    font.save(output)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--source", required=True, help="Unicode Devanagari TrueType font")
    p.add_argument("--table", required=True, help="UHindi.cpp with the conversion table")
    p.add_argument("--output", required=True)
    p.add_argument("--bold-output", help="also write a bold face here")
    p.add_argument("--family", default="Quorvel Devanagari Legacy")
    p.add_argument("--hb-shape", default="hb-shape", help="HarfBuzz's hb-shape program")
    a = p.parse_args()
    global HB_SHAPE
    HB_SHAPE = a.hb_shape
    build(a.source, a.table, a.output, a.family)
    if a.bold_output:
        build(a.source, a.table, a.bold_output, a.family, bold_strength=BOLD_STRENGTH)


if __name__ == "__main__":
    main()
