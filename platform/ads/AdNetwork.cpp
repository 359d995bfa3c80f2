#include "platform/ads/AdNetwork.h"

#include "engine/Log.h"
#include "engine/Singleton.h"
#include "platform/ads/AdOverlay.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace {

struct NetworkState {
    bool initialized = false;
    std::string appId;
    std::optional<RewardedOutcome> next;
    RewardedOutcome fallback = RewardedOutcome::Earn;
    bool interstitialFill = true;
    AdNetwork::Timing timing;
    std::vector<std::string> events;
};
NetworkState& State() {
    static NetworkState s;
    static const bool resettable = (engine::RegisterTestReset("AdNetwork", [] { AdNetwork::ResetForTests(); }), true);
    (void)resettable;
    return s;
}

}  // namespace

void AdNetwork::Initialize(const std::string& appId, std::function<void()> onComplete) {
    auto& s = State();
    s.initialized = true;
    s.appId = appId;
    Note("initialized");
    engine::Log::Write("Ad network initialised");
    if (onComplete) {
        ServiceHost& host = ServiceHost::Instance();
        host.Invoke(host.UniqueName("ads-init"), 0, std::move(onComplete));
    }
}

bool AdNetwork::IsInitialized() { return State().initialized; }
const std::string& AdNetwork::AppId() { return State().appId; }

void AdNetwork::SetNextRewardedOutcome(RewardedOutcome outcome) { State().next = outcome; }
void AdNetwork::SetDefaultRewardedOutcome(RewardedOutcome outcome) { State().fallback = outcome; }

RewardedOutcome AdNetwork::TakeRewardedOutcome() {
    auto& s = State();
    const RewardedOutcome out = s.next.value_or(s.fallback);
    s.next.reset();
    return out;
}

void AdNetwork::SetInterstitialFill(bool fills) { State().interstitialFill = fills; }
bool AdNetwork::interstitialFill() { return State().interstitialFill; }

void AdNetwork::SetTiming(const Timing& timing) { State().timing = timing; }
const AdNetwork::Timing& AdNetwork::timing() { return State().timing; }

bool AdNetwork::IsShowing() { return AdOverlay::Current() != nullptr; }

void AdNetwork::CloseShowing() {
    if (auto* o = AdOverlay::Current()) o->Close();
}

std::vector<std::string> AdNetwork::TakeEvents() {
    std::vector<std::string> out;
    out.swap(State().events);
    return out;
}

void AdNetwork::Note(const std::string& event) {
    auto& e = State().events;
    if (e.size() > 500) e.erase(e.begin(), e.begin() + 250);
    e.push_back(event);
}

void AdNetwork::ResetForTests() { State() = NetworkState{}; }

}  // namespace platform
