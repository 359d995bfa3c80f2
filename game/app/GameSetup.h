#pragma once
#include <functional>
#include <memory>
#include <string>

// The one composition of the game, for every program that runs it: the window game
// (`quorvel`), its script mode (`quorvel --script`) and the headless runner
// (`quorvel-sim`). Only the backend differs (window or headless renderer, real or
// virtual clock, real or scripted input); what a player can reach is built here once.

namespace engine {
class PrefStore;
}
namespace Menu {
struct MenuScreen;
}
namespace Services {
class ServiceSet;
struct Context;
}  // namespace Services
namespace GamePlay {
struct GameScreen;
}

namespace App {

// What differs between the programs, apart from the backend.
struct Stores {
    // The player's own stores in the user's data folder (preferences, the desktop's
    // leaderboard entry); false leaves whatever preference store is set (the runner's
    // in-memory or --prefs store).
    bool playerFiles = true;
    // With playerFiles false: a preference file opened the way the player's own store is
    // (checked, mended, held against a second game, the player told what was found), as
    // `--prefs FILE` of the runner and the window's script mode. Empty: none.
    std::string prefsFile;
    // The menu's "Quit" ends the process; the headless runner keeps running instead, so
    // a script can go on after pressing it.
    bool quitEndsProgram = true;
    // With playerFiles false and no prefsFile: the store the program opened itself (the
    // runner's memory store, the window's --prefs file). None: an empty memory store.
    std::shared_ptr<engine::PrefStore> store;
    // The commit hook of the store opened here (a browser flushes its persistent folder
    // after each commit). Empty: none.
    std::function<void()> afterCommit;
};

// The composed game as a program holds it for its run: the process's services (made first,
// handed to every screen) and how code outside a screen's scene reaches that screen
// (never by searching the scene).
struct Game {
    // The preference store of the run, opened first; it outlives the services made on it.
    std::shared_ptr<engine::PrefStore> store;
    std::shared_ptr<Services::ServiceSet> services;
    Services::Context& context() const;
    std::shared_ptr<Menu::MenuScreen> menu;
    std::shared_ptr<GamePlay::GameScreen> gameplay;
};

// Opens the stores and services, registers every scene by index (0 splash, 1 menu,
// 2 gameplay, 9 engine demo) and every subsystem's screens and hooks.
Game ComposeGame(const Stores& stores);
// Registers the script commands of every subsystem (the built-in ones are
// RegisterBuiltinCommands of ScriptRunner.h), reaching the screens through `game`.
// Registering them adds nothing a player sees.
void RegisterCommands(const Game& game);
// The scene a player's session starts with.
int FirstScene();

}  // namespace App
