#pragma once
// The game's state as plain data and its rules as functions of it. Each rule changes the
// state at once and returns the events it caused, in the order they happened; the scene
// plays them with its own timings and stores what the state holds. Nothing here knows an
// engine, a scene or a clock: a wait between two halves of a rule is the caller's.
#include <deque>
#include <vector>

#include "game/core/Board.h"
#include "game/core/Grants.h"
#include "game/core/Random.h"

namespace Core {

enum class EventKind {
    Placed,     // a die of the tray on `at` (`number`)
    Absorbed,   // `squares` absorbed into the die on `at` (`number`); `amount` the group's size
    Raised,     // the die on `at` rose to `number`; `amount` the points its feedback shows
    Blasted,    // `squares` go off round `at`: a 7's blast (`number` 7) or a power (its die)
    Scored,     // `amount` points added to the score
    Paid,       // `amount` coins (negative: spent) and `number` reward-box marks settled
    Marked,     // a reward-box mark by the centre square; `amount` the box's count with it
    Dealt,      // `dice` in the tray (dice1 first); `guided` for the guidance's fixed pieces
    Offered,    // no room: a continue is offered (`amount` continues left)
    Lost,       // no room and no continue: the game is over, `squares` fall off
    Struck,     // the hammer took the die on `at` (`number`)
    Armed,      // the hammer waits for its die
    Granted,    // a grant (`number`) took the tray: a power, or a 7 dealt next
    Continued,  // a continue gave the board back; `squares` of the middle block fall off
};

struct Event {
    EventKind kind = EventKind::Placed;
    Pos at{};
    int number = 0;
    int amount = 0;
    std::vector<Pos> squares;
    std::vector<int> dice;
    bool guided = false;
};
using Events = std::vector<Event>;

inline constexpr int kContinues = 3;       // a new game's continues
inline constexpr int kGuidedStart = -1;    // the guided step of a first game before its first piece
inline constexpr int kUnguided = 5;        // the guided step of any other game
inline constexpr int kLastGuidedStep = 3;  // the fourth guided piece; tools work past it
inline constexpr int kRewardBoxSize = 8;   // marks that fill the reward box

struct GameState {
    Board board;
    std::vector<int> tray;  // the piece waiting, dice1 first; empty while none waits
    int trayPower = 0;      // the grant (dynamite..column rocket) in the tray, else 0
    int level = 1;          // the next-piece table: a die of level + 1 exists
    int score = 0;
    int best = 0;
    int coins = 0;
    int rewardBox = 0;  // marks settled
    int continues = kContinues;
    bool hammer = false;     // bought or granted, waiting for its die
    std::deque<int> grants;  // grant indices waiting for a piece
    int stepHelp = kUnguided;
    // Earned by the move resolving now, settled by its end (PayMove).
    int moveCoins = 0;
    int moveMarks = 0;

    bool PieceWaits() const { return !tray.empty(); }
    // The tools may be used: a piece waits and the guidance is over.
    bool CanUseTools() const { return PieceWaits() && stepHelp > kLastGuidedStep; }
};

// The points of a group of `size` dice of `number`.
constexpr int MergePoints(int number, int size) { return number * size; }

// The level rises once a die of level + 2 exists (a 3 makes level 2).
void RaiseLevelFor(GameState& s, int number);

// One draw from the table of the state's level.
int DrawNumber(const GameState& s, RandomSource& random);

// A new game: score, reward box, continues, level and board reset, the guidance started
// for a first game; the first piece dealt.
Events NewGame(GameState& s, bool firstGame, RandomSource& random);

// A stored game resumed: its board and its level, no piece yet (DealGiven deals the
// stored one again).
void Restore(GameState& s, const Grid& stored);

// The tray piece put down, one square per die (dice1 first). Refused (no events, nothing
// changed) unless every square is on the board, empty and its own, and a piece waits
// with as many dice. A power die lands as the first die on its way off.
Events Place(GameState& s, const std::vector<Pos>& squares);

// The order a placed move resolves in: the lower number first; on equal numbers dice2.
std::vector<Pos> ResolutionOrder(const std::vector<int>& dice, const std::vector<Pos>& squares);

// The first half of a merge step on `anchor`: its group of three or more absorbed,
// scored, its coins and marks counted for the move. No events when the group is smaller
// or the anchor's die is gone.
Events Absorb(GameState& s, Pos anchor);
// The second half: the anchor rises by one, or a 7 blasts its 3 by 3 square. `size` is
// the group the first half absorbed (the feedback's points).
Events Raise(GameState& s, Pos anchor, int size);
// Both halves at once.
Events MergeStep(GameState& s, Pos anchor);

// What the move earned, settled (coins and reward-box marks).
Events PayMove(GameState& s);

// The next piece: the guidance's fixed pieces, else a pair 2 times in 3 where one fits
// (two different numbers), a single die where only that fits, the game over without
// room. A power that was in the tray is gone.
Events Deal(GameState& s, RandomSource& random);
// A given piece (a stored one, or a granted 7) in place of a drawn one: a pair that no
// longer fits comes as a single die of its first number. Empty `dice` deals as Deal does.
Events DealGiven(GameState& s, const std::vector<int>& dice, RandomSource& random);
// A deal and the grants that wait for it.
Events DealNext(GameState& s, RandomSource& random);

// A whole move without waits: placed, each anchor's chain, paid, the next piece dealt.
Events PlayMove(GameState& s, const std::vector<Pos>& squares, RandomSource& random);

// No room for a piece: a continue offered while some are left, else the game is over
// and the board empties.
Events GameOver(GameState& s);
// A continue taken: one spent, the stored board back without its middle block (the
// level counts the dice that fall). The caller deals the next piece (DealNext) once the
// board shows: the scene's falling dice draw from the same random source first.
Events Continue(GameState& s, const Grid& stored);

// A power dropped from the tray on `at`: the squares it clears go off. Refused unless
// a power waits in the tray and `at` is empty.
Events DropPower(GameState& s, Pos at);

// The hammer bought for its price while the tools work.
Events BuyHammer(GameState& s);
// The hammer's blow on the die on `at` (not a 7, not one on its way off).
Events Strike(GameState& s, Pos at);
// The tray piece thrown away for the bin's price while the tools work; the caller deals
// the next one when it has gone.
Events Recycle(GameState& s);

// A grant (reward box or bubble) queued and applied at once where a piece waits.
Events Grant(GameState& s, int grant, RandomSource& random);
// The waiting grants applied to the piece that waits: one tray piece per deal, free
// hammers at once.
Events ApplyGrants(GameState& s, RandomSource& random);

// The tools and grants as stored, and a stored code taken back (a game not resumed
// keeps only the waiting grants).
SavedGrants GrantsOf(const GameState& s);
Events RestoreGrants(GameState& s, const SavedGrants& g, bool gameRestored, RandomSource& random);

}  // namespace Core
