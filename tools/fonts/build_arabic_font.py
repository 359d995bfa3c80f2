#!/usr/bin/python3
"""Builds the Arabic font "Fonts/ar" from a DejaVu Sans face.

DejaVu draws its Arabic small next to its Latin: at one size the body of ه is about 70 %
of the Latin x-height, so an Arabic label reads a size smaller than the same label in
English. This script enlarges every Arabic glyph about the baseline (outline, advance,
side bearing, and the mark and cursive anchors and ligature carets that place marks on
it) by the factor that makes the body of ه as tall as the Latin x-height, and leaves
every other glyph as it is, so Latin digits and names inside an Arabic label keep their
size. Arabic glyphs are those the Arabic blocks and presentation forms map to, those the
font's GSUB can substitute for them, and the parts their composites are built from.

The enlarged glyphs lose their hinting instructions (they were written for the old
outline); the renderer draws them unhinted. The line metrics are raised where an
enlarged presentation form would reach past them.
"""
import argparse
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

# The Arabic block, Arabic Supplement, Extended-A and the presentation forms A and B:
# every code point the right-to-left fixer can write.
ARABIC_RANGES = ((0x0600, 0x06FF), (0x0750, 0x077F), (0x08A0, 0x08FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF))
# The letter whose body is matched to the Latin x-height ("x"): the isolated heh sits on
# the baseline with no tooth, dot or tail, so its height is the body of the script.
BODY_CODE = 0xFEE9
LATIN_X = ord("x")
# The line metrics are raised to hold every presentation form the fixer writes, the hamza
# and madda over alef and lam-alef included: SDL_ttf does not clip a glyph that reaches past
# the ascent but grows that line's image upward, which drops the whole line below its place
# (a line with أ would sit lower than its neighbour without).
ALL_FORMS = range(0xFE70, 0xFF00)


def is_arabic(code):
    return any(lo <= code <= hi for lo, hi in ARABIC_RANGES)


def scale_value(v, k):
    return int(round(v * k))


def arabic_glyphs(font):
    """The glyphs Arabic text can reach: mapped, substituted, or used as a part."""
    cmap = font.getBestCmap()
    glyphs = {name for code, name in cmap.items() if is_arabic(code)}
    if "GSUB" in font:
        lookups = font["GSUB"].table.LookupList.Lookup
        grown = True
        while grown:
            grown = False
            for lookup in lookups:
                for sub in lookup.SubTable:
                    if lookup.LookupType == 7:
                        sub = sub.ExtSubTable
                    for out in substituted(sub, glyphs):
                        if out not in glyphs:
                            glyphs.add(out)
                            grown = True
    glyf = font["glyf"]
    # A part shared across the border would grow or shrink with the other side: the glyph
    # that borrows it is drawn out into its own outline (only punctuation: ؟ reversed for
    # a Latin sign, an apostrophe inside an Arabic one).
    outside = {name for code, name in cmap.items() if not is_arabic(code)} - glyphs
    for name in font.getGlyphOrder():
        if glyf[name].isComposite() and name not in glyphs and parts(glyf, name) & glyphs:
            decompose(font, name)
    borrowed = set()
    for name in outside:
        borrowed |= parts(glyf, name)
    for name in sorted(glyphs):
        if glyf[name].isComposite() and parts(glyf, name) & (outside | borrowed):
            decompose(font, name)
    for name in list(glyphs):
        glyphs |= parts(glyf, name)
    for name in font.getGlyphOrder():
        if name not in glyphs and parts(glyf, name) & glyphs:
            sys.exit(f"{name} is not Arabic but is built from Arabic parts")
    return glyphs


def parts(glyf, name):
    """Every glyph a composite is built from, at any depth."""
    out, stack = set(), [name]
    while stack:
        g = glyf[stack.pop()]
        if g.isComposite():
            for c in g.components:
                if c.glyphName not in out:
                    out.add(c.glyphName)
                    stack.append(c.glyphName)
    return out


def decompose(font, name):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    out = TTGlyphPen(None)
    pen.replay(out)
    font["glyf"][name] = out.glyph()


def substituted(sub, glyphs):
    kind = type(sub).__name__
    if kind == "SingleSubst":
        return [o for i, o in sub.mapping.items() if i in glyphs]
    if kind in ("MultipleSubst", "AlternateSubst"):
        table = sub.mapping if kind == "MultipleSubst" else sub.alternates
        return [o for i, outs in table.items() if i in glyphs for o in outs]
    if kind == "LigatureSubst":
        return [lig.LigGlyph for first, ligs in sub.ligatures.items() if first in glyphs for lig in ligs]
    return []


def scale_glyph(font, name, k):
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        for c in g.components:
            c.x, c.y = scale_value(c.x, k), scale_value(c.y, k)
    elif g.numberOfContours > 0:
        coords = g.coordinates
        for i, (x, y) in enumerate(coords):
            coords[i] = (scale_value(x, k), scale_value(y, k))
    if hasattr(g, "program"):
        g.program = ttProgram.Program()
        g.program.fromBytecode(b"")
    advance, lsb = font["hmtx"][name]
    font["hmtx"][name] = (scale_value(advance, k), lsb)


