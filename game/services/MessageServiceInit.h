#pragma once
// Sets up the message service when its object starts, and acts on push messages:
// "GooglePage" opens a store page (blank: the game's own), "Tournament" asks the menu
// to open the tournament at its next refresh.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "platform/push/PushService.h"

namespace platform {
class SystemBridge;
}

namespace Services {

class Settings;

// The service set makes the persistent "MessageService" object carrying the process's one;
// a scene may carry its own as well (the menu does), which hands what arrives to `hub`.
class MessageServiceInit : public engine::Component {
public:
    static constexpr const char* Topic = "GooglePlayTopic";

    // The one that keeps the menu's request (the service set's); unset: this one.
    MessageServiceInit* hub = nullptr;

    // Where the store pages are (it outlives this component); set on the hub by the
    // service set.
    void UseSettings(const Settings& settings) { _settings = &settings; }
    // The message service it subscribes to and the bridge store pages open through (they
    // outlive this component); set on the hub by the service set.
    void UseServices(platform::PushService& push, platform::SystemBridge& bridge) {
        _push = &push;
        _bridge = &bridge;
    }

    void Start() override;

    static void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::PushMessage& e);

    // How a "Tournament" message reaches the menu: the menu sets this to raise its
    // IsTournament flag. A request that arrives before it is set is kept and handed over
    // when it is.
    void SetTournamentHandler(std::function<void()> raiseFlag);
    bool TakePendingTournament();  // tests

private:
    void RaiseTournament();

    const Settings* _settings = nullptr;
    platform::PushService* _push = nullptr;
    platform::SystemBridge* _bridge = nullptr;
    std::function<void()> _raise;
    bool _pending = false;
};

}  // namespace Services
