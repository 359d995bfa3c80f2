// The reward box (its marks, the flight, the full box, the video and the choice of power)
// and the bubbles (their timer, drift, video and grants).
#include "tests/gameplay/GameplayFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/gameplay/RewardDialog.h"
#include "support/Recorded.h"

namespace gameplaytest {
namespace {

// Two 1s beside the centre, a 1 in the tray: the drop on (2, 2) adds one mark.
const std::string kCentreMerge = BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(4, 4), 6}});

TEST_F(GameplayTest, AMarkFliesFromTheCentreAndTheCounterFollowsWhenItLands) {
    spp().SetRewardBoxCount(3);
    StoreGame(kCentreMerge, "1");
    GamePlay::GameManager& gm = Start();
    ASSERT_EQ(TextOf(gm.txvRewardBoxCount), "3/8");
    EXPECT_NEAR(gm.imgRewardBoxSikBar->fillAmount, 0.375f, 1e-6f);
    engine::GameObject& icon = gm.imgRewardBoxInCell22->gameObject();
    engine::GameObject* square = icon.parent();
    ASSERT_TRUE(Drop(2, 2));
    const double t0 = Now();
    EXPECT_EQ(spp().GetRewardBoxCount(), 3) << "stored with the move's end";
    bool flew = false, lit = false;
    double changed = -1;
    while (Now() - t0 < 2.2) {
        Step();
        flew = flew || icon.parent() != square;
        lit = lit || gm.imgRewardBoxInCell22->sprite == gm.rewardBoxOn;
        if (changed < 0 && TextOf(gm.txvRewardBoxCount) == "4/8") changed = Now() - t0;
    }
    EXPECT_TRUE(flew);
    EXPECT_TRUE(lit);
    EXPECT_NEAR(changed, 1.6, 1.5 * kDt);
    EXPECT_EQ(spp().GetRewardBoxCount(), 4);
    EXPECT_NEAR(gm.imgRewardBoxSikBar->fillAmount, 0.5f, 1e-6f);
    // Back at rest on the centre square, dimmed.
    EXPECT_EQ(icon.parent(), square);
    EXPECT_EQ(gm.imgRewardBoxInCell22->sprite, gm.rewardBoxOff);
    EXPECT_FLOAT_EQ(gm.imgRewardBoxInCell22->color.a, 0.5f);
    EXPECT_FALSE(gm.btnRewardBox->interactable());
}

TEST_F(GameplayTest, TheEighthMarkFillsTheBoxAtOnceWithoutTheFlight) {
    spp().SetRewardBoxCount(7);
    StoreGame(kCentreMerge, "1");
    GamePlay::GameManager& gm = Start();
    engine::GameObject& icon = gm.imgRewardBoxInCell22->gameObject();
    engine::GameObject* square = icon.parent();
    ASSERT_FALSE(gm.btnRewardBox->interactable());
    ASSERT_TRUE(Drop(2, 2));
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
    EXPECT_TRUE(gm.btnRewardBox->interactable());
    EXPECT_TRUE(gm.gobRewardBoxVideoIcon->activeSelf());
    EXPECT_FLOAT_EQ(gm.imgRewardBoxSikBar->fillAmount, 1.f);
    for (int f = 0; f < 120; ++f) {
        Step();
        ASSERT_EQ(icon.parent(), square) << f;
        ASSERT_EQ(gm.imgRewardBoxInCell22->sprite, gm.rewardBoxOff) << f;
    }
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
}

TEST_F(GameplayTest, ASecondMarkWhileTheFirstFliesKeepsTheFullBoxFull) {
    // A chain on the centre: three 1s make a 2 there, which then takes the two 2s beside
    // it; both steps mark the box, 0.8 s apart, from 6 to 8.
    spp().SetRewardBoxCount(6);
    StoreGame(BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(1, 2), 2}, {Sq(3, 2), 2}, {Sq(4, 4), 6}}), "1");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 2));
    Seconds(1.0);
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
    Seconds(1.5);  // the first mark's flight has landed, and the move is stored whole
    EXPECT_EQ(spp().GetRewardBoxCount(), 8);
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
    EXPECT_FLOAT_EQ(gm.imgRewardBoxSikBar->fillAmount, 1.f);
    EXPECT_TRUE(gm.btnRewardBox->interactable());
}

