// Powers, tools and grants on the core alone: what each power clears, the hammer and the
// recycle bin with their prices and refusals, grants queued for a piece, the stored code.
#include <gtest/gtest.h>

#include "game/core/Powers.h"
#include "tests/core/CoreTestSupport.h"

namespace coretest {
namespace {

using Core::EventKind;
using Core::Pos;
namespace Power = Core::Power;

// The 1 at {4, 4} is already leaving; each power must pass over it.
const std::vector<std::string> kBoard{"12345", "23456", "30000", "45600", "5600a"};

// A power drops on an empty square and sends its area off together with itself. Rows writes a
// leaving number n as 'a' + n - 1, so the power dice 8, 9 and 10 show as h, i and j. Dynamite at
// {2, 1} covers rows 1 to 3 and columns 0 to 2: 2, 3, 4 turn into b, c, d, the 3 into c, and 4, 5,
// 6 into d, e, f.
TEST(PowerRules, EachPowerClearsItsSquaresAndLeavesThoseAlreadyGoing) {
    struct Case {
        const char* what;
        int power;
        Pos at;
        std::vector<std::string> after;  // h, i, j: the power die itself, going off
    };
    const Case cases[] = {
        {"dynamite: the 3 by 3 square", Power::kDynamite, {2, 1}, {"12345", "bcd56", "ch000", "def00", "5600a"}},
        {"dynamite at the edge, beside a die already going",
         Power::kDynamite,
         {4, 3},
         {"12345", "23456", "30000", "45f00", "560ha"}},
        {"the row rocket", Power::kRocketRow, {2, 2}, {"12345", "23456", "c0i00", "45600", "5600a"}},
        {"the column rocket passes a die already going",
         Power::kRocketColumn,
         {3, 4},
         {"1234e", "2345f", "30000", "4560j", "5600a"}},
    };
    for (const Case& c : cases) {
        Core::GameState s = State(kBoard, {Power::DieOf(c.power)});
        // A power waits in two fields that must agree: its die in the tray and its code here.
        s.trayPower = c.power;
        const Core::Events events = Core::DropPower(s, c.at);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].kind, EventKind::Blasted) << c.what;
        EXPECT_EQ(events[0].number, Power::DieOf(c.power)) << c.what;
        EXPECT_EQ(Rows(s.board), c.after) << c.what;
        for (const Pos p : events[0].squares)
            EXPECT_NE(p, (Pos{4, 4})) << c.what << ": the leaving die is not hit again";
        EXPECT_EQ(s.trayPower, 0) << c.what;
        EXPECT_FALSE(s.PieceWaits()) << c.what;
        EXPECT_EQ(s.board.Stored()[static_cast<size_t>(c.at.index())], 0) << c.what << ": a power is never stored";
    }
}

TEST(PowerRules, APowerNeedsItsTrayAndAnEmptySquare) {
    Core::GameState s = State(kBoard, {1});
    EXPECT_TRUE(Core::DropPower(s, {2, 2}).empty()) << "no power in the tray";
    // Code and die are both set now, so the refusals below come from the square alone.
    s.trayPower = Power::kDynamite;
    s.tray = {Power::DieOf(Power::kDynamite)};
    EXPECT_TRUE(Core::DropPower(s, {0, 0}).empty()) << "on a die";
    EXPECT_TRUE(Core::DropPower(s, {4, 4}).empty()) << "on a die on its way off";
    EXPECT_EQ(s.trayPower, Power::kDynamite);
}

