#pragma once
// The process's services, one each, and the one way code reaches them: the composition
// (App::ComposeGame, or a test's fixture) makes a ServiceSet for the run and hands its
// Context to each screen; a screen's builder hands it to the controller and parts it makes,
// as it hands them the screen, and the runner's commands get it from the composed game.
// Nothing reaches a service through a global, a class-wide accessor or a search of the scene.
//
// Services that are components (music runs on across scene loads) sit on persistent objects
// made here; the world's teardown ends them, so a set lives no longer than the world it
// was made in (a test's reset makes a new one). The platform stand-ins (ads, analytics,
// game services, push, the share sheet) are plain objects owned here; their timed calls run
// on the set's hidden host object "Platform Services". Main thread only.
#include <memory>

#include "engine/Ref.h"
#include "platform/words/OverlayWords.h"

namespace engine {
class PrefStore;
}
namespace SPP {
class Spp;
}
namespace platform {
class AdNetwork;
class Analytics;
class GameServices;
class PushService;
class ServiceHost;
class SystemBridge;
}  // namespace platform
namespace Localisation {
class LanguageManager;
class TranslateManager;
}  // namespace Localisation

namespace Services {

class Leader;
class MessageServiceInit;
class Settings;
class SoundManager;

struct Context {
    Settings& settings;                         // where the game's web server and store page are
    SPP::Spp& spp;                              // the stored values
    Localisation::LanguageManager& languages;   // the translation table and the current language
    Localisation::TranslateManager& translate;  // tells every label of a language switch
    SoundManager& sound;                        // music and effects
    Leader& leader;                             // sign-in, score reports, the leaderboard screen
    MessageServiceInit& messages;               // push messages (a store page, the menu's tournament)
    // The platform's stand-ins.
    platform::AdNetwork& ads;                 // interstitials and rewarded videos, the ad on screen
    platform::Analytics& analytics;           // named events
    platform::GameServices& gameServices;     // the game-services client (the leader's)
    platform::PushService& push;              // the message service (the watcher's)
    platform::SystemBridge& bridge;           // the clipboard and the browser
    platform::OverlayLanguage& overlayWords;  // the language of the stand-in screens
};

class ServiceSet {
public:
    // On the store the program opened, which outlives the set.
    explicit ServiceSet(engine::PrefStore& store);
    ~ServiceSet();
    ServiceSet(const ServiceSet&) = delete;
    ServiceSet& operator=(const ServiceSet&) = delete;

    Context& context() { return _context; }

private:
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<SPP::Spp> _spp;
    std::unique_ptr<platform::OverlayLanguage> _overlayWords;
    engine::Ref<platform::ServiceHost> _host;
    std::unique_ptr<platform::AdNetwork> _ads;
    std::unique_ptr<platform::Analytics> _analytics;
    std::unique_ptr<platform::GameServices> _gameServices;
    std::unique_ptr<platform::PushService> _push;
    std::unique_ptr<platform::SystemBridge> _bridge;
    Context _context;
};

}  // namespace Services
