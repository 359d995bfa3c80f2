#pragma once
// The splash scene's controller. Its start-up task starts the music, fills the progress
// bar to 100 with two short pauses at random points (signing in to the game services at
// the second), then makes sure the ad network is initialised, sends the start-up
// analytics events and loads the menu. Beside it a second task fetches the advertising
// ids from the game's web server and stores them; when that fails the stored (or
// built-in) ids serve, and the game starts just the same.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Services {

struct Context;

class SplashManager : public engine::Component {
public:
    static constexpr const char* AdIdsPath = "/Quorvel/addd.php";
    // The fetch gives up sooner than the HTTP default: the one HTTP worker is shared
    // with the tournament exchange, which must not queue behind a stalled server.
    static constexpr double AdIdsTimeout = 5.0;

    engine::Ref<engine::Image> imgSickBar;  // fill 0..1
    engine::Ref<engine::Text> txvSickBar;   // 0..100
    Context* services = nullptr;            // set by the builder

    void Start() override;

    bool adInited() const { return _adInited; }

private:
    engine::Task StartUp();
    engine::Task GetMobileAdsKeys();
    void ShowProgress(int number);
    static void LoadNextScene();

    bool _adInited = false;
};

// Builds scene 0: the splash screen with its controller, on the process's services (the
// leaderboard wrapper and the push-message watcher among them are the service set's).
void BuildSplashScene(Context& services);

}  // namespace Services
