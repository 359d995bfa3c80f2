#!/usr/bin/python3
"""Prepares the generated asset folder for the web page's data file:

- each distinct file once: the fonts of languages that share one (en and fr are the same
  file) would otherwise be downloaded three times. links.txt lists each left-out copy and
  the file it equals; the page makes them symbolic links before the game starts.
- fonts cut down to the blocks the game can show: Latin with its supplements and Arabic
  with its presentation forms for the DejaVu faces (a player's name may hold any letter
  of them, so the cut never follows today's texts), every glyph of the Hindi faces (a
  legacy font: its letters sit on Latin code points). Hinting and the layout tables stay,
  so text is drawn as on the desktop.
- sound effects as Ogg Vorbis (the game looks a sound up by its name without extension).
- no sprite file that an atlas page holds (the renderer draws those from the page), and
  the pages' PNG data compressed again at zlib's highest level (the same pixels).
- three parts: DST/first, only what the splash draws (its dice page, the three UI
  sprites it uses as files of their own rather than the whole UI page, the Latin faces of
  its words and number, the atlas index), packed into the page's data file, so the first
  frame waits for little more than the WebAssembly; DST/menu, the rest of what the first
  screens and the first game need (the UI page, the first sounds), a data file the page
  fetches as soon as the game's code has arrived, while the splash counts; DST/later, what
  only a choice of the player needs (the other themes' atlas pages, the theme shop, the
  power dice, the praise pictures, the Hindi and Arabic faces, which the Latin face stands
  in for until they come), the music and the larger sounds (a blast, a power, a record, a
  lost game), packed into a third data file that the page fetches once the splash has
  ended. The renderer opens an atlas page and the text a font only when something is
  drawn with it; what was missing before they arrived is looked for again then
  (engine/web/WebApp), and the music starts.

usage: pack_assets.py SRC DST
"""
import fnmatch
import hashlib
import io
import os
import shutil
import subprocess
import sys

# What the DejaVu faces keep: Latin (Basic, Latin-1 Supplement, Extended-A and B, the
# spacing modifiers and combining marks that names use, Extended Additional, the Latin
# ligatures), the general punctuation and currency signs, the arrows (the splash's rule
# hint draws one), Arabic (with its supplement and both presentation form blocks), and
# the replacement character.
LATIN_ARABIC = ("U+0000-024F,U+02B0-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2190-21FF,U+FB00-FB06,"
                "U+0600-06FF,U+0750-077F,U+FB50-FDFF,U+FE70-FEFF,U+FFFD")
# What the splash scene draws (game/services/SplashManager.cpp): the page's data file.
FIRST = ("Atlas/atlas.txt", "Atlas/dice_t0.png", "Fonts/en.ttf", "Fonts/en-Bold.ttf")
# Sprites of the UI page that the splash draws, kept as files of their own in the first
# part (the renderer draws a sprite from its own file while its page is missing).
FIRST_SPRITES = ("Sprites/UI/glow", "Sprites/UI/round", "Sprites/UI/bar")
# Fetched after the splash (paths relative to the asset folder, fnmatch patterns).
LATER = ("Atlas/dice_t[1-9].png", "Atlas/dice_shop.png", "Atlas/dice_power.png", "Atlas/ui_praise_*.png", "Fonts/hi.ttf",
         "Fonts/hi-Bold.ttf", "Fonts/ar.ttf", "Fonts/ar-Bold.ttf", "Sounds/music.ogg", "Sounds/bomb.ogg", "Sounds/jet.ogg", "Sounds/newRecord.ogg",
         "Sounds/lose.ogg", "Sounds/timerTick.ogg")
# Vorbis quality for the effects (short, mostly below 8 kHz).
OGG_QUALITY = "4"


def subset_font(data, keep_all):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True
    options.legacy_kern = True
    font = TTFont(io.BytesIO(data))
    sub = subset.Subsetter(options)
    if keep_all:
        sub.populate(glyphs=font.getGlyphOrder())
    else:
        sub.populate(unicodes=subset.parse_unicodes(LATIN_ARABIC))
    sub.subset(font)
    # HarfBuzz, which shapes every line, takes the kerning from GPOS when that has it and
    # then never reads the old kern table: it would only be bytes on the way.
    if "kern" in font and "GPOS" in font and font["GPOS"].table.FeatureList and any(
            r.FeatureTag == "kern" for r in font["GPOS"].table.FeatureList.FeatureRecord):
        del font["kern"]
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def recompress_png(path, out_path):
    from PIL import Image
    with Image.open(path) as image:
        image.load()
        image.save(out_path, "PNG", optimize=True)
    if os.path.getsize(out_path) >= os.path.getsize(path):
        shutil.copy2(path, out_path)


def to_ogg(path, out_path):
    subprocess.run(["sox", path, "-C", OGG_QUALITY, out_path], check=True, capture_output=True)


def atlas_sprites(src):
    """The sprites (names without extension) that the atlas index places on a page."""
    names = set()
    try:
        with open(os.path.join(src, "Atlas", "atlas.txt")) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    names.add(line.split()[0])
    except OSError:
        pass
    return names


def part_of(rel):
    if any(fnmatch.fnmatch(rel, p) for p in LATER):
        return "later"
    return "first" if rel in FIRST or os.path.splitext(rel)[0] in FIRST_SPRITES else "menu"


def main():
    src, dst = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmp = dst + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    on_pages = atlas_sprites(src)
    seen = {}
    links = []
    cut = {}  # the cut of a font, by its original's digest
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            with open(path, "rb") as f:
                data = f.read()
            base, ext = os.path.splitext(rel)
            if ext == ".png" and base in on_pages and base not in FIRST_SPRITES:
                continue
            if ext == ".wav":
                rel = base + ".ogg"
            digest = hashlib.sha256(data).hexdigest()
            if digest in seen:
                links.append((rel, seen[digest]))
                continue
            seen[digest] = rel
            out = os.path.join(tmp, part_of(rel), rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            if ext == ".ttf":
                if digest not in cut:
                    cut[digest] = subset_font(data, keep_all=os.path.basename(base).startswith("hi"))
                with open(out, "wb") as f:
                    f.write(cut[digest])
            elif ext == ".wav":
                to_ogg(path, out)
            elif ext == ".png":
                recompress_png(path, out)
            else:
                shutil.copy2(path, out)
    for part in ("first", "menu", "later"):
        os.makedirs(os.path.join(tmp, part), exist_ok=True)
    with open(os.path.join(tmp, "first", "links.txt"), "w") as f:
        for link, target in links:
            f.write("%s %s\n" % (link, target))
    shutil.rmtree(dst, ignore_errors=True)
    os.rename(tmp, dst)


if __name__ == "__main__":
    main()
