// The daily reward: the eight-day cycle, once a day by the wall clock, the claim and the
// fourfold video reward.
#include "MenuFixture.h"
#include "game/menu/DailyReward.h"
#include "game/menu/DailyRewardItem.h"

namespace menutest {
namespace {

using Look = Menu::DailyRewardItem::Look;

// Plays the daily reward through the built menu scene instead of driving the dialog alone. A test
// prepares the store, Enter builds the scene, Press works the buttons by object name and Later
// moves the wall clock by hours or days. Results are read back as the looks of the eight cells,
// the coins and the stored index. The dialog is there only once the menu is built, so the helpers
// that use it need Enter first.
class DailyRewardTest : public MenuTest {
protected:
    Menu::DailyReward& Dialog() { return *engine::World::Get().FindObjectOfType<Menu::DailyReward>(true); }
    std::vector<Look> Looks() {
        std::vector<Look> out;
        for (const auto& cell : Dialog().dailyRewardItems) out.push_back(cell->look());
        return out;
    }
    // Expected looks after `claimed` days: the days before it DeActive, the next one Active if
    // asked for, the rest Default. Cycle(1, true) gives DeActive, Active and six Default; with 8
    // claimed no day is left, and the bound keeps the index inside the vector.
    static std::vector<Look> Cycle(int claimed, bool withActive) {
        std::vector<Look> v(8, Look::Default);
        for (int k = 0; k < claimed; ++k) v[static_cast<size_t>(k)] = Look::DeActive;
        if (withActive && claimed < 8) v[static_cast<size_t>(claimed)] = Look::Active;
        return v;
    }
    void Open() {
        Press("btnDailyReward");
        Run(0.5);
    }
    // Opens the dialog and claims; returns the coins it paid.
    int OpenAndClaim() {
        // Taken first so that the result is this claim's coins alone, however many days were paid
        // before.
        const int before = spp().GetCoin();
        Open();
        EXPECT_TRUE(Dialog().claimable());
        Press("claim");
        Run(0.5);
        Press("btnCoinClaim");
        Run(0.5);
        return spp().GetCoin() - before;
    }
    static std::string CoinDialogAmount() {
        return Find("dialogCoin")->Find("Panel/txvCoinCount")->GetComponent<engine::Text>()->text;
    }
};

TEST_F(DailyRewardTest, FreshInstallOffersDayOneAndAClaimClosesWithTheCoinsDialog) {
    Returning();
    Enter();
    Open();
    EXPECT_EQ(Looks(), Cycle(0, true));
    EXPECT_TRUE(Dialog().claim->interactable());
    EXPECT_TRUE(Dialog().x4Reward->interactable());
    Press("claim");
    EXPECT_EQ(spp().GetCoin(), 100);
    EXPECT_EQ(Looks(), Cycle(1, false));
    EXPECT_FALSE(Dialog().claimable());
    Run(0.5);
    EXPECT_FALSE(Active("dialogDailyReward"));
    EXPECT_TRUE(Shown("dialogCoin"));
    EXPECT_EQ(CoinDialogAmount(), "100");

    // Opened again the same day: the claimed day is marked, both buttons are dead.
    Press("btnCoinClaim");
    Run(0.5);
    Open();
    EXPECT_EQ(Looks(), Cycle(1, false));
    EXPECT_FALSE(Dialog().claim->interactable());
    EXPECT_FALSE(Dialog().x4Reward->interactable());
}

TEST_F(DailyRewardTest, OnceADayByTheWallClock) {
    Returning();
    Enter();
    EXPECT_EQ(OpenAndClaim(), 100);
    // The clock started at noon, so this is 11:00 on the next calendar day and the reward is still
    // not due: 24 hours must pass, not midnight.
    Later(23 * kHour);
    Open();
    EXPECT_FALSE(Dialog().claimable());
    Back();
    Run(0.5);
    Later(1 * kHour);
    Open();
    EXPECT_EQ(Looks(), Cycle(1, true));
    EXPECT_EQ(Dialog().activeIndex(), 1);
}

TEST_F(DailyRewardTest, EightDaysPayTheTableThenANewCycleStartsAtDayOne) {
    Returning();
    Enter();
    const std::vector<int> table{100, 120, 150, 200, 300, 500, 1000, 1500};
    for (int day = 0; day < 8; ++day) {
        EXPECT_EQ(OpenAndClaim(), table[static_cast<size_t>(day)]) << "day " << day + 1;
        Later(kDay);
    }
    // The index counts claimed days: 8 completes the cycle, and the claim after it pays day one
    // and leaves 1, not 9.
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 8);
    EXPECT_EQ(OpenAndClaim(), 100);
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 1);
}

