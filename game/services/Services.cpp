#include "game/services/Services.h"

#include "engine/GameObject.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslateManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Leader.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/Settings.h"
#include "game/services/SoundManager.h"

namespace Services {
namespace {

// A persistent object carrying a new T.
template <typename T>
T& MakePersistent(const char* name) {
    engine::GameObject& object = engine::CreateObject(name);
    engine::DontDestroyOnLoad(object);
    return object.AddComponent<T>();
}

}  // namespace

ServiceSet::ServiceSet()
    : _settings(std::make_unique<Settings>()),
      _spp(std::make_unique<SPP::Spp>()),
      _context{.settings = *_settings,
               .spp = *_spp,
               .languages = MakePersistent<Localisation::LanguageManager>("LanguageManager"),
               .translate = MakePersistent<Localisation::TranslateManager>("TranslateManager"),
               .sound = MakePersistent<SoundManager>("SoundManager"),
               .leader = MakePersistent<Leader>("Leader"),
               .messages = MakePersistent<MessageServiceInit>("MessageService")} {
    _context.sound.UseStore(*_spp);
    _context.leader.UseStore(*_spp);
    _context.leader.UseLanguages(_context.languages);
    _context.messages.UseSettings(_context.settings);
    _context.languages.UseStore(*_spp);
    _context.languages.UseBroadcaster(_context.translate);
    _context.translate.UseLanguages(_context.languages);
}

ServiceSet::~ServiceSet() = default;

}  // namespace Services
