/*
 * Runs the daily reward panel: UpdateUi asks the stored progress whether a reward is due and which
 * day is next, then paints the day cells and wires the two buttons. One button pays the day's
 * coins at once, the other pays them times kVideoFactor after a rewarded video, and both end in
 * Grant, which advances the stored day and repaints. UpdateUi leaves the offered day in
 * _activeIndex, which both payouts read, so it must run before either.
 */
#include "game/menu/DailyReward.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ads/RewardedPlacement.h"
#include "game/menu/MenuManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/ui/DialogEvent.h"

namespace Menu {

DailyReward::DailyReward() = default;
DailyReward::~DailyReward() = default;

void DailyReward::OnEnable() { UpdateUi(); }

MenuManager* DailyReward::Menu() const { return menu.Get(); }

bool DailyReward::claimable() const { return claim && claim->interactable(); }

// Needs services to be set before the component is first enabled, since it is dereferenced
// unchecked.
void DailyReward::UpdateUi() {
    SPP::Spp& spp = services->spp;
    const bool due = spp.IsDailyRewardDate();
    int i = spp.GetLastDailyRewardIndex();
    if (!due) {
        for (engine::Button* b : {claim.Get(), x4Reward.Get()})
            if (b) b->SetInteractable(false);
        // With i = 3, cells 0 to 2 show as claimed and the rest as default; no cell is highlighted
        // until the next reward is due.
        for (int k = 0; k < kDays; ++k)
            if (auto* cell = dailyRewardItems[static_cast<size_t>(k)].Get())
                k < i ? cell->SetDeActive() : cell->SetDefault();
        return;
    }
    for (engine::Button* b : {claim.Get(), x4Reward.Get()}) {
        if (!b) continue;
        // This runs on every enable, so without clearing the old listeners they would pile up and
        // one press would pay several times.
        b->RemoveAllListeners();
        b->SetInteractable(true);
    }
    // The eighth day was claimed last time: a new cycle starts at day 1.
    if (i >= kDays) {
        spp.AddLastDailyRewardIndex();
        i = 0;
    }
    const engine::Ref<DailyReward> self(this);
    for (int k = 0; k < kDays; ++k) {
        DailyRewardItem* cell = dailyRewardItems[static_cast<size_t>(k)].Get();
        if (k == i) {
            if (cell) cell->SetActive();
            _activeIndex = i;
            if (claim)
                claim->AddListener([self] {
                    if (self) self->BtnClaim();
                });
            if (x4Reward)
                x4Reward->AddListener([self] {
                    if (self) self->RequestVideo();
                });
        } else if (cell) {
            k > i ? cell->SetDefault() : cell->SetDeActive();
        }
    }
}

void DailyReward::BtnClaim() {
    // The due date is not checked again here; a second claim is held off by UpdateUi and Grant
    // disabling the button.
    const int coins = _coinCounts[static_cast<size_t>(_activeIndex)];
    SPP::Step step(services->spp);  // the coins and the day they pay for, together
    services->spp.AddCoin(coins);
    Grant(coins);
    step.Commit();
}

void DailyReward::HandleUserEarnedReward() {
    if (MenuManager* m = Menu()) m->HideLoadingAdDialog();
    // A second video requested while the first was loading (the back key closes the
    // loading dialog) must not pay the day twice.
    if (!services->spp.IsDailyRewardDate()) {
        engine::Log::Write("daily reward already claimed today");
        return;
    }
    const int coins = _coinCounts[static_cast<size_t>(_activeIndex)] * kVideoFactor;
    SPP::Step step(services->spp);
    services->spp.AddCoin(coins);
    Grant(coins);
    step.Commit();
}

// What a claim does after the coins are added: next day, close, show the amount.
void DailyReward::Grant(int coins) {
    // The day advances before UpdateUi so that the repaint shows the new state. The amount comes
    // in as a parameter because that repaint may move _activeIndex.
    services->spp.AddLastDailyRewardIndex();
    for (engine::Button* b : {claim.Get(), x4Reward.Get()})
        if (b) b->SetInteractable(false);
    UpdateUi();
    if (auto* ev = gameObject().GetComponent<Kit::DialogEvent>()) ev->HideDialog();
    if (MenuManager* m = Menu()) m->ShowDialogCoin(coins);
}

void DailyReward::RequestVideo() {
    if (!_rewardedAd) {
        // The placement is built on the first request and reused afterwards. Its callbacks hold
        // Refs instead of raw pointers, so one that arrives after the panel or menu is gone does
        // nothing.
        const engine::Ref<DailyReward> self(this);
        Ads::LoadingDialog loading;
        loading.show = [menu = menu] {
            if (auto* m = menu.Get()) m->ShowLoadingAdDialog();
        };
        loading.hide = [menu = menu] {
            if (auto* m = menu.Get()) m->HideLoadingAdDialog();
        };
        loading.isShown = [menu = menu] {
            auto* m = menu.Get();
            return m && m->IsShown(m->dialogLoadingAd);
        };
        _rewardedAd = std::make_unique<Ads::RewardedPlacement>(
            *services, Ads::RewardedPlacement::Config{.loading = std::move(loading),
                                                      .requestEvent = Services::AnalyticsEvents::Menu_Video,
                                                      .reward =
                                                          [self] {
                                                              if (self) self->HandleUserEarnedReward();
                                                          },
                                                      .closedHidesOnlyWhenShown = false});
    }
    _rewardedAd->RequestVideo();
}

}  // namespace Menu
