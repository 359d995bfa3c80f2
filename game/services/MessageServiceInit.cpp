/*
 * Subscribes to push messages once the dependency check passes, and turns their data keys into a
 * store page or a tournament request. The request goes to the menu's handler, or waits in a flag
 * until one is set.
 */
#include "game/services/MessageServiceInit.h"

#include <string_view>

#include "engine/Log.h"
#include "game/services/G.h"

namespace Services {
namespace {

// A flag, not a count: several requests made before the handler is set lead to one raise.
struct TournamentHook {
    std::function<void()> raise;
    bool pending = false;
};
TournamentHook& Hook() {
    static TournamentHook h;
    return h;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

void RaiseTournament() {
    auto& h = Hook();
    if (h.raise) h.raise();
    else h.pending = true;
}

}  // namespace

void MessageServiceInit::Start() {
    // The handlers are class-wide and replace any earlier subscription, so restarting
    // the scene does not deliver each message twice.
    platform::PushService::CheckAndFixDependenciesAsync([](platform::DependencyStatus status) {
        if (status != platform::DependencyStatus::Available) return;
        // Both handlers are in place before the subscription, so a message it brings finds a
        // receiver.
        platform::PushService::SetTokenReceived(&MessageServiceInit::OnTokenReceived);
        platform::PushService::SetMessageReceived(&MessageServiceInit::OnMessageReceived);
        platform::PushService::SubscribeAsync(Topic);
    });
}

void MessageServiceInit::OnTokenReceived(const std::string& /*token*/) {}

void MessageServiceInit::OnMessageReceived(const platform::PushMessage& e) {
    if (auto it = e.data.find("GooglePage"); it != e.data.end()) {
        const std::string page = Trim(it->second);
        if (page.empty()) G::GoToGooglePage();
        else G::GoToGooglePage(page);
    }
    // Only the key's presence counts, even with an empty value. A message carrying both keys does
    // both actions.
    if (e.data.count("Tournament")) RaiseTournament();
}

void MessageServiceInit::SetTournamentHandler(std::function<void()> raiseFlag) {
    auto& h = Hook();
    h.raise = std::move(raiseFlag);
    if (h.raise && h.pending) {
        // Cleared before the call, so the kept request is handed over once even if raise() sets
        // the handler again.
        h.pending = false;
        h.raise();
    }
}

bool MessageServiceInit::TakePendingTournament() {
    auto& h = Hook();
    const bool was = h.pending;
    h.pending = false;
    return was;
}

}  // namespace Services