TEST_F(DailyRewardTest, ANewCycleShownButNotClaimedWaitsAnotherDay) {
    Returning();
    for (int i = 0; i < 8; ++i) spp().AddLastDailyRewardIndex();
    Later(kDay);
    Enter();
    Open();
    EXPECT_EQ(Looks(), Cycle(0, true));
    Back();
    Run(0.5);
    Open();  // showing it turned the cycle over and stamped the date
    EXPECT_FALSE(Dialog().claimable());
    EXPECT_EQ(Looks(), Cycle(0, false));
    Back();
    Run(0.5);
    Later(kDay);
    EXPECT_EQ(OpenAndClaim(), 100);
}

TEST_F(DailyRewardTest, DaysMissedDoNotSkipTheCycle) {
    Returning();
    Enter();
    OpenAndClaim();
    // Claims move the cycle, not the days gone by: after three days it is still day two's turn,
    // which pays 120.
    Later(3 * kDay);
    EXPECT_EQ(OpenAndClaim(), 120);
}

TEST_F(DailyRewardTest, TheVideoOnDaySevenPaysFourThousand) {
    Returning();
    for (int i = 0; i < 6; ++i) spp().AddLastDailyRewardIndex();
    Later(kDay);
    Enter();
    Open();
    // Indexes start at 0, so 6 is day seven: 1000 coins, and four times that is 4000.
    ASSERT_EQ(Dialog().activeIndex(), 6);
    Press("x4Reward");
    EXPECT_TRUE(Active("dialogLoadingAd"));
    EXPECT_TRUE(Has(Events(), "Menu_Video"));
    Run(5);
    EXPECT_EQ(spp().GetCoin(), 4000);
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 7);
    EXPECT_FALSE(Active("dialogLoadingAd"));
    EXPECT_FALSE(Active("dialogDailyReward"));
    EXPECT_EQ(CoinDialogAmount(), "4000");
}

TEST_F(DailyRewardTest, AFailedOrAbandonedVideoPaysNothingAndKeepsTheDialogOpen) {
    for (auto outcome : {platform::RewardedOutcome::LoadFail, platform::RewardedOutcome::Close}) {
        SetUp();
        Returning();
        Enter();
        Open();
        // Set before the press, since it decides how the next requested video ends.
        fixture::TheServices().ads.SetNextRewardedOutcome(outcome);
        Press("x4Reward");
        Run(5);
        EXPECT_EQ(spp().GetCoin(), 0) << platform::ToString(outcome);
        EXPECT_EQ(spp().GetLastDailyRewardIndex(), 0);
        EXPECT_TRUE(Shown("dialogDailyReward"));
        EXPECT_FALSE(Active("dialogLoadingAd"));
        EXPECT_TRUE(Dialog().claimable());
        TearDown();
    }
}

TEST_F(DailyRewardTest, TwoVideosRequestedTogetherPayTheDayOnce) {
    Returning();
    Enter();
    Open();
    Press("x4Reward");
    Back();  // closes the loading dialog; the daily dialog and its x4 button are back
    Run(0.3);
    Press("x4Reward");
    Run(8);
    // Day one's 100 times four, paid once; a second payout would raise both the coins and the
    // index.
    EXPECT_EQ(spp().GetCoin(), 400);
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 1);
}

}  // namespace
}  // namespace menutest
