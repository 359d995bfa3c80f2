/*
 * Turns command-line text into what a program runs on: a checked size, an opened preference store,
 * a script's exit code. Bad input is reported through the return value, as an empty optional, a
 * null store or a nonzero code, so callers must test it. GuardedMain wraps the whole run and turns
 * a standard exception into a message and code 1.
 */
#include "game/app/CommandLine.h"

#include <charconv>
#include <fstream>
#include <iostream>

#include "engine/PrefStore.h"
#include "game/app/GameSetup.h"
#include "game/app/ScriptRunner.h"

namespace App {
namespace {
std::optional<int> Number(std::string_view text, int lo, int hi) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the pointer test refuses trailing
    // text: "12a" yields 12 but leaves ptr at the 'a'.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || value < lo || value > hi)
        return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::pair<int, int>> ParseSize(const std::string& text, int lo, int hi) {
    const auto x = text.find('x');
    // The split is at the first x, so "800x600x2" gives the height text "600x2", which Number
    // refuses.
    if (x == std::string::npos) return std::nullopt;
    const auto w = Number(std::string_view(text).substr(0, x), lo, hi);
    const auto h = Number(std::string_view(text).substr(x + 1), lo, hi);
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

std::unique_ptr<engine::PrefStore> OpenPrefsFile(const std::string& program, const std::string& file) {
    auto store = engine::OpenSqlitePrefStore(file);
    if (!store) std::cerr << program << ": cannot open preference file " << file << "\n";
    return store;
}

int RunScript(const std::string& program, engine::ScriptHost& host, const Game& game, const std::string& script,
              bool strict) {
    RegisterBuiltinCommands(host, game);
    RegisterCommands(game);
    ScriptRunner runner(host);
    int failed = 0;
    if (script == "-") {
        failed = runner.RunStream(std::cin, std::cout);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << program << ": cannot read " << script << "\n";
            return 2;
        }
        failed = runner.RunStream(in, std::cout);
    }
    return strict && failed > 0 ? 1 : 0;
}

int GuardedMain(const std::string& program, int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace App
