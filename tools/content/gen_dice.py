"""Renders the dice faces of the ten themes, the theme-shop previews and the three power dice.

    gen_dice.py OUT_DIR

Writes Sprites/Dice/t<T>/<n>.png (T 0..9, n 1..7), Sprites/Dice/shop/t<T>.png and
Sprites/Dice/power/<8|9|10>.png under OUT_DIR, all 256x256 RGBA.
"""
import math
import os
import sys

from PIL import Image

import manifest
import palette
from draw import Art, mix, rotate_image, save, shade
import gen_icons

SIZE = 256
BODY = (12, 8, 244, 234)       # the face
LIP = (12, 18, 244, 244)       # the darker edge under it, which gives the die its depth
RADIUS = 46
CENTRE = (128, 121)

WHITE = (255, 255, 255, 255)
INK = (34, 36, 52, 255)          # spades
RED = (218, 38, 62, 255)         # hearts
CLUB_GREEN = (22, 140, 78, 255)  # clubs
DIAMOND_BLUE = (30, 98, 206, 255)  # diamonds
GOLD_LIGHT = (255, 232, 140, 255)
GOLD = palette.COLORS0[6]
GOLD_DARK = (196, 125, 15, 255)
DARK_TOP = (74, 58, 128, 255)    # the special 7: a dark body with gold
DARK_BOTTOM = (36, 28, 72, 255)
DARK_LIP = (20, 15, 42, 255)

SANS_BOLD = "DejaVuSans-Bold.ttf"
SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF_COND_BOLD = "DejaVuSerifCondensed-Bold.ttf"
SERIF_BOLD_ITALIC = "DejaVuSerif-BoldItalic.ttf"
CJK = "DroidSansFallbackFull.ttf"
DEVANAGARI = "Lohit-Devanagari.ttf"

ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII"]
CHINESE = ["一", "二", "三", "四", "五", "六", "七"]
HINDI = ["१", "२", "३", "४", "५", "६", "७"]
CARD_RANKS = ["A", "2", "3", "4", "5", "6", "7"]
# Four suit colours, so the four card themes differ by colour as well as by shape.
SUITS = {3: ("♣", CLUB_GREEN), 5: ("♥", RED), 7: ("♠", INK), 9: ("♦", DIAMOND_BLUE)}
SEVEN_INK = (58, 44, 112, 255)  # the 7's rank: the dark indigo of the special die


# ---- the die body ------------------------------------------------------------------------
def body(art, top, bottom, lip):
    """Draws the rounded die: soft shadow, darker lip, face gradient and a top sheen."""
    face = art.rrect(BODY, RADIUS)
    edge = art.rrect(LIP, RADIUS)
    art.shadow(Art.union(face, edge), dy=3, blur=4, colour=(0, 0, 0, 120))
    art.fill(edge, lip)
    art.vgrad(face, top, bottom, BODY[1], BODY[3])
    sheen = Art.minus(art.rrect((20, 14, 236, 120), RADIUS - 8), art.rrect((20, 22, 236, 132), RADIUS - 8))
    art.fill(sheen, (255, 255, 255, 70))
    return face


def coloured_body(art, n):
    if n == 7:
        return body(art, DARK_TOP, DARK_BOTTOM, DARK_LIP)
    c = palette.COLORS0[n - 1]
    return body(art, shade(c, 1.14), shade(c, 0.94), shade(c, 0.68))


def gold_rim(art, inset=9, width=5):
    b = (BODY[0] + inset, BODY[1] + inset, BODY[2] - inset, BODY[3] - inset)
    outer = art.rrect(b, RADIUS - inset)
    inner = art.rrect((b[0] + width, b[1] + width, b[2] - width, b[3] - width), RADIUS - inset - width)
    art.vgrad(Art.minus(outer, inner), GOLD_LIGHT, GOLD_DARK, b[1], b[3])


def sparkle(art, cx, cy, r, colour):
    pts = []
    for k in range(8):
        a = math.pi / 4 * k
        rr = r if k % 2 == 0 else r * 0.28
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    art.fill(art.polygon(pts), colour)


def glyph(art, mask, colour, depth, top=None):
    """Paints a glyph mask with a hard drop under it, so it reads as embossed on any body."""
    art.fill(art.shift(mask, 0, 5), depth)
    if top is None:
        art.fill(mask, colour)
    else:
        art.vgrad(mask, top, colour, 50, 200)


def paint_number(art, n, mask):
    """Paints a numeral mask on a coloured body: white with a deep drop, gold on the 7."""
    if n == 7:
        gold_rim(art)
        glyph(art, mask, GOLD_DARK, (12, 8, 26, 200), top=GOLD_LIGHT)
        sparkle(art, 46, 42, 13, GOLD_LIGHT)
        sparkle(art, 210, 200, 9, GOLD_LIGHT)
    else:
        glyph(art, mask, WHITE, shade(palette.COLORS0[n - 1], 0.55))


