// GameManager: the reward box (its counter, the mark's flight from the centre square,
// the full box and its video) and the bubbles with their video.
#include <charconv>
#include <string>

#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedPlacement.h"
#include "game/gameplay/GameManager.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Services.h"

namespace GamePlay {
namespace {
constexpr int kRewardBoxFull = 8;
constexpr int kBubbleKinds = 5;

// The count a reward-box counter shows ("5/8" -> 5), 0 when it does not read.
int ShownRewardCount(const std::string& text) {
    std::string digits = text;
    if (const auto at = digits.find("/8"); at != std::string::npos) digits.erase(at, 2);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() ? value : 0;
}
}  // namespace

// ----------------------------------------------------------------------- the counter

void GameManager::SetRewardBoxFull(bool full) {
    if (btnRewardBox) btnRewardBox->SetInteractable(full);
    if (engine::GameObject* badge = gobRewardBoxVideoIcon.Get()) badge->SetActive(full);
}

void GameManager::UpdateRewardBoxTextNumber(engine::Ref<engine::Text> label, int target) {
    auto setFill = [this](float fill) {
        if (imgRewardBoxSikBar) imgRewardBoxSikBar->fillAmount = fill;
    };
    if (!label) return;
    if (target == 0) {
        label->text = "0/8";
        setFill(0);
        SetRewardBoxFull(false);
        return;
    }
    const int shown = ShownRewardCount(label->text);
    if (target >= kRewardBoxFull) {
        SetRewardBoxFull(true);
        label->text = "8/8";
        setFill(1);
    } else if (target < shown) {
        setFill(static_cast<float>(shown) / kRewardBoxFull);
    } else {
        label->text = std::to_string(target) + "/8";
        setFill(static_cast<float>(target) / kRewardBoxFull);
    }
}

void GameManager::UpdateRewardBoxText(engine::Ref<engine::Text> label, int target) {
    UpdateRewardBoxTextNumber(label, target);
}

void GameManager::UpdateRewardBoxTextAnim(engine::Ref<engine::Text> label, int target) {
    StartCoroutine(UpdateRewardBoxTextNumberAnim(label, target));
}

// The mark: the icon on the centre square grows, lights up and wobbles, flies into the
// box button and shrinks away, the box sparkles, and the counter takes the new count
// when the icon has landed (1.6 s). The eighth mark fills the box at once.
engine::Task GameManager::UpdateRewardBoxTextNumberAnim(engine::Ref<engine::Text> label, int target) {
    const int serial = _gameSerial;
    if (!label) co_return;
    if (target == 0 || target >= kRewardBoxFull) {
        UpdateRewardBoxTextNumber(label, target);
        co_return;
    }
    const int shown = ShownRewardCount(label->text);
    if (target < shown) {
        if (imgRewardBoxSikBar) imgRewardBoxSikBar->fillAmount = static_cast<float>(shown) / kRewardBoxFull;
        co_return;
    }
    engine::GameObject* home = gobRewardBoxPosAndScale.Get();
    engine::Image* icon = imgRewardBoxInCell22.Get();
    if (!home || !icon || !btnRewardBox) {
        UpdateRewardBoxTextNumber(label, target);
        co_return;
    }
    const engine::Vec2 restScale = home->localScale;
    const engine::Vec2 restPosition = home->position();
    const engine::Ref<engine::Image> iconRef(icon);
    engine::GameObject& io = icon->gameObject();
    // The icon's resting parent is the one of its resting place (another mark's flight
    // may have it in the air now).
    engine::GameObject* square = home->parent();
    // The icon rests under the centre square's die; for its flight it goes in front of
    // the board, the tools and the tray.
    if (engine::GameObject* layer = EffectsParent()) io.SetParent(layer, true);
    io.SetAsLastSibling();
    engine::ScaleTo(io, io.localScale + engine::Vec2{0.2f, 0.2f}, 0.4f);
    co_await engine::Wait(0.4);
    if (!iconRef) co_return;
    iconRef->sprite = rewardBoxOn;
    iconRef->color = engine::Color::White();
    engine::ShakeRotation(io, 0.4f, 20.f);
    co_await engine::Wait(0.4);
    if (!iconRef || !btnRewardBox) co_return;
    engine::MoveTo(io, btnRewardBox->gameObject().position(), 0.75f);
    engine::ScaleTo(io, 0.f, 0.8f);
    co_await engine::Wait(0.4);
    if (engine::ParticleSystem* stars = starsInRewardBox.Get()) {
        stars->Clear();
        stars->Play();
    }
    co_await engine::Wait(0.4);
    if (!iconRef) co_return;
    engine::KillTweens(io);
    if (square) io.SetParent(square, true);
    io.SetPosition(restPosition);
    iconRef->sprite = rewardBoxOff;
    iconRef->color = engine::Color(1, 1, 1, 0.5f);
    io.SetAsFirstSibling();
    io.localRotation = 0;
    engine::ScaleTo(io, restScale, 0.3f);
    // A new game meanwhile has shown its own empty box.
    if (!SameGame(serial) || !label) co_return;
    // A later mark may have landed first or filled the box, and a power taken meanwhile
    // has emptied it: the counter never goes back to this mark's count.
    if (ShownRewardCount(label->text) >= target || Store().GetRewardBoxCount() < target) co_return;
    label->text = std::to_string(target) + "/8";
    if (imgRewardBoxSikBar) imgRewardBoxSikBar->fillAmount = static_cast<float>(target) / kRewardBoxFull;
}

// ------------------------------------------------------------------------ the videos

void GameManager::MakeRewardPlacements() {
    if (_rewardedAdRewardBox) return;
    const engine::Ref<GameManager> self(this);
    Ads::RewardedPlacement::Config box;
    box.loading = Ads::LoadingDialog::Of(dialogLoadingAd);
    box.requestEvent = Services::AnalyticsEvents::Reward_Box_Video;
    box.reward = [self] {
        if (self) self->ShowDialog(self->dialogRewardBox);
    };
    _rewardedAdRewardBox = std::make_unique<Ads::RewardedPlacement>(*services, std::move(box));

    Ads::RewardedPlacement::Config bubble;
    bubble.loading = Ads::LoadingDialog::Of(dialogLoadingAd);
    bubble.requestEvent = Services::AnalyticsEvents::Bubble_Video;
    bubble.beforeLog = [self] {
        if (!self) return;
        self->_bubbleRewardIndex = self->_bubbleRequestIndex;
        if (engine::GameObject* b = self->_createdBubble.Get()) engine::Destroy(*b);
    };
    bubble.reward = [self] {
        if (self) self->ShowPowerForBubble(self->_bubbleRewardIndex);
    };
    _rewardedAdRewardBubble = std::make_unique<Ads::RewardedPlacement>(*services, std::move(bubble));
}

void GameManager::BtnOpenRewardBoxOnClick() { RequestVideoRewardBox(); }

void GameManager::RequestVideoRewardBox() {
    MakeRewardPlacements();
    _rewardedAdRewardBox->RequestVideo();
}

void GameManager::RequestVideoBubble(int powerIndex) {
    MakeRewardPlacements();
    _bubbleRequestIndex = powerIndex;
    _rewardedAdRewardBubble->RequestVideo();
}

// --------------------------------------------------------------------------- bubbles

void GameManager::ScheduleBubbles(double first) {
    CancelInvoke("CreateBubble");
    InvokeRepeating("CreateBubble", first, 120, [this] { CreateBubble(); });
}

void GameManager::CreateBubble() { CreateBubble(engine::Random::Range(0, kBubbleKinds)); }

void GameManager::CreateBubble(int bubbleIndex) {
    if (bubbleIndex < 0 || bubbleIndex >= kBubbleKinds) return;
    const engine::ObjectTemplate& bubble = bubblePowersTemplates[static_cast<size_t>(bubbleIndex)];
    engine::GameObject* parent = gobBubbleParent.Get();
    if (!bubble || !parent) return;
    // An older bubble still drifting stays; only the reference moves to the new one.
    _createdBubble = &bubble(*parent);
}

}  // namespace GamePlay
