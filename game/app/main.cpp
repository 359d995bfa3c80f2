// Quorvel on the desktop: the game in a window, its progress in the user's data folder.
// With --script it runs the runner's commands against the real window and clock.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>

#include <boost/program_options.hpp>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Recorder.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/sdl/WindowApp.h"
#include "game/app/CommandLine.h"
#include "game/app/Flags.h"
#include "game/app/GameSetup.h"

#ifndef QUORVEL_VERSION
// Stands in when the build passes no version, so that --version still prints a line.
#define QUORVEL_VERSION "unknown"
#endif
#ifndef QUORVEL_INSTALLED_ASSETS
// Taken relative to the folder of the executable, not the working directory. If a build defines an
// absolute path instead, joining it to that folder yields the absolute path alone.
#define QUORVEL_INSTALLED_ASSETS "../share/quorvel/assets"
#endif

namespace {
namespace po = boost::program_options;

constexpr const char* kAbout =
    "usage: quorvel [--scene N] [--size WxH] [--frames N --screenshot FILE] [--mute]\n"
    "       quorvel --script FILE|- [--strict] [--prefs FILE] [--scene N] [--size WxH] [--mute]\n"
    "       quorvel --version | --help\n"
    "environment: QUORVEL_SERVER (game server address), QUORVEL_ASSETS (asset folder)\n";

po::options_description Flags() {
    po::options_description flags("options");
    auto add = flags.add_options();
    add("help,h", "this text");
    add("version", "the program's version");
    add("scene", po::value<int>()->value_name("N"), "start in scene N (0 splash, 1 menu, 2 gameplay)");
    add("size", po::value<std::string>()->value_name("WxH"), "window size in pixels (default 540x960)");
    add("frames", po::value<int>()->value_name("N"), "quit after N frames (smoke tests)");
    add("screenshot", po::value<std::string>()->value_name("FILE"), "with --frames: save the last frame as PNG");
    add("mute", po::bool_switch(), "no sound device");
    add("script", po::value<std::string>()->value_name("FILE"),
        "run the runner's commands (docs/runner.md) from FILE, or from standard input with -, on the real "
        "window and clock; one JSON reply per command on standard output; no scene is loaded before the "
        "script's own `scene` unless --scene says so");
    add("strict", po::bool_switch(), "with --script: exit code 1 when any command failed");
    add("prefs", po::value<std::string>()->value_name("FILE"),
        "with --script: this SQLite preference file instead of the player's own store (as quorvel-sim --prefs)");
    return flags;
}

// Installed as PREFIX/bin/quorvel, the assets lie in PREFIX/share/quorvel/assets. The
// asset folder given in the environment, or one beside the program, comes first.
void FindInstalledAssets() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return;
    std::error_code ec;
    // The link exists on Linux; where it can't be read, `ec` is set and the asset root stays as it
    // was.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || fs::is_directory(exe.parent_path() / "assets", ec)) return;
    // For /usr/bin/quorvel the default gives /usr/bin/../share/quorvel/assets, which is normalised
    // to /usr/share/quorvel/assets without touching the disk.
    const fs::path installed = (exe.parent_path() / QUORVEL_INSTALLED_ASSETS).lexically_normal();
    if (fs::is_directory(installed, ec)) engine::Resources::SetRoot(installed.string());
}

int Run(int argc, char** argv) {
    const po::options_description flags = Flags();
    int exitCode = 0;
    // No word stands alone (the empty positional list refuses one).
    const auto read = App::ReadFlags("quorvel", QUORVEL_VERSION, kAbout, argc, argv, flags, exitCode,
                                     po::positional_options_description());
    if (!read) return exitCode;
    const po::variables_map& args = *read;
    auto bad = [&](const char* flag, const char* what) {
        std::cerr << "quorvel: " << flag << " expects " << what << "\n";
        return 2;
    };
    engine::WindowApp::Options options;
    int scene = -1;
    if (args.count("scene")) {
        scene = args["scene"].as<int>();
        if (scene < 0 || scene > 99) return bad("--scene", "a scene number from 0 to 99");
    }
    if (args.count("size")) {
        const auto size = App::ParseSize(args["size"].as<std::string>(), 64, 8192);
        if (!size) return bad("--size", "WIDTHxHEIGHT, each from 64 to 8192");
        std::tie(options.width, options.height) = *size;
    }
    if (args.count("frames")) {
        options.maxFrames = args["frames"].as<int>();
        if (options.maxFrames < 1) return bad("--frames", "a number of frames from 1");
    }
    // The options hold the name's characters, so the string lives as long as main.
    const std::string screenshot = args.count("screenshot") ? args["screenshot"].as<std::string>() : "";
    if (args.count("screenshot")) {
        if (screenshot.empty()) return bad("--screenshot", "a file name");
        options.screenshotAtEnd = screenshot.c_str();
    }
    const std::string script = args.count("script") ? args["script"].as<std::string>() : "";
    if (args.count("script") && script.empty()) return bad("--script", "a script file, or - for standard input");
    const std::string prefsFile = args.count("prefs") ? args["prefs"].as<std::string>() : "";
    if (args.count("prefs") && prefsFile.empty()) return bad("--prefs", "a preference file");
    const bool strict = args["strict"].as<bool>();
    options.audio = !args["mute"].as<bool>();
    if (!script.empty() && (options.maxFrames >= 0 || options.screenshotAtEnd)) {
        std::cerr << "quorvel: --script runs until the script ends; --frames and --screenshot do not apply\n";
        return 2;
    }
    if ((strict || !prefsFile.empty()) && script.empty()) {
        std::cerr << "quorvel: --strict and --prefs apply to --script only\n";
        return 2;
    }
    std::shared_ptr<engine::PrefStore> prefs;
    if (!prefsFile.empty() && !(prefs = App::OpenPrefsFile("quorvel", prefsFile))) return 2;

    // In script mode standard output carries the replies only; the log goes to stderr.
    engine::Log::SetEcho(true);
    // A script reads the sounds, log lines and toasts back; a player's game keeps none.
    static engine::Recorder recorder;
    if (!script.empty()) engine::Recorder::Install(&recorder);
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
    const App::Game game =
        App::ComposeGame(App::Stores{.playerFiles = prefsFile.empty(), .quitEndsProgram = true, .store = prefs});
    engine::SceneManager& scenes = engine::World::Get().scenes();
    if (scene >= 0 && !scenes.HasScene(scene)) {
        std::cerr << "quorvel: there is no scene " << scene << "\n";
        return 2;
    }
    if (!script.empty()) {
        if (scene >= 0) scenes.LoadSceneNow(scene);
        const int status = App::RunScript("quorvel", app, game, script, strict);
        engine::Http::Shutdown();
        return status;
    }
    scenes.LoadSceneNow(scene >= 0 ? scene : App::FirstScene());
    app.Run();
    return 0;
}
}  // namespace

int main(int argc, char** argv) { return App::GuardedMain("quorvel", Run, argc, argv); }
