"""Renders the UI icons and the white shape sprites that the screens tint.

    gen_icons.py OUT_DIR

Icons are 256x256 RGBA in one flat style: objects (coin, hammer, gift, ...) in the palette's
colours, control glyphs (settings, home, close, ...) in plain white so that a button can tint
them or put them on a coloured disc. Shapes: round 64x64 (radius 20, 9-slice it with a 24 px
border), circle 128x128, square 16x16, glow 128x128, particle 32x32, bar 256x32, cell 128x128,
target 256x256.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageFilter

import manifest
import palette
from draw import Art, rotate_image, save, shade

S = 256
WHITE = (255, 255, 255, 255)
GOLD = palette.rgba("coinGold")
GOLD_DARK = palette.rgba("coinDark")
GOLD_LIGHT = (255, 234, 150, 255)
PINK = palette.rgba("accentPink")
GREEN = palette.rgba("accent")
BLUE = palette.rgba("accentBlue")
RED = (232, 64, 72, 255)
INK = palette.rgba("textDark")
STEEL = (196, 204, 222, 255)
STEEL_DARK = (120, 128, 152, 255)
WOOD = (196, 122, 64, 255)
WOOD_DARK = (132, 76, 38, 255)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        a = math.radians(rot + 180 / n * k)
        r = r_out if k % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def soft_shadow(a, m):
    a.shadow(m, dy=6, blur=6, colour=(0, 0, 0, 80))


def arrow_head(a, tip, direction_deg, size):
    """A filled triangular arrow head pointing along `direction_deg` (0 = right, 90 = down)."""
    d = math.radians(direction_deg)
    back = (tip[0] - size * math.cos(d), tip[1] - size * math.sin(d))
    n = (-math.sin(d), math.cos(d))
    w = size * 0.75
    return a.polygon([tip, (back[0] + n[0] * w, back[1] + n[1] * w),
                      (back[0] - n[0] * w, back[1] - n[1] * w)])


# ---- coloured objects --------------------------------------------------------------------
def coin(a):
    edge = a.circle(128, 136, 104)
    face = a.circle(128, 124, 104)
    soft_shadow(a, Art.union(edge, face))
    a.fill(edge, GOLD_DARK)
    a.vgrad(face, GOLD_LIGHT, GOLD, 20, 228)
    inner = a.circle(128, 124, 78)
    a.fill(Art.minus(face, a.grow(inner, 4)), (255, 255, 255, 0))
    a.vgrad(inner, GOLD, (255, 214, 92, 255), 46, 202)
    ring = Art.minus(a.circle(128, 124, 82), inner)
    a.fill(ring, shade(GOLD_DARK, 1.1))
    st = a.polygon(star_points(128, 128, 50, 22))
    a.fill(a.shift(st, 0, 4), (255, 246, 200, 200))
    a.fill(st, GOLD_DARK)
    shine = Art.minus(a.circle(128, 124, 96), a.circle(140, 136, 96))
    a.fill(Art.inter(shine, a.polygon([(0, 0), (150, 0), (0, 150)])), (255, 255, 255, 150))


def hammer(a):
    head = a.rrect((52, 48, 196, 108), 16)
    face_l = a.rrect((52, 48, 80, 108), 12)
    face_r = a.rrect((168, 48, 196, 108), 12)
    handle = a.rrect((106, 98, 140, 238), 16)
    grip = a.rrect((106, 184, 140, 238), 16)
    # Turned, the hammer leans left: move it back to the middle.
    parts = [a.shift(a.rotate(m, 32, (124, 140)), 26, -6)
             for m in (handle, grip, head, face_l, face_r)]
    handle, grip, head, face_l, face_r = parts
    soft_shadow(a, Art.union(*parts))
    a.vgrad(handle, WOOD, WOOD_DARK, 90, 240)
    a.fill(grip, (70, 60, 96, 255))
    a.vgrad(head, (230, 236, 250, 255), STEEL_DARK, 20, 150)
    a.fill(face_l, STEEL_DARK)
    a.fill(face_r, STEEL_DARK)
    a.fill(a.shift(a.rotate(a.rrect((88, 58, 162, 68), 5), 32, (124, 140)), 26, -6),
           (255, 255, 255, 170))


def recycle(a):
    lid = a.rrect((42, 44, 214, 72), 12)
    knob = Art.minus(a.rrect((98, 24, 158, 54), 14), a.rrect((112, 36, 144, 54), 6))
    bin_body = a.polygon([(56, 80), (200, 80), (184, 230), (72, 230)])
    bin_body = a.grow(bin_body, 2)
    soft_shadow(a, Art.union(lid, knob, bin_body))
    a.fill(knob, shade(GREEN, 0.7))
    a.vgrad(bin_body, GREEN, shade(GREEN, 0.72), 80, 230)
    a.vgrad(lid, shade(GREEN, 1.2), shade(GREEN, 0.8), 44, 72)
    # Two chasing arrows on the front: the bin takes the piece and gives a new one.
    cx, cy, r = 128, 156, 42
    arcs = Art.union(a.arc((cx - r, cy - r, cx + r, cy + r), 200, 330, 14),
                     a.arc((cx - r, cy - r, cx + r, cy + r), 20, 150, 14))
    heads = Art.union(arrow_head(a, (cx + r * math.cos(math.radians(340)) + 4,
                                     cy + r * math.sin(math.radians(340)) + 2), 75, 26),
                      arrow_head(a, (cx + r * math.cos(math.radians(160)) - 4,
                                     cy + r * math.sin(math.radians(160)) - 2), 255, 26))
    a.fill(Art.union(arcs, heads), WHITE)


def gift_parts(a, lid_dx=0, lid_dy=0, lid_rot=0):
    box = a.rrect((54, 122, 202, 232), 12)
    lid = a.rrect((40, 90, 216, 128), 12)
    band_v = a.rrect((114, 122, 142, 232), 2)
    band_l = a.rrect((112, 90, 144, 128), 2)
    loop_l = Art.minus(a.ellipse((58, 44, 130, 96)), a.ellipse((80, 60, 116, 86)))
    loop_r = Art.minus(a.ellipse((126, 44, 198, 96)), a.ellipse((140, 60, 176, 86)))
    knot = a.rrect((110, 74, 146, 98), 10)
    lid_group = [lid, band_l, loop_l, loop_r, knot]
    if lid_dx or lid_dy or lid_rot:
        lid_group = [a.rotate(a.shift(m, lid_dx, lid_dy), lid_rot, (128 + lid_dx, 110 + lid_dy))
                     for m in lid_group]
    return box, band_v, lid_group


def paint_gift(a, box, band_v, lid_group):
    lid, band_l, loop_l, loop_r, knot = lid_group
    soft_shadow(a, Art.union(box, *lid_group))
    a.vgrad(box, PINK, shade(PINK, 0.7), 122, 232)
    a.fill(band_v, GOLD)
    a.fill(Art.union(loop_l, loop_r), GOLD)
    a.vgrad(lid, shade(PINK, 1.15), shade(PINK, 0.85), 90, 128)
    a.fill(band_l, GOLD)
    a.fill(knot, GOLD_DARK)


def gift(a):
    paint_gift(a, *gift_parts(a))


def gift_open(a):
    a.fill(a.radial_mask(128, 118, 118, 1.4), (255, 236, 150, 230))
    for cx, cy, r in ((64, 58, 18), (196, 70, 14), (128, 28, 16)):
        a.fill(a.polygon(star_points(cx, cy, r, r * 0.4, n=4, rot=0)), (255, 255, 255, 255))
    box, band_v, lid_group = gift_parts(a, lid_dx=-34, lid_dy=-36, lid_rot=24)
    paint_gift(a, box, band_v, lid_group)


def tournament(a):
    bowl = Art.union(a.rrect((60, 30, 196, 70), 6), a.pieslice((60, -40, 196, 150), 0, 180))
    handles = Art.union(a.arc((20, 48, 92, 120), 90, 270, 14), a.arc((164, 48, 236, 120), 270, 90, 14))
    stem = a.polygon([(114, 140), (142, 140), (150, 188), (106, 188)])
    base = a.rrect((72, 186, 184, 228), 10)
    plate = a.rrect((98, 196, 158, 216), 4)
    soft_shadow(a, Art.union(bowl, handles, stem, base))
    a.fill(handles, GOLD_DARK)
    a.vgrad(stem, GOLD, GOLD_DARK, 140, 188)
    a.vgrad(bowl, GOLD_LIGHT, GOLD, 30, 150)
    a.fill(a.rrect((60, 30, 196, 44), 6), shade(GOLD, 1.2))
    a.vgrad(base, (98, 78, 160, 255), (62, 46, 112, 255), 186, 228)
    a.fill(plate, GOLD)
    st = a.polygon(star_points(128, 88, 32, 14))
    a.fill(st, (255, 255, 255, 235))
    a.fill(Art.inter(a.rrect((76, 44, 92, 128), 8), bowl), (255, 255, 255, 110))


def bubble(a):
    cx, cy, r = 128, 128, 116
    disc = a.circle(cx, cy, r)
    a.rgrad(disc, (cx, cy), r, (200, 236, 255), (150, 210, 255), alpha=46)
    rim = Art.minus(disc, a.circle(cx, cy, r - 14))
    rim = rim.filter(ImageFilter.GaussianBlur(8))
    a.vgrad(rim, (140, 230, 255), (255, 150, 230), 12, 244, alpha=210)
    a.fill(Art.minus(disc, a.circle(cx, cy, r - 3)), (255, 255, 255, 170))
    hl = a.rotate(a.ellipse((58, 44, 118, 80)), 35, (88, 62))
    a.fill(hl, (255, 255, 255, 210))
    a.fill(a.circle(186, 184, 10), (255, 255, 255, 150))


def dynamite(a):
    sticks = [a.rrect((x, 76, x + 50, 228), 14) for x in (52, 103, 154)]
    tape = a.rrect((44, 132, 212, 162), 6)
    fuse = a.line([(128, 80), (132, 52), (152, 36), (176, 36)], 8)
    soft_shadow(a, Art.union(*sticks, tape))
    a.fill(fuse, (70, 60, 70, 255))
    for s in sticks:
        a.vgrad(s, (255, 96, 86, 255), (192, 34, 48, 255), 76, 228)
    for x in (52, 103, 154):
        a.fill(a.rrect((x + 10, 84, x + 20, 220), 5), (255, 255, 255, 70))
    a.vgrad(tape, (70, 60, 96, 255), (44, 36, 66, 255), 132, 162)
    spark = a.polygon(star_points(182, 36, 30, 11, n=6))
    a.fill(spark, (255, 170, 40, 255))
    a.fill(a.polygon(star_points(182, 36, 17, 7, n=6)), (255, 246, 170, 255))


def rocket_right(a):
    flame = a.polygon([(62, 112), (14, 128), (62, 144)])
    flame_in = a.polygon([(62, 119), (34, 128), (62, 137)])
    fin_t = a.polygon([(70, 96), (60, 52), (108, 96)])
    fin_b = a.polygon([(70, 160), (60, 204), (108, 160)])
    hull = a.grow(a.polygon([(62, 96), (176, 96), (236, 128), (176, 160), (62, 160)]), 3)
    nose = Art.inter(hull, a.polygon([(180, 80), (256, 80), (256, 176), (180, 176)]))
    window = a.circle(138, 128, 18)
    soft_shadow(a, Art.union(hull, fin_t, fin_b))
    a.fill(flame, (255, 150, 40, 255))
    a.fill(flame_in, (255, 240, 160, 255))
    a.vgrad(Art.union(fin_t, fin_b), (255, 100, 90, 255), (200, 40, 56, 255), 52, 204)
    a.vgrad(hull, (255, 255, 255, 255), (200, 208, 230, 255), 96, 160)
    a.vgrad(nose, (255, 100, 90, 255), (200, 40, 56, 255), 96, 160)
    a.fill(a.circle(138, 128, 24), (80, 90, 130, 255))
    a.vgrad(window, (150, 230, 255, 255), (40, 140, 230, 255), 110, 146)
    a.fill(a.circle(132, 122, 6), (255, 255, 255, 200))


def hand(a):
    skin, skin_dark = (255, 214, 170, 255), (214, 150, 110, 255)
    finger = a.rrect((104, 22, 144, 150), 20)
    palm = a.rrect((84, 110, 204, 214), 34)
    knuckles = Art.union(a.rrect((140, 100, 176, 160), 18), a.rrect((170, 110, 204, 166), 17))
    thumb = a.rotate(a.rrect((56, 128, 124, 164), 18), -30, (100, 146))
    cuff = a.rrect((94, 204, 196, 244), 10)
    shape = Art.union(finger, palm, knuckles, thumb)
    shapes = [a.rotate(m, 18, (140, 140)) for m in (shape, finger, knuckles, thumb, cuff)]
    shape, finger, knuckles, thumb, cuff = shapes
    soft_shadow(a, Art.union(shape, cuff))
    a.fill(a.grow(shape, 5), skin_dark)
    a.fill(shape, skin)
    a.fill(Art.minus(a.grow(knuckles, 1), knuckles), skin_dark)
    a.fill(Art.minus(a.grow(thumb, 1), thumb), skin_dark)
    a.fill(a.grow(cuff, 4), (70, 80, 130, 255))
    a.vgrad(cuff, (236, 240, 255, 255), (190, 198, 230, 255), 200, 250)
    nail = a.rotate(a.rrect((112, 28, 136, 52), 10), 18, (140, 140))
    a.fill(nail, (255, 236, 220, 255))


def star(a):
    st = a.polygon(star_points(128, 134, 118, 52))
    st = a.grow(st, 4)
    soft_shadow(a, st)
    a.fill(st, GOLD_DARK)
    inner = a.grow(st, -8)
    a.vgrad(inner, GOLD_LIGHT, GOLD, 30, 230)
    hl = Art.inter(inner, a.polygon([(0, 0), (256, 0), (256, 40), (0, 150)]))
    a.fill(hl, (255, 255, 255, 90))


def lock(a):
    shackle = a.arc((72, 24, 184, 136), 180, 360, 22)
    shackle = Art.union(shackle, a.rrect((72, 78, 94, 120), 4), a.rrect((162, 78, 184, 120), 4))
    lock_body = a.rrect((46, 108, 210, 232), 24)
    hole = Art.union(a.circle(128, 156, 16), a.polygon([(120, 160), (136, 160), (142, 200), (114, 200)]))
    soft_shadow(a, Art.union(shackle, lock_body))
    a.vgrad(shackle, STEEL, STEEL_DARK, 24, 120)
    a.vgrad(lock_body, GOLD_LIGHT, GOLD, 108, 232)
    a.fill(Art.minus(lock_body, a.grow(lock_body, -6)), GOLD_DARK)
    a.fill(hole, shade(GOLD_DARK, 0.6))


def video(a):
    screen = a.rrect((20, 50, 236, 206), 36)
    soft_shadow(a, screen)
    a.vgrad(screen, shade(PINK, 1.15), shade(PINK, 0.78), 50, 206)
    tri = a.grow(a.polygon([(104, 88), (104, 168), (170, 128)]), 6)
    a.fill(tri, WHITE)


def calendar(a):
    page = a.rrect((32, 46, 224, 228), 28)
    top = Art.inter(page, a.rrect((32, 46, 224, 104), 0))
    rings = Art.union(a.rrect((76, 24, 96, 72), 10), a.rrect((160, 24, 180, 72), 10))
    soft_shadow(a, page)
    a.fill(page, (250, 250, 255, 255))
    a.vgrad(top, shade(PINK, 1.1), shade(PINK, 0.85), 46, 104)
    a.fill(rings, (70, 74, 110, 255))
    for r in range(3):
        for c in range(4):
            x, y = 66 + c * 41, 130 + r * 34
            if (r, c) == (1, 2):
                a.fill(a.polygon(star_points(x, y + 1, 20, 9)), GOLD)
            else:
                a.fill(a.rrect((x - 12, y - 10, x + 12, y + 10), 5), (196, 200, 226, 255))


def praise(word, font="DejaVuSans-Bold.ttf"):
    def draw(a):
        m = a.text(word, font, (24, 20, a.w - 24, a.h - 28), stroke=1)
        m = a.rotate(m, 4, (a.w / 2, a.h / 2))
        outline = a.grow(m, 9)
        a.shadow(outline, dy=8, blur=5, colour=(20, 10, 50, 140))
        a.fill(outline, (68, 36, 140, 255))
        a.vgrad(m, (255, 246, 160, 255), (255, 140, 40, 255), 20, a.h - 28)
        shine = Art.inter(m, a.rrect((0, 20, a.w, a.h * 0.42), 0))
        a.fill(shine, (255, 255, 255, 80))
    return draw


# ---- white control glyphs ----------------------------------------------------------------
def settings(a):
    cx, cy = 128, 128
    teeth = [a.rotate(a.rrect((110, 20, 146, 70), 8), 45 * k, (cx, cy)) for k in range(8)]
    gear = Art.union(a.circle(cx, cy, 84), *teeth)
    a.fill(Art.minus(gear, a.circle(cx, cy, 36)), WHITE)


def home(a):
    roof = a.grow(a.polygon([(128, 34), (228, 124), (196, 124), (128, 64), (60, 124), (28, 124)]), 6)
    walls = Art.minus(a.polygon([(128, 76), (196, 134), (196, 222), (60, 222), (60, 134)]),
                      a.rrect((108, 160, 148, 240), 8))
    chimney = a.rrect((166, 48, 190, 100), 3)
    a.fill(Art.union(roof, walls, chimney), WHITE)


def share(a):
    pts = [(182, 60), (74, 128), (182, 196)]
    lines = Art.union(a.line([pts[0], pts[1]], 16), a.line([pts[1], pts[2]], 16))
    dots = Art.union(*[a.circle(x, y, 34) for x, y in pts])
    a.fill(Art.union(lines, dots), WHITE)


def leaderboard(a):
    bars = Art.union(a.rrect((30, 128, 96, 226), 8), a.rrect((96, 76, 160, 226), 8),
                     a.rrect((160, 152, 226, 226), 8))
    cut = Art.union(a.text("1", "DejaVuSans-Bold.ttf", (116, 100, 140, 144)),
                    a.rrect((96, 124, 100, 226), 0), a.rrect((156, 152, 160, 226), 0))
    st = a.polygon(star_points(128, 38, 28, 12))
    a.fill(Art.union(Art.minus(bars, cut), st), WHITE)


def close(a):
    x = Art.union(a.line([(58, 58), (198, 198)], 36), a.line([(198, 58), (58, 198)], 36))
    a.fill(x, WHITE)


def play(a):
    a.fill(a.grow(a.polygon([(78, 44), (78, 212), (214, 128)]), 12), WHITE)


def note(a):
    heads = Art.union(a.rotate(a.ellipse((40, 170, 108, 218)), 20, (74, 194)),
                      a.rotate(a.ellipse((146, 150, 214, 198)), 20, (180, 174)))
    stems = Art.union(a.rrect((92, 52, 108, 196), 4), a.rrect((198, 32, 214, 176), 4))
    beam = a.polygon([(92, 52), (214, 32), (214, 70), (92, 90)])
    return Art.union(heads, stems, beam)


def music_on(a):
    a.fill(note(a), WHITE)


def slash(a, m):
    gap = a.line([(36, 36), (220, 220)], 40)
    bar = a.line([(36, 36), (220, 220)], 18)
    return Art.union(Art.minus(m, gap), bar)


def music_off(a):
    a.fill(slash(a, note(a)), WHITE)


def speaker(a):
    return Art.union(a.rrect((30, 96, 84, 160), 8), a.grow(a.polygon([(70, 96), (130, 46), (130, 210), (70, 160)]), 4))


def sound_on(a):
    waves = Art.union(a.arc((86, 76, 190, 180), 300, 60, 16), a.arc((70, 36, 230, 220), 305, 55, 16))
    a.fill(Art.union(speaker(a), waves), WHITE)


def sound_off(a):
    x = Art.union(a.line([(160, 100), (220, 160)], 18), a.line([(220, 100), (160, 160)], 18))
    a.fill(Art.union(speaker(a), x), WHITE)


def tick(a):
    a.fill(a.line([(44, 134), (104, 194), (214, 70)], 36), WHITE)


def language(a):
    cx, cy, r = 128, 128, 100
    w = 14
    ring = Art.minus(a.circle(cx, cy, r), a.circle(cx, cy, r - w))
    meridian = Art.minus(a.ellipse((cx - 46, cy - r, cx + 46, cy + r)),
                         a.ellipse((cx - 46 + w, cy - r + w, cx + 46 - w, cy + r - w)))
    axis = a.rrect((cx - w / 2, cy - r, cx + w / 2, cy + r), 0)
    lat = Art.union(a.rrect((cx - r, cy - w / 2, cx + r, cy + w / 2), 0),
                    Art.inter(a.circle(cx, cy, r), Art.union(a.rrect((0, 70, 256, 70 + w), 0),
                                                             a.rrect((0, 186 - w, 256, 186), 0))))
    a.fill(Art.union(ring, meridian, axis, lat), WHITE)


def rate(a):
    st = a.grow(a.polygon(star_points(128, 136, 116, 50)), 6)
    a.fill(Art.minus(st, a.grow(st, -18)), WHITE)


def privacy(a):
    shield = a.grow(a.polygon([(128, 24), (214, 56), (206, 140), (128, 232), (50, 140), (42, 56)]), 4)
    check = a.line([(86, 128), (118, 160), (174, 96)], 22)
    a.fill(Art.minus(shield, check), WHITE)


def arrow_back(a):
    shaft = a.line([(70, 128), (208, 128)], 32)
    head = a.line([(124, 58), (56, 128), (124, 198)], 32)
    a.fill(Art.union(shaft, head), WHITE)


def restart(a):
    cx, cy, r = 128, 136, 82
    # PIL arcs run clockwise from 3 o'clock: leave a gap at the top and end in a head that
    # points on round, clockwise.
    arc = a.arc((cx - r, cy - r, cx + r, cy + r), 300, 228, 28)
    end = math.radians(228)
    base = (cx + (r - 14) * math.cos(end), cy + (r - 14) * math.sin(end))
    tangent = 228 + 90
    tip = (base[0] + 46 * math.cos(math.radians(tangent)), base[1] + 46 * math.sin(math.radians(tangent)))
    a.fill(Art.union(arc, arrow_head(a, tip, tangent, 50)), WHITE)


# ---- shapes ------------------------------------------------------------------------------
def shape_round():
    a = Art(64)
    a.fill(a.rrect((0, 0, 64, 64), 20), WHITE)
    return a.done()


def shape_circle():
    a = Art(128)
    a.fill(a.circle(64, 64, 64), WHITE)
    return a.done()


def shape_square():
    a = Art(16)
    a.fill(a.rrect((0, 0, 16, 16), 0), WHITE)
    return a.done()


def radial(size, power):
    yy, xx = np.mgrid[0:size, 0:size].astype(np.float64) + 0.5
    r = np.hypot(xx - size / 2, yy - size / 2) / (size / 2)
    alpha = (1 - r).clip(0, 1) ** power
    arr = np.zeros((size, size, 4), np.uint8)
    arr[..., :3] = 255
    arr[..., 3] = (alpha * 255).round().astype(np.uint8)
    return Image.fromarray(arr, "RGBA")


def shape_bar():
    a = Art(256, 32)
    a.fill(a.rrect((0, 0, 256, 32), 16), WHITE)
    return a.done()


def shape_cell():
    """A board square: a light slot with a soft inner shadow at the top, drawn to be tinted
    by the square colours (grey 0.6886792 normally, magenta while a piece hovers)."""
    a = Art(128)
    slot = a.rrect((2, 2, 126, 126), 22)
    a.vgrad(slot, (226, 232, 255, 255), (244, 246, 255, 255), 0, 128)
    inner = Art.minus(slot, a.shift(a.rrect((2, 2, 126, 126), 22), 0, 7))
    a.fill(inner.filter(ImageFilter.GaussianBlur(10)), (120, 130, 190, 120))
    return a.done()


def shape_target():
    """Four corner brackets around a die (white, to tint), each with a dark edge so it reads
    on a white card as well as on a coloured die: the hammer's mark on the dice it can hit."""
    a = Art(256)
    arms = []
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x0 = 22 if sx == 0 else 234
        y0 = 22 if sy == 0 else 234
        dx = 1 if sx == 0 else -1
        dy = 1 if sy == 0 else -1
        arms.append(a.line([(x0, y0 + dy * 62), (x0, y0), (x0 + dx * 62, y0)], 16))
    brackets = Art.union(*arms)
    a.fill(a.grow(brackets, 5), (24, 16, 40, 200))
    a.fill(brackets, WHITE)
    return a.done()