# ---- the themes --------------------------------------------------------------------------
def face_english(n):
    art = Art(SIZE)
    coloured_body(art, n)
    m = art.text(str(n), SANS_BOLD, (52, 40, 204, 200), stroke=1, anchor_box="0")
    paint_number(art, n, m)
    return art.done()


def face_roman(n):
    art = Art(SIZE)
    coloured_body(art, n)
    font = SERIF_COND_BOLD if len(ROMAN[n - 1]) > 2 else SERIF_BOLD
    m = art.text(ROMAN[n - 1], font, (34, 56, 222, 186), stroke=1)
    bars = Art.union(art.rrect((58, 44, 198, 52), 4), art.rrect((58, 190, 198, 198), 4))
    if n == 7:
        paint_number(art, n, Art.union(m, bars))
    else:
        art.fill(art.shift(bars, 0, 4), shade(palette.COLORS0[n - 1], 0.55))
        art.fill(bars, (255, 255, 255, 150))
        paint_number(art, n, m)
    return art.done()


def face_chinese(n):
    art = Art(SIZE)
    coloured_body(art, n)
    m = art.text(CHINESE[n - 1], CJK, (46, 38, 210, 202), stroke=4, anchor_box="四")
    paint_number(art, n, m)
    return art.done()


def face_hindi(n):
    art = Art(SIZE)
    coloured_body(art, n)
    m = art.text(HINDI[n - 1], DEVANAGARI, (54, 36, 202, 204), stroke=3, anchor_box="४")
    paint_number(art, n, m)
    return art.done()


def face_fantasy_numbers(n):
    art = Art(SIZE)
    coloured_body(art, n)
    c = palette.COLORS0[n - 1]
    ring_colour = GOLD_LIGHT if n == 7 else (255, 255, 255, 120)
    cx, cy = CENTRE
    ring = Art.minus(art.circle(cx, cy, 92), art.circle(cx, cy, 86))
    art.fill(ring, ring_colour)
    for k in range(8):
        a = math.pi / 4 * k + math.pi / 8
        x, y = cx + 89 * math.cos(a), cy + 89 * math.sin(a)
        art.fill(art.polygon([(x, y - 9), (x + 7, y), (x, y + 9), (x - 7, y)]), ring_colour)
    m = art.text(str(n), SERIF_BOLD_ITALIC, (66, 48, 190, 194), anchor_box="0")
    outline = art.grow(m, 6)
    if n == 7:
        art.fill(art.shift(outline, 0, 5), (8, 4, 20, 220))
        art.fill(outline, (20, 14, 40, 255))
        art.vgrad(m, GOLD_LIGHT, GOLD_DARK, 50, 200)
    else:
        art.fill(art.shift(outline, 0, 5), shade(c, 0.5))
        art.fill(outline, shade(c, 0.62))
        art.vgrad(m, WHITE, mix(WHITE, c, 0.25), 50, 200)
    return art.done()


PIPS = {
    1: ["C"], 2: ["TL", "BR"], 3: ["TL", "C", "BR"], 4: ["TL", "TR", "BL", "BR"],
    5: ["TL", "TR", "C", "BL", "BR"], 6: ["TL", "TR", "ML", "MR", "BL", "BR"],
    7: ["TL", "TR", "ML", "C", "MR", "BL", "BR"],
}


def face_fantasy_dice(n):
    art = Art(SIZE)
    if n == 7:
        body(art, DARK_TOP, DARK_BOTTOM, DARK_LIP)
        gold_rim(art)
    else:
        body(art, (255, 255, 255, 255), (232, 234, 246, 255), (184, 188, 214, 255))
    colour = palette.COLORS1[n - 1]
    d = 60
    cx, cy = CENTRE
    where = {"C": (0, 0), "TL": (-1, -1), "TR": (1, -1), "ML": (-1, 0), "MR": (1, 0),
             "BL": (-1, 1), "BR": (1, 1)}
    r = 36 if n == 1 else 24
    for p in PIPS[n]:
        ox, oy = where[p]
        x, y = cx + ox * d, cy + oy * d
        pip = art.circle(x, y, r)
        art.fill(art.shift(pip, 0, -3), (0, 0, 0, 45) if n != 7 else (0, 0, 0, 120))
        if n == 7:
            art.vgrad(pip, GOLD_LIGHT, GOLD_DARK, y - r, y + r)
        else:
            art.vgrad(pip, shade(colour, 0.82), shade(colour, 1.1), y - r, y + r)
        art.fill(art.circle(x - r * 0.3, y - r * 0.35, r * 0.28), (255, 255, 255, 90))
    return art.done()


