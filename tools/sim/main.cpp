// quorvel-sim: the whole game on a virtual clock, driven by a script of commands.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "engine/sdl/HeadlessApp.h"
#include "game/app/GameSetup.h"
#include "game/app/ScriptRunner.h"

int main(int argc, char** argv) {
    std::string script, prefsFile;
    int width = 540, height = 960;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << "usage: quorvel-sim [--prefs FILE] [--size WxH] [--strict] [SCRIPT]\n"
                         "Reads commands one per line from SCRIPT or standard input and prints one JSON\n"
                         "object per command. `help` lists the commands. See docs/runner.md.\n"
                         "A failed command never stops the run; with --strict the exit code is 1 when\n"
                         "any command failed. The window program runs the same scripts on real\n"
                         "frames: quorvel --script SCRIPT.\n";
            return 0;
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--prefs" && i + 1 < argc) {
            prefsFile = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 4096 ||
                height > 4096) {
                std::cerr << "quorvel-sim: bad --size\n";
                return 2;
            }
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            script = a;
        } else {
            std::cerr << "quorvel-sim: unknown argument " << a << "\n";
            return 2;
        }
    }
    engine::SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    engine::HeadlessApp app(width, height);
    engine::ScriptHost::SetCurrent(&app);
    // The same game as the window program's; the stores are the runner's own (a --prefs
    // file is opened, checked and mended as the player's own store is), and the menu's
    // "Quit" leaves the script running.
    const App::Game game =
        App::ComposeGame(App::Stores{.playerFiles = false, .prefsFile = prefsFile, .quitEndsProgram = false});
    App::RegisterBuiltinCommands(app, game);
    App::RegisterCommands(game);
    App::ScriptRunner runner(app);
    int failed = 0;
    if (script.empty()) {
        failed = runner.RunStream(std::cin, std::cout);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "quorvel-sim: cannot read " << script << "\n";
            return 2;
        }
        failed = runner.RunStream(in, std::cout);
    }
    return strict && failed > 0 ? 1 : 0;
}