ICON_DRAWERS = {
    "coin": coin, "hammer": hammer, "recycle": recycle, "gift": gift, "gift_open": gift_open,
    "settings": settings, "home": home, "share": share, "leaderboard": leaderboard,
    "tournament": tournament, "bubble": bubble, "dynamite": dynamite, "rocket_h": rocket_right,
    "hand": hand, "star": star, "close": close, "play": play, "music_on": music_on,
    "music_off": music_off, "sound_on": sound_on, "sound_off": sound_off, "tick": tick,
    "lock": lock, "video": video, "calendar": calendar, "language": language, "rate": rate,
    "privacy": privacy, "arrow_back": arrow_back, "restart": restart,
}
PRAISE = {"praise_nice": "Nice!", "praise_bravo": "Bravo!", "praise_amazing": "Amazing!"}
# The same praise in the other languages, "<name>_<language>" (the game picks the player's).
# Arabic and Devanagari are shaped (Pillow with libraqm), Devanagari in its own font.
PRAISE_WORDS = {
    "ar": {"praise_nice": "جميل!", "praise_bravo": "أحسنت!", "praise_amazing": "مذهل!"},
    "hi": {"praise_nice": "बढ़िया!", "praise_bravo": "शाबाश!", "praise_amazing": "अद्भुत!"},
    "fr": {"praise_nice": "Joli\u202f!", "praise_bravo": "Bravo\u202f!", "praise_amazing": "Incroyable\u202f!"},
}
PRAISE_FONTS = {"hi": "Lohit-Devanagari.ttf"}
for _lang, _words in PRAISE_WORDS.items():
    for _name, _word in _words.items():
        PRAISE[f"{_name}_{_lang}"] = (_word, PRAISE_FONTS.get(_lang, "DejaVuSans-Bold.ttf"))
