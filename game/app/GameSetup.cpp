#include "game/app/GameSetup.h"

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/app/EngineDemoScene.h"

// Subsystems join the build as they are written; the build defines QUORVEL_HAS_<NAME>
// for each library present.
#ifdef QUORVEL_HAS_GAMEPLAY
#include "game/gameplay/GameplaySetup.h"
#endif
#ifdef QUORVEL_HAS_SERVICES
#include "game/services/ServiceCommands.h"
#endif
#ifdef QUORVEL_HAS_MENU
#include <csignal>

#include "game/menu/MenuManager.h"
#include "game/menu/MenuSetup.h"
#endif
#ifdef QUORVEL_HAS_TOURNAMENT
#include "game/tournament/TournamentCommands.h"
#endif
#ifdef QUORVEL_HAS_LOCALISATION
#include "game/localisation/LocalisationCommands.h"
#endif

namespace App {

void RegisterScenes() {
    engine::SceneManager& scenes = engine::World::Get().scenes();
    scenes.Register(0, "EngineDemo", [] { BuildEngineDemoScene(); });
#ifdef QUORVEL_HAS_GAMEPLAY
    GamePlay::RegisterGameplayScene(scenes);
#endif
#ifdef QUORVEL_HAS_MENU
    Menu::RegisterMenuScene(scenes);
#endif
}

void RegisterCommands() {
#ifdef QUORVEL_HAS_GAMEPLAY
    GamePlay::RegisterGameplayCommands();
#endif
#ifdef QUORVEL_HAS_SERVICES
    Services::RegisterServiceCommands();
#endif
#ifdef QUORVEL_HAS_TOURNAMENT
    Tournament::RegisterTournamentCommands();
#endif
#ifdef QUORVEL_HAS_LOCALISATION
    Localisation::RegisterLocalisationCommands();
#endif
#ifdef QUORVEL_HAS_MENU
    Menu::RegisterMenuCommands();
#endif
}

int FirstScene() {
    const engine::SceneManager& scenes = engine::World::Get().scenes();
    if (scenes.HasScene(1)) return 1;
    if (scenes.HasScene(2)) return 2;
    return 0;
}

void StartServices(bool headless) {
#ifdef QUORVEL_HAS_MENU
    // The window backend turns SIGTERM into its ordinary close; the headless runner
    // keeps running when a script presses "Quit".
    if (!headless) Menu::MenuManager::SetQuitHandler([] { std::raise(SIGTERM); });
#endif
    if (!headless) {
        const std::string path = engine::UserDataDir() + "/prefs.db";
        if (auto store = engine::OpenSqlitePrefStore(path)) {
            engine::SetPrefs(std::move(store));
            engine::Log::Write("preferences: " + path);
        } else {
            engine::Log::Warn("preferences kept in memory only: cannot open " + path);
        }
    }
}

}  // namespace App
