// GameManager: game over, the continue restore, the falling dice, and the two ad
// placements of the gameplay scene that game over uses.
#include <algorithm>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LoseDialog.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Toast.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace GamePlay {
namespace {
const char* const kAdError = "Error!! Please retry again!!!";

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

// The unit id a placement needs; the record is reloaded when it is missing or unusable.
std::string UnitId(std::string SPP::MyAdKeys::*field) {
    SPP::Spp& spp = SPP::Spp::Instance();
    if (!spp.AdKeys || ((*spp.AdKeys).*field).size() <= 1) spp.GetAdKeys();
    return spp.AdKeys ? (*spp.AdKeys).*field : std::string();
}
}  // namespace

void GameManager::Lose() {
    SubmitTodayRecord();
    StartCoroutine(LoseIe());
}

engine::Task GameManager::LoseIe() {
    const int serial = _gameSerial;
    if (SPP::Spp::Instance().GetGameHeart() > 0) {
        ShowDialog(dialogContinue);
        co_return;
    }
    RequestInterstitial();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (Dice* d = DiceAt(i, j)) {
                engine::ShakePosition(d->gameObject(), 0.8f, 0.05f);
                StartCoroutine(DestroyDiceAfterShakeLose(i, j, engine::ObjectRef(&d->gameObject()), 0.8));
            }
    co_await engine::Wait(1.0);
    if (SameGame(serial)) ShowDialog(dialogLose);
}

engine::Task GameManager::DestroyDiceAfterShakeLose(int i, int j, engine::ObjectRef gob, double timer) {
    // The board model is free before the die starts to move.
    if (_dices[i][j].gameObject() == gob.Get()) {
        _dices[i][j].Reset();
        if (Cell* c = CellAt(i, j)) c->Empty();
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
        _dices[i][j].Reset();
        if (Cell* c = CellAt(i, j)) c->Empty();
    }
    engine::Destroy(*o);
    SaveWithTray({});
}

void GameManager::LoadContinueGame() {
    SPP::Spp& spp = SPP::Spp::Instance();
    spp.SetGameHeart(std::max(0, spp.GetGameHeart() - 1));
    _diceNumberLevel = 1;
    spp.SetLocalScore(spp.GetGameScore());
    std::optional<std::vector<int>> trayIgnored;
    const std::optional<SPP::Spp::Board> board = spp.LoadGame(trayIgnored);
    if (!board) {
        NewGame();
        return;
    }
    DestroyTrayChildren();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) {
            const int e = (*board)[static_cast<size_t>(i * kBoardSide + j)];
            if (e == 0) {
                _dices[i][j].Reset();
                if (Cell* c = CellAt(i, j)) c->Empty();
                continue;
            }
            Dice* die = MakeBoardDie(e, {i, j});
            engine::GameObject& o = die->gameObject();
            if (BoardPos{i, j}.InMiddleBlock()) {
                o.SetAsLastSibling();
                engine::ShakePosition(o, 0.8f, 0.05f);
                StartCoroutine(DestroyDiceAfterShakeLose(i, j, engine::ObjectRef(&o), 0.8));
            } else {
                o.SetAsFirstSibling();
            }
        }
    _listOfNears.clear();
    _checked.clear();
    CreateNewDice();
    UpdateRewardBoxTextNumber(txvRewardBoxCount, spp.GetRewardBoxCount());
    UpdateUi();
}

// -------------------------------------------------------------------------- adverts

void GameManager::RequestInterstitial() {
    _interstitial = platform::InterstitialAd::Create(UnitId(&SPP::MyAdKeys::intrI));
    _interstitial->LoadAd(platform::AdRequest::Builder().Build());
    const engine::Ref<GameManager> self(this);
    _interstitial->OnAdLoaded = [self] {
        if (!self || !self->_interstitial || !self->_interstitial->IsLoaded()) return;
        self->_interstitial->Show();
        Services::G::LogEvent(Services::AnalyticsEvents::Lose_Banner);
    };
}

void GameManager::RequestVideoContinue() {
    _rewardedAdContinue = platform::RewardedAd::Create(UnitId(&SPP::MyAdKeys::viV));
    // The ad may outlive the scene (its events still arrive), so handlers hold a weak
    // reference to this controller.
    const engine::Ref<GameManager> self(this);
    auto hideLoading = [self] {
        if (self) HideDialog(self->dialogLoadingAd);
    };
    auto& ad = *_rewardedAdContinue;
    ad.OnAdLoaded = [self, hideLoading] {
        hideLoading();
        if (self) self->ShowVideoContinue();
    };
    ad.OnAdFailedToLoad = [hideLoading](const platform::AdError&) {
        hideLoading();
        Services::Toast::Show(kAdError);
    };
    ad.OnAdOpening = hideLoading;
    ad.OnAdFailedToShow = [hideLoading](const platform::AdError&) {
        hideLoading();
        Services::Toast::Show(kAdError);
    };
    ad.OnUserEarnedReward = [self](const platform::Reward&) {
        if (!self) return;
        if (IsShown(self->dialogLoadingAd)) HideDialog(self->dialogLoadingAd);
        if (engine::GameObject* d = self->dialogContinue.Get())
            if (auto* offer = d->GetComponent<LoseDialog>()) offer->OnContinueVideoReward();
    };
    ad.OnAdClosed = [self] {
        if (self && IsShown(self->dialogLoadingAd)) HideDialog(self->dialogLoadingAd);
    };
    ad.LoadAd(platform::AdRequest::Builder().Build());
    ShowDialog(dialogLoadingAd);
    Services::G::LogEvent(Services::AnalyticsEvents::Continue_Video);
}

void GameManager::ShowVideoContinue() {
    if (_rewardedAdContinue && _rewardedAdContinue->IsLoaded()) _rewardedAdContinue->Show();
}

}  // namespace GamePlay