SHAPES = {
    "round": shape_round, "circle": shape_circle, "square": shape_square,
    "glow": lambda: radial(128, 1.6), "particle": lambda: radial(32, 1.3),
    "bar": shape_bar, "cell": shape_cell, "target": shape_target,
}


def render(name):
    """One named icon or shape as a finished RGBA image."""
    if name == "rocket_v":
        return rotate_image(render("rocket_h"), 90)
    if name in SHAPES:
        return SHAPES[name]()
    if name in PRAISE:
        a = Art(512, 160)
        word = PRAISE[name]
        if isinstance(word, tuple):
            praise(*word)(a)
        else:
            praise(word)(a)
        return a.done()
    a = Art(S)
    ICON_DRAWERS[name](a)
    return keep_inside(a.done())


def keep_inside(img, margin=6):
    """Shrinks an icon about its centre when its ink (shadow included) reaches the edge."""
    bbox = img.getchannel("A").point(lambda v: 255 if v > 6 else 0).getbbox()
    if bbox is None:
        return img
    half = max(S / 2 - bbox[0], bbox[2] - S / 2, S / 2 - bbox[1], bbox[3] - S / 2)
    room = S / 2 - margin
    if half <= room:
        return img
    k = room / half
    w = int(round(S * k))
    small = img.resize((w, w), Image.LANCZOS)
    out = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    out.paste(small, ((S - w) // 2, (S - w) // 2))
    return out


def main(out_dir):
    names = manifest.ICONS + manifest.SHAPES
    for name in names:
        save(render(name), os.path.join(out_dir, f"Sprites/UI/{name}.png"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
