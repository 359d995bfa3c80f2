#!/usr/bin/env python3
"""Where the page's WebAssembly goes: its sections, and its code by library and by function.

  wasm_sizes.py FILE.wasm [FILE.wasm.symbols] [--top N]

The symbol map is the linker's `-sEMIT_SYMBOL_MAP` output (index:name a line); without it
the functions are counted by index only. Libraries are told apart by the names' prefixes
(a static library's symbols keep their own), the rest is the game's and the C++ library's.
"""
import argparse
import collections
import re
import subprocess

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global", 7: "export",
            8: "start", 9: "element", 10: "code", 11: "data", 12: "datacount"}

# First match wins: a name's library by its prefix (after demangling).
LIBRARIES = [
    ("HarfBuzz", r"^(hb_|_hb_|OT::|AAT::|CFF::|graph::|hb|_GLOBAL__sub_I_hb)"),
    ("FreeType", r"^(FT_|ft_|tt_|TT_|sfnt_|af_|ps_|gray_|Gray_|pfr|cff_|t1_|T1_|cid_|psh_|psaux|ftc|FTC|tt|mono_|"
                 r"Mono_|ft|Ft|Conic|Cubic|Line_To|Render_|Insert_|Draw_|Vertical_|Horizontal_|New_Profile|"
                 r"End_Profile|Finalize_Profile|Split_|Bezier_|Decompose_Curve|Convert_Glyph|Sort|Set_High|Set_Low)"),
    ("SQLite", r"^(sqlite3|sqlite|yy|pager|btree|vdbe|Vdbe|wal|Wal|unix|memjrnl|pcache|fts|json|rtree|"
               r"Sqlite|_sqlite)"),
    ("libpng", r"^(png_|Png)"),
    ("zlib", r"^(inflate|deflate|crc32|adler32|zcalloc|zcfree|_tr_|compress|uncompress|gz|zlib|longest_match|"
             r"fill_window|build_tree|send_tree|scan_tree|compress_block|flush_pending|read_buf|updatewindow|"
             r"inflate_|fixedtables|lm_init|bi_|gen_|init_block|pqdownheap|build_bl_tree|send_all_trees|"
             r"detect_data_type|copy_block|putShortMSB|slide_hash|deflate_)"),
    ("SDL2_ttf", r"^(TTF_|Find_Glyph|Render_Line|Load_Glyph|Flush_Cache|TTF_initFontMetrics)"),
    ("SDL2_image", r"^(IMG_|IMG)"),
    ("SDL2_mixer", r"^(Mix_|mix_|music_|MIX_|stb_vorbis|vorbis|WAV_|OGG_|_Mix|Eff_)"),
    ("SDL2", r"^(SDL_|GLES2_|Emscripten_|SDL|__SDL|Android|_SDL|EMSCRIPTEN_|GL_|SW_|X11|GLES|emscripten_SDL)"),
    ("FriBidi", r"^(fribidi|_fribidi)"),
    ("libc++, libc++abi", r"^(std::|__cxa|__cxx|__gxx|operator new|operator delete|void std::|vtable for std|"
                          r"typeinfo|__cxxabiv1|__dynamic_cast)"),
    ("libc", r"^(__|_?[a-z0-9_]{1,12}$|emscripten_|dlmalloc|dlfree|dlrealloc|sbrk|memcpy|memset|strto|printf|"
             r"vfprintf|fmt_|pop_arg|pad|out|getint|frexp|sn_write|fwrite|qsort|sift|trinkle|shl|shr)"),
]


def leb(data, pos):
    result = shift = 0
    while True:
        b = data[pos]
        pos += 1
        result |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return result, pos


def read_sections(data):
    assert data[:4] == b"\0asm", "not a WebAssembly file"
    pos = 8
    while pos < len(data):
        sid = data[pos]
        size, body = leb(data, pos + 1)
        name = SECTIONS.get(sid, str(sid))
        if sid == 0:
            n, p = leb(data, body)
            name = "custom " + data[p:p + n].decode("utf-8", "replace")
        yield sid, name, body, size
        pos = body + size


def imported_functions(data, body):
    count, pos = leb(data, body)
    funcs = 0
    for _ in range(count):
        for _ in range(2):
            n, pos = leb(data, pos)
            pos += n
        kind = data[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(data, pos)
            funcs += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 2:
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 3:
            pos += 2
    return funcs


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), text=True, capture_output=True, check=True).stdout
        return out.split("\n")[:len(names)]
    except (OSError, subprocess.CalledProcessError):
        return names


def library_of(name, rules):
    for lib, rule in rules:
        if rule.match(name):
            return lib
    return "the game and the engine"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wasm")
    ap.add_argument("symbols", nargs="?")
    ap.add_argument("--top", type=int, default=25)
    args = ap.parse_args()
    data = open(args.wasm, "rb").read()
    names = {}
    if args.symbols:
        with open(args.symbols) as f:
            for line in f:
                index, _, name = line.rstrip("\n").partition(":")
                if index.isdigit():
                    names[int(index)] = name
    print("%-28s %10s" % ("section", "bytes"))
    first_func, bodies = 0, []
    for sid, name, body, size in read_sections(data):
        print("%-28s %10d" % (name, size))
        if sid == 2:
            first_func = imported_functions(data, body)
        elif sid == 10:
            count, pos = leb(data, body)
            for i in range(count):
                n, p = leb(data, pos)
                bodies.append((first_func + i, p + n - pos))
                pos = p + n
    print("%-28s %10d" % ("file", len(data)))
    order = [i for i, _ in bodies]
    plain = demangle([names.get(i, "") for i in order])
    readable = dict(zip(order, plain))
    rules = [(lib, re.compile(rule)) for lib, rule in LIBRARIES]
    by_lib = collections.Counter()
    for i, size in bodies:
        by_lib[library_of(readable[i], rules) if names else "?"] += size
    print("\ncode by library (function bodies, bytes; by name, so approximate)")
    for lib, size in by_lib.most_common():
        print("  %-28s %10d" % (lib, size))
    print("\nthe %d largest functions" % args.top)
    for i, size in sorted(bodies, key=lambda b: -b[1])[:args.top]:
        print("  %8d  %s" % (size, readable[i][:110] or "#%d" % i))


if __name__ == "__main__":
    main()
