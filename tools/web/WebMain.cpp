// Quorvel in the browser: the same game as the desktop window, served by quorvel-server
// under /Quorvel/play/. The page's origin is the game's server (same origin, so the
// tournament needs no cross-origin rules); the progress lives in IndexedDB.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/web/WebApp.h"
#include "engine/web/WebStorage.h"
#include "game/app/GameSetup.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/LanguageTypes.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kDataDir = "/data";

Localisation::LanguageTypes LanguageOf(const std::string& name) {
    for (int i = 0; i < Localisation::kLanguageCount; ++i) {
        const auto type = static_cast<Localisation::LanguageTypes>(i);
        if (Localisation::LanguageName(type) == name) return type;
    }
    return Localisation::LanguageTypes::en;
}

// The page's own screens, in the game's words: the page shows them as HTML (their text
// comes straight from the translation table, before or after the game's own drawing).
std::string PageTexts(const std::string& language) {
    const Localisation::LanguageTypes type = LanguageOf(language);
    nlohmann::json out;
    out["language"] = std::string(Localisation::LanguageName(type));
    out["rightToLeft"] = type == Localisation::LanguageTypes::ar;
    for (const char* key : {"wbtab", "wbtabn", "wbtake", "wbmem", "wbcl", "bye"})
        out[key] = Localisation::LanguageManager::OwnText(key, type);
    return out.dump();
}

// Held for the page's life, as the app is: the commands and the page reach the screens
// and the services through it.
std::optional<App::Game>& TheGame() {
    static std::optional<App::Game> game;
    return game;
}

std::string ShownLanguage() {
    const auto& game = TheGame();
    return game ? std::string(Localisation::LanguageName(game->context().languages.ShownLanguage()))
                : std::string("en");
}
}  // namespace

int main() {
    engine::Log::SetEcho(true);
    // No threads run yet: the environment can still be set safely.
    const std::string origin = engine::web::WebApp::PageOrigin();
    if (!origin.empty()) setenv("QUORVEL_SERVER", origin.c_str(), 1);
    setenv("XDG_DATA_HOME", kDataDir, 1);

    // The Arabic faces come with the later data file: until then Arabic is drawn with the
    // Latin face, which carries the same letters (a little smaller).
    engine::SetFallbackFontResource("Fonts/en");

    // Lives as long as the page: main returns, the browser keeps calling its frames.
    static engine::web::WebApp app;
    engine::web::WebApp::Options options;
    options.dataDir = kDataDir;
    options.stateCommands = {"board"};
    options.pageTexts = PageTexts;
    options.language = ShownLanguage;
    // The music comes with the assets fetched after the first frame: it starts then, or
    // once the game is composed when they come before the stored folder.
    static bool musicDue = false;
    options.laterAssets = [] {
        if (const auto& game = TheGame()) game->context().sound.PlayMusic();
        else musicDue = true;
    };
    if (!app.Init(options)) {
        engine::Log::Warn("quorvel: this browser gives no drawing surface");
        return 1;
    }
    app.Run(
        [] {
            // The stored folder has loaded: the stores open on what the last visit kept. The
            // menu's Quit raises SIGTERM, which the web backend turns into closing the page's game.
            std::optional<App::Game>& game = TheGame();
            game.emplace(App::ComposeGame(App::Stores{
                .playerFiles = true, .quitEndsProgram = true, .afterCommit = &engine::web::WebStorage::MarkDirty}));
            // Only for the page's read-only state query (WebApp::Options::stateCommands).
            App::RegisterCommands(*game);
            if (musicDue) game->context().sound.PlayMusic();
        },
        [] { engine::World::Get().scenes().LoadSceneNow(App::FirstScene()); });
    return 0;
}
