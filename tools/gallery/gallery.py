#!/usr/bin/python3
"""Renders every translation key in every language as the game's labels show it.

For each language one or more pages build/gallery/<lang>-<n>.png: each row shows the key,
then the label text drawn exactly as the game's renderer gets it (the converted text,
drawn glyph by glyph left to right with the language's font, no shaping), and for
Arabic and Hindi, beneath it in grey, the stored Unicode text shaped by HarfBuzz with a
proper Unicode font (libraqm: FriBidi + HarfBuzz). The two lines must read the same.

With --words FILE the same comparison is drawn for each line of FILE (Hindi and Arabic)
into <out>/words-hi.png and <out>/words-ar.png, which is handy while mending the font.

With --screens SCRIPT --sim RUNNER the game itself draws the screens of SCRIPT (the theme
shop, the daily reward and the reward it pays) in the four languages at 540x960 and
1080x1920, and <out>/screens.png puts them side by side: one band per screen, the four
languages across, the small size above the large one, each at its own pixel size.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

LANGS = ["en", "ar", "hi", "fr"]
REFERENCE_FONTS = {
    "ar": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "hi": "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
}
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BASE_SIZE = 34  # a typical label's base size; Hindi draws it 10 larger, French 4 smaller
ROWS_PER_PAGE = 17
WIDTH = 1000


def size_for(lang):
    return {"hi": BASE_SIZE + 10, "fr": BASE_SIZE - 4}.get(lang, BASE_SIZE)


def game_font(fonts_dir, lang, bold, size):
    """The font file the renderer uses for "Fonts/<lang>" and the stroke to embolden it.
    The Hindi font is shaped, as SDL_ttf shapes it with HarfBuzz (its ligatures place
    the marks); the Arabic text arrives in visual order and must not be reordered."""
    layout = ImageFont.Layout.RAQM if lang == "hi" else ImageFont.Layout.BASIC
    regular = os.path.join(fonts_dir, f"{lang}.ttf")
    bold_file = os.path.join(fonts_dir, f"{lang}-Bold.ttf")
    if bold and os.path.exists(bold_file):
        return ImageFont.truetype(bold_file, size, layout_engine=layout), 0
    font = ImageFont.truetype(regular, size, layout_engine=layout)
    return font, (1 if bold else 0)  # the renderer emboldens a face it lacks


def reference_font(lang, size):
    return ImageFont.truetype(REFERENCE_FONTS[lang], size, layout_engine=ImageFont.Layout.RAQM)


def line_height(font):
    ascent, descent = font.getmetrics()
    return ascent + descent


def draw_lines(draw, xy, text, font, fill, stroke=0, right_align_to=None):
    x, y = xy
    for line in text.split("\n"):
        lx = x
        if right_align_to is not None:
            lx = right_align_to - draw.textlength(line, font=font)
        draw.text((lx, y), line, font=font, fill=fill, stroke_width=stroke, stroke_fill=fill)
        y += line_height(font)
    return y


def render_rows(rows, path):
    """rows: (caption, [(text, font, stroke, colour, rtl)])"""
    caption_font = ImageFont.truetype(LABEL_FONT, 20)
    heights = []
    for _, pieces in rows:
        h = 12
        for text, font, _, _, _ in pieces:
            h += line_height(font) * (text.count("\n") + 1) + 6
        heights.append(max(h, 40))
    probe = ImageDraw.Draw(Image.new("RGB", (1, 1)))
    widest = max(probe.textlength(line, font=font) + stroke * 2
                 for _, pieces in rows for text, font, stroke, _, _ in pieces for line in text.split("\n"))
    width = max(WIDTH, int(widest) + 180)
    img = Image.new("RGB", (width, sum(heights) + 20), "white")
    draw = ImageDraw.Draw(img)
    y = 10
    for (caption, pieces), h in zip(rows, heights):
        draw.text((10, y + 6), caption, font=caption_font, fill=(120, 60, 0))
        py = y + 6
        for text, font, stroke, colour, rtl in pieces:
            py = draw_lines(draw, (150, py), text, font, colour, stroke,
                            right_align_to=width - 20 if rtl else None) + 6
        y += h
        draw.line((0, y - 2, width, y - 2), fill=(220, 220, 220))
    img.save(path)


def key_rows(keys, fonts_dir, lang):
    size = size_for(lang)
    rows = []
    for entry in keys:
        t = entry[lang]
        font, stroke = game_font(fonts_dir, lang, t["bold"], size)
        pieces = [(t["shown"], font, stroke, (0, 0, 0), False)]
        if lang in REFERENCE_FONTS:
            pieces.append((t["stored"], reference_font(lang, size), 0, (110, 110, 160), lang == "ar"))
        rows.append((entry["key"], pieces))
    return rows


def word_rows(words, fonts_dir, lang):
    size = size_for(lang)
    font, stroke = game_font(fonts_dir, lang, True, size)
    rows = []
    for w in words:
        shown = w["hindi"] if lang == "hi" else w["rtl"]
        rows.append((w["parse"][:10] if lang == "hi" else "", [
            (shown, font, stroke, (0, 0, 0), False),
            (w["text"], reference_font(lang, size), 0, (110, 110, 160), lang == "ar")]))
    return rows


SCREEN_SIZES = [(540, 960), (1080, 1920)]
SCREENS = ["themes", "daily", "reward"]


def screens(sim, script, out):
    """Runs the script in every language and size; returns {(w, lang, screen): path}."""
    shots_dir = os.path.join(out, "screens")
    os.makedirs(shots_dir, exist_ok=True)
    template = open(script, encoding="utf-8").read()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    shots = {}
    for w, h in SCREEN_SIZES:
        for index, lang in enumerate(LANGS):
            prefix = os.path.join(shots_dir, f"{w}x{h}-{lang}")
            text = template.replace("@L@", str(index)).replace("@OUT@", prefix)
            with tempfile.NamedTemporaryFile("w", suffix=".sim", dir=shots_dir, delete=False) as f:
                f.write(text)
            try:
                result = subprocess.run([sim, "--strict", "--size", f"{w}x{h}", f.name], env=env,
                                        capture_output=True, text=True)
            finally:
                os.unlink(f.name)
            if result.returncode != 0:
                sys.exit(f"{sim} failed for {lang} at {w}x{h}:\n{result.stdout}{result.stderr}")
            for screen in SCREENS:
                shots[(w, lang, screen)] = f"{prefix}-{screen}.png"
    return shots


def screen_sheet(shots, path):
    caption = ImageFont.truetype(LABEL_FONT, 28)
    gap, head = 16, 44
    width = max(w for w, _ in SCREEN_SIZES) * len(LANGS) + gap * (len(LANGS) + 1)
    height = sum(head + h + gap for _ in SCREENS for _, h in SCREEN_SIZES) + gap
    sheet = Image.new("RGB", (width, height), (40, 40, 48))
    draw = ImageDraw.Draw(sheet)
    y = gap
    for screen in SCREENS:
        for w, h in SCREEN_SIZES:
            for i, lang in enumerate(LANGS):
                x = gap + i * (w + gap)
                draw.text((x, y + 8), f"{screen}  {lang}  {w}x{h}", font=caption, fill=(230, 230, 230))
                sheet.paste(Image.open(shots[(w, lang, screen)]).convert("RGB"), (x, y + head))
            y += head + h + gap
    sheet.save(path)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dump", required=True, help="the quorvel-l10n-dump program")
    p.add_argument("--fonts", required=True, help="the asset folder's Fonts directory")
    p.add_argument("--out", required=True)
    p.add_argument("--words", help="a file of lines to compare instead of the table")
    p.add_argument("--reference-font", help="Unicode Devanagari font for the Hindi reference")
    p.add_argument("--screens", help="a runner script of the screens to put side by side")
    p.add_argument("--sim", help="the quorvel-sim runner (with --screens)")
    a = p.parse_args()
    if a.reference_font:
        REFERENCE_FONTS["hi"] = a.reference_font
    for lang in LANGS:
        if not os.path.exists(os.path.join(a.fonts, f"{lang}.ttf")):
            sys.exit(f"{a.fonts}/{lang}.ttf is missing: build the quorvel_assets_fonts target first")
    os.makedirs(a.out, exist_ok=True)

    if a.screens:
        if not a.sim:
            sys.exit("--screens needs --sim")
        path = os.path.join(a.out, "screens.png")
        screen_sheet(screens(a.sim, a.screens, a.out), path)
        print(path)
        return

    if a.words:
        with open(a.words, encoding="utf-8") as f:
            converted = json.loads(subprocess.run([a.dump, "--convert"], stdin=f, check=True,
                                                  capture_output=True, text=True).stdout)
        hindi = [w for w in converted if any("\u0900" <= c <= "\u097f" for c in w["text"])]
        arabic = [w for w in converted if any("\u0600" <= c <= "\u06ff" for c in w["text"])]
        if hindi:
            render_rows(word_rows(hindi, a.fonts, "hi"), os.path.join(a.out, "words-hi.png"))
        if arabic:
            render_rows(word_rows(arabic, a.fonts, "ar"), os.path.join(a.out, "words-ar.png"))
        return

    keys = json.loads(subprocess.run([a.dump], check=True, capture_output=True, text=True).stdout)["keys"]
    written = []
    for lang in LANGS:
        rows = key_rows(keys, a.fonts, lang)
        for page, start in enumerate(range(0, len(rows), ROWS_PER_PAGE), 1):
            path = os.path.join(a.out, f"{lang}-{page}.png")
            render_rows(rows[start:start + ROWS_PER_PAGE], path)
            written.append(path)
    print("\n".join(written))


if __name__ == "__main__":
    main()
