"""The list of every generated content file, shared by the build, the generators and the test.

Run as a script it prints the files of one group, one per line, relative to the asset folder:
    manifest.py dice|icons|sounds|atlas
"""
import sys

THEMES = range(10)
NUMBERS = range(1, 8)
POWERS = (8, 9, 10)  # dynamite, horizontal rocket, vertical rocket

ICONS = [
    "coin", "hammer", "recycle", "gift", "gift_open", "settings", "home", "share", "leaderboard",
    "tournament", "bubble", "dynamite", "rocket_h", "rocket_v", "hand", "star", "close", "play",
    "music_on", "music_off", "sound_on", "sound_off", "tick", "lock", "video", "calendar",
    "language", "rate", "privacy", "arrow_back", "restart",
    "praise_nice", "praise_bravo", "praise_amazing",
] + [f"{p}_{lang}" for lang in ("ar", "hi", "fr") for p in ("praise_nice", "praise_bravo", "praise_amazing")]
SHAPES = ["round", "circle", "square", "glow", "particle", "bar", "cell", "target"]

SOUNDS = ["lose", "bomb", "btn", "jet", "placeDice", "merg", "timerTick", "newRecord", "music"]
# The effects ship as PCM (short, played the moment they are asked for); the music as Ogg
# Vorbis, a thirtieth of its PCM size in the download.
COMPRESSED_SOUNDS = {"music"}


def sound_file(name):
    return f"Sounds/{name}.{'ogg' if name in COMPRESSED_SOUNDS else 'wav'}"


def dice_files():
    files = [f"Sprites/Dice/t{t}/{n}.png" for t in THEMES for n in NUMBERS]
    files += [f"Sprites/Dice/shop/t{t}.png" for t in THEMES]
    files += [f"Sprites/Dice/power/{p}.png" for p in POWERS]
    return files


def icon_files():
    return [f"Sprites/UI/{n}.png" for n in ICONS + SHAPES]


def sound_files():
    return [sound_file(n) for n in SOUNDS]


def atlas_pages():
    """Sprites packed together, one page per folder: the sprites a screen draws side by side.
    The praise pictures (a quarter of the UI folder's pixels, and only one language's of
    them ever drawn) have a page per language, so the UI page that every screen holds
    resident from the first frame on carries none of them."""
    pages = {}
    for f in dice_files() + icon_files():
        folder, name = f[:-len(".png")].rsplit("/", 1)
        page = folder[len("Sprites/"):].replace("/", "_").lower()
        if page == "ui" and name.startswith("praise_"):
            lang = name.rsplit("_", 1)[1] if len(name.rsplit("_", 1)[1]) == 2 else "en"
            page = f"ui_praise_{lang}"
        pages.setdefault(page, []).append(f)
    return pages


def atlas_files():
    return ["Atlas/atlas.txt"] + [f"Atlas/{p}.png" for p in atlas_pages()]


GROUPS = {"dice": dice_files, "icons": icon_files, "sounds": sound_files, "atlas": atlas_files}


def all_files():
    return [f for name, g in GROUPS.items() if name != "atlas" for f in g()]


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in GROUPS:
        sys.exit("usage: manifest.py " + "|".join(GROUPS))
    print("\n".join(GROUPS[sys.argv[1]]()))
