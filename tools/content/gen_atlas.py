"""Packs the generated sprites into texture atlases, one page per sprite folder.

    gen_atlas.py ASSET_DIR

Writes Atlas/<page>.png and the index Atlas/atlas.txt, one line per sprite:
    <sprite path> <page> <x> <y> <w> <h> <cut> <ux> <uy> <uw> <uh> <rrggbbaa> <ox> <oy> <ow> <oh> <s0>,...,<s15>
where <cut> is how far (in pixels along each edge) the sprite's four corners are fully
transparent, so the renderer may leave those triangles out, <ux> <uy> <uw> <uh> a
rectangle of the sprite whose pixels are all the colour <rrggbbaa> (0 0 0 0 when there is
none), so a piece drawn from inside it needs no texture, <ox> <oy> <ow> <oh> a rectangle
of fully opaque pixels (what the sprite hides of what lies under it), and <s0>...<s15>
its outline: the sixteen-sided polygon x cos(k 22.5 deg) + y sin(k 22.5 deg) <= s<k>
outside which filtering reads only fully transparent pixels, so the renderer draws only
that polygon; and one line "#white <page> <x> <y> <w> <h>" per page for a block of opaque
white (plain rectangles drawn in the same batch as the sprites). Each sprite is surrounded by a copy
of its own edge pixels, so filtering at its border reads what it would read from the
sprite's own texture (clamped at the edge) and never a neighbour.
"""
import os
import sys

import numpy as np
from PIL import Image

import manifest

PAD = 2           # copied edge pixels on each side of a sprite
MAX_WIDTH = 2048  # page side limit (the smallest maximum texture size GPUs commonly have)
WHITE = 4


def extruded(img):
    """The sprite with PAD pixels of its own edge around it."""
    w, h = img.size
    out = Image.new("RGBA", (w + 2 * PAD, h + 2 * PAD), (0, 0, 0, 0))
    out.paste(img, (PAD, PAD))
    out.paste(img.crop((0, 0, w, 1)).resize((w, PAD), Image.NEAREST), (PAD, 0))
    out.paste(img.crop((0, h - 1, w, h)).resize((w, PAD), Image.NEAREST), (PAD, h + PAD))
    out.paste(out.crop((PAD, 0, PAD + 1, h + 2 * PAD)).resize((PAD, h + 2 * PAD), Image.NEAREST), (0, 0))
    out.paste(out.crop((w + PAD - 1, 0, w + PAD, h + 2 * PAD)).resize((PAD, h + 2 * PAD), Image.NEAREST), (w + PAD, 0))
    return out