TEST_F(GameplayTest, AFullBoxOpensWithAVideoAndTheBackKeyPicksAPower) {
    spp().SetRewardBoxCount(9);  // marks beyond the eighth still show a full box
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "3", 40);
    GamePlay::GameManager& gm = Start();
    ASSERT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
    ASSERT_TRUE(gm.btnRewardBox->interactable());
    gm.btnRewardBox->Click();
    EXPECT_TRUE(Shown(gm.dialogLoadingAd));
    Seconds(4);
    ASSERT_TRUE(Shown(gm.dialogRewardBox));
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(0, 0), 2}}));
    engine::World::Get().input().BackKey();
    Step();
    EXPECT_FALSE(IsActive("dialogRewardBox"));  // closed at once
    EXPECT_EQ(engine::World::Get().scenes().activeScene(), GamePlay::kGamePlaySceneIndex);
    const auto tray = gm.TrayNumbers();
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_TRUE(tray[0] == 7 || (tray[0] >= 8 && tray[0] <= 10)) << tray[0];
    EXPECT_EQ(spp().GetRewardBoxCount(), 0);
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "0/8");
    EXPECT_FALSE(gm.btnRewardBox->interactable());
    EXPECT_FALSE(gm.gobRewardBoxVideoIcon->activeSelf());
    EXPECT_EQ(spp().GetLocalScore(), 40);
}

TEST_F(GameplayTest, EachChoiceOfTheRewardDialogPutsItsPowerInTheTray) {
    for (int power = 0; power < 4; ++power) {
        spp().SetRewardBoxCount(8);
        StoreGame(BoardWith({{Sq(0, 0), 2}}), "3");
        GamePlay::GameManager& gm = Start();
        gm.dialogRewardBox->SetActive(true);
        Step();
        const auto out = Run("power", {std::to_string(power)});
        EXPECT_EQ(out["tray"], nlohmann::json(std::vector<int>{power + 7})) << power;
        EXPECT_FALSE(IsActive("dialogRewardBox"));
        EXPECT_EQ(spp().GetRewardBoxCount(), 0);
        // A 7 is dealt and saved as the tray piece; a power die is not saved.
        EXPECT_EQ(StoredTray(), power == 0 ? "7" : "3") << power;
    }
}

// A box opened while a chain on the centre resolves takes the marks counted so far; a
// mark of a later step counts into the emptied box once. Left in the middle instead, the
// move is not made: the box stays empty and the one power waits in the tray.
TEST_F(GameplayTest, ABoxOpenedMidChainCountsEachMarkOnceWhetherTheMoveEndsOrIsLeft) {
    const std::string chain = BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(1, 2), 2}, {Sq(3, 2), 2}, {Sq(4, 4), 6}});
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "left mid-chain" : "chain ends");
        spp().SetRewardBoxCount(7);
        spp().SetSavedGrants(0);  // the first round's power stays behind
        StoreGame(chain, "1");
        GamePlay::GameManager& gm = Start();
        ASSERT_TRUE(Drop(2, 2));
        Seconds(0.2);
        ASSERT_TRUE(gm.btnRewardBox->interactable());  // 7 stored and this step's mark
        gm.dialogRewardBox->SetActive(true);
        Step();
        Run("power", {"1"});
        EXPECT_EQ(spp().GetRewardBoxCount(), 0);
        if (!leave) {
            Seconds(3);  // the second step marks the emptied box
            EXPECT_EQ(spp().GetRewardBoxCount(), 1);
            EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "1/8");
            EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{8});
            continue;
        }
        Seconds(0.3);
        GamePlay::GameManager& back = Start();
        Seconds(3);
        EXPECT_EQ(GridText(back), chain);
        EXPECT_EQ(spp().GetRewardBoxCount(), 0);
        EXPECT_EQ(TextOf(back.txvRewardBoxCount), "0/8");
        EXPECT_EQ(back.TrayNumbers(), std::vector<int>{8});
        EXPECT_TRUE(back.pendingGrants().empty());
    }
}

TEST_F(GameplayTest, AFailedBoxVideoLeavesTheBoxFull) {
    spp().SetRewardBoxCount(8);
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "3");
    GamePlay::GameManager& gm = Start();
    fixture::TheServices().ads.SetNextRewardedOutcome(platform::RewardedOutcome::LoadFail);
    gm.btnRewardBox->Click();
    Seconds(4);
    EXPECT_FALSE(IsActive("dialogRewardBox"));
    EXPECT_TRUE(gm.btnRewardBox->interactable());
    EXPECT_EQ(spp().GetRewardBoxCount(), 8);
    const auto toasts = support::Recorded().TakeShown();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "Error!! Please retry again!!!");
}

