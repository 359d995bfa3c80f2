"""Lays every generated picture out on the game's background, for looking at the art.

    contact_sheet.py ASSET_DIR OUT.png [CELL]

One row per theme (faces 1..7, its shop preview), then the power dice, then the icons and
shapes, each drawn CELL pixels wide (default 128; try 90 for the smallest gameplay size).
"""
import os
import sys

from PIL import Image, ImageDraw

import manifest
import palette


def main(asset_dir, out, cell=128):
    gap = cell // 8
    cols = 9
    icons = manifest.ICONS + manifest.SHAPES
    rows = len(manifest.THEMES) + 1 + (len(icons) + cols - 1) // cols
    w = cols * (cell + gap) + gap
    h = rows * (cell + gap) + gap
    sheet = Image.new("RGBA", (w, h), palette.UI["background"])
    draw = ImageDraw.Draw(sheet)
    board = palette.UI["board"]

    def put(path, col, row, tint_bg=False):
        img = Image.open(os.path.join(asset_dir, path)).convert("RGBA")
        k = cell / max(img.size)
        img = img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))), Image.LANCZOS)
        x = gap + col * (cell + gap)
        y = gap + row * (cell + gap)
        if tint_bg:
            draw.rounded_rectangle((x, y, x + cell, y + cell), radius=cell // 10, fill=board)
        sheet.alpha_composite(img, (x + (cell - img.width) // 2, y + (cell - img.height) // 2))

    for t in manifest.THEMES:
        for n in manifest.NUMBERS:
            put(f"Sprites/Dice/t{t}/{n}.png", n - 1, t)
        put(f"Sprites/Dice/shop/t{t}.png", 8, t, tint_bg=True)
    for k, p in enumerate(manifest.POWERS):
        put(f"Sprites/Dice/power/{p}.png", k, len(manifest.THEMES))
    for k, name in enumerate(icons):
        row = len(manifest.THEMES) + 1 + k // cols
        put(f"Sprites/UI/{name}.png", k % cols, row, tint_bg=True)
    sheet.save(out)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 128)
