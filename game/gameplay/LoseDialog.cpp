/*
 * Runs the end-of-game dialogs from one component, with the presence of timer choosing the
 * behaviour. Enabling it fills in the scores and either plays the losing sound or starts the
 * countdown coroutine held in _timer. The countdown's end, a refusal and a video reward each close
 * the dialog before handing control to GameManager.
 */
#include "game/gameplay/LoseDialog.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"
#include "game/ui/DialogEvent.h"

namespace GamePlay {

void LoseDialog::UpdateUi() {
    GameManager* gm = gameManager.Get();
    if (!gm) return;
    SPP::Spp& spp = gm->Store();
    if (bestScore) StartCoroutine(GameManager::UpdateTextNumber(bestScore, spp.GetScore(), 0.2));
    if (yourScore) StartCoroutine(GameManager::UpdateTextNumber(yourScore, spp.GetGameScore(), 0.2));
    if (!timer) {
        gm->services->sound.PlayLose();
        return;
    }
    // Ends a countdown left from an earlier call, so two never tick at once.
    StopTimer();
    _timer = StartCoroutine(StartTimer());
}

namespace {
// The number breathes between full size and this at every tick; it never shrinks to
// nothing, or it would be gone for a quarter second of each second.
constexpr float kTimerLowScale = 0.6f;
}  // namespace

engine::Task LoseDialog::StartTimer() {
    if (btnContinueButton) btnContinueButton->SetInteractable(true);
    int n = 5;
    while (true) {
        if (timer) {
            timer->text = std::to_string(n);
            engine::ScaleTo(timer->gameObject(), 1.f, 0.4f);
        }
        if (n <= 0) break;
        co_await engine::Wait(0.2);
        if (GameManager* gm = gameManager.Get()) gm->services->sound.PlayTimerTick();
        co_await engine::Wait(0.4);
        if (timer) engine::ScaleTo(timer->gameObject(), kTimerLowScale, 0.4f);
        co_await engine::Wait(0.4);
        --n;
    }
    // The 0 shows at 5.0 s, the last tick and the button's lock come at 5.2 s, and the loss at 6.2
    // s.
    co_await engine::Wait(0.2);
    if (GameManager* gm = gameManager.Get()) gm->services->sound.PlayTimerTick();
    if (btnContinueButton) btnContinueButton->SetInteractable(false);
    co_await engine::Wait(1.0);
    GameManager* gm = gameManager.Get();
    if (gm) gm->Store().SetGameHeart(0);
    Close();
    if (gm) gm->Lose();
}

// The dialog stays open here; OnContinueVideoReward closes it once the reward arrives.
void LoseDialog::BtnContinue() {
    StopTimer();
    if (GameManager* gm = gameManager.Get()) gm->RequestVideoContinue();
}

void LoseDialog::OnContinueVideoReward() {
    StopTimer();
    Close();
    if (GameManager* gm = gameManager.Get()) gm->LoadContinueGame();
}

// Refusing the offer drops the hearts to 0 and loses; on the game-over dialog the same call starts
// a new game.
void LoseDialog::OnBackPress() {
    StopTimer();
    GameManager* gm = gameManager.Get();
    if (timer) {
        if (gm) gm->Store().SetGameHeart(0);
        Close();
        if (gm) gm->Lose();
    } else {
        Close();
        if (gm) gm->NewGame();
    }
}

void LoseDialog::Close() {
    if (auto* ev = gameObject().GetComponent<Kit::DialogEvent>()) ev->OnBackPress();
    else gameObject().SetActive(false);
}

}  // namespace GamePlay
