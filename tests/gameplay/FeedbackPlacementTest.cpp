// Where the screen's moments are drawn: a dragged piece over everything on the board,
// a merge's points and praise clear of the raised die, of each other and of the tools.
#include "tests/gameplay/GameplayFixture.h"

#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/gameplay/DragDrop.h"

namespace gameplaytest {
namespace {

// A canvas rectangle (reference pixels, y down), without rotation.
struct Box {
    float left, top, right, bottom;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
}

Box BoxOf(engine::Vec2 centre, engine::Vec2 size) {
    return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}
Box BoxOf(const engine::Graphic& g) {
    engine::Vec2 centre, size;
    float rotation = 0;
    g.CanvasBox(centre, size, rotation);
    return BoxOf(centre, size);
}
Box BoxOf(const engine::DrawCmd& c) {
    return c.kind == engine::DrawCmd::Kind::Sprite ? BoxOf(c.sprite.center, c.sprite.size)
                                                   : BoxOf(c.text.center, c.text.box);
}

engine::Vec2 WindowOf(const engine::GameObject& o) {
    return engine::Canvas::CanvasToWindow(engine::WorldToCanvas(o.position()));
}

// Everything drawn after the dragged die that covers part of it, other than the guiding
// hand (which points at the piece) and fully clear ink.
std::vector<std::string> DrawnOverDie(const engine::GameObject& die) {
    const engine::DrawList list = engine::World::Get().BuildDrawList();
    const auto* img = die.GetComponent<engine::Image>();
    const std::string face = img ? img->sprite : "";
    const Box dieBox = BoxOf(*img);
    std::vector<std::string> over;
    bool seen = false;
    for (const engine::DrawCmd& c : list.commands) {
        if (!seen) {
            seen = c.kind == engine::DrawCmd::Kind::Sprite && c.sprite.sprite == face && BoxOf(c).Overlaps(dieBox) &&
                   std::abs(c.sprite.center.x - (dieBox.left + dieBox.right) / 2) < 1;
            continue;
        }
        if (c.kind == engine::DrawCmd::Kind::Sprite && (c.sprite.sprite == "Sprites/UI/hand" || c.sprite.color.a <= 0))
            continue;
        if (BoxOf(c).Overlaps(dieBox))
            over.push_back(c.kind == engine::DrawCmd::Kind::Sprite ? c.sprite.sprite : "text " + c.text.text);
    }
    if (!seen) over.emplace_back("<the die is not drawn>");
    return over;
}

// The guided first 1 goes from the tray over the help line and the tools to its lit
// square: at every frame of the way nothing but the hand is drawn over it.
TEST_F(GameplayTest, TheDraggedGuidedDieIsDrawnOverTheTargetLightAndTheHelpLine) {
    GamePlay::GameManager& gm = Start();
    ASSERT_TRUE(IsActive("dialogHelp"));
    Step();
    engine::GameObject& die = *gm.trayPiece();
    const engine::ObjectRef dieRef(&die);
    auto& input = engine::World::Get().input();
    engine::Vec2 p = WindowOf(die);
    // The press lifts the die over the finger.
    const engine::Vec2 goal = WindowOf(gm.CellAt(2, 2)->gameObject()) + engine::Vec2{0, GamePlay::DragDrop::DeltaY};
    input.PointerDown(p);
    Step();
    constexpr int kMoves = 30;
    const engine::Vec2 start = p;
    for (int k = 1; k <= kMoves; ++k) {
        p = engine::Vec2::Lerp(start, goal, static_cast<float>(k) / kMoves);
        input.PointerMove(p);
        Step();
        ASSERT_TRUE(dieRef);
        EXPECT_EQ(DrawnOverDie(die), std::vector<std::string>{}) << "move " << k;
    }
    input.PointerUp(p);
    Step();
    EXPECT_EQ(gm.GetGameIntArr()[static_cast<size_t>(Sq(2, 2))], 1);
}

// Each case: the anchor's row and which way the chain's other dice lie from it (rows).
struct ChainCase {
    int row;
    int away;
};
class FeedbackChainTest : public GameplayTest, public ::testing::WithParamInterface<ChainCase> {};

// A chain of three steps at (row, 2): 1 -> 2 -> 3 -> 4, praised at its second and third.
std::string ChainBoard(int r, int a) {
    return BoardWith(
        {{Sq(r, 1), 1}, {Sq(r + a, 1), 1}, {Sq(r, 3), 2}, {Sq(r, 4), 2}, {Sq(r + a, 2), 3}, {Sq(r + 2 * a, 2), 3}});
}

std::vector<Box> Live(const char* name, const char* child = nullptr) {
    std::vector<Box> out;
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        if (o.name() != name || !o.activeInHierarchy()) return;
        engine::GameObject* g = child ? o.Find(child) : &o;
        if (const auto* graphic = g ? g->GetComponent<engine::Graphic>() : nullptr) out.push_back(BoxOf(*graphic));
    });
    return out;
}

