// quorvel-sim: the whole game on a virtual clock, driven by a script of commands.
#include <iostream>
#include <memory>
#include <string>

#include <boost/program_options.hpp>

#include "engine/PrefStore.h"
#include "engine/Recorder.h"
#include "engine/World.h"
#include "engine/sdl/HeadlessApp.h"
#include "game/app/CommandLine.h"
#include "game/app/Flags.h"
#include "game/app/GameSetup.h"

#ifndef QUORVEL_VERSION
#define QUORVEL_VERSION "unknown"
#endif

namespace po = boost::program_options;

constexpr const char* kAbout =
    "usage: quorvel-sim [--prefs FILE] [--size WxH] [--strict] [SCRIPT]\n"
    "       quorvel-sim --version | --help\n"
    "Reads commands one per line from SCRIPT or standard input and prints one JSON\n"
    "object per command. `help` lists the commands. See docs/runner.md.\n"
    "A failed command never stops the run; with --strict the exit code is 1 when\n"
    "any command failed. The window program runs the same scripts on real\n"
    "frames: quorvel --script SCRIPT.\n";

namespace {
int Run(int argc, char** argv) {
    po::options_description flags("options");
    auto add = flags.add_options();
    add("help,h", "this text");
    add("version", "the program's version");
    add("prefs", po::value<std::string>()->value_name("FILE"), "this SQLite preference file (default: in memory)");
    add("size", po::value<std::string>()->value_name("WxH")->default_value("540x960"), "the screen in pixels");
    add("strict", po::bool_switch(), "exit code 1 when any command failed");
    add("script", po::value<std::string>()->value_name("SCRIPT")->default_value("-"),
        "the script (also as the one word without a flag; - for standard input)");
    po::positional_options_description positional;
    positional.add("script", 1);
    int exitCode = 0;
    const auto read = App::ReadFlags("quorvel-sim", QUORVEL_VERSION, kAbout, argc, argv, flags, exitCode, positional);
    if (!read) return exitCode;
    const po::variables_map& args = *read;
    const auto size = App::ParseSize(args["size"].as<std::string>(), 64, 4096);
    if (!size) {
        std::cerr << "quorvel-sim: --size expects WIDTHxHEIGHT, each from 64 to 4096\n";
        return 2;
    }
    // The same game as the window program's; the stores are the runner's own (a --prefs
    // file is opened, checked and mended as the player's own store is), and the menu's
    // "Quit" leaves the script running.
    // The script's `sounds` and `log` read what the engine did back.
    static engine::Recorder recorder;
    engine::Recorder::Install(&recorder);
    engine::HeadlessApp app(size->first, size->second);
    engine::ScriptHost::SetCurrent(&app);
    const App::Game game =
        App::ComposeGame(App::Stores{.playerFiles = false,
                                     .prefsFile = args.count("prefs") ? args["prefs"].as<std::string>() : std::string(),
                                     .quitEndsProgram = false});
    return App::RunScript("quorvel-sim", app, game, args["script"].as<std::string>(), args["strict"].as<bool>());
}
}  // namespace

int main(int argc, char** argv) { return App::GuardedMain("quorvel-sim", Run, argc, argv); }
