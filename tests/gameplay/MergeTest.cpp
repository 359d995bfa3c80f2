// Merges: groups of three or more, chains with their timeline and praise, the blast of
// 7s, a pair whose first die absorbs the second, the reward-box mark and the new record.
#include "tests/gameplay/GameplayFixture.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "support/Recorded.h"

namespace gameplaytest {
namespace {

std::vector<std::string> CoinTexts() {
    std::vector<std::string> out;
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        if (o.name() == "coinText")
            if (auto* t = o.GetComponent<engine::Text>()) out.push_back(t->text);
    });
    return out;
}

struct GroupCase {
    const char* name;
    std::string board;
    std::string tray;
    int i, j;
    int points, coins;
    int result;            // the placed square's number afterwards
    std::string coinText;  // empty: no merge
    int rewardBox;
};

class GroupTest : public GameplayTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTest, ScoresPaysAndRaises) {
    const GroupCase& c = GetParam();
    StoreGame(c.board, c.tray);
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(c.i, c.j));
    EXPECT_EQ(spp().GetLocalScore(), c.points);  // at once, with the merge sound
    EXPECT_EQ(spp().GetCoin(), 0) << "coins are stored with the board the move leaves";
    Seconds(0.45);
    EXPECT_EQ(gm.DiceAt(c.i, c.j)->Number(), std::stoi(c.tray));  // raised only at 0.5 s
    Seconds(0.1);
    EXPECT_EQ(gm.GetGameIntArr()[static_cast<size_t>(Sq(c.i, c.j))], c.result);
    EXPECT_EQ(CoinTexts(), c.coinText.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.coinText});
    Seconds(1);
    const auto grid = gm.GetGameIntArr();
    const int dice = static_cast<int>(std::count_if(grid.begin(), grid.end(), [](int n) { return n != 0; }));
    const int before =
        static_cast<int>(std::count_if(c.board.begin(), c.board.end(), [](char ch) { return ch != '0'; }));
    const int absorbed = c.coins > 0 ? c.coins - 1 : 0;
    EXPECT_EQ(dice, before + 1 - absorbed);
    EXPECT_EQ(spp().GetCoin(), c.coins);
    EXPECT_EQ(spp().GetRewardBoxCount(), c.rewardBox);
    Seconds(0.1);  // the counter follows when the mark's icon has landed, 1.6 s after the merge
    EXPECT_EQ(TextOf(gm.txvRewardBoxCount), std::to_string(c.rewardBox) + "/8");
    EXPECT_FALSE(gm.TrayNumbers().empty());
    EXPECT_EQ(StoredBoard(), GridText(gm));  // saved with the next piece
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupTest,
    ::testing::Values(
        GroupCase{"ThreeOnesMakeATwo", BoardWith({{Sq(2, 1), 1}, {Sq(3, 2), 1}}), "1", 2, 2, 3, 3, 2, "+6", 1},
        GroupCase{"TwoOnesDoNotMerge", BoardWith({{Sq(2, 1), 1}}), "1", 2, 2, 0, 0, 1, "", 0},
        GroupCase{"AnLOfFourTwos", BoardWith({{Sq(0, 1), 2}, {Sq(1, 1), 2}, {Sq(2, 1), 2}, {Sq(2, 2), 2}}), "2", 2, 3,
                  10, 5, 3, "+15", 1},
        GroupCase{"AwayFromTheCentre", BoardWith({{Sq(0, 0), 4}, {Sq(0, 1), 4}, {Sq(4, 4), 1}}), "4", 1, 0, 12, 3, 5,
                  "+15", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameplayTest, AChainPausesBeforeItsSecondStepAndPraisesOnlyThatOne) {
    StoreGame(BoardWith({{Sq(4, 0), 2}, {Sq(4, 1), 2}, {Sq(3, 2), 3}, {Sq(3, 3), 3}}), "2");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(4, 2));
    const double t0 = Now();
    std::vector<double> merges;
    bool praiseAfterFirst = false;
    int praiseFrames = 0;
    support::Recorded().TakePlayed();  // the first merge played inside the drop
    for (int f = 0; f < 150; ++f) {
        Step();
        for (auto& s : support::Recorded().TakePlayed())
            if (s.clip == "Sounds/merg") merges.push_back(Now() - t0);
        const bool praise = CountActive("praiseText") > 0;
        if (praise && Now() - t0 < 0.75) praiseAfterFirst = true;
        if (praise) ++praiseFrames;
    }
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_NEAR(merges[0], 0.8, 1.5 * kDt);  // 0.5 s to the raise, then 0.3 s
    EXPECT_FALSE(praiseAfterFirst);
    EXPECT_GT(praiseFrames, 0);
    EXPECT_EQ(gm.GetGameIntArr()[Sq(4, 2)], 4);
    EXPECT_EQ(spp().GetLocalScore(), 2 * 3 + 3 * 3);
    EXPECT_EQ(gm.diceNumberLevel(), 3);
}

