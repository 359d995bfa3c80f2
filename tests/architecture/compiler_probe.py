#!/usr/bin/env python3
"""The compiler holds the layers: a file compiled with a library's own include path can
include what that library links, and an include of anything else does not resolve.

Each case preprocesses a one-line file with the include path CMake gives the library's own
sources (the lists the build writes, TARGET=FILE) and wants it to resolve, or to fail on
exactly that header. A case that resolves proves the path is complete, so a refusal is the
layer's and not a broken setup.

Usage: compiler_probe.py --cxx CXX --scratch DIR TARGET=LIST...
"""
import argparse
import os
import subprocess
import sys

# (library whose sources would hold the include, the include, resolves?)
CASES = [
    ("quorvel_services", "game/services/Settings.h", True),
    ("quorvel_services", "game/ui/Kit.h", True),
    ("quorvel_services", "quorvel/protocol/AdIds.h", True),
    ("quorvel_services", "game/menu/MenuManager.h", False),
    ("quorvel_services", "game/gameplay/GameManager.h", False),
    ("quorvel_services", "game/tournament/TournamentManager.h", False),
    ("quorvel_gameplay", "game/ads/RewardedPlacement.h", True),
    ("quorvel_gameplay", "game/menu/MenuManager.h", False),
    ("quorvel_menu", "game/gameplay/GameManager.h", False),
    ("quorvel_ui", "game/localisation/LanguageManager.h", True),
    ("quorvel_ui", "game/services/Settings.h", False),
    ("quorvel_engine", "engine/World.h", True),
    ("quorvel_engine", "engine/ui/Animator.h", True),
    ("quorvel_engine", "game/persistence/Spp.h", False),
    ("quorvel_engine", "engine/sdl/SdlRenderer.h", False),
    ("quorvel_engine", "platform/rtl/RtlFixer.h", False),
    ("quorvel_protocol", "quorvel/protocol/FormCodec.h", True),
    ("quorvel_protocol", "engine/Log.h", False),
    ("quorvel_rtl", "platform/rtl/RtlFixer.h", True),
    ("quorvel_rtl", "engine/World.h", False),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("lists", nargs="+", metavar="TARGET=FILE")
    args = parser.parse_args()
    paths = {}
    for item in args.lists:
        target, _, listfile = item.partition("=")
        with open(listfile, encoding="utf-8") as f:
            # The system's own folders stay system folders (a -I would change their order).
            paths[target] = [d for d in f.read().split() if d not in ("/usr/include", "/usr/local/include")]
    os.makedirs(args.scratch, exist_ok=True)
    failed = 0
    for target, header, resolves in CASES:
        if target not in paths:
            print("no include path for %s" % target)
            failed += 1
            continue
        probe = os.path.join(args.scratch, "probe.cpp")
        with open(probe, "w", encoding="utf-8") as f:
            f.write('#include "%s"\n' % header)
        cmd = [args.cxx, "-std=c++20", "-E", "-o", os.devnull, probe] + ["-I" + d for d in paths[target]]
        run = subprocess.run(cmd, capture_output=True, text=True, check=False)
        refused = run.returncode != 0 and ("%s: No such file" % header) in run.stderr
        if resolves and run.returncode != 0:
            print("%s cannot include %s, which it links:\n%s" % (target, header, run.stderr.strip()))
            failed += 1
        elif not resolves and not refused:
            why = "it compiled" if run.returncode == 0 else "it failed otherwise:\n" + run.stderr.strip()
            print("%s included %s, which it does not link: %s" % (target, header, why))
            failed += 1
        else:
            print("%-18s %-40s %s" % (target, header, "resolves" if resolves else "refused"))
    print("%d of %d cases %s" % (len(CASES) - failed, len(CASES), "hold" if not failed else "hold; the rest fail"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