// Both tools run through the same four cases, since the rules on coins, waiting piece and guidance
// are shared and the tools differ in price and effect.
TEST(PowerRules, ToolsChargeTheirPriceOnlyWhileAPieceWaitsAfterTheGuidance) {
    struct Case {
        const char* what;
        int coins;
        std::vector<int> tray;
        int stepHelp;
        bool bought;
    };
    const Case cases[] = {
        {"enough coins", 200, {1}, Core::kUnguided, true},
        {"one coin short", -1, {1}, Core::kUnguided, false},
        {"no piece waits", 200, {}, Core::kUnguided, false},
        {"during the guidance", 200, {1}, Core::kLastGuidedStep, false},
    };
    for (const Case& c : cases) {
        for (const bool hammer : {true, false}) {
            Core::GameState s = State(kBoard, c.tray);
            s.stepHelp = c.stepHelp;
            const int price = hammer ? Power::kHammerPrice : Power::kRecyclePrice;
            // A negative entry stands for one coin less than the price of the tool at hand, the
            // closest amount that must still be refused.
            s.coins = c.coins < 0 ? price - 1 : c.coins;
            const int before = s.coins;
            const Core::Events events = hammer ? Core::BuyHammer(s) : Core::Recycle(s);
            EXPECT_EQ(!events.empty(), c.bought) << c.what << (hammer ? " (hammer)" : " (bin)");
            EXPECT_EQ(s.coins, c.bought ? before - price : before) << c.what;
            if (hammer) {
                EXPECT_EQ(s.hammer, c.bought) << c.what;
            } else {
                // A bought bin throws the waiting piece away; a refused one leaves the tray as it
                // was, so a piece waits exactly when there was one.
                EXPECT_EQ(s.PieceWaits(), !c.bought && !c.tray.empty()) << c.what;
            }
            if (c.bought) {
                EXPECT_EQ(First(events, EventKind::Paid)->amount, -price) << c.what;
            }
        }
    }
}

// Four refusals come before the hit. The three made with the hammer armed must not spend it, or
// the strike on the 3 would fail.
TEST(PowerRules, TheHammerTakesOneDieButNeitherA7NorOneGoing) {
    Core::GameState s = State({"70000", "0a000", "00300", "00000", "00000"}, {1});
    EXPECT_TRUE(Core::Strike(s, {2, 2}).empty()) << "not armed";
    s.hammer = true;
    EXPECT_TRUE(Core::Strike(s, {0, 0}).empty()) << "a 7";
    EXPECT_TRUE(Core::Strike(s, {1, 1}).empty()) << "on its way off";
    EXPECT_TRUE(Core::Strike(s, {4, 4}).empty()) << "an empty square";
    const Core::Events events = Core::Strike(s, {2, 2});
    ASSERT_EQ(Kinds(events), std::vector<EventKind>{EventKind::Struck});
    EXPECT_EQ(events[0].number, 3);
    EXPECT_TRUE(s.board.Leaving({2, 2}));
    EXPECT_FALSE(s.hammer) << "spent";
    EXPECT_EQ(s.tray, std::vector<int>{1}) << "the waiting piece stays";
}

TEST(PowerRules, GrantsWaitForAPieceAndTakeOneTrayPerDeal) {
    Core::GameState s = State({"00000", "00000", "00000", "00000", "00000"});
    // Two deals at two draws each: 0 for a single die, 0 for its number.
    ScriptedRandom random({0, 0, 0, 0});
    // No piece waits (a move resolving): everything queues.
    EXPECT_TRUE(Core::Grant(s, Power::kRocketRow, random).empty());
    EXPECT_TRUE(Core::Grant(s, Power::kSeven, random).empty());
    EXPECT_TRUE(Core::Grant(s, Power::kFreeHammer, random).empty());
    EXPECT_TRUE(Core::Grant(s, 9, random).empty()) << "not a grant";
    EXPECT_EQ(s.grants.size(), 3u);

    // The deal's piece is replaced by the first power; the 7 waits for the next piece,
    // and the free hammer behind it with it.
    Core::Events events = Core::DealNext(s, random);
    EXPECT_EQ(Kinds(events), (std::vector<EventKind>{EventKind::Dealt, EventKind::Granted}));
    EXPECT_EQ(s.tray, std::vector<int>{Power::DieOf(Power::kRocketRow)});
    EXPECT_EQ(s.trayPower, Power::kRocketRow);
    EXPECT_FALSE(s.hammer);
    // The rocket has to leave the tray before the next deal, which then gives the waiting 7 its
    // turn.
    ASSERT_FALSE(Core::DropPower(s, {0, 0}).empty());

    events = Core::DealNext(s, random);
    EXPECT_EQ(Kinds(events),
              (std::vector<EventKind>{EventKind::Dealt, EventKind::Granted, EventKind::Dealt, EventKind::Armed}));
    EXPECT_EQ(s.tray, std::vector<int>{7});
    EXPECT_EQ(s.trayPower, 0);
    EXPECT_TRUE(s.hammer);
    EXPECT_TRUE(s.grants.empty());
    EXPECT_TRUE(random.Spent());
}

