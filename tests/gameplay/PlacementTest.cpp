// Placing the tray piece with pointer gestures: taps, turns, lifts, accepted and refused drops.
#include "tests/gameplay/GameplayFixture.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"

namespace gameplaytest {
namespace {

// Plays the tray piece through simulated pointer input and checks where it ends up on the tray or
// the board. Input takes window pixels, so world positions pass through canvas coordinates first.
// The gesture helpers step a frame after each pointer event, letting the game handle press, move
// and release one at a time. Tests that aim at a particular square use the fixture's Drop, which
// reports whether the piece was accepted.
engine::Vec2 WindowOf(const engine::GameObject& o) {
    return engine::Canvas::CanvasToWindow(engine::WorldToCanvas(o.position()));
}

// A pair is pressed at the centre of dice1, not at the pair's own position; a single die is itself
// the piece. The tray must hold a piece when this is called.
engine::GameObject& GrabPoint(GamePlay::GameManager& gm) {
    engine::GameObject* piece = gm.trayPiece();
    if (auto* pair = piece->GetComponent<GamePlay::DragDropTwo>()) return pair->dice1->gameObject();
    return *piece;
}

void Tap(GamePlay::GameManager& gm) {
    // Measured once, before the press, because a held pair rises. Releasing at the same pixel
    // keeps the gesture free of pointer movement.
    const engine::Vec2 p = WindowOf(GrabPoint(gm));
    auto& input = engine::World::Get().input();
    input.PointerDown(p);
    GameplayTest::Step();
    input.PointerUp(p);
    GameplayTest::Step();
}

// Drags the piece by `delta` window pixels and lets go there.
void DragBy(GamePlay::GameManager& gm, engine::Vec2 delta) {
    engine::Vec2 p = WindowOf(GrabPoint(gm));
    auto& input = engine::World::Get().input();
    input.PointerDown(p);
    GameplayTest::Step();
    // Ten equal moves, one per frame: a delta of (-260, -40) advances by (-26, -4) each time. The
    // last one already reaches the full delta, so the release adds no jump.
    for (int k = 1; k <= 10; ++k) {
        input.PointerMove(p + delta * (static_cast<float>(k) / 10));
        GameplayTest::Step();
    }
    input.PointerUp(p + delta);
    GameplayTest::Step();
}

TEST_F(GameplayTest, ATapLeavesASingleDieWhereItWas) {
    StoreGame(BoardWith({{0, 1}}), "2");
    GamePlay::GameManager& gm = Start();
    const engine::Vec2 before = gm.trayPiece()->position();
    Tap(gm);
    EXPECT_EQ(gm.trayPiece()->position(), before);
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{2});
}

TEST_F(GameplayTest, ATapTurnsAPairAQuarterAndTheFirstTurnStandsItUpright) {
    StoreGame(BoardWith({{0, 1}}), "12");
    GamePlay::GameManager& gm = Start();
    engine::GameObject& pair = *gm.trayPiece();
    const engine::Vec2 home = pair.position();
    EXPECT_FALSE(gm.GetDiceRotate0());
    Tap(gm);
    // Leaves time for the 0.1 s turn to finish; a tap during it would not count, as the next test
    // shows.
    Seconds(0.2);
    EXPECT_TRUE(gm.GetDiceRotate0());
    EXPECT_EQ(pair.position(), home);
    auto* drag = pair.GetComponent<GamePlay::DragDropTwo>();
    // Upright with dice1 on top, both faces upright.
    EXPECT_GT(drag->dice1->gameObject().position().y, drag->dice2->gameObject().position().y);
    EXPECT_NEAR(std::fmod(drag->dice1->gameObject().rotation() + 720.f, 360.f), 0.f, 0.01f);
    // Three more turns bring it back, and 270 degrees does not count as upright.
    Tap(gm);
    Seconds(0.2);
    Tap(gm);
    Seconds(0.2);
    EXPECT_FALSE(gm.GetDiceRotate0());  // 270
    Tap(gm);
    Seconds(0.2);
    // Each tap takes off 90 degrees, so the pair goes 180, 90, 0, 270 and back to 180. Adding 720
    // before fmod brings negative angles into range: -90 becomes 630, then 270.
    EXPECT_NEAR(std::fmod(pair.rotation() + 720.f, 360.f), 180.f, 0.01f);
}

// The gap between a pair's dice belongs to the piece; a point beside its box does not.
TEST_F(GameplayTest, ATapAnywhereInThePairsBoxTurnsIt) {
    StoreGame(BoardWith({{0, 1}}), "12");
    GamePlay::GameManager& gm = Start();
    engine::GameObject& pair = *gm.trayPiece();
    auto* drag = pair.GetComponent<GamePlay::DragDropTwo>();
    auto tapAt = [](engine::Vec2 p) {
        auto& input = engine::World::Get().input();
        input.PointerDown(p);
        Step();
        input.PointerUp(p);
        Seconds(0.2);
    };
    const float start = pair.rotation();
    const engine::Vec2 d1 = WindowOf(drag->dice1->gameObject());
    const engine::Vec2 d2 = WindowOf(drag->dice2->gameObject());
    const engine::Vec2 gap = (d1 + d2) * 0.5f;
    tapAt(gap);
    EXPECT_NEAR(pair.rotation(), start - 90.f, 0.01f) << "the gap between the dice, laid flat";
    tapAt(gap);
    EXPECT_NEAR(pair.rotation(), start - 180.f, 0.01f) << "the gap, standing upright";
    // Just above the box (a die is 84 window pixels high; the pair lies flat again).
    tapAt(gap + engine::Vec2{0, -60.f});
    EXPECT_NEAR(pair.rotation(), start - 180.f, 0.01f);
    EXPECT_EQ(pair.position(), gm.trayPiece()->position());
}

TEST_F(GameplayTest, TwoQuickTapsTurnThePairOnce) {
    StoreGame(BoardWith({{0, 1}}), "12");
    GamePlay::GameManager& gm = Start();
    engine::GameObject& pair = *gm.trayPiece();
    const float start = pair.rotation();
    Tap(gm);  // two frames
    Tap(gm);  // within the 0.1 s turn
    Seconds(0.3);
    // Had the second tap counted as well, the pair would stand at start - 180.
    EXPECT_NEAR(pair.rotation(), start - 90.f, 0.01f);
}

TEST_F(GameplayTest, APairHeldStillRisesAndDropsBackWhenReleased) {
    StoreGame(BoardWith({{0, 1}}), "12");
    GamePlay::GameManager& gm = Start();
    engine::GameObject& pair = *gm.trayPiece();
    const engine::Vec2 home = pair.position();
    const engine::Vec2 p = WindowOf(GrabPoint(gm));
    auto& input = engine::World::Get().input();
    input.PointerDown(p);
    Seconds(0.3);
    // The lift is set in screen pixels, so it is converted before being compared with world
    // positions.
    const float lift = GamePlay::ScreenPixelsToWorld(80);
    EXPECT_NEAR(pair.position().y - home.y, lift, 1e-4);
    input.PointerUp(p);
    Step();
    // One frame after the release the pair is exactly home again, before the turn checked below
    // has finished.
    EXPECT_EQ(pair.position(), home);
    Seconds(0.2);
    EXPECT_TRUE(gm.GetDiceRotate0());  // the release was a tap: it turned
}

TEST_F(GameplayTest, ASingleDieLandsOnAnEmptySquareAndIsRefusedOnAFullOne) {
    StoreGame(BoardWith({{Sq(0, 0), 3}}), "1");
    GamePlay::GameManager& gm = Start();
    // A refused drop must leave the same number waiting at the tray's exact position, ready for
    // the second drop.
    EXPECT_FALSE(Drop(0, 0));  // taken
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
    EXPECT_EQ(gm.trayPiece()->position(), gm.createPositionTransform->position());
    EXPECT_TRUE(Drop(4, 4));
    EXPECT_EQ(gm.GetGameIntArr()[Sq(4, 4)], 1);
    EXPECT_TRUE(gm.CellAt(4, 4)->IsFull());
    EXPECT_EQ(gm.CellAt(4, 4)->color(), GamePlay::Cell::kNormal);  // highlight gone with the placement
    Step();
    EXPECT_FALSE(gm.TrayNumbers().empty());  // the next piece
}

TEST_F(GameplayTest, ADropBesideTheBoardPutsThePieceBack) {
    StoreGame(BoardWith({{0, 3}}), "1");
    GamePlay::GameManager& gm = Start();
    const engine::Vec2 home = gm.trayPiece()->position();
    // Uses a real drag instead of Drop because the target is no square of the board.
    DragBy(gm, {-260, -40});  // left of the tray, under the board
    EXPECT_EQ(gm.trayPiece()->position(), home);
    EXPECT_EQ(gm.TrayNumbers(), std::vector<int>{1});
}

TEST_F(GameplayTest, APairHalfOffTheBoardReturnsStillTurned) {
    StoreGame(BoardWith({{0, 3}}), "12");
    GamePlay::GameManager& gm = Start();
    Tap(gm);
    Seconds(0.2);
    ASSERT_TRUE(gm.GetDiceRotate0());  // upright: dice1 on top, dice2 below it
    EXPECT_FALSE(Drop(4, 2));          // dice2 would hang below the last row
    // The refusal resets the position only. If it also turned the pair flat, the next drop would
    // put dice2 at (3, 3) instead of (4, 2).
    EXPECT_TRUE(gm.GetDiceRotate0());
    EXPECT_EQ(gm.TrayNumbers(), (std::vector<int>{1, 2}));
    // Drop names the square of dice1; upright, dice2 takes the one below, so row 3 is the lowest
    // that fits.
    EXPECT_TRUE(Drop(3, 2));
    EXPECT_EQ(gm.GetGameIntArr()[Sq(3, 2)], 1);
    EXPECT_EQ(gm.GetGameIntArr()[Sq(4, 2)], 2);
    EXPECT_TRUE(gm.CellAt(3, 2)->IsFull());
    EXPECT_TRUE(gm.CellAt(4, 2)->IsFull());
    EXPECT_FALSE(gm.TrayNumbers().empty());  // the next piece
}

TEST_F(GameplayTest, ALaidPairLeavesTwoPlainBoardDice) {
    StoreGame(BoardWith({{0, 3}}), "12");
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(Drop(2, 1));  // flat: dice1 at (2, 1), dice2 at (2, 2)
    Step();
    for (int j : {1, 2}) {
        GamePlay::Dice* d = gm.DiceAt(2, j);
        ASSERT_NE(d, nullptr);
        // Each die now hangs directly under the transform that holds the board's dice, no longer
        // under the pair, and its collider is off. The pair lay at 180 degrees, yet both faces
        // must end at 0.
        EXPECT_EQ(d->gameObject().parent(), gm.createPositionTransform.Get());
        EXPECT_FALSE(d->gameObject().GetComponent<engine::Collider>()->enabled());
        EXPECT_NEAR(std::fmod(d->gameObject().rotation() + 720.f, 360.f), 0.f, 0.01f);
    }
    EXPECT_FALSE(gm.TrayNumbers().empty());
}

}  // namespace
}  // namespace gameplaytest
