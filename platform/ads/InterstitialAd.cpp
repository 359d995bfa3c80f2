#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace {
template <typename Fn, typename... Args>
void Fire(const Fn& handler, Args&&... args) {
    if (auto copy = handler) copy(std::forward<Args>(args)...);
}
}  // namespace

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::Later(double seconds, std::function<void(InterstitialAd&)> fn) {
    ServiceHost& host = ServiceHost::Get();
    host.Invoke(host.UniqueName("interstitial"), seconds, [self = shared_from_this(), fn = std::move(fn)] { fn(*self); });
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    if (state_ == State::Loading || state_ == State::Showing) return;
    state_ = State::Loading;
    AdNetwork::Note("interstitial load");
    const bool fills = AdNetwork::interstitialFill();
    Later(AdNetwork::timing().load, [fills](InterstitialAd& ad) {
        if (!fills) {
            ad.state_ = State::Failed;
            AdNetwork::Note("interstitial failed-to-load");
            Fire(ad.OnAdFailedToLoad, AdError{3, "No fill"});
            return;
        }
        ad.state_ = State::Loaded;
        AdNetwork::Note("interstitial loaded");
        Fire(ad.OnAdLoaded);
    });
}

void InterstitialAd::Show() {
    if (state_ != State::Loaded || AdNetwork::IsShowing()) return;
    state_ = State::Showing;
    AdNetwork::Note("interstitial opening");
    Later(0, [](InterstitialAd& ad) { Fire(ad.OnAdOpening); });
    AdOverlay::Spec spec;
    spec.rewarded = false;
    spec.countdown = AdNetwork::timing().interstitial;
    spec.autoCloseAfter = 0;
    spec.onFinished = [self = shared_from_this()](bool) { self->OverlayFinished(); };
    AdOverlay::Open(std::move(spec));
}

void InterstitialAd::OverlayFinished() {
    if (state_ != State::Showing) return;
    state_ = State::Done;
    AdNetwork::Note("interstitial closed");
    Fire(OnAdClosed);
}

}  // namespace platform
