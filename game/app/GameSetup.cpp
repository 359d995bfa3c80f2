#include "game/app/GameSetup.h"

#include <csignal>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/LocalisationCommands.h"
#include "game/localisation/Word.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSetup.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/ServiceCommands.h"
#include "game/services/SplashManager.h"
#include "game/services/StartupCommands.h"
#include "game/services/StoreWriteNotice.h"
#include "game/services/Toast.h"
#include "game/tournament/TournamentCommands.h"
#include "game/tournament/TournamentScreen.h"
#include "platform/gameservices/GameServices.h"
#include "platform/words/OverlayWords.h"

namespace App {
namespace {

void OpenPlayerFiles() {
    const std::string path = engine::UserDataDir() + "/prefs.db";
    engine::PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
    engine::SetPrefs(std::move(opened.store));
    engine::Log::Write("preferences: " + path);
    // A store rebuilt, moved aside or kept in memory: the player is told once.
    if (const char* notice = SPP::StoreNoticeKey(opened); notice && Localisation::LanguageManager::Instance())
        Services::Toast::ShowWord(notice);
    // The desktop's stand-in for the online leaderboard keeps its entry beside them.
    platform::GameServices::SetStoreFile(engine::UserDataDir() + "/leaderboard.json");
}

// The stand-in screens (leaderboard, advertisement) speak the player's language, drawn
// like the game's own labels.
void GiveOverlaysTheLanguage() {
    using Localisation::LanguageManager;
    using Localisation::LanguageTypes;
    platform::OverlayLanguage language;
    language.translate = [](std::string_view key) {
        LanguageManager* manager = LanguageManager::Instance();
        return manager ? manager->GetTranslateIn(std::string(key), manager->ShownLanguage()) : std::string();
    };
    language.show = [](engine::Text& label, const std::string& text, float basePx) {
        LanguageManager* manager = LanguageManager::Instance();
        const LanguageTypes current = manager ? manager->ShownLanguage() : LanguageTypes::en;
        label.text = Localisation::Word::ShownText(current, text);
        label.fontSize = static_cast<float>(Localisation::Word::ShownSize(current, static_cast<int>(basePx)));
        label.rightToLeft = current == LanguageTypes::ar;
        if (current == LanguageTypes::ar || current == LanguageTypes::hi) label.fontStyle = engine::FontStyle::Bold;
        label.font = "Fonts/" + std::string(Localisation::LanguageName(current));
    };
    platform::SetOverlayLanguage(std::move(language));
}

void RegisterScenes() {
    engine::SceneManager& scenes = engine::World::Get().scenes();
    scenes.Register(0, "Splash", [] { Services::BuildSplashScene(); });
    Menu::RegisterMenuScene(scenes);
    GamePlay::RegisterGameplayScene(scenes);
}

}  // namespace

void ComposeGame(const Stores& stores) {
    if (stores.playerFiles) OpenPlayerFiles();
    // Whichever store the program uses: a step it cannot write is told once.
    Services::WatchStoreWrites();
    // The window backend turns SIGTERM into its ordinary close.
    // NOLINTNEXTLINE(cert-err33-c): fails only for a bad signal
    if (stores.quitEndsProgram) Menu::MenuManager::SetQuitHandler([] { std::raise(SIGTERM); });
    GiveOverlaysTheLanguage();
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
