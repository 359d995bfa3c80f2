/*
 * Subscribes to push messages and turns their data into actions. Start checks the service's
 * dependencies first, and only when they are available sets the handlers and subscribes to the
 * topic. Messages go to the hub if there is one, so store pages and the tournament request are
 * handled in one place. A tournament request either calls the menu's handler at once or waits in a
 * flag until a handler is set.
 */
#include "game/services/MessageServiceInit.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "game/services/G.h"

namespace Services {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

}  // namespace

void MessageServiceInit::Start() {
    // The service's handlers replace any earlier subscription, so restarting the scene
    // does not deliver each message twice.
    MessageServiceInit& main = hub ? *hub : *this;
    platform::PushService* push = main._push;
    if (push == nullptr) {
        engine::Log::Warn("push: no message service to subscribe to");
        return;
    }
    // The check and the messages complete later, when the component may already be destroyed; the
    // Ref lets the handler notice that.
    const engine::Ref<MessageServiceInit> target(&main);
    push->CheckAndFixDependenciesAsync([push, target](platform::DependencyStatus status) {
        if (status != platform::DependencyStatus::Available) return;
        push->SetTokenReceived(&MessageServiceInit::OnTokenReceived);
        push->SetMessageReceived([target](const platform::PushMessage& message) {
            if (target) target->OnMessageReceived(message);
        });
        push->SubscribeAsync(Topic);
    });
}

void MessageServiceInit::OnTokenReceived(const std::string& /*token*/) {}

void MessageServiceInit::OnMessageReceived(const platform::PushMessage& e) {
    if (auto it = e.data.find("GooglePage"); it != e.data.end()) {
        const std::string page = Trim(it->second);
        if (!_settings || !_bridge) engine::Log::Warn("push: no store settings for the page");
        else if (page.empty()) G::GoToGooglePage(*_bridge, *_settings);
        else G::GoToGooglePage(*_bridge, *_settings, page);
    }
    // Only the key counts, not its value, and one message may carry both keys and trigger both
    // actions.
    if (e.data.count("Tournament")) RaiseTournament();
}

void MessageServiceInit::RaiseTournament() {
    // The flag holds a single request, so several messages before the menu exists raise it once.
    if (_raise) _raise();
    else _pending = true;
}

void MessageServiceInit::SetTournamentHandler(std::function<void()> raiseFlag) {
    _raise = std::move(raiseFlag);
    if (_raise && _pending) {
        // Cleared before the call, so the same request is not handed over again if the handler
        // sets itself anew.
        _pending = false;
        _raise();
    }
}

bool MessageServiceInit::TakePendingTournament() {
    const bool was = _pending;
    _pending = false;
    return was;
}

}  // namespace Services
