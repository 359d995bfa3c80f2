#include "game/app/GameSetup.h"

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/localisation/LanguageManager.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/Toast.h"
#include "game/app/EngineDemoScene.h"

// Subsystems join the build as they are written; the build defines QUORVEL_HAS_<NAME>
// for each library present.
#ifdef QUORVEL_HAS_GAMEPLAY
#include "game/gameplay/GameplaySetup.h"
#endif
#ifdef QUORVEL_HAS_SERVICES
#include "game/services/ServiceCommands.h"
#include "game/services/SplashManager.h"
#include "game/services/StartupCommands.h"
#include "platform/gameservices/GameServices.h"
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
    scenes.Register(9, "EngineDemo", [] { BuildEngineDemoScene(); });
#ifdef QUORVEL_HAS_SERVICES
    scenes.Register(0, "Splash", [] { Services::BuildSplashScene(); });
#endif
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
    Services::RegisterStartupCommands();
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
    for (int index : {0, 1, 2})
        if (scenes.HasScene(index)) return index;
    return 9;  // the engine demo
}

void StartServices(bool headless) {
#ifdef QUORVEL_HAS_MENU
    // The window backend turns SIGTERM into its ordinary close; the headless runner
    // keeps running when a script presses "Quit".
    if (!headless) Menu::MenuManager::SetQuitHandler([] { std::raise(SIGTERM); });
#endif
    if (!headless) {
        const std::string path = engine::UserDataDir() + "/prefs.db";
        engine::PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
        engine::SetPrefs(std::move(opened.store));
        engine::Log::Write("preferences: " + path);
        // A store rebuilt, moved aside or kept in memory: the player is told once.
        if (const char* notice = SPP::StoreNoticeKey(opened); notice && Localisation::LanguageManager::Instance())
            Services::Toast::Show(Localisation::LanguageManager::Instance()->GetToastText(notice));
#ifdef QUORVEL_HAS_SERVICES
        // The desktop's stand-in for the online leaderboard keeps its entry beside them.
        platform::GameServices::SetStoreFile(engine::UserDataDir() + "/leaderboard.json");
#endif
    }
}

}  // namespace App
