#!/usr/bin/python3
"""Makes the served folder of the web game from the linker's output:

- every file of the game under a name that carries its content's hash
  (quorvel.1a2b3c4d5e.wasm), so the server lets browsers keep it for a year, and the page
  (index.html, revalidated) names this version's files;
- the web app's manifest, its icons (192 and 512 px, one of them maskable) and the
  favicon, drawn from the game's own die sprite on its background colour;
- the service worker (sw.js, under its fixed name) with the list of this version's files;
- a Brotli and a gzip copy beside every file that compresses, for the server to send to a
  browser that asks for one.

usage: publish.py --raw DIR --page index.html --worker sw.js --assets DIR --out DIR
       publish.py --bare --raw DIR --page bare.html --out DIR   (the bare page: its files
       as they are, with the same compressed copies)
"""
import argparse
import gzip
import hashlib
import io
import json
import os
import shutil

import brotli
from PIL import Image, ImageDraw

# The game's own background colour (Palette::Ui::background, game/ui/DicePalette.h).
BACKGROUND = (0x1A, 0x1C, 0x3F)
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg", ".txt")


def hashed(name, data):
    stem, ext = os.path.splitext(name)
    return "%s.%s%s" % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def compressed(name, data):
    """The Brotli (quality 11) and gzip (-9) copies of a file, each only when smaller."""
    if not name.endswith(COMPRESSIBLE):
        return {}
    out = {"br": brotli.compress(data, quality=11), "gz": gzip.compress(data, compresslevel=9, mtime=0)}
    return {enc: copy for enc, copy in out.items() if len(copy) < len(data)}


def icon(sprite_path, size, maskable):
    """The die on the game's background: a maskable icon keeps it within the middle 60 %
    (the safe zone is a circle of 80 %), a plain one fills a rounded square."""
    img = Image.new("RGBA", (size, size), BACKGROUND + (255,) if maskable else (0, 0, 0, 0))
    if not maskable:
        mask = Image.new("L", (size, size), 0)
        ImageDraw.Draw(mask).rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 5, fill=255)
        img.paste(Image.new("RGBA", (size, size), BACKGROUND + (255,)), (0, 0), mask)
    die = Image.open(sprite_path).convert("RGBA")
    side = int(size * (0.6 if maskable else 0.74))
    die = die.resize((side, side), Image.LANCZOS)
    img.alpha_composite(die, ((size - side) // 2, (size - side) // 2))
    # A palette of 256 colours is plenty for a flat die on a flat ground, at a third of
    # the bytes (the favicon and an icon come with the first download).
    img = img.quantize(256, method=Image.Quantize.FASTOCTREE)
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True)
    return out.getvalue()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--raw", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--worker")
    ap.add_argument("--assets", help="the generated assets (for the icon's die)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--bare", action="store_true")
    args = ap.parse_args()
    if args.bare:
        files = {}
        for name in ("bare.js", "bare.wasm", "bare.data"):
            with open(os.path.join(args.raw, name), "rb") as f:
                files[name] = f.read()
        with open(args.page, "rb") as f:
            files["index.html"] = f.read()
        write_folder(args.out, files, {name: compressed(name, data) for name, data in files.items()})
        return
    if not args.worker or not args.assets:
        ap.error("--worker and --assets are needed for the game's page")

    files = {}  # served name -> bytes
    names = {}  # the linker's name -> served name
    for name in ("quorvel.js", "quorvel.wasm", "quorvel.data", "quorvel-menu.js", "quorvel-menu.data",
                 "quorvel-later.js", "quorvel-later.data"):
        path = os.path.join(args.raw, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        names[name] = hashed(name, data)
        files[names[name]] = data

    die = os.path.join(args.assets, "Sprites", "Dice", "t0", "6.png")
    for size, maskable in ((192, False), (512, False), (192, True), (512, True), (32, False)):
        name = "icon-%d%s.png" % (size, "-maskable" if maskable else "")
        data = icon(die, size, maskable)
        names[name] = hashed(name, data)
        files[names[name]] = data
    manifest = {
        "name": "Quorvel",
        "short_name": "Quorvel",
        "description": "Drag dice onto the board: three that touch merge into the next number.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": "#1a1c3f",
        "theme_color": "#1a1c3f",
        "icons": [
            {"src": names["icon-192.png"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": names["icon-512.png"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": names["icon-192-maskable.png"], "sizes": "192x192", "type": "image/png", "purpose": "maskable"},
            {"src": names["icon-512-maskable.png"], "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    data = json.dumps(manifest, indent=1).encode()
    names["manifest.webmanifest"] = hashed("manifest.webmanifest", data)
    files[names["manifest.webmanifest"]] = data

    # The compressed copies, made once; the page's bar weighs each download by its bytes on the wire.
    copies = {name: compressed(name, data) for name, data in files.items()}

    with open(args.page) as f:
        page = f.read()
    for key, name in (("@MANIFEST@", "manifest.webmanifest"), ("@FAVICON@", "icon-32.png"),
                      ("@ICON192@", "icon-192.png"), ("@WASM@", "quorvel.wasm"), ("@DATA@", "quorvel.data")):
        page = page.replace(key, names[name])
    page = page.replace("@FILES@", json.dumps(names, sort_keys=True))
    # For the loading bar: each first download's size as sent (Brotli) and as decoded.
    sizes = {n: [len(copies[names[n]].get("br", files[names[n]])), len(files[names[n]])]
             for n in ("quorvel.wasm", "quorvel.data")}
    page = page.replace("@SIZES@", json.dumps(sizes, sort_keys=True))
    files["index.html"] = page.encode()
    copies["index.html"] = compressed("index.html", files["index.html"])

    kept = sorted(files)
    version = hashlib.sha256("\n".join(kept).encode()).hexdigest()[:12]
    with open(args.worker) as f:
        worker = f.read().replace("@VERSION@", version).replace("@FILES@", json.dumps(kept))
    files["sw.js"] = worker.encode()
    copies["sw.js"] = compressed("sw.js", files["sw.js"])

    write_folder(args.out, files, copies)
    with open(os.path.join(args.out, "sizes.json"), "w") as f:
        sizes = {}
        for name in sorted(files):
            entry = {"plain": len(files[name])}
            entry.update({enc: len(copy) for enc, copy in copies[name].items()})
            sizes[name] = entry
        json.dump(sizes, f, indent=1, sort_keys=True)


def write_folder(out, files, copies):
    """The served folder, replaced as a whole: each file and its compressed copies."""
    tmp = out.rstrip("/") + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    for name, data in files.items():
        with open(os.path.join(tmp, name), "wb") as f:
            f.write(data)
        for enc, copy in copies[name].items():
            with open(os.path.join(tmp, name + "." + enc), "wb") as f:
                f.write(copy)
    shutil.rmtree(out, ignore_errors=True)
    os.rename(tmp, out)


if __name__ == "__main__":
    main()