TEST(PowerRules, StoredToolsAndGrantsComeBackWithTheirGame) {
    Core::GameState playing = State({"00000", "00000", "00000", "00000", "00000"}, {2});
    playing.hammer = true;
    playing.trayPower = Power::kDynamite;
    // The stored code packs the hammer, the tray's power and the queue into one int. Here it holds
    // a hammer and dynamite but not the 2 in the tray, which State supplies again below.
    const int armed = Core::EncodeGrants(Core::GrantsOf(playing));
    playing.trayPower = 0;
    playing.tray.clear();
    playing.grants = {Power::kSeven, Power::kRocketRow};
    const int waiting = Core::EncodeGrants(Core::GrantsOf(playing));

    ScriptedRandom random;
    Core::GameState resumed = State({"00000", "00000", "00000", "00000", "00000"}, {2});
    Core::RestoreGrants(resumed, Core::DecodeGrants(armed), true, random);
    EXPECT_TRUE(resumed.hammer);
    EXPECT_EQ(resumed.trayPower, Power::kDynamite) << "the power back in place of the stored piece";
    EXPECT_EQ(resumed.tray, std::vector<int>{Power::DieOf(Power::kDynamite)});

    // Grants stored as waiting behind the tray's power wait for the piece after it, as
    // in the game that stored them; they never replace the power.
    Core::GameState behind = State({"00000", "00000", "00000", "00000", "00000"}, {2});
    // Built by hand as hammer, tray power and waiting list. The free hammer would not need the
    // tray, yet it stays in line behind the rocket.
    Core::RestoreGrants(behind, {false, Power::kDynamite, {Power::kRocketRow, Power::kFreeHammer}}, true, random);
    EXPECT_EQ(behind.trayPower, Power::kDynamite);
    EXPECT_EQ(behind.grants, (std::deque<int>{Power::kRocketRow, Power::kFreeHammer}));
    ASSERT_FALSE(Core::DropPower(behind, {2, 2}).empty());
    // A second source is needed, since the first holds no draws and would fail on this deal.
    ScriptedRandom next({0, 0});
    Core::DealNext(behind, next);
    // The rocket takes the tray and the hammer behind it needs none, so one deal serves both.
    EXPECT_EQ(behind.trayPower, Power::kRocketRow);
    EXPECT_TRUE(behind.hammer);

    Core::GameState fresh = State({"00000", "00000", "00000", "00000", "00000"}, {2});
    // With false the same code loses its hammer and tray power, and its queue is empty, so the 2
    // stays.
    Core::RestoreGrants(fresh, Core::DecodeGrants(armed), false, random);
    EXPECT_FALSE(fresh.hammer) << "a game not resumed keeps only the waiting grants";
    EXPECT_EQ(fresh.tray, std::vector<int>{2});

    // The queue is the 7, then the rocket: the 7 replaces the 2 at once, as a piece is waiting,
    // and so uses up the one tray change for this piece.
    Core::RestoreGrants(fresh, Core::DecodeGrants(waiting), false, random);
    EXPECT_EQ(fresh.tray, std::vector<int>{7}) << "the first applies to the piece";
    EXPECT_EQ(fresh.grants, std::deque<int>{Power::kRocketRow}) << "the second waits for the next";
}

}  // namespace
}  // namespace coretest
