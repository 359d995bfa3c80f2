// GameManager: dealing the next tray piece as the core deals it, the grants it applies,
// and saving the position after each deal.
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Powers.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"

namespace GamePlay {
namespace {

// The rules draw from the engine's source, so a seeded run deals as it always did.
class EngineRandom final : public Core::RandomSource {
public:
    int Range(int min, int max) override { return engine::Random::Range(min, max); }
};

}  // namespace

Core::RandomSource& GameManager::Rng() {
    static EngineRandom random;
    return random;
}

// The store's counters are read only where a rule needs them: reading one the store
// does not hold yet writes its default (a missing continue count would announce the
// next best score again).
void GameManager::SyncCoins() { _game.coins = Store().GetCoin(); }

void GameManager::SyncContinues() { _game.continues = Store().GetGameHeart(); }

void GameManager::SyncContinuesForDeal() {
    if (!_game.board.RoomForPiece().any()) SyncContinues();
}

void GameManager::CreateNewDice() {
    SyncContinuesForDeal();
    PlayDeal(Core::DealNext(_game, Rng()));
}

void GameManager::CreateNewDice(const std::optional<std::vector<int>>& dices) {
    SyncContinuesForDeal();
    Core::Events events = Core::DealGiven(_game, dices.value_or(std::vector<int>{}), Rng());
    for (Core::Event& e : Core::ApplyGrants(_game, Rng())) events.push_back(std::move(e));
    PlayDeal(events);
}

// Every deal shows the counters, makes and stores the piece (the guidance's are not
// stored) or ends the game, and leaves the tool buttons following the new tray; a grant
// earned while no piece waited then replaces the piece just dealt.
void GameManager::PlayDeal(const Core::Events& events) {
    bool hammer = false;
    for (const Core::Event& e : events) {
        switch (e.kind) {
            case Core::EventKind::Dealt:
                UpdateUi();
                MakePiece(e.dice);
                if (!e.guided) SaveWithTray(e.dice);
                RefreshToolButtons();
                break;
            case Core::EventKind::Offered:
            case Core::EventKind::Lost:
                UpdateUi();
                SaveWithTray({});
                PlayGameOver(e);
                RefreshToolButtons();
                break;
            case Core::EventKind::Granted: PlayGrant(e); break;
            case Core::EventKind::Armed:
                ArmHammer();
                hammer = true;
                break;
            default: break;
        }
    }
    // A free hammer keeps the hammer button off, also past a 7 dealt after it.
    if (hammer && btnChakosh) btnChakosh->SetInteractable(false);
    SaveGrants();
}

int GameManager::GetRandomDice() const { return Core::DrawNumber(_game, Rng()); }

bool GameManager::HaveNear(int i, int j) const { return _game.board.PairFitsAt({i, j}); }

bool GameManager::CheckCanTwo(int& canOne) const {
    const Core::Board::Room room = _game.board.RoomForPiece();
    canOne = room.emptySquares;
    return room.pair;
}

void GameManager::MakePiece(const std::vector<int>& dice) {
    engine::GameObject* tray = createPositionTransform.Get();
    if (dice.empty() || !tray) return;
    if (dice.size() == 1) {
        engine::GameObject& o = diceTemplate(*tray);
        _diceObg2 = &o;
        auto* die = o.GetComponent<Dice>();
        die->SetSprite(FaceOf(dice[0]));
        die->SetNumber(dice[0]);
        return;
    }
    engine::GameObject& o = twoDicesTemplate(*tray);
    _diceObg2 = &o;
    auto* pair = o.GetComponent<DragDropTwo>();
    pair->SetDice1Sprite(FaceOf(dice[0])).SetNumber(dice[0]);
    pair->SetDice2Sprite(FaceOf(dice[1])).SetNumber(dice[1]);
}

void GameManager::SaveWithTray(const std::vector<int>& tray) { Store().SaveGame(_game.board.Stored(), tray); }

void GameManager::SaveAfterRemoval() {
    if (IsResolving()) return;
    SaveWithTray(PieceWaits() ? TrayNumbers() : std::vector<int>{});
}

}  // namespace GamePlay