// The praise picture says it in the player's language: its own picture in each, the
// English one in English.
TEST_F(GameplayTest, ThePraiseIsDrawnInThePlayersLanguage) {
    const std::pair<int, std::string> languages[] = {{0, ""}, {1, "_ar"}, {2, "_hi"}, {3, "_fr"}};
    for (const auto& [language, suffix] : languages) {
        SCOPED_TRACE(suffix);
        TearDown();
        SetUp();
        spp().SetLanguage(language);
        StoreGame(BoardWith({{Sq(4, 0), 2}, {Sq(4, 1), 2}, {Sq(3, 2), 3}, {Sq(3, 3), 3}}), "2");
        Start();
        ASSERT_TRUE(Drop(4, 2));
        std::string picture;
        for (int f = 0; f < 150 && picture.empty(); ++f) {
            Step();
            for (auto* img : engine::World::Get().FindObjectsOfType<engine::Image>())
                if (img->gameObject().name() == "Picture" && img->gameObject().parent() &&
                    img->gameObject().parent()->name() == "praiseText")
                    picture = img->sprite;
        }
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(picture, "Sprites/UI/praise_nice" + suffix);
        EXPECT_TRUE(engine::Resources::Exists(picture));
    }
}

// A canvas rectangle: the praise picture's box, or the points' line (font height by width).
struct Box {
    float l, t, r, b;
    bool Meets(const Box& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};
Box BoxOf(const engine::Graphic& g, float height) {
    engine::Vec2 c, size;
    float rot = 0;
    g.CanvasBox(c, size, rot);
    const float h = height > 0 ? height * g.gameObject().lossyScale().y : size.y;
    return {c.x - size.x / 2, c.y - h / 2, c.x + size.x / 2, c.y + h / 2};
}

// The praise and the "+points" of a chain read apart while they show, on the screen,
// wherever the chain ends, with the points of the earlier steps still rising.
TEST_F(GameplayTest, ThePraiseAndThePointsNeverCoverEachOther) {
    struct Case {
        const char* name;
        std::string board;
        int i, j;
    };
    const Case cases[] = {
        {"bottom row", BoardWith({{Sq(4, 0), 2}, {Sq(4, 1), 2}, {Sq(3, 2), 3}, {Sq(3, 3), 3}}), 4, 2},
        {"top left corner", BoardWith({{Sq(0, 1), 2}, {Sq(0, 2), 2}, {Sq(1, 0), 3}, {Sq(1, 1), 3}}), 0, 0},
        {"middle, a chain of three",
         BoardWith({{Sq(2, 0), 1}, {Sq(2, 1), 1}, {Sq(1, 2), 2}, {Sq(1, 3), 2}, {Sq(3, 2), 3}, {Sq(3, 3), 3}}), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(540, 960);
        RegisterScene();
        StoreGame(c.board, "2");
        Start();
        ASSERT_TRUE(Drop(c.i, c.j));
        int together = 0;
        for (int f = 0; f < 180; ++f) {
            Step();
            engine::GameObject* praise = engine::World::Get().FindAny("praiseText");
            const auto* picture = praise ? praise->GetComponentInChildren<engine::Image>(true) : nullptr;
            if (!picture || picture->color.a < 0.15f) continue;  // none, or faded out
            const Box a = BoxOf(*picture, 0);
            EXPECT_TRUE(a.l >= 0 && a.r <= engine::kCanvasWidth) << "frame " << f << " off the screen";
            // The points of this step and those of the earlier one, still rising.
            engine::World::Get().ForEach([&](engine::GameObject& o) {
                const auto* text = o.name() == "coinText" ? o.GetComponent<engine::Text>() : nullptr;
                if (!text) return;
                ++together;
                const Box b = BoxOf(*text, text->fontSize);
                EXPECT_FALSE(a.Meets(b)) << "frame " << f << " praise " << a.t << ".." << a.b << " points " << b.t
                                         << ".." << b.b;
            });
        }
        EXPECT_GT(together, 30);
    }
}

TEST_F(GameplayTest, ThreeSevensBlastTheSquareAroundThemAndMakeNoEight) {
    const std::string board = BoardWith({{Sq(2, 1), 7},
                                         {Sq(2, 3), 7},
                                         {Sq(1, 1), 1},
                                         {Sq(1, 2), 2},
                                         {Sq(1, 3), 3},
                                         {Sq(3, 1), 4},
                                         {Sq(3, 2), 5},
                                         {Sq(3, 3), 6},
                                         {Sq(0, 0), 1},
                                         {Sq(4, 4), 2}});
    StoreGame(board, "7");
    GamePlay::GameManager& gm = Start();
    ASSERT_EQ(gm.diceNumberLevel(), 6);
    ASSERT_TRUE(Drop(2, 2));
    const double t0 = Now();
    EXPECT_EQ(spp().GetLocalScore(), 21);
    EXPECT_EQ(spp().GetCoin(), 0) << "paid with the move's end, in the step that stores its board";
    Seconds(0.6);
    EXPECT_EQ(spp().GetCoin(), 3);
    EXPECT_EQ(gm.GetGameIntArr()[Sq(2, 2)], 7);  // no 8
    EXPECT_FALSE(gm.TrayNumbers().empty());      // the next piece comes while the blast runs
    EXPECT_NE(engine::World::Get().FindActive("blastEffect"), nullptr);
    EXPECT_TRUE(gm.CellAt(1, 1)->IsFull());  // blasted dice hold their squares until they go
    // Stored as it will be once the blast is done, with the dealt piece, from the deal on.
    std::string expected = BoardWith({{Sq(0, 0), 1}, {Sq(4, 4), 2}});
    const std::string dealt = StoredTray();
    EXPECT_EQ(StoredBoard(), expected);
    EXPECT_EQ(dealt.size(), gm.TrayNumbers().size());
    while (Now() - t0 < 2.65) Step();
    EXPECT_EQ(StoredBoard(), expected);
    EXPECT_EQ(StoredTray(), dealt) << "the removals keep the piece that waits";
    while (Now() - t0 < 3.7) Step();
    EXPECT_EQ(GridText(gm), expected);
    EXPECT_EQ(StoredBoard(), expected);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_FALSE(gm.CellAt(i, j)->IsFull()) << i << j;
    EXPECT_EQ(gm.diceNumberLevel(), 6);
    EXPECT_EQ(spp().GetRewardBoxCount(), 1);  // the merge on the centre, nothing for the blast
    EXPECT_EQ(spp().GetLocalScore(), 21);
}

TEST_F(GameplayTest, APairsFirstDieCanAbsorbTheSecond) {
    // dice1 (1) lands on (2, 1) between two 1s; dice2 (2) on (2, 2) between two 2s.
    StoreGame(BoardWith({{Sq(1, 1), 1}, {Sq(3, 1), 1}, {Sq(1, 2), 2}, {Sq(3, 2), 2}, {Sq(0, 4), 5}}), "12");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 1));
    Seconds(2.5);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 1), 3}, {Sq(0, 4), 5}}));
    EXPECT_EQ(spp().GetLocalScore(), 1 * 3 + 2 * 4);
    EXPECT_EQ(spp().GetCoin(), 3 + 4);
    EXPECT_EQ(spp().GetRewardBoxCount(), 1);  // the second step took the centre's die
    EXPECT_FALSE(gm.CellAt(2, 2)->IsFull());
    EXPECT_FALSE(gm.IsResolving());
    EXPECT_FALSE(gm.TrayNumbers().empty());
}

