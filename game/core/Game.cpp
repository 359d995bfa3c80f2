/*
 * Runs a game as changes to GameState, each returning its events for the caller to play. A move
 * goes through Place, then Absorb and Raise on each anchor until nothing merges, then PayMove and
 * DealNext; PlayMove does this in one go, while a caller with waits can call the halves itself.
 * Coins and marks gather in moveCoins and moveMarks until PayMove settles them. A deal without
 * room ends in GameOver, which offers a continue or empties the board. Grants queue in the state
 * and are applied only while a piece waits and the guidance is over.
 */
#include "game/core/Game.h"

#include <algorithm>

#include "game/core/NextPieceTables.h"
#include "game/core/Powers.h"

namespace Core {
namespace {

Event Make(EventKind kind, Pos at = {}, int number = 0, int amount = 0) {
    Event e;
    e.kind = kind;
    e.at = at;
    e.number = number;
    e.amount = amount;
    return e;
}

void Append(Events& to, Events from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

Events Dealt(GameState& s, std::vector<int> dice, bool guided = false) {
    s.tray = std::move(dice);
    Event e = Make(EventKind::Dealt);
    e.dice = s.tray;
    e.guided = guided;
    return {e};
}

// The board of a stored grid, every die raising the level.
void PutStored(GameState& s, const Grid& stored) {
    // The grid holds no level, so it starts at 1 again and climbs with each die put back.
    s.board.ClearAll();
    s.level = 1;
    for (int k = 0; k < kSquareCount; ++k) {
        const int n = stored[static_cast<std::size_t>(k)];
        if (n < 1 || n > 7) continue;
        s.board.Put(Pos::FromIndex(k), n);
        RaiseLevelFor(s, n);
    }
}

// One grant applied to the waiting piece; true when it took the tray.
bool ApplyOne(GameState& s, int grant, RandomSource& random, Events& out) {
    if (grant == Power::kFreeHammer) {
        s.hammer = true;
        out.push_back(Make(EventKind::Armed));
        return false;
    }
    // The piece that waited is dropped for the grant, not kept for later.
    s.tray.clear();
    out.push_back(Make(EventKind::Granted, {}, grant));
    if (grant == Power::kSeven) {
        // DealGiven checks the room again, so even a granted 7 can end in GameOver on a full
        // board.
        Append(out, DealGiven(s, {7}, random));
        return true;
    }
    s.trayPower = grant;
    s.tray = {Power::DieOf(grant)};
    return true;
}

// The waiting grants applied while a piece waits: one tray piece per deal (none when
// `trayTaken`), free hammers on the way at once as they need no tray.
Events ApplyWaiting(GameState& s, RandomSource& random, bool trayTaken) {
    Events out;
    // Only the front of the queue is looked at, which keeps the order. With hammer, power, hammer,
    // power waiting, the first three are applied and the last stays for the next deal; a hammer
    // behind a held tray grant is held too.
    while (!s.grants.empty() && s.CanUseTools()) {
        const int grant = s.grants.front();
        if (grant != Power::kFreeHammer && trayTaken) break;
        s.grants.pop_front();
        trayTaken = ApplyOne(s, grant, random, out) || trayTaken;
    }
    return out;
}

}  // namespace

void RaiseLevelFor(GameState& s, int number) {
    // The level only climbs: a 1 or 2 leaves it at 1, a 3 makes it 2 and a 7 makes it 6, the
    // highest.
    if (number >= 1 && number <= 7 && number - 1 > s.level) s.level = number - 1;
}

int DrawNumber(const GameState& s, RandomSource& random) {
    const auto table = NextPieceTable(s.level);
    // The table's size as upper bound relies on Range leaving that bound out.
    return table[static_cast<std::size_t>(random.Range(0, static_cast<int>(table.size())))];
}

// Best score, coins and queued grants carry over from the game before; the grants may be applied
// by the deal at the end.
Events NewGame(GameState& s, bool firstGame, RandomSource& random) {
    s.board.ClearAll();
    s.tray.clear();
    s.trayPower = 0;
    s.score = 0;
    s.rewardBox = 0;
    s.continues = kContinues;
    s.level = 1;
    s.hammer = false;
    s.moveCoins = s.moveMarks = 0;
    s.stepHelp = firstGame ? kGuidedStart : kUnguided;
    return DealNext(s, random);
}

// Score, coins, continues and the guided step are left as they are, so a caller resuming a game
// sets them itself.
void Restore(GameState& s, const Grid& stored) {
    PutStored(s, stored);
    s.tray.clear();
    s.trayPower = 0;
    s.hammer = false;
    s.moveCoins = s.moveMarks = 0;
}

Events Place(GameState& s, const std::vector<Pos>& squares) {
    if (squares.empty() || squares.size() != s.tray.size()) return {};
    // Every square is checked before the first die is put down, so a refused move leaves the state
    // untouched.
    for (std::size_t k = 0; k < squares.size(); ++k) {
        const Pos p = squares[k];
        if (!p.OnBoard() || s.board.Occupied(p)) return {};
        // Two dice on one square would both pass the Occupied test, as neither is on the board
        // yet.
        if (std::count(squares.begin(), squares.end(), p) > 1) return {};
    }
    Events out;
    for (std::size_t k = 0; k < squares.size(); ++k) {
        const int n = s.tray[k];
        s.board.Put(squares[k], n);
        out.push_back(Make(EventKind::Placed, squares[k], n));
    }
    s.tray.clear();
    s.moveCoins = s.moveMarks = 0;
    return out;
}

std::vector<Pos> ResolutionOrder(const std::vector<int>& dice, const std::vector<Pos>& squares) {
    if (dice.size() < 2 || squares.size() < 2) return squares;
    // Dice 5 and 2 resolve from the second square first, dice 2 and 5 from the first.
    if (dice[0] < dice[1]) return {squares[0], squares[1]};
    return {squares[1], squares[0]};
}

Events Absorb(GameState& s, Pos a) {
    if (!s.board.Stays(a)) return {};
    const int n = s.board.NumberAt(a);
    const std::vector<Pos> group = s.board.Group(a, n);
    const int size = static_cast<int>(group.size());
    // The group counts the anchor, so a pair gives 2 and stops here. Three 2s give 6 points and 3
    // coins, with two dice marked as leaving.
    if (size < 3) return {};
    Events out;
    Event absorbed = Make(EventKind::Absorbed, a, n, size);
    for (const Pos p : group)
        if (!(p == a)) absorbed.squares.push_back(p);
    out.push_back(absorbed);
    const int points = MergePoints(n, size);
    s.score += points;
    s.best = std::max(s.best, s.score);
    out.push_back(Make(EventKind::Scored, a, n, points));
    s.moveCoins += size;
    // The marks keep the next step's search from counting these dice again, while they still fill
    // their squares.
    for (const Pos p : absorbed.squares) s.board.SetLeaving(p);
    // One die of the step lies on the centre square at most: absorbed or the anchor.
    if (std::find(group.begin(), group.end(), Pos::FromIndex(kCentreSquare)) != group.end() || a.IsCentre()) {
        ++s.moveMarks;
        // The count runs ahead of rewardBox, which takes the move's marks only in PayMove.
        out.push_back(Make(EventKind::Marked, Pos::FromIndex(kCentreSquare), 0, s.rewardBox + s.moveMarks));
    }
    return out;
}

Events Raise(GameState& s, Pos a, int size) {
    if (!s.board.Stays(a)) return {};
    const int n = s.board.NumberAt(a);
    if (n == 7) {
        Event blast = Make(EventKind::Blasted, a, 7, MergePoints(7, size));
        // The area includes the anchor, so the 7 leaves too and the next Absorb on it finds
        // nothing, which ends the chain.
        for (const Pos p : Board::BlastArea(a))
            if (s.board.Stays(p)) {
                s.board.SetLeaving(p);
                blast.squares.push_back(p);
            }
        return {blast};
    }
    s.board.SetNumber(a, n + 1);
    RaiseLevelFor(s, n + 1);
    // These points are for show; the score was raised in Absorb by the number before the rise.
    // Three 2s score 6 there and show 9 here.
    return {Make(EventKind::Raised, a, n + 1, MergePoints(n + 1, size))};
}

Events MergeStep(GameState& s, Pos a) {
    Events out = Absorb(s, a);
    if (out.empty()) return out;
    // Absorb puts its Absorbed event first, and that event's amount is the group's size.
    const int size = out.front().amount;
    Append(out, Raise(s, a, size));
    return out;
}

Events PayMove(GameState& s) {
    Event e = Make(EventKind::Paid, {}, s.moveMarks, s.moveCoins);
    s.coins += s.moveCoins;
    s.rewardBox += s.moveMarks;
    s.moveCoins = s.moveMarks = 0;
    return {e};
}

Events Deal(GameState& s, RandomSource& random) {
    s.trayPower = 0;
    s.tray.clear();
    if (s.stepHelp <= kLastGuidedStep) {
        // The guidance deals fixed pieces: three 1s, then a pair of 1 and 2.
        ++s.stepHelp;
        // From -1 the step becomes 0, 1 and 2 for the single dice and 3 for the pair. The fifth
        // call makes it 4 and deals again, now past the guidance. The guided pieces skip the room
        // check.
        if (s.stepHelp <= 2) return Dealt(s, {1}, true);
        if (s.stepHelp == 3) return Dealt(s, {1, 2}, true);
        return Deal(s, random);
    }
    // Leaving dice count as filled squares here, so what has been cleared before the deal decides
    // between a pair, a single die and the end.
    const Board::Room room = s.board.RoomForPiece();
    if (room.pair) {
        // This draw comes before the numbers, even if a single die results; another order would
        // change what a given random sequence deals.
        const int pairDraw = random.Range(0, 3);
        const int a = DrawNumber(s, random);
        if (pairDraw == 0) return Dealt(s, {a});
        // Drawn again until it differs from the first, which needs a table with at least two
        // numbers.
        int c = DrawNumber(s, random);
        while (c == a) c = DrawNumber(s, random);
        return Dealt(s, {a, c});
    }
    if (!room.any()) return GameOver(s);
    return Dealt(s, {DrawNumber(s, random)});
}

Events DealGiven(GameState& s, const std::vector<int>& dice, RandomSource& random) {
    if (dice.empty()) return Deal(s, random);
    s.trayPower = 0;
    s.tray.clear();
    const Board::Room room = s.board.RoomForPiece();
    if (room.pair) return Dealt(s, dice.size() >= 2 ? std::vector<int>{dice[0], dice[1]} : std::vector<int>{dice[0]});
    if (!room.any()) return GameOver(s);
    return Dealt(s, {dice[0]});
}

Events DealNext(GameState& s, RandomSource& random) {
    Events out = Deal(s, random);
    // Grants come after the deal because they need a waiting piece; if the deal ended in GameOver
    // they stay queued.
    Append(out, ApplyGrants(s, random));
    return out;
}

Events PlayMove(GameState& s, const std::vector<Pos>& squares, RandomSource& random) {
    // Copied first because Place empties the tray, and the order below needs the numbers.
    const std::vector<int> dice = s.tray;
    Events out = Place(s, squares);
    if (out.empty()) return out;
    if (s.trayPower > 0) {
        // A power resolves by DropPower, not by merging.
        return out;
    }
    for (const Pos a : ResolutionOrder(dice, squares)) {
        // Each rise can complete a new group, so the anchor is tried until a step gives no events.
        // If the first anchor's chain absorbed the second die, Absorb returns nothing for it at
        // once.
        for (Events step = MergeStep(s, a); !step.empty(); step = MergeStep(s, a)) Append(out, std::move(step));
    }
    Append(out, PayMove(s));
    Append(out, DealNext(s, random));
    return out;
}

Events GameOver(GameState& s) {
    s.tray.clear();
    s.trayPower = 0;
    // The offer spends nothing and keeps the board; Continue takes the count down.
    if (s.continues > 0) return {Make(EventKind::Offered, {}, 0, s.continues)};
    Event lost = Make(EventKind::Lost);
    // The squares are gathered before the board is cleared, as the event is then their only
    // record.
    for (int k = 0; k < kSquareCount; ++k)
        if (s.board.Occupied(Pos::FromIndex(k))) lost.squares.push_back(Pos::FromIndex(k));
    s.board.ClearAll();
    return {lost};
}

Events Continue(GameState& s, const Grid& stored) {
    s.continues = std::max(0, s.continues - 1);
    // The level is set from the whole stored board before the middle block goes, so a 6 that falls
    // still counts.
    PutStored(s, stored);
    Event cont = Make(EventKind::Continued, {}, 0, s.continues);
    for (int k = 0; k < kSquareCount; ++k) {
        const Pos p = Pos::FromIndex(k);
        if (p.InMiddleBlock() && s.board.Occupied(p)) {
            cont.squares.push_back(p);
            s.board.Clear(p);
        }
    }
    s.tray.clear();
    s.trayPower = 0;
    s.moveCoins = s.moveMarks = 0;
    return {cont};
}

Events DropPower(GameState& s, Pos at) {
    if (s.trayPower <= 0 || !at.OnBoard() || s.board.Occupied(at)) return {};
    const int power = s.trayPower;
    // The power's own die is put down first, so it lies in the area and is marked as leaving with
    // the rest. No next piece is dealt here.
    s.board.Put(at, Power::DieOf(power));
    Event blast = Make(EventKind::Blasted, at, Power::DieOf(power));
    // A die already on its way off (blasted, struck) is left to that removal.
    for (const Pos p : Board::PowerArea(power, at))
        if (s.board.Stays(p)) {
            s.board.SetLeaving(p);
            blast.squares.push_back(p);
        }
    s.tray.clear();
    s.trayPower = 0;
    return {blast};
}

Events BuyHammer(GameState& s) {
    if (!s.CanUseTools() || s.coins < Power::kHammerPrice) return {};
    s.coins -= Power::kHammerPrice;
    s.hammer = true;
    return {Make(EventKind::Paid, {}, 0, -Power::kHammerPrice), Make(EventKind::Armed)};
}

Events Strike(GameState& s, Pos at) {
    if (!s.hammer || !s.board.Stays(at) || s.board.NumberAt(at) == 7) return {};
    s.board.SetLeaving(at);
    s.hammer = false;
    // SetLeaving keeps the number, so it can still be read for the event.
    return {Make(EventKind::Struck, at, s.board.NumberAt(at))};
}

Events Recycle(GameState& s) {
    if (!s.CanUseTools() || s.coins < Power::kRecyclePrice) return {};
    s.coins -= Power::kRecyclePrice;
    // With the tray empty CanUseTools is false, so a second call before the next deal costs
    // nothing.
    s.tray.clear();
    s.trayPower = 0;
    return {Make(EventKind::Paid, {}, 0, -Power::kRecyclePrice)};
}

Events Grant(GameState& s, int grant, RandomSource& random) {
    if (grant < Power::kSeven || grant > Power::kFreeHammer) return {};
    s.grants.push_back(grant);
    // When no piece waits, or the guidance runs, the grant stays queued and the events are empty.
    return ApplyGrants(s, random);
}

Events ApplyGrants(GameState& s, RandomSource& random) { return ApplyWaiting(s, random, false); }

SavedGrants GrantsOf(const GameState& s) {
    SavedGrants g;
    g.hammer = s.hammer;
    g.trayPower = s.trayPower;
    g.waiting.assign(s.grants.begin(), s.grants.end());
    return g;
}

Events RestoreGrants(GameState& s, const SavedGrants& g, bool gameRestored, RandomSource& random) {
    Events out;
    if (gameRestored && g.hammer) {
        s.hammer = true;
        out.push_back(Make(EventKind::Armed));
    }
    // The power back in the tray took this deal's piece: the grants stored as waiting
    // behind it wait for the next one, as they did in the game that stored them.
    bool trayTaken = false;
    if (gameRestored && g.trayPower > 0) {
        // If no piece can be replaced now, the power goes to the front of the queue, ahead of the
        // stored grants added below.
        if (s.CanUseTools()) trayTaken = ApplyOne(s, g.trayPower, random, out);
        else s.grants.push_front(g.trayPower);
    }
    for (int grant : g.waiting) s.grants.push_back(grant);
    Append(out, ApplyWaiting(s, random, trayTaken));
    return out;
}

}  // namespace Core
