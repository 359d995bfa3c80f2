/*
 * Builds the game's services and wires them together. The set owns the settings, the score store
 * and the platform services, while the components live on persistent objects in the engine, and a
 * context of references gives access to both. Construction comes first and wiring second, because
 * the components receive pointers to services and to each other. The ad network, game services and
 * push service share one host.
 */
#include "game/services/Services.h"

#include "engine/GameObject.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslateManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Leader.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/Settings.h"
#include "game/services/SoundManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/gameservices/GameServices.h"
#include "platform/push/PushService.h"
#include "platform/system/ServiceHost.h"
#include "platform/system/SystemBridge.h"

namespace Services {
namespace {

// A persistent object carrying a new T.
template <typename T>
T& MakePersistent(const char* name) {
    // The object is marked persistent before the component is added, so it survives a scene
    // change. The engine owns it; the caller gets only a reference.
    engine::GameObject& object = engine::CreateObject(name);
    engine::DontDestroyOnLoad(object);
    return object.AddComponent<T>();
}

}  // namespace

// Members are initialised in the order the class declares them, so the context must be declared
// after the owners it dereferences here, and the host before the services that take it.
ServiceSet::ServiceSet(engine::PrefStore& store)
    : _settings(std::make_unique<Settings>()),
      _spp(std::make_unique<SPP::Spp>(store)),
      _overlayWords(std::make_unique<platform::OverlayLanguage>()),
      _host(platform::ServiceHost::Make()),
      _ads(std::make_unique<platform::AdNetwork>(_host, *_overlayWords)),
      _analytics(std::make_unique<platform::Analytics>()),
      _gameServices(std::make_unique<platform::GameServices>(_host, *_overlayWords)),
      _push(std::make_unique<platform::PushService>(_host)),
      _bridge(std::make_unique<platform::SystemBridge>()),
      _context{.settings = *_settings,
               .spp = *_spp,
               .languages = MakePersistent<Localisation::LanguageManager>("LanguageManager"),
               .translate = MakePersistent<Localisation::TranslateManager>("TranslateManager"),
               .sound = MakePersistent<SoundManager>("SoundManager"),
               .leader = MakePersistent<Leader>("Leader"),
               .messages = MakePersistent<MessageServiceInit>("MessageService"),
               .ads = *_ads,
               .analytics = *_analytics,
               .gameServices = *_gameServices,
               .push = *_push,
               .bridge = *_bridge,
               .overlayWords = *_overlayWords} {
    _context.sound.UseStore(*_spp);
    // Also registers the leader for new best scores, so from here on a record set in the store
    // reaches it.
    _context.leader.UseStore(*_spp);
    _context.leader.UseClient(*_gameServices, *_analytics);
    _context.leader.UseLanguages(_context.languages);
    _context.messages.UseSettings(_context.settings);
    // The push service has to be set before this component starts, since Start only logs a warning
    // and returns without one.
    _context.messages.UseServices(*_push, *_bridge);
    _context.languages.UseStore(*_spp);
    // The language and translation managers refer to each other, so neither could be given the
    // other before both exist.
    _context.languages.UseBroadcaster(_context.translate);
    _context.translate.UseLanguages(_context.languages);
}

// Defined here because unique_ptr needs the complete owned types to delete them, and this file
// includes their headers.
ServiceSet::~ServiceSet() = default;

}  // namespace Services
