// Quorvel in the browser: the same game as the desktop window, served by quorvel-server
// under /Quorvel/play/. The page's origin is the game's server (same origin, so the
// tournament needs no cross-origin rules); the progress lives in IndexedDB.
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/web/WebApp.h"
#include "game/app/GameSetup.h"

namespace {
constexpr const char* kDataDir = "/data";
}

int main() {
    engine::Log::SetEcho(true);
    // No threads run yet: the environment can still be set safely.
    const std::string origin = engine::web::WebApp::PageOrigin();
    if (!origin.empty()) setenv("QUORVEL_SERVER", origin.c_str(), 1);
    setenv("XDG_DATA_HOME", kDataDir, 1);

    // Lives as long as the page: main returns, the browser keeps calling its frames.
    static engine::web::WebApp app;
    engine::web::WebApp::Options options;
    options.dataDir = kDataDir;
    options.stateCommands = {"board"};
    if (!app.Init(options)) {
        engine::Log::Warn("quorvel: this browser gives no drawing surface");
        return 1;
    }
    app.Run([] {
        // The stored folder has loaded: the stores open on what the last visit kept. The
        // menu's Quit raises SIGTERM, which the web backend turns into closing the page's game.
        // Held for the page's life, as the app is: the commands reach the screens through it.
        static const App::Game game = App::ComposeGame(App::Stores{.playerFiles = true, .quitEndsProgram = true});
        // Only for the page's read-only state query (WebApp::Options::stateCommands).
        App::RegisterCommands(game);
        engine::World::Get().scenes().LoadSceneNow(App::FirstScene());
    });
    return 0;
}
