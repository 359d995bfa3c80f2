#pragma once
// Boards written as five rows of text, a random source that gives the draws a case
// names, and the events of a rule as a list of kinds.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/core/Game.h"

namespace coretest {

// '0' empty, '1'..'7' a die, 'a'..'g' a die of 1..7 on its way off.
inline Core::Board MakeBoard(const std::vector<std::string>& rows) {
    Core::Board b;
    for (int i = 0; i < Core::kBoardSide; ++i)
        for (int j = 0; j < Core::kBoardSide; ++j) {
            const char c = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (c >= '1' && c <= '7') b.Put({i, j}, c - '0');
            if (c >= 'a' && c <= 'g') b.Put({i, j}, c - 'a' + 1, true);
        }
    return b;
}

// The board as rows: dice that stay as digits, leaving ones as letters.
inline std::vector<std::string> Rows(const Core::Board& b) {
    std::vector<std::string> rows;
    for (int i = 0; i < Core::kBoardSide; ++i) {
        std::string row;
        for (int j = 0; j < Core::kBoardSide; ++j) {
            const int n = b.NumberAt({i, j});
            if (!b.Occupied({i, j})) row += '0';
            else if (b.Leaving({i, j})) row += static_cast<char>('a' + n - 1);
            else row += static_cast<char>('0' + n);
        }
        rows.push_back(row);
    }
    return rows;
}

inline Core::Grid GridOf(const std::vector<std::string>& rows) { return MakeBoard(rows).Stored(); }

// Gives the queued draws in order, then fails the test on any further draw.
class ScriptedRandom final : public Core::RandomSource {
public:
    explicit ScriptedRandom(std::deque<int> draws = {}) : _draws(std::move(draws)) {}
    int Range(int min, int max) override {
        ranges.push_back({min, max});
        if (_draws.empty()) {
            ADD_FAILURE() << "an unexpected draw from [" << min << ", " << max << ")";
            return min;
        }
        const int v = _draws.front();
        _draws.pop_front();
        EXPECT_TRUE(v >= min && v < max) << v << " outside [" << min << ", " << max << ")";
        return v;
    }
    bool Spent() const { return _draws.empty(); }
    std::vector<std::pair<int, int>> ranges;

private:
    std::deque<int> _draws;
};

inline std::vector<Core::EventKind> Kinds(const Core::Events& events) {
    std::vector<Core::EventKind> out;
    for (const Core::Event& e : events) out.push_back(e.kind);
    return out;
}

inline const Core::Event* First(const Core::Events& events, Core::EventKind kind) {
    for (const Core::Event& e : events)
        if (e.kind == kind) return &e;
    return nullptr;
}

inline int Count(const Core::Events& events, Core::EventKind kind) {
    int n = 0;
    for (const Core::Event& e : events) n += e.kind == kind ? 1 : 0;
    return n;
}

// A game past the guidance with `rows` on the board and `tray` waiting.
inline Core::GameState State(const std::vector<std::string>& rows, std::vector<int> tray = {}) {
    Core::GameState s;
    s.board = MakeBoard(rows);
    s.tray = std::move(tray);
    for (int k = 0; k < Core::kSquareCount; ++k) Core::RaiseLevelFor(s, s.board.NumberAt(Core::Pos::FromIndex(k)));
    return s;
}

}  // namespace coretest
