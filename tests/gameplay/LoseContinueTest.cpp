// Game over and continue: the offer's countdown, continuing through a rewarded video,
// the falling dice and the game-over dialog, and the back key on both dialogs.
#include "tests/gameplay/GameplayFixture.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/LoseDialog.h"
#include "game/ui/DialogEvent.h"
#include "platform/gameservices/GameServices.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "support/Recorded.h"

namespace gameplaytest {
namespace {

// 24 dice with the hole at (4, 4); a 1 dropped there merges with nothing and fills the board.
const std::string kAlmostFull = "1234567123456712345671230";
const std::string kFull = "1234567123456712345671234";

engine::Button& ContinueButton(GamePlay::GameManager& gm) {
    return *gm.dialogContinue->GetComponent<GamePlay::LoseDialog>()->btnContinueButton;
}

// Fills the board by the last free square: the game is lost at the next deal.
void LoseByFillingTheBoard(GamePlay::GameManager& gm) {
    ASSERT_TRUE(GameplayTest::Drop(4, 4));
    (void)gm;
}

TEST_F(GameplayTest, TheOfferCountsDownFiveToZeroAndThenEndsTheGame) {
    StoreGame(kAlmostFull, "1", 40);
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    ASSERT_TRUE(Shown(gm.dialogContinue));
    EXPECT_EQ(StoredBoard(), kAlmostFull.substr(0, 24) + "1");
    EXPECT_EQ(StoredTray(), "<none>");
    const double t0 = Now();
    std::vector<double> ticks;
    std::vector<std::string> shownNumbers;
    bool deadAt51 = true, deadAt53 = false, openAt61 = false, openAt63 = true, loseAt71 = true, loseAt73 = false;
    auto* offer = gm.dialogContinue->GetComponent<GamePlay::LoseDialog>();
    support::Recorded().TakePlayed();
    float smallestNumber = 1;  // the number's scale between its first growth and the last tick
    while (Now() - t0 < 7.4) {
        Step();
        const double t = Now() - t0;
        if (t > 0.45 && t < 5.2) smallestNumber = std::min(smallestNumber, offer->timer->gameObject().localScale.x);
        for (auto& s : support::Recorded().TakePlayed())
            if (s.clip == "Sounds/timerTick") ticks.push_back(t);
        const std::string shownText = offer->timer->text;
        if (shownNumbers.empty() || shownNumbers.back() != shownText) shownNumbers.push_back(shownText);
        if (std::abs(t - 5.1) < kDt / 2) deadAt51 = !ContinueButton(gm).interactable();
        if (std::abs(t - 5.3) < kDt / 2) deadAt53 = !ContinueButton(gm).interactable();
        if (std::abs(t - 6.1) < kDt / 2) openAt61 = Shown(gm.dialogContinue);
        if (std::abs(t - 6.3) < kDt / 2) openAt63 = Shown(gm.dialogContinue);
        if (std::abs(t - 7.1) < kDt / 2) loseAt71 = Shown(gm.dialogLose);
        if (std::abs(t - 7.3) < kDt / 2) loseAt73 = Shown(gm.dialogLose);
    }
    ASSERT_EQ(ticks.size(), 6u);
    for (size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], 0.2 + static_cast<double>(k), kDt / 2) << k;
    EXPECT_EQ(shownNumbers, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_GE(smallestNumber, 0.5f) << "the number must stay readable between its ticks";
    EXPECT_FALSE(deadAt51);
    EXPECT_TRUE(deadAt53);
    EXPECT_TRUE(openAt61);
    EXPECT_FALSE(openAt63);
    EXPECT_FALSE(loseAt71);  // the dice fall for 1 s first
    EXPECT_TRUE(loseAt73);
    EXPECT_EQ(spp().GetGameHeart(), 0);
    EXPECT_EQ(GridText(gm), std::string(25, '0'));
    EXPECT_EQ(StoredBoard(), kAlmostFull.substr(0, 24) + "1");  // the falling never saves
    Seconds(1);                                                 // the count-up of the dialog's numbers
    EXPECT_EQ(TextOf(gm.dialogLose->GetComponent<GamePlay::LoseDialog>()->yourScore), "40");
}

TEST_F(GameplayTest, ThreeContinuesThenTheFourthLossGoesStraightToTheFallingDice) {
    StoreGame(kAlmostFull, "1");
    GamePlay::GameManager& gm = Start();
    for (int round = 1; round <= 3; ++round) {
        if (round > 1) {
            // Fill the board again and lose at the next deal.
            spp().SaveGame(std::vector<int>(25, 0), {});
            prefs().SetString(SPP::Keys::GameSaved, kFull);
            gm.Lose();
        } else {
            LoseByFillingTheBoard(gm);
        }
        ASSERT_TRUE(Shown(gm.dialogContinue)) << round;
        ContinueButton(gm).Click();  // the rewarded video is watched to the end
        EXPECT_TRUE(Shown(gm.dialogLoadingAd));
        Seconds(4);
        EXPECT_FALSE(Shown(gm.dialogContinue)) << round;
        EXPECT_EQ(spp().GetGameHeart(), 3 - round);
        Seconds(2);
    }
    prefs().SetString(SPP::Keys::GameSaved, kFull);
    gm.Lose();
    Step();
    EXPECT_FALSE(Shown(gm.dialogContinue));
    Seconds(0.9);
    EXPECT_FALSE(Shown(gm.dialogLose));
    Seconds(0.2);
    EXPECT_TRUE(Shown(gm.dialogLose));
}

TEST_F(GameplayTest, AContinueClearsExactlyTheNineMiddleSquares) {
    StoreGame(kAlmostFull, "1", 77);
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    gm.dialogContinue->GetComponent<GamePlay::LoseDialog>()->OnContinueVideoReward();
    std::string expected = kAlmostFull.substr(0, 24) + "1";
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) expected[static_cast<size_t>(Sq(i, j))] = '0';
    EXPECT_EQ(GridText(gm), expected);  // free in the model before the dice even move
    EXPECT_EQ(StoredBoard(), expected);
    EXPECT_EQ(spp().GetGameHeart(), 2);
    EXPECT_EQ(spp().GetLocalScore(), 77);
    EXPECT_EQ(gm.diceNumberLevel(), 6);  // counted over the whole board, falling dice too
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_FALSE(gm.CellAt(i, j)->IsFull());
    ASSERT_FALSE(gm.TrayNumbers().empty());
    Seconds(2);
    // The nine have fallen and gone: the ring's 16 dice and the new tray piece are left.
    int objects = 0;
    for (auto* c : gm.createPositionTransform->children())
        if (!c->destroyed()) ++objects;
    EXPECT_EQ(objects, 16 + 1);
}

TEST_F(GameplayTest, BackKeyDeclinesTheOfferAndStartsANewGameFromGameOver) {
    StoreGame(kAlmostFull, "1", 12);
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    Seconds(1);
    engine::World::Get().input().BackKey();
    Step();
    EXPECT_EQ(spp().GetGameHeart(), 0);
    Seconds(1.5);
    EXPECT_TRUE(Shown(gm.dialogLose));
    while (fixture::TheServices().ads.IsShowing()) Step();  // the advert takes the back key meanwhile
    engine::World::Get().input().BackKey();
    Step();
    Seconds(0.5);
    EXPECT_FALSE(Shown(gm.dialogLose));
    EXPECT_EQ(spp().GetGameHeart(), 3);
    EXPECT_EQ(spp().GetLocalScore(), 0);
    EXPECT_EQ(StoredBoard(), std::string(25, '0'));
}

TEST_F(GameplayTest, AVideoRewardAfterTheOfferWasDeclinedContinuesNothing) {
    StoreGame(kAlmostFull, "1");
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    ContinueButton(gm).Click();
    Step();
    engine::World::Get().input().BackKey();  // declines the offer behind the loading dialog
    Seconds(6);
    EXPECT_TRUE(Shown(gm.dialogLose));
    EXPECT_EQ(spp().GetGameHeart(), 0);
    EXPECT_EQ(GridText(gm), std::string(25, '0'));
}

TEST_F(GameplayTest, AFailedOrAbandonedVideoLeavesTheOfferOpenWithoutACountdown) {
    for (const auto outcome : {platform::RewardedOutcome::LoadFail, platform::RewardedOutcome::Close}) {
        StoreGame(kAlmostFull, "1");
        GamePlay::GameManager& gm = Start();
        LoseByFillingTheBoard(gm);
        fixture::TheServices().ads.SetNextRewardedOutcome(outcome);
        Seconds(1);
        ContinueButton(gm).Click();
        Seconds(8);
        EXPECT_TRUE(Shown(gm.dialogContinue));
        EXPECT_FALSE(gm.dialogContinue->GetComponent<GamePlay::LoseDialog>()->IsCountingDown());
        EXPECT_FALSE(Shown(gm.dialogLoadingAd));
        EXPECT_EQ(spp().GetGameHeart(), 3);
        const auto toasts = support::Recorded().TakeShown();
        const bool errorShown = !toasts.empty() && toasts.back() == "Error!! Please retry again!!!";
        EXPECT_EQ(errorShown, outcome == platform::RewardedOutcome::LoadFail);
    }
}

// The nine dice a continue throws off fly over the tools and the tray: one passing over
// the new tray piece must not swallow the player's tap or drag on it.
TEST_F(GameplayTest, DiceFallingOffAfterAContinueNeverTakeThePointerFromTheTrayPiece) {
    StoreGame(kAlmostFull, "1");
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    gm.dialogContinue->GetComponent<GamePlay::LoseDialog>()->OnContinueVideoReward();
    Seconds(1.0);  // flung, drawn over everything else
    engine::GameObject* piece = gm.trayPiece();
    ASSERT_NE(piece, nullptr);
    engine::GameObject* grabbed = piece;
    if (auto* pair = piece->GetComponent<GamePlay::DragDropTwo>()) grabbed = &pair->dice1->gameObject();
    const engine::Vec2 at = grabbed->position();
    int falling = 0;
    for (auto* c : gm.createPositionTransform->children())
        if (auto* d = c->GetComponent<GamePlay::Dice>(); d && d->IsLeaving() && !c->destroyed()) {
            c->SetPosition(at);  // caught mid-flight right over the piece
            ++falling;
        }
    EXPECT_EQ(falling, 9);
    EXPECT_EQ(engine::World::Get().input().HitTest(at), piece);
}

// The leaderboard screen and a video sit over the game as screens of their own: the
// back key belongs to them, and the game stays.
TEST_F(GameplayTest, BackOverTheLeaderboardClosesItAndTheGameStays) {
    engine::World::Get().scenes().Register(1, "Menu", [] {});
    StoreGame(BoardWith({{Sq(0, 0), 2}}), "3");
    Start();
    engine::GameObject* button = engine::World::Get().FindActive("btnLeaderboard");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
    Seconds(1);  // the sign-in first
    ASSERT_NE(fixture::TheServices().gameServices.ShownBoard(), nullptr);
    engine::World::Get().input().BackKey();
    Seconds(0.5);
    EXPECT_EQ(fixture::TheServices().gameServices.ShownBoard(), nullptr);
    EXPECT_EQ(engine::World::Get().scenes().activeScene(), GamePlay::kGamePlaySceneIndex);
    EXPECT_FALSE(fixture::TheServices().ads.IsShowing());
    // The next back key is the game's again: it leaves for the menu.
    engine::World::Get().input().BackKey();
    Seconds(0.5);
    EXPECT_NE(engine::World::Get().scenes().activeScene(), GamePlay::kGamePlaySceneIndex);
}

TEST_F(GameplayTest, BackDuringTheContinueVideoKeepsTheOfferAndItsReward) {
    StoreGame(kAlmostFull, "1", 40);
    GamePlay::GameManager& gm = Start();
    LoseByFillingTheBoard(gm);
    ASSERT_TRUE(Shown(gm.dialogContinue));
    ContinueButton(gm).Click();
    Seconds(1);  // loaded and playing
    ASSERT_TRUE(fixture::TheServices().ads.IsShowing());
    engine::World::Get().input().BackKey();
    Seconds(4);
    EXPECT_EQ(engine::World::Get().scenes().activeScene(), GamePlay::kGamePlaySceneIndex);
    EXPECT_EQ(spp().GetGameHeart(), 2);  // the video paid: the game goes on
    EXPECT_FALSE(Shown(gm.dialogLose));
}

}  // namespace
}  // namespace gameplaytest