def settle_bounds(font, glyphs):
    """Bounds and side bearings once every part has its new size: simple glyphs first,
    then composites from the parts up."""
    glyf = font["glyf"]
    for name in sorted(glyphs, key=lambda n: len(parts(glyf, n))):
        g = glyf[name]
        g.recalcBounds(glyf)
        if g.numberOfContours != 0:
            font["hmtx"][name] = (font["hmtx"][name][0], g.xMin)


def scale_anchor(anchor, k):
    if anchor is None:
        return
    anchor.XCoordinate = scale_value(anchor.XCoordinate, k)
    anchor.YCoordinate = scale_value(anchor.YCoordinate, k)
    # Contour-point and device refinements were made for the old outline.
    anchor.Format = 1
    for attr in ("AnchorPoint", "XDeviceTable", "YDeviceTable"):
        if hasattr(anchor, attr):
            delattr(anchor, attr)


def scale_positioning(font, glyphs, k):
    gpos = font["GPOS"].table
    for lookup in gpos.LookupList.Lookup:
        for sub in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 9:
                kind, sub = sub.ExtensionLookupType, sub.ExtSubTable
            if kind in (4, 5, 6):
                marks = sub.MarkCoverage.glyphs if kind != 6 else sub.Mark1Coverage.glyphs
                mark_array = sub.MarkArray if kind != 6 else sub.Mark1Array
                for name, rec in zip(marks, mark_array.MarkRecord):
                    if name in glyphs:
                        scale_anchor(rec.MarkAnchor, k)
            if kind == 4:
                for name, rec in zip(sub.BaseCoverage.glyphs, sub.BaseArray.BaseRecord):
                    if name in glyphs:
                        for a in rec.BaseAnchor:
                            scale_anchor(a, k)
            elif kind == 5:
                for name, lig in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
                    if name in glyphs:
                        for comp in lig.ComponentRecord:
                            for a in comp.LigatureAnchor:
                                scale_anchor(a, k)
            elif kind == 6:
                for name, rec in zip(sub.Mark2Coverage.glyphs, sub.Mark2Array.Mark2Record):
                    if name in glyphs:
                        for a in rec.Mark2Anchor:
                            scale_anchor(a, k)
            elif kind == 3:
                for name, rec in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                    if name in glyphs:
                        scale_anchor(rec.EntryAnchor, k)
                        scale_anchor(rec.ExitAnchor, k)
            elif kind in (1, 2):
                covered = set(sub.Coverage.glyphs) & glyphs
                if covered:
                    sys.exit(f"GPOS lookup type {kind} adjusts Arabic glyphs {sorted(covered)[:5]}: not handled")


def scale_carets(font, glyphs, k):
    gdef = font["GDEF"].table if "GDEF" in font else None
    carets = getattr(gdef, "LigCaretList", None)
    if carets is None:
        return
    for name, lig in zip(carets.Coverage.glyphs, carets.LigGlyph):
        if name in glyphs:
            for caret in lig.CaretValue:
                if caret.Format == 1:
                    caret.Coordinate = scale_value(caret.Coordinate, k)
                else:
                    sys.exit(f"{name}: ligature caret format {caret.Format} not handled")


def body_factor(font):
    glyf, cmap = font["glyf"], font.getBestCmap()
    body = glyf[cmap[BODY_CODE]]
    x = glyf[cmap[LATIN_X]]
    body.recalcBounds(glyf)
    x.recalcBounds(glyf)
    return (x.yMax - x.yMin) / (body.yMax - body.yMin)


def raise_line_metrics(font):
    glyf, cmap = font["glyf"], font.getBestCmap()

    def outlines(codes):
        return [glyf[cmap[c]] for c in codes if c in cmap and glyf[cmap[c]].numberOfContours != 0]

    top = max(g.yMax for g in outlines(ALL_FORMS))
    bottom = min(g.yMin for g in outlines(ALL_FORMS))
    hhea, os2 = font["hhea"], font["OS/2"]
    if top > hhea.ascent:
        hhea.ascent = os2.usWinAscent = top
    if bottom < hhea.descent:
        hhea.descent = bottom
        os2.usWinDescent = -bottom
    return top, bottom


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--source", required=True)
    p.add_argument("--output", required=True)
    p.add_argument("--report", action="store_true", help="print the factor and the metrics")
    a = p.parse_args()

    font = TTFont(a.source)
    k = body_factor(font)
    glyphs = arabic_glyphs(font)
    for name in glyphs:
        scale_glyph(font, name, k)
    settle_bounds(font, glyphs)
    scale_positioning(font, glyphs, k)
    scale_carets(font, glyphs, k)
    top, bottom = raise_line_metrics(font)
    # Tools and the renderer read the family name; a distinct one keeps the built face from
    # being mistaken for the system's DejaVu where both are installed.
    for rec in font["name"].names:
        if rec.nameID in (1, 3, 4, 6, 16):
            text = rec.toUnicode()
            rec.string = text.replace("DejaVu Sans", "Quorvel Arabic").replace("DejaVuSans", "QuorvelArabic")
    font.save(a.output)
    if a.report:
        print(f"{a.output}: factor {k:.4f}, {len(glyphs)} glyphs, Arabic reach {bottom}..{top}, "
              f"line {font['hhea'].descent}..{font['hhea'].ascent}")


if __name__ == "__main__":
    main()
