#pragma once
// The daily reward dialog: once a day, the next day's coins of an eight-day cycle, or
// four times as many for watching a rewarded video. Its state is the store's claim date
// and day index (Spp IsDailyRewardDate, GetLastDailyRewardIndex, AddLastDailyRewardIndex).
#include <array>
#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "game/menu/DailyRewardItem.h"

namespace Ads {
class RewardedPlacement;
}

namespace Services {
struct Context;
}

namespace Menu {

class MenuManager;

class DailyReward : public engine::Component {
public:
    static constexpr int kDays = 8;
    static constexpr int kVideoFactor = 4;
    static constexpr std::array<int, kDays> kCoinCounts{100, 120, 150, 200, 300, 500, 1000, 1500};

    DailyReward();
    ~DailyReward() override;

    std::array<engine::Ref<DailyRewardItem>, kDays> dailyRewardItems;
    engine::Ref<engine::Button> claim;
    engine::Ref<engine::Button> x4Reward;
    // The menu whose dialogs it shows, handed in when the menu is built.
    engine::Ref<MenuManager> menu;
    Services::Context* services = nullptr;  // the process's services, handed in with the menu

    // Recomputes the cells and the buttons; runs at every showing and after a claim.
    void UpdateUi();
    // The x4 button: a rewarded video through the menu's loading dialog.
    void RequestVideo();

    int activeIndex() const { return _activeIndex; }
    bool claimable() const;

    void OnEnable() override;

private:
    void BtnClaim();
    void HandleUserEarnedReward();
    void Grant(int coins);
    MenuManager* Menu() const;

    std::array<int, kDays> _coinCounts = kCoinCounts;
    int _activeIndex = 0;
    std::unique_ptr<Ads::RewardedPlacement> _rewardedAd;
};

}  // namespace Menu