TEST_F(GameplayTest, AStoredGameWhoseRecordWasAnnouncedDoesNotAnnounceAgain) {
    spp().SetScore(2);
    StoreGame(BoardWith({{Sq(0, 0), 1}, {Sq(0, 1), 1}}), "1", 0);
    prefs().SetInt(SPP::Keys::HasNewRecord, 0);
    Start();
    ASSERT_TRUE(Drop(0, 2));
    Seconds(0.6);
    EXPECT_EQ(spp().GetScore(), 3);
    EXPECT_FALSE(IsActive("dialogNewScore"));
}

TEST_F(GameplayTest, OnlyTheSecondDieOfAPairMergesWithoutAPause) {
    StoreGame(BoardWith({{Sq(1, 2), 3}, {Sq(3, 2), 3}}), "13");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 1));  // the 1 on (2, 1) finds nothing; the 3 on (2, 2) merges at once
    EXPECT_EQ(spp().GetLocalScore(), 9);
    Seconds(1.5);
    EXPECT_EQ(GridText(gm), BoardWith({{Sq(2, 1), 1}, {Sq(2, 2), 4}}));
}

TEST_F(GameplayTest, ANewBestScoreIsAnnouncedOnceAtTheEndOfItsChain) {
    spp().SetScore(2);
    StoreGame(BoardWith({{Sq(0, 0), 1}, {Sq(0, 1), 1}, {Sq(4, 0), 1}, {Sq(4, 1), 1}}), "1", 0);
    prefs().SetInt(SPP::Keys::HasNewRecord, 1);  // still due in the stored game
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(0, 2));
    EXPECT_EQ(spp().GetScore(), 3);
    EXPECT_FALSE(IsActive("dialogNewScore"));  // not before the chain ends
    Seconds(0.6);
    EXPECT_TRUE(IsActive("dialogNewScore"));
    engine::World::Get().input().BackKey();
    Seconds(0.5);
    EXPECT_FALSE(IsActive("dialogNewScore"));
    // The next merge raises the best score again without a second announcement.
    while (gm.TrayNumbers() != std::vector<int>{1}) {
        engine::Destroy(*gm.trayPiece());
        gm.CreateNewDice(std::vector<int>{1});
    }
    ASSERT_TRUE(Drop(4, 2));
    Seconds(0.6);
    EXPECT_EQ(spp().GetScore(), 6);
    EXPECT_FALSE(IsActive("dialogNewScore"));
}

