#include "game/app/GameSetup.h"

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Ref.h"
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
#include "game/services/Services.h"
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

// The game's preference file at `path`, opened and checked, with `afterCommit` (if any) as
// its commit hook; `notice` is set to what the player is to be told, or nullptr.
std::unique_ptr<engine::PrefStore> OpenPreferences(const std::string& path, const std::function<void()>& afterCommit,
                                                   const char*& notice) {
    engine::PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
    if (afterCommit) {
        opened.store->SetCommitHook(afterCommit);
        // Mending wrote the rebuilt file in a transaction of its own, before the hook was
        // set: it is told now.
        if (opened.outcome == engine::PrefStoreOpening::Outcome::Healed) afterCommit();
    }
    engine::Log::Write("preferences: " + path);
    // A store rebuilt, moved aside, kept in memory, that cannot be written or that another
    // game holds: the player is told once.
    notice = SPP::StoreNoticeKey(opened);
    return std::move(opened.store);
}

// The stand-in screens (leaderboard, advertisement) speak the player's language, drawn
// like the game's own labels.
void GiveOverlaysTheLanguage(Services::Context& context) {
    Localisation::LanguageManager& languages = context.languages;
    using Localisation::LanguageManager;
    using Localisation::LanguageTypes;
    // The stand-ins keep these for the run: the languages are reached while they live.
    const engine::Ref<LanguageManager> shown(&languages);
    platform::OverlayLanguage& language = context.overlayWords;
    language.translate = [shown](std::string_view key) {
        const LanguageManager* manager = shown.Get();
        return manager ? manager->GetTranslateIn(std::string(key), manager->ShownLanguage()) : std::string();
    };
    language.show = [shown](engine::Text& label, const std::string& text, float basePx) {
        const LanguageManager* manager = shown.Get();
        const LanguageTypes current = manager ? manager->ShownLanguage() : LanguageTypes::en;
        label.text = Localisation::Word::ShownText(current, text);
        label.fontSize = static_cast<float>(Localisation::Word::ShownSize(current, static_cast<int>(basePx)));
        label.rightToLeft = current == LanguageTypes::ar;
        if (current == LanguageTypes::ar || current == LanguageTypes::hi) label.fontStyle = engine::FontStyle::Bold;
        label.font = "Fonts/" + std::string(Localisation::LanguageName(current));
    };
}

void RegisterScenes(const Game& game) {
    engine::SceneManager& scenes = engine::World::Get().scenes();
    scenes.Register(0, "Splash", [services = game.services] { Services::BuildSplashScene(services->context()); });
    Menu::RegisterMenuScene(scenes, game.menu);
    GamePlay::RegisterGameplayScene(scenes, game.gameplay);
}

}  // namespace

Services::Context& Game::context() const { return services->context(); }

Game ComposeGame(const Stores& stores) {
    // The store first: the services read their switches from it as they are made.
    const char* notice = nullptr;
    std::shared_ptr<engine::PrefStore> store = stores.store;
    if (stores.playerFiles) store = OpenPreferences(engine::UserDataDir() + "/prefs.db", stores.afterCommit, notice);
    else if (!stores.prefsFile.empty()) store = OpenPreferences(stores.prefsFile, stores.afterCommit, notice);
    else if (!store) store = std::make_shared<engine::MemoryPrefStore>();
    auto services = std::make_shared<Services::ServiceSet>(*store);
    Services::Context& context = services->context();
    // The desktop's stand-in for the online leaderboard keeps its entry beside the player's files.
    if (stores.playerFiles) context.gameServices.SetStoreFile(engine::UserDataDir() + "/leaderboard.json");
    Game game{.store = store,
              .services = std::move(services),
              .menu = std::make_shared<Menu::MenuScreen>(context),
              .gameplay = std::make_shared<GamePlay::GameScreen>(context)};
    if (notice) Services::Toast::ShowWord(context.languages, notice);
    // Whichever store the program uses: a step it cannot write is told once, and not again
    // when start-up said so already.
    Services::WatchStoreWrites(*store, context.languages,
                               notice && std::string_view(notice) == SPP::StoreWriteFailedKey());
    // The window backend turns SIGTERM into its ordinary close.
    // NOLINTNEXTLINE(cert-err33-c): fails only for a bad signal
    if (stores.quitEndsProgram) game.menu->quit = [] { std::raise(SIGTERM); };
    GiveOverlaysTheLanguage(context);
    RegisterScenes(game);
    // The menu's tournament tile opens these screens.
    Tournament::RegisterTournamentScreen(*game.menu);
    return game;
}

void RegisterCommands(const Game& game) {
    GamePlay::RegisterGameplayCommands(game.gameplay);
    Services::RegisterServiceCommands(game.context());
    Services::RegisterStartupCommands(game.context());
    Tournament::RegisterTournamentCommands(game.context(), game.menu);
    Localisation::RegisterLocalisationCommands(game.context().languages);
    Menu::RegisterMenuCommands(game.menu);
}

int FirstScene() { return 0; }

}  // namespace App
