// GameManager: dealing the next tray piece and saving the position after each deal.
#include "engine/Random.h"
#include "engine/World.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/GameManager.h"
#include "game/core/NextPieceTables.h"
#include "game/persistence/Spp.h"

namespace GamePlay {

// Every deal ends with the tool buttons following the new tray, and a grant earned
// while no piece waited replaces the piece just dealt.
void GameManager::CreateNewDice() {
    DealPiece();
    RefreshToolButtons();
    ApplyPendingGrants();
}

void GameManager::CreateNewDice(const std::optional<std::vector<int>>& dices) {
    DealPiece(dices);
    RefreshToolButtons();
    ApplyPendingGrants();
}

void GameManager::DealPiece() {
    _trayPower = 0;  // a new piece: a power that was in the tray has gone
    UpdateUi();
    if (_stepHelp <= 3) {
        // The guided first game deals fixed pieces and does not save them.
        ++_stepHelp;
        if (_stepHelp <= 2) MakePiece(1);
        else if (_stepHelp == 3) MakePiece(1, 2);
        else DealPiece();
        return;
    }
    int canOne = 0;
    if (CheckCanTwo(canOne)) {
        const int b = engine::Random::Range(0, 3);
        const int a = GetRandomDice();
        if (b != 0) {
            int c = GetRandomDice();
            while (c == a) c = GetRandomDice();
            MakePiece(a, c);
            SaveWithTray({a, c});
        } else {
            MakePiece(a);
            SaveWithTray({a});
        }
    } else if (canOne < 1) {
        SaveWithTray({});
        Lose();
    } else {
        const int a = GetRandomDice();
        MakePiece(a);
        SaveWithTray({a});
    }
}

void GameManager::DealPiece(const std::optional<std::vector<int>>& dices) {
    if (!dices || dices->empty()) {
        DealPiece();
        return;
    }
    const std::vector<int>& d = *dices;
    _trayPower = 0;
    UpdateUi();
    int canOne = 0;
    if (CheckCanTwo(canOne)) {
        if (d.size() >= 2) {
            MakePiece(d[0], d[1]);
            SaveWithTray({d[0], d[1]});
        } else {
            MakePiece(d[0]);
            SaveWithTray({d[0]});
        }
    } else if (canOne < 1) {
        SaveWithTray({});
        Lose();
    } else {
        // A saved pair that no longer fits comes back as a single die of its first number.
        MakePiece(d[0]);
        SaveWithTray({d[0]});
    }
}

int GameManager::GetRandomDice() const {
    const auto table = Core::NextPieceTable(_diceNumberLevel);
    return table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
}

bool GameManager::HaveNear(int i, int j) const { return Snapshot().PairFitsAt({i, j}); }

bool GameManager::CheckCanTwo(int& canOne) const {
    const BoardModel::Room room = Snapshot().RoomForPiece();
    canOne = room.emptySquares;
    return room.pair;
}

void GameManager::MakePiece(int a) {
    engine::GameObject& o = diceTemplate(*createPositionTransform.Get());
    _diceObg2 = &o;
    auto* die = o.GetComponent<Dice>();
    die->SetSprite(FaceOf(a));
    die->SetNumber(a);
}

void GameManager::MakePiece(int a, int c) {
    engine::GameObject& o = twoDicesTemplate(*createPositionTransform.Get());
    _diceObg2 = &o;
    auto* pair = o.GetComponent<DragDropTwo>();
    pair->SetDice1Sprite(FaceOf(a)).SetNumber(a);
    pair->SetDice2Sprite(FaceOf(c)).SetNumber(c);
}

void GameManager::SaveWithTray(const std::vector<int>& tray) {
    BoardGrid grid{};
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (const Dice* d = _dices[i][j].Get(); d && !d->IsLeaving() && d->Number() >= 1 && d->Number() <= 7)
                // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a square index, 0 to 24
                grid[static_cast<size_t>(i * kBoardSide + j)] = d->Number();
    SPP::Spp::Instance().SaveGame(grid, tray);
}

void GameManager::SaveAfterRemoval() {
    if (IsResolving()) return;
    SaveWithTray(PieceWaits() ? TrayNumbers() : std::vector<int>{});
}

}  // namespace GamePlay
