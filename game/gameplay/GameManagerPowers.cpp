// GameManager: the power dice dropped from the tray and the reward-box counter that
// merges on the centre square fill.
#include <charconv>
#include <string>

#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/BombEffect.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/JetEffect.h"

namespace GamePlay {
namespace {
constexpr int kRewardBoxFull = 8;

// The count a reward-box counter shows ("5/8" -> 5), 0 when it does not read.
int ShownRewardCount(const std::string& text) {
    std::string digits = text;
    if (const auto at = digits.find("/8"); at != std::string::npos) digits.erase(at, 2);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() ? value : 0;
}
}  // namespace

// ----------------------------------------------------------------------------- powers

void GameManager::StartRunPower(int powerIndex, int i, int j) {
    _resolution = StartCoroutine(RunPower(powerIndex, i, j));
}

engine::Task GameManager::RunPower(int powerIndex, int i, int j) {
    const int serial = _gameSerial;
    Dice* power = DiceAt(i, j);
    if (!power) {
        CreateNewDice();
        co_return;
    }
    engine::GameObject& po = power->gameObject();
    po.SetAsLastSibling();
    if (po.parent()) po.parent()->SetAsLastSibling();
    const engine::ObjectTemplate& effect = powerIndex == 1   ? diceParticleTemplate
                                           : powerIndex == 2 ? diceParticleTemplateHorizontal
                                                             : diceParticleTemplateVertical;
    if (effect && EffectsParent()) {
        engine::GameObject& fx = effect(*EffectsParent());
        if (powerIndex == 1) fx.AddComponent<BombEffect>();
        else fx.AddComponent<JetEffect>();
        fx.SetPosition(po.position());
    }
    engine::ScaleTo(po, 1.5f, 2.f);
    engine::ShakePosition(po, 2.f, 0.05f);

    auto hit = [&](int r, int c) {
        Dice* d = DiceAt(r, c);
        if (!d) return;
        const engine::ObjectRef gob(&d->gameObject());
        if (r == i && c == j) {
            StartCoroutine(DestroyDice(r, c, gob, 2.1));
        } else {
            engine::ShakePosition(d->gameObject(), 2.f, 0.05f);
            StartCoroutine(DestroyDiceAfterShake(r, c, gob, 2.1));
        }
    };
    if (powerIndex == 1) {
        for (int r = i - 1; r <= i + 1; ++r)
            for (int c = j - 1; c <= j + 1; ++c) hit(r, c);
    } else if (powerIndex == 2) {
        for (int c = 0; c < kBoardSide; ++c) hit(i, c);
    } else {
        for (int r = 0; r < kBoardSide; ++r) hit(r, j);
    }

    if (powerIndex == 1) {
        co_await engine::Wait(2.0);
        co_await engine::Wait(1.8);
    } else {
        co_await engine::Wait(1.2);
        if (engine::GameObject* o = engine::ObjectRef(&po).Get())
            if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play("launch");
        co_await engine::Wait(1.8);
    }
    if (SameGame(serial)) CreateNewDice();
}

// ------------------------------------------------------------------------- reward box

void GameManager::UpdateRewardBoxTextNumber(engine::Ref<engine::Text> label, int target) {
    auto setFill = [this](float fill) {
        if (imgRewardBoxSikBar) imgRewardBoxSikBar->fillAmount = fill;
    };
    auto setFull = [this](bool full) {
        if (btnRewardBox) btnRewardBox->SetInteractable(full);
        if (engine::GameObject* badge = gobRewardBoxVideoIcon.Get()) badge->SetActive(full);
    };
    if (!label) return;
    if (target == 0) {
        label->text = "0/8";
        setFill(0);
        setFull(false);
        return;
    }
    const int shown = ShownRewardCount(label->text);
    if (target >= kRewardBoxFull) {
        setFull(true);
        label->text = "8/8";
        setFill(1);
    } else if (target < shown) {
        setFill(static_cast<float>(shown) / kRewardBoxFull);
    } else {
        label->text = std::to_string(target) + "/8";
        setFill(static_cast<float>(target) / kRewardBoxFull);
    }
}

void GameManager::UpdateRewardBoxTextAnim(engine::Ref<engine::Text> label, int target) {
    UpdateRewardBoxTextNumberAnim(label, target);
}

void GameManager::UpdateRewardBoxTextNumberAnim(engine::Ref<engine::Text> label, int target) {
    // The mark's flight from the centre square to the box comes with the box's own
    // artwork; the counter itself already follows every mark.
    UpdateRewardBoxTextNumber(label, target);
}

}  // namespace GamePlay
