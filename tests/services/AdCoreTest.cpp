// The load and show life that both kinds of ad share, through a bare ad of its own: which
// calls each state takes and ignores, the events they lead to, never inside the call.
#include "platform/ads/AdCore.h"

#include "ServicesFixture.h"
#include "platform/ads/AdNetwork.h"

namespace servicestest {
namespace {

using State = platform::AdCore::State;
using Strings = std::vector<std::string>;

// Adds no rules of its own: each call passes straight to the base, so what the tests see is the
// base's own handling of states.
class BareAd : public platform::AdCore {
public:
    // The handlers keep a reference to the caller's list, so the list must outlive the ad and any
    // load still pending. They don't hold the ad itself, so an ad can't keep itself alive through
    // them. The constructor is private, which is why the pointer is made with new and not
    // std::make_shared.
    static std::shared_ptr<BareAd> Create(Strings& events) {
        auto ad = std::shared_ptr<BareAd>(new BareAd());
        ad->OnAdLoaded = [&events] { events.push_back("loaded"); };
        ad->OnAdFailedToLoad = [&events](const platform::AdError&) { events.push_back("failed-to-load"); };
        ad->OnAdOpening = [&events] { events.push_back("opening"); };
        ad->OnAdClosed = [&events] { events.push_back("closed"); };
        return ad;
    }
    // The answer is captured by value, so the callable stays valid even if it is asked after
    // Load() has returned.
    bool Load(bool fills) {
        return StartLoad([fills] { return fills; });
    }
    // A one second countdown with no wait after it lets the overlay close by itself within one
    // Settle().
    bool Show() {
        platform::AdOverlay::Spec overlay;
        overlay.countdown = 1.0;
        overlay.autoCloseAfter = 0;
        return StartShow(std::move(overlay));
    }
    void Refuse() { RefuseShow(); }

private:
    BareAd() : AdCore(fixture::TheServices().ads, "bare", "unit") {}
};

class AdCoreTest : public ServicesTest {
protected:
    // Long enough for a load, and for an overlay to close itself.
    static void Settle() { Run(fixture::TheServices().ads.timing().load + 1.5); }
};

TEST_F(AdCoreTest, EachStateTakesOnlyItsCallsAndEveryEventComesInALaterFrame) {
    // An ad brought to a state, then one call: whether it is taken, the events right after
    // the call (none, ever) and once the network has answered, and the state then.
    enum class Call { Load, LoadNoFill, Show, Refuse };
    struct Case {
        const char* what;
        std::function<void(BareAd&)> bring;
        Call call;
        bool taken;
        Strings events;
        State after;
    };
    // Settles after loading, so the "loaded" event has come before the call under test.
    const auto loaded = [](BareAd& ad) { ad.Load(true), Settle(); };
    // Runs a single step, enough for the overlay to open but not to finish. "opening" is then
    // already out, and the showing cases expect just "closed".
    const auto showing = [&](BareAd& ad) { loaded(ad), ad.Show(), Step(); };
    // The loading cases don't settle first, so the first load's "loaded" arrives after the refused
    // call and is still expected. Loading again from Loaded asks for no fill on purpose: ending in
    // Failed proves that a new load ran, where a second fill would look the same as the old state.
    const Case cases[] = {
        {"new: a load", [](BareAd&) {}, Call::Load, true, {"loaded"}, State::Loaded},
        {"new: a load with no fill", [](BareAd&) {}, Call::LoadNoFill, true, {"failed-to-load"}, State::Failed},
        {"new: a show", [](BareAd&) {}, Call::Show, false, {}, State::New},
        {"loading: a second load", [](BareAd& ad) { ad.Load(true); }, Call::Load, false, {"loaded"}, State::Loaded},
        {"loading: a show", [](BareAd& ad) { ad.Load(true); }, Call::Show, false, {"loaded"}, State::Loaded},
        {"loaded: a show", loaded, Call::Show, true, {"opening", "closed"}, State::Done},
        {"loaded: a refused show", loaded, Call::Refuse, true, {}, State::Failed},
        {"loaded: a load again", loaded, Call::LoadNoFill, true, {"failed-to-load"}, State::Failed},
        {"showing: a load", showing, Call::Load, false, {"closed"}, State::Done},
        {"showing: a second show", showing, Call::Show, false, {"closed"}, State::Done},
        {"failed: a load again",
         [](BareAd& ad) { ad.Load(false), Settle(); },
         Call::Load,
         true,
         {"loaded"},
         State::Loaded},
        {"done: a load again", [&](BareAd& ad) { showing(ad), Settle(); }, Call::Load, true, {"loaded"}, State::Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings events;
        auto ad = BareAd::Create(events);
        c.bring(*ad);
        // Drops what came while the ad was brought to its state, so the list holds just what
        // follows the call.
        events.clear();
        // Refuse() returns nothing, so its case keeps this starting value.
        bool taken = true;
        switch (c.call) {
            case Call::Load: taken = ad->Load(true); break;
            case Call::LoadNoFill: taken = ad->Load(false); break;
            case Call::Show: taken = ad->Show(); break;
            case Call::Refuse: ad->Refuse(); break;
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_TRUE(events.empty()) << "nothing arrives inside the call";
        Settle();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ad->state(), c.after);
        // The cases share one network, so an overlay left up would spill into the next case.
        EXPECT_FALSE(fixture::TheServices().ads.IsShowing());
    }
}

TEST_F(AdCoreTest, AClosedOverlayReportsOnceAndTheNetworkLogNamesTheKind) {
    Strings events;
    auto ad = BareAd::Create(events);
    ad->Load(true);
    Settle();
    ASSERT_TRUE(ad->Show());
    Step();
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());
    fixture::TheServices().ads.CloseShowing();
    // The second close comes with no frame in between and must not add another "closed" to either
    // list.
    fixture::TheServices().ads.CloseShowing();
    Settle();
    EXPECT_EQ(events, (Strings{"loaded", "opening", "closed"}));
    EXPECT_EQ(fixture::TheServices().ads.TakeEvents(),
              (Strings{"bare load", "bare loaded", "bare opening", "bare closed"}));
}

TEST_F(AdCoreTest, ADroppedAdStillReportsWhatIsPending) {
    Strings events;
    auto ad = BareAd::Create(events);
    ad->Load(true);
    // Watches the ad without owning it; after the reset below, the pending load is what keeps it
    // alive.
    std::weak_ptr<BareAd> weak = ad;
    ad.reset();
    EXPECT_FALSE(weak.expired()) << "the pending load keeps it";
    Settle();
    EXPECT_EQ(events, Strings{"loaded"});
    EXPECT_TRUE(weak.expired()) << "and lets it go once delivered";
}

}  // namespace
}  // namespace servicestest
