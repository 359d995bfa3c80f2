"""Reads the colours of game/ui/DicePalette.h, so the art and the game share one palette."""
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "ui",
                      "DicePalette.h")

_FLOAT = r"\s*([0-9.]+)f?\s*"
_RGBA = r"\{" + ",".join([_FLOAT] * 4) + r"\}"


def _to255(groups):
    return tuple(int(round(float(v) * 255)) for v in groups)


def _load(path=HEADER):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    arrays = {}
    for m in re.finditer(r"std::array<Rgba, kDiceNumbers> (\w+)\{\{(.*?)\}\};", text, re.S):
        body = re.sub(r"/\*.*?\*/|//[^\n]*", "", m.group(2))
        colours = [_to255(c.groups()) for c in re.finditer(_RGBA, body)]
        if len(colours) != 7:
            raise ValueError(f"{m.group(1)}: expected 7 colours, found {len(colours)}")
        arrays[m.group(1)] = colours
    ui = {m.group(1): _to255(m.groups()[1:])
          for m in re.finditer(r"inline constexpr Rgba (\w+)" + _RGBA, text)}
    keys_block = re.search(r"themeKeys\{(.*?)\};", text, re.S).group(1)
    keys = re.findall(r'"(\w+)"', re.sub(r"//[^\n]*", "", keys_block))
    for name in ("colors0", "colors01", "colors1"):
        if name not in arrays:
            raise ValueError(f"{path}: {name} not found")
    if len(keys) != 10:
        raise ValueError(f"{path}: expected 10 theme keys, found {len(keys)}")
    return arrays, ui, keys


_ARRAYS, UI, THEME_KEYS = _load()
COLORS0 = _ARRAYS["colors0"]
COLORS01 = _ARRAYS["colors01"]
COLORS1 = _ARRAYS["colors1"]


def rgba(name, alpha=255):
    """A named UI colour as an 8-bit RGBA tuple, with the given alpha."""
    r, g, b, _ = UI[name]
    return (r, g, b, alpha)
