#!/usr/bin/env python3
"""Holds the tree to the "May include" table of docs/architecture.md.

Fails when
  - a source file includes a folder of the tree, or a library (SDL, SQLite, ...), that the
    table's row for its folder does not allow;
  - a folder's CMakeLists.txt links (target_link_libraries) a library of the tree or an
    outside library that its row does not allow;
  - two folders of game/ depend on each other, directly or round a longer loop, through
    their includes or their links.
The standard library and the system's headers are always allowed; tests, benchmarks and
fuzz targets have no row and are not checked.

Usage: check_layers.py ROOT      check the tree under ROOT
       check_layers.py --self-test [ROOT]
                                 the checker's own cases; with ROOT, also wrong includes and
                                 links planted into that tree, each of which must be refused
"""
import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
LINK_CALL = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)
INCLUDE_ROOT_CALL = re.compile(r'quorvel_include_root\s*\(([^)]*)\)', re.S)
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
TOP_FOLDERS = ("engine", "platform", "protocol", "game", "server", "tools")

# Outside libraries: the name the table uses, the headers that are theirs, their CMake targets.
LIBRARIES = {
    "SDL": (re.compile(r'^(SDL2?/|SDL[_.])'), ("PkgConfig::SDL2",)),
    "SQLite": (re.compile(r'^sqlite3\.h$'), ("SQLite::SQLite3",)),
    "cpp-httplib": (re.compile(r'^httplib\.h$'), ("PkgConfig::HTTPLIB",)),
    "nlohmann/json": (re.compile(r'^nlohmann/'), ("nlohmann_json::nlohmann_json",)),
    "FriBidi": (re.compile(r'^fribidi'), ("PkgConfig::FRIBIDI",)),
    "ICU": (re.compile(r'^unicode/'), ("PkgConfig::ICU",)),
    "Boost": (re.compile(r'^boost/'), ("Boost::headers", "Boost::program_options")),
    "libpq": (re.compile(r'^(libpq-fe\.h|postgres)'), ("PkgConfig::LIBPQ",)),
    "emscripten": (re.compile(r'^emscripten'), ()),
    "HarfBuzz": (re.compile(r'^hb[.-]'), ("PkgConfig::HARFBUZZ",)),
    "OpenSSL": (re.compile(r'^openssl/'), ("OpenSSL::SSL", "OpenSSL::Crypto")),
}
# Libraries of the tree whose include folder is not made by quorvel_include_root.
FIXED_TARGETS = {"quorvel_protocol": "protocol", "quorvel_server_lib": "server"}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


class Tree:
    """The files under ROOT, with planted files laid over them (path relative to ROOT -> text)."""

    def __init__(self, root, planted=None):
        self.root = root
        self.planted = dict(planted or {})

    def files(self, top):
        seen = set()
        base = os.path.join(self.root, top)
        for dirpath, dirs, names in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d != "build" and not d.startswith("build-"))
            for name in sorted(names):
                rel = os.path.relpath(os.path.join(dirpath, name), self.root)
                seen.add(rel)
                yield rel
        for rel in sorted(self.planted):
            if rel not in seen and (rel + "/").startswith(top.rstrip("/") + "/"):
                yield rel

    def text(self, rel):
        if rel in self.planted:
            return self.planted[rel]
        return read(os.path.join(self.root, rel))


def read_table(doc_text):
    """Row folder (e.g. "game/ui") -> (allowed folders, allowed libraries, everything?)."""
    lines = doc_text.splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if re.match(r'^\|\s*Folder\s*\|.*May include\s*\|', line))
    except StopIteration:
        raise ValueError("no '| Folder | ... | May include |' table")
    rows = {}
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        folder = re.findall(r'`([^`]+)`', cells[0])
        if len(cells) < 3 or not folder:
            raise ValueError("table row without a folder: " + line)
        folder = folder[0].rstrip("/")
        folders, libraries, everything = set(), set(), False
        for token in re.findall(r'`([^`]+)`', cells[-1]):
            if token == "everything":
                everything = True
            elif token in LIBRARIES:
                libraries.add(token)
            elif token.endswith("/"):
                name = token.rstrip("/")
                folders.add(name if name.split("/")[0] in TOP_FOLDERS else "game/" + name)
            else:
                raise ValueError("%s: '%s' is neither a folder (ends in /) nor a library (%s)"
                                 % (folder, token, ", ".join(sorted(LIBRARIES))))
        rows[folder] = (folders, libraries, everything)
    return rows


