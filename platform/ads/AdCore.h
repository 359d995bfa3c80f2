#pragma once
// The load and show life that every ad of the network stand-in shares, interstitial or
// rewarded video:
//
//   New ─LoadAd─▶ Loading ─(load time)─▶ Loaded ─Show─▶ Showing ─overlay closed─▶ Done
//                          └────────────▶ Failed         └─(show refused)─▶ Failed
//
// A load starts from any state but Loading and Showing, so a failed or finished ad can
// load again; a show needs Loaded; the closed event comes once. Every event reaches its
// handler on the main thread in a later frame, never inside the call that caused it, and
// a pending event keeps the ad alive: an ad whose owner dropped it (a newer request
// replaced it) still reports, as the real network does.
//
// Handlers are plain members: assigning one replaces the previous one, so a handler is
// attached exactly once. The kinds of ad add what differs: where the load's outcome
// comes from, when a show is refused, and what the overlay shows.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdTypes.h"

namespace platform {

class AdNetwork;

class AdCore : public std::enable_shared_from_this<AdCore> {
public:
    enum class State { New, Loading, Loaded, Failed, Showing, Done };

    virtual ~AdCore();
    AdCore(const AdCore&) = delete;
    AdCore& operator=(const AdCore&) = delete;

    const std::string& unitId() const { return unitId_; }
    State state() const { return state_; }
    bool IsLoaded() const { return state_ == State::Loaded; }

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

protected:
    // `kind` ("rewarded", "interstitial") begins the ad's lines in the network's event
    // log ("rewarded loaded") and the names of its timed calls.
    // The ad lives on `network` (its script, timings and screen), which outlives it.
    AdCore(AdNetwork& network, std::string kind, std::string unitId)
        : network_(network), kind_(std::move(kind)), unitId_(std::move(unitId)) {}

    AdNetwork& network() const { return network_; }

    // Starts a load: `fills` asks the network for its outcome now (a scripted outcome is
    // taken only by a load that starts), and after the load time the ad is loaded or, with
    // no fill, failed to load. False, and nothing happens, while a load is under way or
    // the ad is on screen.
    bool StartLoad(const std::function<bool()>& fills);
    // Loaded to Showing: the opening event follows and the overlay opens now; its close
    // ends the show with the closed event. False, and nothing happens, unless loaded.
    bool StartShow(AdOverlay::Spec overlay);
    // Loaded to Failed: a show that could not happen. The kind reports it.
    void RefuseShow();

    // Runs `fn` on the main thread after `seconds` of game time; the ad lives until then.
    void Later(double seconds, std::function<void()> fn);
    // One line in the network's event log: "<kind> <event>".
    void Note(const std::string& event) const;

    // Calls a handler through a copy: it may replace itself or drop the last reference
    // to the ad.
    template <typename Fn, typename... Args>
    static void Fire(const Fn& handler, Args&&... args) {
        if (auto copy = handler) copy(std::forward<Args>(args)...);
    }

private:
    void FinishShow();

    AdNetwork& network_;
    std::string kind_;
    std::string unitId_;
    State state_ = State::New;
};

}  // namespace platform
