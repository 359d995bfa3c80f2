#include "game/app/GameSetup.h"

#include <csignal>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/app/EngineDemoScene.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/localisation/LocalisationCommands.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSetup.h"
#include "game/services/ServiceCommands.h"
#include "game/services/SplashManager.h"
#include "game/services/StartupCommands.h"
#include "game/tournament/TournamentCommands.h"
#include "game/tournament/TournamentScreen.h"
#include "platform/gameservices/GameServices.h"

namespace App {
namespace {

void OpenPlayerFiles() {
    const std::string path = engine::UserDataDir() + "/prefs.db";
    if (auto store = engine::OpenSqlitePrefStore(path)) {
        engine::SetPrefs(std::move(store));
        engine::Log::Write("preferences: " + path);
    } else {
        engine::Log::Warn("preferences kept in memory only: cannot open " + path);
    }
    // The desktop's stand-in for the online leaderboard keeps its entry beside them.
    platform::GameServices::SetStoreFile(engine::UserDataDir() + "/leaderboard.json");
}

void RegisterScenes() {
    engine::SceneManager& scenes = engine::World::Get().scenes();
    scenes.Register(0, "Splash", [] { Services::BuildSplashScene(); });
    Menu::RegisterMenuScene(scenes);
    GamePlay::RegisterGameplayScene(scenes);
    scenes.Register(9, "EngineDemo", [] { BuildEngineDemoScene(); });
}

}  // namespace

void ComposeGame(const Stores& stores) {
    if (stores.playerFiles) OpenPlayerFiles();
    // The window backend turns SIGTERM into its ordinary close.
    if (stores.quitEndsProgram) Menu::MenuManager::SetQuitHandler([] { std::raise(SIGTERM); });
    RegisterScenes();
    // The menu's tournament tile opens these screens.
    Tournament::RegisterTournamentScreen();
}

void RegisterCommands() {
    GamePlay::RegisterGameplayCommands();
    Services::RegisterServiceCommands();
    Services::RegisterStartupCommands();
    Tournament::RegisterTournamentCommands();
    Localisation::RegisterLocalisationCommands();
    Menu::RegisterMenuCommands();
}

int FirstScene() { return 0; }

}  // namespace App