def module_of_path(rel):
    """The table's unit a path of the tree belongs to: engine, engine/sdl, platform/rtl, game/ui..."""
    parts = rel.replace("\\", "/").split("/")
    if parts[0] == "engine":
        return "engine/" + parts[1] if len(parts) > 2 and parts[1] in ("sdl", "web") else "engine"
    if parts[0] in ("platform", "game", "tools") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def module_of_include(name):
    """The unit an include names, or None for an include that is not of the tree."""
    parts = name.split("/")
    if parts[0] == "quorvel" and len(parts) > 1 and parts[1] == "protocol":
        return "protocol"
    if parts[0] in TOP_FOLDERS and len(parts) > 1:
        return module_of_path(name)
    return None


def row_for(rows, rel):
    """The deepest row that holds the file, or None."""
    best = None
    for folder in rows:
        if (rel + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def allows(rows, row, module, source_module):
    folders, _, everything = rows[row]
    if everything or module in (source_module, row):
        return True
    return any(module == f or module.startswith(f + "/") for f in folders)


def library_targets(tree):
    """CMake target of the tree -> the unit it exports (from quorvel_include_root calls)."""
    targets = dict(FIXED_TARGETS)
    for top in TOP_FOLDERS:
        for rel in tree.files(top):
            if os.path.basename(rel) != "CMakeLists.txt":
                continue
            for call in INCLUDE_ROOT_CALL.findall(tree.text(rel)):
                words = call.split()
                if len(words) >= 2 and not words[0].startswith("$"):
                    targets[words[0]] = module_of_path(words[1].rstrip("*").rstrip("/") + "/x")
    return targets


def check(root, planted=None, doc=None):
    tree = Tree(root, planted)
    rows = read_table(doc if doc is not None else read(os.path.join(root, "docs", "architecture.md")))
    problems = []
    game_edges = {}

    def note_game_edge(source_module, module, where):
        if source_module.startswith("game/") and module.startswith("game/") and module != source_module:
            game_edges.setdefault(source_module, {}).setdefault(module, where)

    for top in TOP_FOLDERS:
        for rel in tree.files(top):
            row = row_for(rows, rel)
            if row is None or not rel.endswith(SOURCE_EXTENSIONS):
                continue
            source_module = module_of_path(rel)
            for quote, name in INCLUDE.findall(tree.text(rel)):
                module = module_of_include(name)
                if module is not None:
                    note_game_edge(source_module, module, rel)
                    if not allows(rows, row, module, source_module):
                        problems.append('%s includes "%s": %s may not include %s/' % (rel, name, row, module))
                    continue
                for library, (pattern, _) in LIBRARIES.items():
                    if pattern.match(name) and library not in rows[row][1]:
                        problems.append("%s includes %s%s%s: %s may not include %s"
                                        % (rel, quote, name, ">" if quote == "<" else '"', row, library))

    targets = library_targets(tree)
    library_of_target = {t: lib for lib, (_, names) in LIBRARIES.items() for t in names}
    for top in TOP_FOLDERS:
        for rel in tree.files(top):
            row = row_for(rows, rel)
            if row is None or os.path.basename(rel) != "CMakeLists.txt":
                continue
            source_module = module_of_path(rel)
            for call in LINK_CALL.findall(tree.text(rel)):
                for word in call.split()[1:]:
                    if word in targets:
                        module = targets[word]
                        note_game_edge(source_module, module, rel + " (links " + word + ")")
                        if not allows(rows, row, module, source_module):
                            problems.append("%s links %s: %s may not include %s/" % (rel, word, row, module))
                    elif word in library_of_target and library_of_target[word] not in rows[row][1]:
                        problems.append("%s links %s: %s may not include %s"
                                        % (rel, word, row, library_of_target[word]))

    cycle = find_cycle(game_edges)
    if cycle:
        steps = ["  %s -> %s  (%s)" % (a, b, game_edges[a][b]) for a, b in zip(cycle, cycle[1:])]
        problems.append("game folders depend on each other in a loop:\n" + "\n".join(steps))
    return problems


def find_cycle(graph):
    """A list of nodes that closes a loop (first == last), or None."""
    state = {}  # absent: unseen, 1: on the current path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


# Wrong includes and links planted into the real tree: each must be refused, with the
# words that say why. The last ones are right and must pass.
PLANTED = [
    ("game/services/Planted.cpp", '#include "game/menu/MenuManager.h"\n', "game/services may not include game/menu/"),
    ("game/gameplay/Planted.h", '#include "game/menu/MenuManager.h"\n', "game/gameplay may not include game/menu/"),
    ("engine/Planted.cpp", '#include "game/ui/Kit.h"\n', "engine may not include game/ui/"),
    ("engine/ui/Planted.cpp", "#include <SDL2/SDL.h>\n", "engine may not include SDL"),
    ("engine/Planted.cpp", '#include "engine/sdl/SdlRenderer.h"\n', "engine may not include engine/sdl/"),
    ("protocol/src/Planted.cpp", '#include "engine/Log.h"\n', "protocol may not include engine/"),
    ("platform/rtl/Planted.cpp", '#include "engine/World.h"\n', "platform/rtl may not include engine/"),
    ("game/ui/Planted.cpp", "#include <sqlite3.h>\n", "game/ui may not include SQLite"),
    ("game/menu/scene/Planted.cpp", '  #  include "SDL_mixer.h"\n', "game/menu may not include SDL"),
    ("server/src/Planted.cpp", '#include "engine/Http.h"\n', "server may not include engine/"),
    ("game/ui/CMakeLists.txt", "target_link_libraries(quorvel_ui PUBLIC quorvel_services)\n",
     "game/ui may not include game/services/"),
    ("platform/words/CMakeLists.txt", "target_link_libraries(quorvel_words_platform PRIVATE PkgConfig::SDL2)\n",
     "platform may not include SDL"),
    ("game/menu/Planted.cpp", '#include "game/ui/Kit.h"\n#include <vector>\n// #include "game/gameplay/X.h"\n', None),
    ("game/tournament/Planted.cpp", '#include "game/menu/MenuManager.h"\n#include "quorvel/protocol/Text.h"\n', None),
    ("engine/sdl/Planted.cpp", '#include <SDL2/SDL.h>\n#include "engine/World.h"\n', None),
]

TABLE_CASES = [
    ("| Folder | Its one job | May include |\n|---|---|---|\n| `game/ui/` | kit | `engine/`, `persistence/`, `SDL` |\n",
     {"game/ui": ({"engine", "game/persistence"}, {"SDL"}, False)}),
    ("| Folder | Its one job | May include |\n|---|---|---|\n| `tools/` | programs | `everything` |\n",
     {"tools": (set(), set(), True)}),
]


def self_test(root=None):
    failed = 0
    for graph, want in [
        ({"a": {"b": ""}, "b": {"c": ""}, "c": {}}, None),
        ({"a": {"b": ""}, "b": {"a": ""}}, ["a", "b", "a"]),
        ({"a": {"b": ""}, "b": {"c": ""}, "c": {"a": ""}}, ["a", "b", "c", "a"]),
        ({"a": {"b": "", "c": ""}, "b": {"d": ""}, "c": {"d": ""}, "d": {}}, None),  # a diamond is no loop
        ({"x": {}, "y": {"z": ""}, "z": {"y": ""}}, ["y", "z", "y"]),
    ]:
        got = find_cycle(graph)
        if got != want:
            print("find_cycle(%r) = %r, want %r" % (graph, got, want))
            failed += 1
    for doc, want in TABLE_CASES:
        got = read_table(doc)
        if got != want:
            print("table %r read as %r, want %r" % (doc, got, want))
            failed += 1
    try:
        read_table("| Folder | Its one job | May include |\n|---|---|---|\n| `engine/` | x | `Qt` |\n")
        print("an unknown library in the table was accepted")
        failed += 1
    except ValueError:
        pass
    for name, want in [("engine/World.h", "engine"), ("engine/ui/Label.h", "engine"), ("engine/sdl/A.h", "engine/sdl"),
                       ("quorvel/protocol/Text.h", "protocol"), ("game/gameplay/scene/S.h", "game/gameplay"),
                       ("platform/rtl/RtlFixer.h", "platform/rtl"), ("vector", None), ("ServerConfig.h", None)]:
        if module_of_include(name) != want:
            print("include %s read as %r, want %r" % (name, module_of_include(name), want))
            failed += 1
    if root is None:
        return failed
    clean = check(root)
    if clean:
        print("the tree itself fails, so the planted cases prove nothing:\n" + "\n".join(clean))
        return failed + 1
    for path, text, want in PLANTED:
        original = Tree(root).text(path) if os.path.exists(os.path.join(root, path)) else ""
        got = check(root, {path: original + text})
        if want is None and got:
            print("planted %s (allowed) was refused:\n  %s" % (path, "\n  ".join(got)))
            failed += 1
        elif want is not None and not any(want in p for p in got):
            print("planted %s %r was not refused with '%s' (got %r)" % (path, text.strip(), want, got))
            failed += 1
    # A loop needs two links that each row allows on its own, so it is planted with its table.
    doc = re.sub(r'^(\| `game/ui/` \|.*)\|\s*$', r'\1, `services/` |',
                 read(os.path.join(root, "docs", "architecture.md")), count=1, flags=re.M)
    got = check(root, {"game/ui/Planted.cpp": '#include "game/services/Settings.h"\n'}, doc)
    if not any("in a loop" in p for p in got):
        print("a planted loop ui -> services -> ui was not found (got %r)" % got)
        failed += 1
    return failed


def main(argv):
    if len(argv) in (2, 3) and argv[1] == "--self-test":
        failed = self_test(argv[2] if len(argv) == 3 else None)
        print("check_layers self-test: %s" % ("%d failed" % failed if failed else "all cases pass"))
        return 1 if failed else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
