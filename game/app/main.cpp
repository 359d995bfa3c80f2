// Quorvel on the desktop: the game in a window, its progress in the user's data folder.
// With --script it runs the runner's commands against the real window and clock.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/sdl/WindowApp.h"
#include "game/app/GameSetup.h"
#include "game/app/ScriptRunner.h"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif
#ifndef QUORVEL_INSTALLED_ASSETS
#define QUORVEL_INSTALLED_ASSETS "../share/quorvel/assets"
#endif

namespace {
// A whole decimal number from `lo` to `hi`, else nothing.
std::optional<int> Number(const char* text, int lo, int hi) {
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || ptr == text || value < lo || value > hi) return std::nullopt;
    return value;
}

void Usage() {
    std::cout << "usage: quorvel [--scene N] [--size WxH] [--frames N --screenshot FILE] [--mute]\n"
                 "       quorvel --script FILE|- [--strict] [--prefs FILE] [--scene N] [--size WxH] [--mute]\n"
                 "       quorvel --version | --help\n"
                 "  --scene N        start in scene N (0 splash, 1 menu, 2 gameplay, 9 engine demo)\n"
                 "  --size WxH       window size in pixels (default 540x960)\n"
                 "  --frames N       quit after N frames (smoke tests)\n"
                 "  --screenshot F   with --frames: save the last frame as PNG\n"
                 "  --mute           no sound device\n"
                 "  --script FILE    run the runner's commands (docs/runner.md) from FILE, or from\n"
                 "                   standard input with -, on the real window and clock; one JSON\n"
                 "                   reply per command on standard output; no scene is loaded\n"
                 "                   before the script's own `scene` unless --scene says so\n"
                 "  --strict         with --script: exit code 1 when any command failed\n"
                 "  --prefs FILE     with --script: this SQLite preference file instead of the\n"
                 "                   player's own store (as quorvel-sim --prefs)\n"
                 "environment: QUORVEL_SERVER (game server address), QUORVEL_ASSETS (asset folder)\n";
}

// Installed as PREFIX/bin/quorvel, the assets lie in PREFIX/share/quorvel/assets. The
// asset folder given in the environment, or one beside the program, comes first.
void FindInstalledAssets() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || fs::is_directory(exe.parent_path() / "assets", ec)) return;
    const fs::path installed = (exe.parent_path() / QUORVEL_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed, ec)) engine::Resources::SetRoot(installed.string());
}

// Runs the script on the window; the exit code of the program.
int RunScript(engine::WindowApp& app, const App::Game& game, const std::string& script, bool strict) {
    App::RegisterBuiltinCommands(app, game);
    App::RegisterCommands(game);
    App::ScriptRunner runner(app);
    int failed = 0;
    if (script == "-") {
        failed = runner.RunStream(std::cin, std::cout);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "quorvel: cannot read " << script << "\n";
            return 2;
        }
        failed = runner.RunStream(in, std::cout);
    }
    engine::Http::Shutdown();
    return strict && failed > 0 ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    engine::WindowApp::Options options;
    int scene = -1;
    std::string script, prefsFile;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        auto bad = [&](const char* what) {
            std::cerr << "quorvel: " << a << " expects " << what << "\n";
            Usage();
            return 2;
        };
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--version") {
            std::cout << "quorvel " << QUORVEL_VERSION << "\n";
            return 0;
        } else if (a == "--scene") {
            const auto n = Number(next(), 0, 99);
            if (!n) return bad("a scene number from 0 to 99");
            scene = *n;
        } else if (a == "--size") {
            const std::string size = next();
            const auto x = size.find('x');
            const auto w = x == std::string::npos ? std::nullopt : Number(size.substr(0, x).c_str(), 64, 8192);
            const auto h = x == std::string::npos ? std::nullopt : Number(size.substr(x + 1).c_str(), 64, 8192);
            if (!w || !h) return bad("WIDTHxHEIGHT, each from 64 to 8192");
            options.width = *w;
            options.height = *h;
        } else if (a == "--frames") {
            const auto n = Number(next(), 1, 100000000);
            if (!n) return bad("a number of frames from 1");
            options.maxFrames = *n;
        } else if (a == "--screenshot") {
            options.screenshotAtEnd = next();
            if (!*options.screenshotAtEnd) return bad("a file name");
        } else if (a == "--script") {
            script = next();
            if (script.empty()) return bad("a script file, or - for standard input");
        } else if (a == "--strict") {
            strict = true;
        } else if (a == "--prefs") {
            prefsFile = next();
            if (prefsFile.empty()) return bad("a preference file");
        } else if (a == "--mute") {
            options.audio = false;
        } else {
            std::cerr << "unknown option " << a << "\n";
            Usage();
            return 2;
        }
    }
    if (!script.empty() && (options.maxFrames >= 0 || options.screenshotAtEnd)) {
        std::cerr << "quorvel: --script runs until the script ends; --frames and --screenshot do not apply\n";
        return 2;
    }
    if ((strict || !prefsFile.empty()) && script.empty()) {
        std::cerr << "quorvel: --strict and --prefs apply to --script only\n";
        return 2;
    }
    if (!prefsFile.empty()) {
        auto store = engine::OpenSqlitePrefStore(prefsFile);
        if (!store) {
            std::cerr << "quorvel: cannot open preference file " << prefsFile << "\n";
            return 2;
        }
        engine::SetPrefs(std::move(store));
    }

    // In script mode standard output carries the replies only; the log goes to stderr.
    engine::Log::SetEcho(true);
    FindInstalledAssets();
    engine::Log::Write("assets: " + engine::Resources::Root());
    // A script drives the program whatever has the focus; a player's game pauses.
    options.pauseInBackground = script.empty();
    // Every screen draws from the UI page: it is decoded while the window opens.
    options.firstPages = {"Atlas/ui"};
    engine::WindowApp app;
    if (!app.Init(options)) {
        std::cerr << "quorvel: cannot open a window (no display?)\n";
        return 1;
    }
    engine::ScriptHost::SetCurrent(&app);
    const App::Game game = App::ComposeGame(App::Stores{.playerFiles = prefsFile.empty(), .quitEndsProgram = true});
    engine::SceneManager& scenes = engine::World::Get().scenes();
    if (scene >= 0 && !scenes.HasScene(scene)) {
        std::cerr << "quorvel: there is no scene " << scene << "\n";
        return 2;
    }
    if (!script.empty()) {
        if (scene >= 0) scenes.LoadSceneNow(scene);
        return RunScript(app, game, script, strict);
    }
    scenes.LoadSceneNow(scene >= 0 ? scene : App::FirstScene());
    app.Run();
    return 0;
}
