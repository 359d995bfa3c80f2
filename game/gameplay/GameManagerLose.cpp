// GameManager: game over, the continue restore, the falling dice, and the two ad
// placements of the gameplay scene that game over uses.
#include <algorithm>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LoseDialog.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Services.h"

namespace GamePlay {
namespace {

// A falling die: a physics body pushed up and sideways, heavier gravity and a fast spin.
// The draws come in the order x, y, gravity scale, direction, angle.
void Fling(engine::GameObject& o) {
    o.SetAsLastSibling();  // flies over the dice that stay
    auto* body = o.GetComponent<engine::Body>();
    if (!body) body = &o.AddComponent<engine::Body>();
    body->SetEnabled(true);
    body->simulated = true;
    body->velocity = {};
    const float x = engine::Random::Range(-150.f, 150.f);
    const float y = engine::Random::Range(200.f, 250.f);
    body->AddForce({x, y});
    body->gravityScale = engine::Random::Range(2.f, 3.f);
    const int d = engine::Random::Range(-1, 1);
    const int a = engine::Random::Range(1500, 3000);
    engine::RotateBy(o, d == -1 ? static_cast<float>(-a) : static_cast<float>(a), 1.f).SetEase(engine::Ease::Linear);
}

}  // namespace

void GameManager::Lose() {
    SyncContinues();
    const Core::Events over = Core::GameOver(_game);
    if (!over.empty()) PlayGameOver(over.front());
}

void GameManager::PlayGameOver(const Core::Event& e) {
    SubmitTodayRecord();
    StartCoroutine(LoseIe(e.kind == Core::EventKind::Offered));
}

engine::Task GameManager::LoseIe(bool offered) {
    const int serial = _gameSerial;
    if (offered) {
        ShowDialog(dialogContinue);
        co_return;
    }
    RequestInterstitial();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (Dice* d = DiceAt(i, j)) {
                MarkLeaving(d);
                engine::ShakePosition(d->gameObject(), 0.8f, 0.05f);
                StartCoroutine(DestroyDiceAfterShakeLose(i, j, engine::ObjectRef(&d->gameObject()), 0.8));
            }
    co_await engine::Wait(1.0);
    if (SameGame(serial)) ShowDialog(dialogLose);
}

engine::Task GameManager::DestroyDiceAfterShakeLose(int i, int j, engine::ObjectRef gob, double timer) {
    // The board model is free before the die starts to move.
    if (_dices[i][j].gameObject() == gob.Get()) {
        ClearSquare(i, j);
    }
    co_await engine::Wait(timer);
    if (engine::GameObject* o = gob.Get()) Fling(*o);
    else co_return;
    co_await engine::Wait(1.0);
    if (engine::GameObject* o = gob.Get()) engine::Destroy(*o);
}

engine::Task GameManager::DestroyDiceAfterShake(int i, int j, engine::ObjectRef gob, double timer) {
    co_await engine::Wait(timer);
    if (engine::GameObject* o = gob.Get()) Fling(*o);
    else co_return;
    co_await engine::Wait(1.0);
    engine::GameObject* o = gob.Get();
    if (!o) co_return;
    if (_dices[i][j].gameObject() == o) {
        ClearSquare(i, j);
    }
    engine::Destroy(*o);
    SaveAfterRemoval();
}

void GameManager::LoadContinueGame() {
    SPP::Spp& spp = Store();
    // The continue spent and the board it gives back, in one step.
    SPP::Step step(Store());
    SyncContinues();
    spp.SetGameHeart(std::max(0, _game.continues - 1));
    spp.SetLocalScore(spp.GetGameScore());
    std::optional<std::vector<int>> trayIgnored;
    const std::optional<SPP::Spp::Board> board = spp.LoadGame(trayIgnored);
    if (!board) {
        NewGame();
        step.Commit();
        return;
    }
    DestroyTrayChildren();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) ClearSquare(i, j);
    // The core gives the board back without its middle block; the scene shows the stored
    // board with its middle dice falling, then deals (the shakes draw first).
    Core::Continue(_game, *board);
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) {
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a square index, 0 to 24
            const int e = (*board)[static_cast<size_t>(i * kBoardSide + j)];
            if (e < 1 || e > 7) {
                ClearSquare(i, j);
                continue;
            }
            Dice* die = MakeBoardDie(e, {i, j});
            engine::GameObject& o = die->gameObject();
            if (BoardPos{i, j}.InMiddleBlock()) {
                MarkLeaving(die);
                o.SetAsLastSibling();
                engine::ShakePosition(o, 0.8f, 0.05f);
                StartCoroutine(DestroyDiceAfterShakeLose(i, j, engine::ObjectRef(&o), 0.8));
            } else {
                o.SetAsFirstSibling();
            }
        }
    // A hammer bought (or granted) and not yet used before the game ended still works.
    if (_game.hammer) ArmHammer();
    CreateNewDice();
    UpdateRewardBoxTextNumber(txvRewardBoxCount, spp.GetRewardBoxCount());
    UpdateUi();
    step.Commit();
}

// -------------------------------------------------------------------------- adverts

void GameManager::MakePlacements() {
    if (_rewardedAdContinue) return;
    const engine::Ref<GameManager> self(this);
    _interstitial = std::make_unique<Ads::InterstitialPlacement>(*services, [&analytics = services->analytics] {
        Services::G::LogEvent(analytics, Services::AnalyticsEvents::Lose_Banner);
    });
    Ads::RewardedPlacement::Config config;
    config.loading = Ads::LoadingDialog::Of(dialogLoadingAd);
    config.requestEvent = Services::AnalyticsEvents::Continue_Video;
    // A reward that arrives after the offer was declined (the back key can close the
    // loading dialog and then the offer) continues nothing: the game is already over.
    config.reward = [self] {
        if (!self || !IsShown(self->dialogContinue)) return;
        if (auto* offer = self->dialogContinue->GetComponent<LoseDialog>()) offer->OnContinueVideoReward();
    };
    _rewardedAdContinue = std::make_unique<Ads::RewardedPlacement>(*services, std::move(config));
}

void GameManager::RequestInterstitial() {
    MakePlacements();
    _interstitial->RequestInterstitial();
}

void GameManager::RequestVideoContinue() {
    MakePlacements();
    _rewardedAdContinue->RequestVideo();
}

}  // namespace GamePlay
