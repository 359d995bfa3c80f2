#pragma once
// What the two programs' command lines share (quorvel and quorvel-sim): their flags are
// read by Boost.Program_options in each main(); these are the pieces both then do alike.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/PrefStore.h"
#include "engine/ScriptHost.h"
#include "game/app/GameSetup.h"

namespace App {

// "WIDTHxHEIGHT", each a whole number from `lo` to `hi`, else nothing.
std::optional<std::pair<int, int>> ParseSize(const std::string& text, int lo, int hi);

// The SQLite preference file as the program's store; nullptr (with a message on standard
// error, prefixed by `program`) when it cannot be opened.
std::unique_ptr<engine::PrefStore> OpenPrefsFile(const std::string& program, const std::string& file);

// Registers every command on `host` and runs the script ("-" for standard input) with one
// JSON reply per command on standard output: the program's exit code (2 when the file
// cannot be read; with `strict`, 1 when any command failed).
int RunScript(const std::string& program, engine::ScriptHost& host, const Game& game, const std::string& script,
              bool strict);

// A program's main(): runs `run`; a fault that escapes it (a flag of the wrong type, a file
// system error) ends the program with its message and exit code 1, never with an abort.
int GuardedMain(const std::string& program, int (*run)(int, char**), int argc, char** argv);

}  // namespace App