TEST_F(GameplayTest, BubblesComeOnTheirTimerDriftAndGoByThemselves) {
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "3");
    GamePlay::GameManager& gm = Start();
    EXPECT_TRUE(gm.IsInvoking("CreateBubble"));
    // A restored game: the first bubble 20 s after the load, which came 0.3 s into the scene
    // (Start() returns at 0.4 s).
    Seconds(19.8);
    EXPECT_EQ(gm.createdBubble(), nullptr);
    Seconds(0.2);
    engine::GameObject* bubble = gm.createdBubble();
    ASSERT_NE(bubble, nullptr);
    const engine::ObjectRef ref(bubble);
    const engine::Vec2 start = bubble->position();
    Seconds(5);
    EXPECT_NE(ref->position(), start);  // drifting
    Seconds(9.5);
    EXPECT_FALSE(ref);  // its drift ended with DestroyMe
    Seconds(120 - 14.5);
    EXPECT_NE(gm.createdBubble(), nullptr);  // the next one, two minutes later
}

struct BubbleCase {
    const char* name;
    int bubble;
    std::vector<int> tray;  // after the grant
    bool armed;
};

void PrintTo(const BubbleCase& c, std::ostream* os) { *os << c.name; }

class BubbleGrantTest : public GameplayTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(BubbleGrantTest, TheVideoGrantsTheBubblesPowerAndLeavesTheBoxAlone) {
    const BubbleCase& c = GetParam();
    spp().SetCoin(200);
    spp().SetRewardBoxCount(8);
    StoreGame(BoardWith({{Sq(0, 0), 2}, {Sq(1, 1), 7}}), "3");
    GamePlay::GameManager& gm = Start();
    gm.CreateBubble(c.bubble);
    const engine::ObjectRef bubble(gm.createdBubble());
    ASSERT_TRUE(bubble);
    bubble->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(bubble);  // gone with the request
    Seconds(4);
    EXPECT_EQ(gm.TrayNumbers(), c.tray);
    EXPECT_EQ(Run("board")["hammer"], c.armed ? nlohmann::json::parse("[[0, 0]]") : nlohmann::json::array());
    EXPECT_EQ(spp().GetCoin(), 200);
    EXPECT_EQ(spp().GetRewardBoxCount(), 8);
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), "8/8");
    if (c.armed) {
        EXPECT_FALSE(gm.btnChakosh->interactable());
    }
}

INSTANTIATE_TEST_SUITE_P(Grants, BubbleGrantTest,
                         ::testing::Values(BubbleCase{"Seven", 0, {7}, false}, BubbleCase{"Dynamite", 1, {8}, false},
                                           BubbleCase{"HorizontalRocket", 2, {9}, false},
                                           BubbleCase{"VerticalRocket", 3, {10}, false},
                                           BubbleCase{"FreeHammer", 4, {3}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameplayTest, TappingAnOlderBubbleRemovesTheNewerAndAFailedVideoGrantsNothing) {
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "3");
    GamePlay::GameManager& gm = Start();
    gm.CreateBubble(1);
    const engine::ObjectRef older(gm.createdBubble());
    Seconds(1);
    gm.CreateBubble(2);
    const engine::ObjectRef newer(gm.createdBubble());
    fixture::TheServices().ads.SetNextRewardedOutcome(platform::RewardedOutcome::Close);
    older->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(newer);
    EXPECT_TRUE(older);  // drifts on
    Seconds(4.5);
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{3});
    EXPECT_TRUE(older);
}

TEST_F(GameplayTest, ABubbleTappedAsTheLastGameEndsStillGrantsAfterTheGameOverAdvert) {
    // 24 dice and a hole at (4, 4); no continue left: the drop ends the game and asks for
    // the game-over interstitial, which is on screen when the bubble's video has loaded.
    spp().SetGameHeart(0);
    StoreGame("1234567123456712345671230", "1");
    GamePlay::GameManager& gm = Start();
    gm.CreateBubble(1);
    const engine::ObjectRef bubble(gm.createdBubble());
    ASSERT_TRUE(Drop(4, 4));
    Seconds(0.2);
    ASSERT_TRUE(bubble);
    support::Recorded().TakeShown();
    bubble->GetComponent<engine::Button>()->Click();
    Seconds(1);
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());  // the interstitial
    Seconds(8);
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{});
    const auto events = fixture::TheServices().ads.TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "rewarded earned"), events.end());
    // The game is over: the dynamite waits for the next game's first piece.
    EXPECT_EQ(std::vector<int>(gm.pendingGrants().begin(), gm.pendingGrants().end()), std::vector<int>{1});
}

}  // namespace
}  // namespace gameplaytest
