/*
 * Moves an ad through its states, logging the steps with the network and calling the owner's
 * handlers. StartLoad and StartShow change the state at once and finish in callbacks: a timed one
 * for a load, the overlay's onFinished for a show. Both callbacks use shared_from_this, so the ad
 * must be owned by a shared_ptr.
 */
#include "platform/ads/AdCore.h"

#include "platform/ads/AdNetwork.h"

namespace platform {

AdCore::~AdCore() = default;

void AdCore::Later(double seconds, std::function<void()> fn) {
    // The captured self is what lets callers pass lambdas that hold a bare `this`.
    network_.Later(kind_, seconds, [self = shared_from_this(), fn = std::move(fn)] { fn(); });
}

void AdCore::Note(const std::string& event) const { network_.Note(kind_ + " " + event); }

bool AdCore::StartLoad(const std::function<bool()>& fills) {
    if (state_ == State::Loading || state_ == State::Showing) return false;
    state_ = State::Loading;
    Note("load");
    Later(network_.timing().load, [this, filled = fills()] {
        if (!filled) {
            state_ = State::Failed;
            Note("failed-to-load");
            Fire(OnAdFailedToLoad, AdError{3, "No fill"});
            return;
        }
        state_ = State::Loaded;
        Note("loaded");
        Fire(OnAdLoaded);
    });
    return true;
}

bool AdCore::StartShow(AdOverlay::Spec overlay) {
    if (state_ != State::Loaded) return false;
    state_ = State::Showing;
    Note("opening");
    Later(0, [this] { Fire(OnAdOpening); });
    // The overlay keeps the ad alive until it is closed.
    overlay.onFinished = [self = shared_from_this()](bool /*watchedToEnd*/) { self->FinishShow(); };
    network_.OpenOverlay(std::move(overlay));
    return true;
}

void AdCore::RefuseShow() {
    if (state_ == State::Loaded) state_ = State::Failed;
}

void AdCore::FinishShow() {
    // Only the first finish of a show counts.
    if (state_ != State::Showing) return;
    state_ = State::Done;
    Note("closed");
    Fire(OnAdClosed);
}

}  // namespace platform
