#!/usr/bin/python3
"""Mirrors the generated asset folder for the web page's data file, keeping each distinct
file once: the fonts of languages that share one (en, fr, ar are the same file) would
otherwise be downloaded three times. links.txt lists each left-out copy and the file it
equals; the page makes them symbolic links before the game starts.

usage: pack_assets.py SRC DST
"""
import hashlib
import os
import shutil
import sys


def main():
    src, dst = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmp = dst + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    seen = {}
    links = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            if digest in seen:
                links.append((rel, seen[digest]))
                continue
            seen[digest] = rel
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            shutil.copy2(path, os.path.join(tmp, rel))
    os.makedirs(tmp, exist_ok=True)
    with open(os.path.join(tmp, "links.txt"), "w") as f:
        for link, target in links:
            f.write("%s %s\n" % (link, target))
    shutil.rmtree(dst, ignore_errors=True)
    os.rename(tmp, dst)


if __name__ == "__main__":
    main()