TEST_P(FeedbackChainTest, PointsAndPraiseStayClearOfTheDieEachOtherAndTheTools) {
    const auto [r, a] = GetParam();
    StoreGame(ChainBoard(r, a), "1");
    GamePlay::GameManager& gm = Start();
    const std::vector<Box> tools = {BoxOf(*gm.btnChakosh->gameObject().GetComponent<engine::Graphic>()),
                                    BoxOf(*gm.btnRecycleBin->gameObject().GetComponent<engine::Graphic>()),
                                    BoxOf(*gm.btnRewardBox->gameObject().parent()->GetComponent<engine::Graphic>())};
    ASSERT_TRUE(Drop(r, 2));
    int pointsSeen = 0, praiseSeen = 0;
    for (int f = 0; f < 6 * 60; ++f) {
        Step();
        const GamePlay::Dice* die = gm.DiceAt(r, 2);
        ASSERT_NE(die, nullptr);
        const Box dieBox = BoxOf(*die->gameObject().GetComponent<engine::Graphic>());
        const std::vector<Box> points = Live("coinText");
        const std::vector<Box> praise = Live("praiseText", "Picture");
        pointsSeen = std::max(pointsSeen, static_cast<int>(points.size()));
        praiseSeen = std::max(praiseSeen, static_cast<int>(praise.size()));
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_FALSE(points[k].Overlaps(dieBox)) << "frame " << f << ": points " << points[k] << " die " << dieBox;
            for (size_t m = k + 1; m < points.size(); ++m)
                EXPECT_FALSE(points[k].Overlaps(points[m])) << "frame " << f << ": points " << points[k] << points[m];
        }
        for (const Box& b : praise) {
            EXPECT_FALSE(b.Overlaps(dieBox)) << "frame " << f << ": praise " << b << " die " << dieBox;
            for (const Box& t : tools)
                EXPECT_FALSE(b.Overlaps(t)) << "frame " << f << ": praise " << b << " tool " << t;
            for (const Box& q : points)
                EXPECT_FALSE(b.Overlaps(q)) << "frame " << f << ": praise " << b << " points " << q;
            EXPECT_GE(b.left, 0.f);
            EXPECT_LE(b.right, engine::kCanvasWidth);
        }
        if (HasFailure()) return;
    }
    EXPECT_EQ(gm.GetGameIntArr()[static_cast<size_t>(Sq(r, 2))], 4);
    EXPECT_GE(pointsSeen, 2);  // a later step's points while the earlier ones still rise
    EXPECT_GE(praiseSeen, 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, FeedbackChainTest,
                         ::testing::Values(ChainCase{4, -1}, ChainCase{3, -1}, ChainCase{2, -1}, ChainCase{0, 1}),
                         [](const auto& c) { return "row" + std::to_string(c.param.row); });

// The hammer's hint card covers none of the board, the tools with their prices, or the
// tray piece, lying or standing.
TEST_F(GameplayTest, TheHammerHintLeavesTheBoardTheToolsAndThePieceUncovered) {
    spp().SetCoin(150);
    StoreGame(BoardWith({{Sq(1, 1), 2}}), "12");
    GamePlay::GameManager& gm = Start();
    gm.btnChakosh->Click();
    Step(3);
    ASSERT_TRUE(IsActive("pnlHammerHint"));
    const Box hint = BoxOf(*engine::World::Get().FindAny("pnlHammerHint")->GetComponent<engine::Graphic>());
    std::vector<std::pair<std::string, Box>> clear;
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        for (const char* name : {"BoardPlate", "btnChakosh", "btnRecycleBin", "RewardBox", "Price"})
            if (o.name() == name && o.activeInHierarchy())
                clear.emplace_back(name, BoxOf(*o.GetComponent<engine::Graphic>()));
    });
    ASSERT_EQ(clear.size(), 6u);
    for (int turn = 0; turn < 2; ++turn) {
        for (const engine::GameObject* d : gm.trayPiece()->children())
            if (const auto* g = d->GetComponent<engine::Image>(); g && d->name() != "TapArea")
                clear.emplace_back("tray die", BoxOf(*g));
        Run("turn");
        Seconds(0.3);
    }
    for (const auto& [name, box] : clear) EXPECT_FALSE(hint.Overlaps(box)) << name << " " << box << " hint " << hint;
}

}  // namespace
}  // namespace gameplaytest
