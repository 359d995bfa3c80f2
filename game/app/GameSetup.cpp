#include "game/app/GameSetup.h"

#include <csignal>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/app/EngineDemoScene.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/LocalisationCommands.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSetup.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/ServiceCommands.h"
#include "game/services/SplashManager.h"
#include "game/services/StartupCommands.h"
#include "game/services/Toast.h"
#include "game/tournament/TournamentCommands.h"
#include "game/tournament/TournamentScreen.h"
#include "platform/gameservices/GameServices.h"

namespace App {
namespace {

void OpenPlayerFiles() {
    const std::string path = engine::UserDataDir() + "/prefs.db";
    engine::PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
    engine::SetPrefs(std::move(opened.store));
    engine::Log::Write("preferences: " + path);
    // A store rebuilt, moved aside or kept in memory: the player is told once.
    if (const char* notice = SPP::StoreNoticeKey(opened); notice && Localisation::LanguageManager::Instance())
        Services::Toast::Show(Localisation::LanguageManager::Instance()->GetToastText(notice));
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
