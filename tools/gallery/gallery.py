#!/usr/bin/python3
"""Renders every translation key in every language as the game's labels show it.

For each language one or more pages build/gallery/<lang>-<n>.png: each row shows the key,
then the label text drawn as the game's renderer gets it (the converted text in the
language's font, left to right: Arabic glyph by glyph, Hindi shaped so the font's mark
ligatures apply, as SDL_ttf does), and for
Arabic and Hindi, beneath it in grey, the stored Unicode text shaped by HarfBuzz with a
proper Unicode font (libraqm: FriBidi + HarfBuzz). The two lines must read the same.

With --words FILE the same comparison is drawn for each line of FILE (Hindi and Arabic)
into <out>/words-hi.png and <out>/words-ar.png, which is handy while mending the font.

With --screens SCRIPT... --sim RUNNER the game itself draws every screen and dialog that
the scripts take screenshots of, in the four languages at 540x960 and 1080x1920:
<out>/screens-540x960.png has them all (the four languages of a screen side by side, at
their pixel size), <out>/screens-1080x1920.png the same at half size, and
<out>/screens-1080x1920/<screen>.png each screen of the large size at its pixel size;
<out>/closeups.png enlarges the Hindi anusvara and the Arabic dots at both sizes.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.request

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
SHOT = re.compile(r"^screenshot @OUT@-(\S+)\.png\s*$", re.M)
# Close-ups in reference pixels (1080 by 1920: left, top, right, bottom): the theme name
# "dic" (its anusvara in Hindi) on the shop's last card, and the title of the reward
# dialog ("your reward is :", the dots of its Arabic letters).
CLOSEUPS = [
    ("hi-anusvara", "hi", "11-themes", (800, 1600, 1070, 1686)),
    ("ar-dots", "ar", "04-reward", (300, 590, 800, 705)),
]
# Both sizes come out alike (the small one enlarged twice as much), about 1000 pixels wide,
# so that a viewer need not scale the picture down and lose the dots again.
CLOSEUP_ZOOM = 2


PLAYERS = ["Alice", "Bob", "Carla", "Dmitri", "أحمد", "राहुल", "Émile", "Fatima", "Hana", "Julia"]


class Server:
    """A throwaway quorvel-server on a free port, holding a week of ten players."""

    def __init__(self, program, folder):
        db = os.path.join(folder, "server.db")
        self.log = open(os.path.join(folder, "server.log"), "w+", encoding="utf-8")
        self.proc = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--db", db],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.url = None
        for _ in range(100):
            self.log.seek(0)
            found = re.search(r"listening on (\S+),", self.log.read())
            if found:
                self.url = "http://" + found.group(1)
                break
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        if not self.url:
            self.stop()
            sys.exit(f"{program} did not start (see {self.log.name})")
        try:
            for i, name in enumerate(PLAYERS, 1):
                form = subprocess.run([program, "--make-form", f"GALLERYP{i:012d}", str(i * 137), name],
                                      check=True, capture_output=True, text=True).stdout.strip()
                reply = urllib.request.urlopen(self.url + "/Quorvel/leader.php", data=form.encode(), timeout=10).read()
                if b'"status":true' not in reply:
                    raise RuntimeError(f"the server refused player {name}: {reply[:200]!r}")
        except BaseException:
            self.stop()
            raise

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.log.close()


def screens(sim, scripts, out, server_program=None):
    """Runs every script in every language and size; returns the screens in script
    order and {(w, lang, screen): path}. @SERVER@ in a script is the address of a
    server of its own for that run, so every language meets the same week."""
    shots_dir = os.path.join(out, "screens")
    os.makedirs(shots_dir, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    names, shots = [], {}
    for script in scripts:
        template = open(script, encoding="utf-8").read()
        needs_server = "@SERVER@" in template
        if needs_server and not server_program:
            sys.exit(f"{script} needs a server: give --server")
        names += SHOT.findall(template)
        for w, h in SCREEN_SIZES:
            for index, lang in enumerate(LANGS):
                prefix = os.path.join(shots_dir, f"{w}x{h}-{lang}")
                text = template.replace("@L@", str(index)).replace("@OUT@", prefix)
                with tempfile.TemporaryDirectory(dir=shots_dir) as home:
                    # A store of its own per run: every run starts as a fresh install.
                    server = Server(server_program, home) if needs_server else None
                    try:
                        if server:
                            text = text.replace("@SERVER@", server.url)
                        result = subprocess.run([sim, "--strict", "--size", f"{w}x{h}"], input=text,
                                                env=dict(env, XDG_DATA_HOME=home), capture_output=True, text=True)
                    finally:
                        if server:
                            server.stop()
                if result.returncode != 0:
                    sys.exit(f"{sim} failed on {script} for {lang} at {w}x{h}:\n{result.stdout}{result.stderr}")
                for name in SHOT.findall(template):
                    shots[(w, lang, name)] = f"{prefix}-{name}.png"
    return names, shots


def screen_block(shots, name, w, h, scale=1.0):
    """One screen in the four languages side by side, captioned."""
    caption = ImageFont.truetype(LABEL_FONT, 28)
    gap, head = 16, 44
    sw, sh = int(w * scale), int(h * scale)
    block = Image.new("RGB", (gap + len(LANGS) * (sw + gap), head + sh + gap), (40, 40, 48))
    draw = ImageDraw.Draw(block)
    for i, lang in enumerate(LANGS):
        x = gap + i * (sw + gap)
        draw.text((x, 8), f"{name}  {lang}  {w}x{h}", font=caption, fill=(230, 230, 230))
        shot = Image.open(shots[(w, lang, name)]).convert("RGB")
        if scale != 1.0:
            shot = shot.resize((sw, sh), Image.LANCZOS)
        block.paste(shot, (x, head))
    return block


def sheet(blocks, across, path):
    bw = max(b.width for b in blocks)
    bh = max(b.height for b in blocks)
    rows = (len(blocks) + across - 1) // across
    img = Image.new("RGB", (bw * across, bh * rows), (40, 40, 48))
    for i, b in enumerate(blocks):
        img.paste(b, ((i % across) * bw, (i // across) * bh))
    img.save(path)
    return path


def ink_pieces(img):
    """The separate pieces of text ink in a shot: 4-connected pixels whose green is past
    half-way from the darkest to the brightest; [(pixels, (left, top, right, bottom))]."""
    green = img.getchannel("G")
    lo, hi = green.getextrema()
    threshold = (lo + hi) / 2
    w, h = img.size
    px = green.load()
    seen = set()
    pieces = []
    for y in range(h):
        for x in range(w):
            if px[x, y] <= threshold or (x, y) in seen:
                continue
            stack, n, box = [(x, y)], 0, [x, y, x, y]
            seen.add((x, y))
            while stack:
                a, b = stack.pop()
                n += 1
                box = [min(box[0], a), min(box[1], b), max(box[2], a), max(box[3], b)]
                for c, d in ((a + 1, b), (a - 1, b), (a, b + 1), (a, b - 1)):
                    if 0 <= c < w and 0 <= d < h and (c, d) not in seen and px[c, d] > threshold:
                        seen.add((c, d))
                        stack.append((c, d))
            pieces.append((n, tuple(box)))
    return pieces


def closeups(shots, path):
    """The close-ups at both sizes, enlarged without smoothing so pixels stay pixels; the
    small pieces of ink (dots, the anusvara: under 3 % of the largest piece) are ringed
    in red and counted in the caption, since a scaled-down view loses them."""
    caption = ImageFont.truetype(LABEL_FONT, 28)
    pieces = []
    for title, lang, screen, (l, t, r, b) in CLOSEUPS:
        for w, h in SCREEN_SIZES:
            f = w / 1080
            shot = Image.open(shots[(w, lang, screen)]).convert("RGB")
            crop = shot.crop((int(l * f), int(t * f), int(r * f), int(b * f)))
            zoom = CLOSEUP_ZOOM * (2 if w < 1080 else 1)
            ink = ink_pieces(crop)
            largest = max((n for n, _ in ink), default=0)
            small = [box for n, box in ink if n < 0.03 * largest]
            big = crop.resize((crop.width * zoom, crop.height * zoom), Image.NEAREST)
            ring = ImageDraw.Draw(big)
            for l2, t2, r2, b2 in small:
                ring.ellipse((l2 * zoom - 6, t2 * zoom - 6, (r2 + 1) * zoom + 6, (b2 + 1) * zoom + 6),
                             outline=(255, 60, 60), width=2)
            pieces.append((f"{title}  {screen}  {w}x{h}  x{zoom}  {len(ink)} pieces, {len(small)} small",
                           big))
    width = max(p.width for _, p in pieces) + 32
    img = Image.new("RGB", (width, sum(p.height + 60 for _, p in pieces) + 16), (40, 40, 48))
    draw = ImageDraw.Draw(img)
    y = 16
    for text, p in pieces:
        draw.text((16, y), text, font=caption, fill=(230, 230, 230))
        img.paste(p, (16, y + 44))
        y += p.height + 60
    img.save(path)
    return path


def screen_sheets(names, shots, out):
    """screens-540x960.png: every screen at its pixel size, three screens across.
    The large size would be far too big as one picture at its pixel size:
    screens-1080x1920.png shows it at half size for the overview, and
    screens-1080x1920/<screen>.png each screen at its pixel size."""
    written = [sheet([screen_block(shots, n, 540, 960) for n in names], 3, os.path.join(out, "screens-540x960.png")),
               sheet([screen_block(shots, n, 1080, 1920, 0.5) for n in names], 3,
                     os.path.join(out, "screens-1080x1920.png"))]
    big = os.path.join(out, "screens-1080x1920")
    os.makedirs(big, exist_ok=True)
    for old in os.listdir(big):  # screens a script no longer takes
        if old.endswith(".png") and old[:-4] not in names:
            os.remove(os.path.join(big, old))
    for n in names:
        path = os.path.join(big, f"{n}.png")
        screen_block(shots, n, 1080, 1920).save(path)
        written.append(path)
    written.append(closeups(shots, os.path.join(out, "closeups.png")))
    return written


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dump", required=True, help="the quorvel-l10n-dump program")
    p.add_argument("--fonts", required=True, help="the asset folder's Fonts directory")
    p.add_argument("--out", required=True)
    p.add_argument("--words", help="a file of lines to compare instead of the table")
    p.add_argument("--reference-font", help="Unicode Devanagari font for the Hindi reference")
    p.add_argument("--screens", nargs="+", help="runner scripts of the screens to put side by side")
    p.add_argument("--sim", help="the quorvel-sim runner (with --screens)")
    p.add_argument("--server", help="the quorvel-server program, for scripts that talk to it (with --screens)")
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
        names, shots = screens(a.sim, a.screens, a.out, a.server)
        print("\n".join(screen_sheets(names, shots, a.out)))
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
