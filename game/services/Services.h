#pragma once
// The process's services, one each, and the one way code reaches them: the composition
// (App::ComposeGame, or a test's fixture) makes a ServiceSet for the run and hands its
// Context to each screen; a screen's builder hands it to the controller and parts it makes,
// as it hands them the screen, and the runner's commands get it from the composed game.
// Nothing reaches a service through a global, a class-wide accessor or a search of the scene.
//
// Services that are components (music runs on across scene loads) sit on persistent objects
// made here; the world's teardown ends them, so a set lives no longer than the world it
// was made in (a test's reset makes a new one). Main thread only.
#include <memory>

namespace SPP {
class Spp;
}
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
};

class ServiceSet {
public:
    ServiceSet();
    ~ServiceSet();
    ServiceSet(const ServiceSet&) = delete;
    ServiceSet& operator=(const ServiceSet&) = delete;

    Context& context() { return _context; }

private:
    std::unique_ptr<Settings> _settings;
    std::unique_ptr<SPP::Spp> _spp;
    Context _context;
};

}  // namespace Services