def corner_cut(img):
    """The largest c with every pixel x + y < c + 1 transparent in all four corners (the
    extra pixel keeps filtering at the cut's edge reading only transparent pixels)."""
    a = np.asarray(img.getchannel("A"))
    h, w = a.shape
    yy, xx = np.mgrid[0:h, 0:w]
    best = 0
    for c in range(1, min(w, h) // 2):
        inside = xx + yy < c + 1
        corners = [a[inside], a[:, ::-1][inside], a[::-1, :][inside], a[::-1, ::-1][inside]]
        if any(k.any() for k in corners):
            break
        best = c
    return best


def grown_box(mask):
    """A rectangle around the centre of which every pixel is in `mask`, grown one side at
    a time while the new row or column keeps it so; None when it holds fewer than 16."""
    h, w = mask.shape
    x0, y0, x1, y1 = w // 2, h // 2, w // 2 + 1, h // 2 + 1
    if not mask[y0, x0]:
        return None
    grown = True
    while grown:
        grown = False
        if x0 > 0 and mask[y0:y1, x0 - 1].all():
            x0, grown = x0 - 1, True
        if x1 < w and mask[y0:y1, x1].all():
            x1, grown = x1 + 1, True
        if y0 > 0 and mask[y0 - 1, x0:x1].all():
            y0, grown = y0 - 1, True
        if y1 < h and mask[y1, x0:x1].all():
            y1, grown = y1 + 1, True
    if (x1 - x0) * (y1 - y0) < 16:
        return None
    return (x0, y0, x1 - x0, y1 - y0)


def uniform_box(img):
    """A rectangle around the centre whose pixels all equal the centre pixel, and its colour."""
    px = np.asarray(img)
    h, w = px.shape[:2]
    box = grown_box((px == px[h // 2, w // 2]).all(axis=2))
    if box is None:
        return (0, 0, 0, 0), "00000000"
    return box, "".join(f"{int(v):02x}" for v in px[h // 2, w // 2])


def opaque_box(img):
    """A rectangle around the centre whose pixels are all fully opaque."""
    return grown_box(np.asarray(img.getchannel("A")) == 255) or (0, 0, 0, 0)


HULL_SIDES = 16


def hull(img):
    """For each of sixteen directions d, the largest d . p over the points p at which
    filtering reads a pixel that is not fully transparent (within one pixel of its centre
    along each axis), rounded up to a hundredth; -1 everywhere for an empty sprite."""
    a = np.asarray(img.getchannel("A"))
    ys, xs = np.nonzero(a)
    if len(xs) == 0:
        return ["-1"] * HULL_SIDES
    cx, cy = xs + 0.5, ys + 0.5
    out = []
    for k in range(HULL_SIDES):
        t = 2 * np.pi * k / HULL_SIDES
        c, s = np.cos(t), np.sin(t)
        c = 0.0 if abs(c) < 1e-12 else c
        s = 0.0 if abs(s) < 1e-12 else s
        reach = float((c * cx + s * cy).max()) + abs(c) + abs(s)
        out.append(f"{np.ceil(reach * 100 + 1e-6) / 100:.2f}")
    return out


def pack(sizes, width):
    """Shelf packing, tallest first: the top-left corner of every cell, and the height used."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    places = [None] * len(sizes)
    x = y = shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        places[i] = (x, y)
        x += w
        shelf = max(shelf, h)
    return places, y + shelf


def build_page(asset_dir, files):
    images = [Image.open(os.path.join(asset_dir, f)).convert("RGBA") for f in files]
    cells = [extruded(im) for im in images] + [Image.new("RGBA", (WHITE + 2 * PAD,) * 2, (255, 255, 255, 255))]
    sizes = [c.size for c in cells]
    # The shelf width whose page (as wide as its widest shelf, both sides whole multiples
    # of 4) has the fewest pixels: a page is resident in texture memory whole, so every
    # empty pixel of it costs four bytes for as long as a screen draws from it.
    best = None
    for limit in range(max(w for w, _ in sizes), MAX_WIDTH + 1, 4):
        places, height = pack(sizes, limit)
        used = max(x + w for (x, _), (w, _) in zip(places, sizes))
        width, height = (used + 3) // 4 * 4, (height + 3) // 4 * 4
        if height > MAX_WIDTH and limit < MAX_WIDTH:
            continue
        if best is None or width * height < best[0] * best[1]:
            best = (width, height, places)
    width, height, places = best
    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for cell, (x, y) in zip(cells, places):
        page.paste(cell, (x, y))
    regions = [(x + PAD, y + PAD, im.size[0], im.size[1]) for im, (x, y) in zip(images, places)]
    wx, wy = places[-1]
    return page, regions, (wx + PAD, wy + PAD, WHITE, WHITE)


def main(asset_dir):
    out_dir = os.path.join(asset_dir, "Atlas")
    os.makedirs(out_dir, exist_ok=True)
    lines = ["# sprite page x y w h"]
    pages = manifest.atlas_pages()
    # A page of an earlier layout would still be packed for the browser: it goes.
    for old in os.listdir(out_dir):
        if old.endswith(".png") and old[:-len(".png")] not in pages:
            os.remove(os.path.join(out_dir, old))
    for name, files in pages.items():
        page, regions, white = build_page(asset_dir, files)
        page.save(os.path.join(out_dir, name + ".png"), optimize=False)
        for f, (x, y, w, h) in zip(files, regions):
            img = Image.open(os.path.join(asset_dir, f)).convert("RGBA")
            box, colour = uniform_box(img)
            box = " ".join(str(v) for v in box)
            solid = " ".join(str(v) for v in opaque_box(img))
            outline = ",".join(hull(img))
            lines.append(f"{f[:-len('.png')]} {name} {x} {y} {w} {h} {corner_cut(img)} {box} {colour} {solid} {outline}")
        lines.append(f"#white {name} {white[0]} {white[1]} {white[2]} {white[3]}")
    # Written last, so an index never names a page that is not there yet.
    with open(os.path.join(out_dir, "atlas.txt"), "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