// The record's number counts up, never backwards, lands on the stored best, and the
// bursts fly while it opens; the new-record sound plays once as before.
TEST_F(GameplayTest, TheNewBestCountsUpToTheRecordWithABurst) {
    spp().SetScore(1850);
    StoreGame(BoardWith({{Sq(0, 0), 1}, {Sq(0, 1), 1}}), "1", 1848);
    prefs().SetInt(SPP::Keys::HasNewRecord, 1);
    Start();
    ASSERT_TRUE(Drop(0, 2));
    engine::GameObject* label = engine::World::Get().FindAny("txvNewTopScore");
    ASSERT_NE(label, nullptr);
    auto shown = [&] { return std::stoi(label->GetComponent<engine::Text>()->text); };
    support::Recorded().TakePlayed();
    while (!IsActive("dialogNewScore") && Now() < 5) Step();
    std::vector<int> values;
    int records = 0, burstFrames = 0;
    for (int f = 0; f < 120; ++f) {
        Step();
        values.push_back(shown());
        for (auto& s : support::Recorded().TakePlayed()) records += s.clip == "Sounds/newRecord";
        if (auto* o = engine::World::Get().FindAny("NewBestStars"))
            burstFrames += o->GetComponent<engine::ParticleSystem>()->isPlaying();
    }
    EXPECT_LT(values.front(), 1851 / 4);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(std::count_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 1851; }), 30);
    EXPECT_EQ(values.back(), 1851);
    EXPECT_EQ(spp().GetScore(), 1851);
    EXPECT_GT(burstFrames, 20);
    EXPECT_EQ(records, 1);  // with the opening, as before
}

// Left in the middle of the move that passed the best, the game comes back before that
// move: played again, it announces the record that was never shown.
TEST_F(GameplayTest, ANewBestLeftMidMoveIsAnnouncedWhenTheMoveIsPlayedAgain) {
    spp().SetScore(2);
    const std::string board = BoardWith({{Sq(0, 0), 1}, {Sq(0, 1), 1}});
    StoreGame(board, "1", 0);
    prefs().SetInt(SPP::Keys::HasNewRecord, 1);
    Start();
    ASSERT_TRUE(Drop(0, 2));
    Seconds(0.2);  // the merge scored; its chain has not ended
    EXPECT_EQ(spp().GetScore(), 3);
    EXPECT_FALSE(IsActive("dialogNewScore"));
    Start();  // left and back: the move is stored as not made
    ASSERT_EQ(StoredBoard(), board);
    ASSERT_TRUE(Drop(0, 2));
    Seconds(0.6);
    EXPECT_TRUE(IsActive("dialogNewScore"));
    engine::World::Get().input().BackKey();
    Seconds(0.5);
    // Shown once: coming back after it finds nothing more to announce.
    EXPECT_EQ(prefs().GetInt(SPP::Keys::HasNewRecord), 0);
}

TEST_F(GameplayTest, ABestScorePassedInAnEarlyStepOfAChainIsAnnouncedAtItsEnd) {
    // The first step (1 x 3) passes the best of 2; the second (2 x 3) passes it again but
    // is no longer the first time: the announcement is due all the same.
    spp().SetScore(2);
    StoreGame(BoardWith({{Sq(4, 0), 1}, {Sq(4, 1), 1}, {Sq(3, 2), 2}, {Sq(3, 3), 2}}), "1", 0);
    prefs().SetInt(SPP::Keys::HasNewRecord, 1);
    Start();
    ASSERT_TRUE(Drop(4, 2));
    Seconds(1.6);
    EXPECT_EQ(spp().GetLocalScore(), 3 + 6);
    EXPECT_EQ(spp().GetScore(), 9);
    EXPECT_TRUE(IsActive("dialogNewScore"));
}

}  // namespace
}  // namespace gameplaytest
