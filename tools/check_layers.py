#!/usr/bin/env python3
"""Holds the tree to its layers (docs/architecture.md).

Fails when
  - two folders of game/ depend on each other, directly or round a longer loop, through
    their `#include "game/<folder>/..."` lines or the `target_link_libraries` of their
    CMakeLists.txt (quorvel_<folder>);
  - engine/, platform/ or protocol/ include anything of game/;
  - game/ includes SDL (the engine's backends own the window).

Usage: check_layers.py ROOT      check the tree under ROOT
       check_layers.py --self-test
"""
import os
import re
import sys

INCLUDE_GAME = re.compile(r'^\s*#\s*include\s*[<"]game/([A-Za-z0-9_]+)/', re.M)
INCLUDE_SDL = re.compile(r'^\s*#\s*include\s*[<"](SDL2?/|SDL[_.])', re.M)
LINK_CALL = re.compile(r'target_link_libraries\s*\(([^)]*)\)', re.S)
SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
LOWER_LAYERS = ("engine", "platform", "protocol")


def sources(folder):
    for dirpath, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(dirpath, name)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def game_graph(root):
    """Folder -> {folder it depends on: first place that says so}."""
    game = os.path.join(root, "game")
    folders = sorted(d for d in os.listdir(game) if os.path.isdir(os.path.join(game, d)))
    graph = {f: {} for f in folders}
    for f in folders:
        for path in sources(os.path.join(game, f)):
            for target in INCLUDE_GAME.findall(read(path)):
                if target != f and target in graph:
                    graph[f].setdefault(target, os.path.relpath(path, root))
        cmake = os.path.join(game, f, "CMakeLists.txt")
        if os.path.exists(cmake):
            for call in LINK_CALL.findall(read(cmake)):
                for word in call.split():
                    name = word[len("quorvel_"):] if word.startswith("quorvel_") else None
                    if name and name != f and name in graph:
                        graph[f].setdefault(name, os.path.relpath(cmake, root) + " (links quorvel_" + name + ")")
    return graph


def find_cycle(graph):
    """A list of folders that closes a loop (first == last), or None."""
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


def check(root):
    problems = []
    graph = game_graph(root)
    cycle = find_cycle(graph)
    if cycle:
        steps = ["  %s -> %s  (%s)" % (a, b, graph[a][b]) for a, b in zip(cycle, cycle[1:])]
        problems.append("game folders depend on each other in a loop:\n" + "\n".join(steps))
    for layer in LOWER_LAYERS:
        for path in sources(os.path.join(root, layer)):
            if INCLUDE_GAME.search(read(path)):
                problems.append("%s includes game/ (%s sits below the game)" % (os.path.relpath(path, root), layer))
    for path in sources(os.path.join(root, "game")):
        if INCLUDE_SDL.search(read(path)):
            problems.append("%s includes SDL (only engine/sdl talks to SDL)" % os.path.relpath(path, root))
    return problems


def self_test():
    cases = [
        ({"a": {"b": ""}, "b": {"c": ""}, "c": {}}, None),
        ({"a": {"b": ""}, "b": {"a": ""}}, ["a", "b", "a"]),
        ({"a": {"b": ""}, "b": {"c": ""}, "c": {"a": ""}}, ["a", "b", "c", "a"]),
        ({"a": {"b": "", "c": ""}, "b": {"d": ""}, "c": {"d": ""}, "d": {}}, None),  # a diamond is no loop
        ({"x": {}, "y": {"z": ""}, "z": {"y": ""}}, ["y", "z", "y"]),
    ]
    failed = 0
    for graph, want in cases:
        got = find_cycle(graph)
        if got != want:
            print("find_cycle(%r) = %r, want %r" % (graph, got, want))
            failed += 1
    samples = [('#include "game/menu/MenuManager.h"', ["menu"]), ('  # include <game/ui/Kit.h>', ["ui"]),
               ('// #include "game/menu/X.h" in a comment line', []), ('#include "engine/game/X.h"', [])]
    for text, want in samples:
        got = INCLUDE_GAME.findall(text)
        if got != want:
            print("include %r read as %r, want %r" % (text, got, want))
            failed += 1
    for text, hit in [("#include <SDL2/SDL.h>", True), ('#include "SDL_mixer.h"', True),
                      ('#include "engine/sdl/SdlRenderer.h"', False)]:
        if bool(INCLUDE_SDL.search(text)) != hit:
            print("SDL include %r misread" % text)
            failed += 1
    return failed


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return 1 if self_test() else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