def card_rank_colour(n):
    """Each rank in its own colour (the pip colours of the fantasy dice), the 7 in indigo."""
    return SEVEN_INK if n == 7 else palette.COLORS1[n - 1]


def face_card(theme, n):
    art = Art(SIZE)
    suit, suit_colour = SUITS[theme]
    if n == 7:
        body(art, (255, 250, 232, 255), (250, 236, 196, 255), (200, 160, 80, 255))
        gold_rim(art, inset=7, width=5)
    else:
        body(art, (255, 255, 255, 255), (236, 237, 246, 255), (186, 190, 212, 255))
    rank = CARD_RANKS[n - 1]
    colour = card_rank_colour(n)
    # The big suit behind the rank says the theme: a pale fill with a crisp edge in the
    # suit's colour, so its outline reads (a club's three lobes, a spade's point).
    big_suit = art.text(suit, SANS_BOLD, (40, 30, 216, 212))
    art.fill(art.grow(big_suit, 4), mix(suit_colour, WHITE, 0.55))
    art.fill(big_suit, mix(suit_colour, WHITE, 0.86 if n != 7 else 0.8))
    # The rank says the number, in its own colour with a white halo and a darker drop.
    m = art.text(rank, SANS_BOLD, (72, 52, 184, 186), stroke=1, anchor_box="0")
    art.fill(art.grow(m, 6), (255, 255, 255, 235) if n != 7 else (255, 248, 226, 240))
    art.fill(art.shift(m, 0, 5), shade(colour, 0.6))
    art.fill(m, colour)
    # Corner indices, top left and (turned) bottom right: rank in its colour, suit in the suit's.
    centre = (128, (BODY[1] + BODY[3]) / 2)
    corner_rank = art.text(rank, SANS_BOLD, (24, 20, 58, 56), anchor_box="0")
    corner_suit = art.text(suit, SANS_BOLD, (24, 59, 58, 91))
    for mask, c in ((corner_rank, colour), (corner_suit, suit_colour)):
        art.fill(mask, c)
        art.fill(art.rotate(mask, 180, centre), c)
    return art.done()


def render_face(theme, n):
    if theme in SUITS:
        return face_card(theme, n)
    return {0: face_english, 1: face_fantasy_dice, 2: face_roman, 4: face_chinese,
            6: face_hindi, 8: face_fantasy_numbers}[theme](n)


# ---- power dice --------------------------------------------------------------------------
POWER_BODIES = {
    8: ((255, 122, 84, 255), (222, 52, 58, 255), (150, 26, 40, 255)),     # dynamite: hot red
    9: ((96, 206, 255, 255), (38, 128, 232, 255), (22, 74, 160, 255)),    # rockets: sky blue
    10: ((96, 206, 255, 255), (38, 128, 232, 255), (22, 74, 160, 255)),
}
POWER_ICONS = {8: "dynamite", 9: "rocket_h", 10: "rocket_v"}


def power_die(number):
    art = Art(SIZE)
    top, bottom, lip = POWER_BODIES[number]
    body(art, top, bottom, lip)
    gold_rim(art, inset=9, width=4)
    icon = gen_icons.render(POWER_ICONS[number])
    art.paste(icon, (34, 26, 222, 214))
    return art.done()


# ---- shop previews -----------------------------------------------------------------------
def shop_preview(faces):
    """Three faces of a theme fanned out like a hand of cards: 2 and 4 behind, 7 in front."""
    out = Art(SIZE, ss=1)
    for number, size, angle, dx, dy in ((2, 120, 18, -52, 16), (4, 120, -18, 52, 16),
                                        (7, 150, 0, 0, -10)):
        pad = size // 4
        f = faces[number].resize((size, size), Image.LANCZOS)
        f = rotate_image(f.crop((-pad, -pad, size + pad, size + pad)), angle)
        x0 = 128 + dx - f.width // 2
        y0 = 128 + dy - f.height // 2
        out.paste(f, (x0, y0, x0 + f.width, y0 + f.height))
    return out.done()


def main(out_dir):
    written = []
    for theme in manifest.THEMES:
        faces = {}
        for n in manifest.NUMBERS:
            faces[n] = render_face(theme, n)
            path = os.path.join(out_dir, f"Sprites/Dice/t{theme}/{n}.png")
            save(faces[n], path)
            written.append(path)
        path = os.path.join(out_dir, f"Sprites/Dice/shop/t{theme}.png")
        save(shop_preview(faces), path)
        written.append(path)
    for p in manifest.POWERS:
        path = os.path.join(out_dir, f"Sprites/Dice/power/{p}.png")
        save(power_die(p), path)
        written.append(path)
    expected = {os.path.join(out_dir, f) for f in manifest.dice_files()}
    missing = expected - set(written)
    if missing:
        sys.exit(f"gen_dice: not written: {sorted(missing)}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
