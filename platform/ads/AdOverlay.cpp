/*
 * Builds the full-screen ad panel and runs its countdown. Open assembles the labels and the close
 * button under one root, stores the spec and start time, and runs the first Update itself. Each
 * Update then compares the game time since the start with the spec's times to choose between an
 * early close, the end of the countdown and the automatic close. These closes and the close button
 * all end in Finish, which reports back once.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/words/OverlayParts.h"
#include "platform/words/OverlayWords.h"

namespace platform {
namespace {
constexpr float kTitlePx = 84, kBodyPx = 42, kCountdownPx = 64;
constexpr engine::Vec2 kLine{5.2f, 1.0f};  // every label's box

}  // namespace

AdOverlay& AdOverlay::Open(const OverlayLanguage& words, Spec spec) {
    engine::GameObject& root = engine::CreateObject("Advertisement");
    engine::DontDestroyOnLoad(root);
    // Larger than the canvas so the letter-box borders are covered too; a raycast
    // target with no handler, so taps never reach the game behind it.
    AddOverlayImage(root, "Backdrop", "", {0, 0}, {engine::kCanvasWidth / engine::kPixelsPerUnit * 3, 30},
                    engine::Color::Hex(0x0b0d18, 0.96f));
    AddOverlayImage(root, "Card", "Sprites/UI/round", {0, 0.2f}, {4.6f, 3.4f}, engine::Color::Hex(0x2a7f9e), 24);
    ShowOverlayWord(words, AddOverlayText(root, "Title", "", kTitlePx, {0, 2.9f}, kLine, engine::Color::White(), true),
                    "adtl", "Advertisement", kTitlePx);
    engine::Text& body = AddOverlayText(root, "Body", "", kBodyPx, {0, 0.6f}, kLine, engine::Color::Hex(0xe8f4f8));
    if (spec.rewarded) ShowOverlayWord(words, body, "adrw", "Watch to the end for your reward", kBodyPx);
    else ShowOverlayWord(words, body, "adsp", "A word from our sponsors", kBodyPx);
    AddOverlayText(root, "Countdown", "", kCountdownPx, {0, -0.4f}, kLine, engine::Color::Hex(0xffd86b), true);
    engine::GameObject& close =
        AddOverlayImage(root, "Close", "Sprites/UI/close", {2.25f, 4.3f}, {0.6f, 0.6f}, engine::Color::White())
            .gameObject();
    auto& overlay = root.AddComponent<AdOverlay>();
    overlay.spec_ = std::move(spec);
    overlay.words_ = words;
    overlay.started_ = engine::Time::time();
    close.AddComponent<engine::Button>().AddListener([ref = engine::Ref<AdOverlay>(overlay)] {
        if (auto* o = ref.Get()) o->Close();
    });
    // Fills the countdown label, which was created empty, without waiting for the next frame. It
    // reads the spec, words and start time, so they must be set first. With closeEarlyAt at 0 the
    // overlay is already finished when Open returns.
    overlay.Update();
    return overlay;
}

void AdOverlay::Close() { Finish(); }

void AdOverlay::Update() {
    if (finished_) return;
    gameObject().SetAsLastSibling();  // stays in front of anything made after it
    const double elapsed = engine::Time::time() - started_;
    // Tested before the countdown, so if one long frame passes both times the early close wins and
    // onCountdownDone does not run.
    if (spec_.closeEarlyAt >= 0 && !countdownDone_ && elapsed >= spec_.closeEarlyAt) {
        Finish();
        return;
    }
    if (!countdownDone_ && elapsed >= spec_.countdown) {
        // Set before the callback, so closing the overlay from inside it still reports the ad as
        // watched to the end.
        countdownDone_ = true;
        if (auto fn = spec_.onCountdownDone) fn();
        if (finished_) return;
    }
    // With a countdown of 2.5 and autoCloseAfter of 0.5, this closes the overlay 3.0 seconds after
    // it opened.
    if (countdownDone_ && elapsed >= spec_.countdown + spec_.autoCloseAfter) {
        Finish();
        return;
    }
    if (auto* label = gameObject().Find("Countdown"); label)
        if (auto* t = label->GetComponent<engine::Text>()) {
            // Rounds up, so 2.5 seconds left reads 3 and 0.4 reads 1. Zero or less comes only once
            // the countdown is done, when the number is not shown.
            const int left = static_cast<int>(std::ceil(spec_.countdown - elapsed));
            const std::string seconds = std::to_string(std::max(left, 1));
            if (countdownDone_ && !spec_.rewarded) t->text.clear();
            else if (countdownDone_) ShowOverlayWord(words_, *t, "adok", "Reward earned", kCountdownPx);
            else if (spec_.rewarded) ShowOverlayWord(words_, *t, "adrin", "Reward in {n}", kCountdownPx, seconds);
            else ShowOverlayWord(words_, *t, "adcin", "Closes in {n}", kCountdownPx, seconds);
        }
}

void AdOverlay::Finish() {
    if (finished_) return;
    // Raised first, so a Close from inside the callback returns at once. The callback and its
    // argument then move to locals, so no member is read after Destroy.
    finished_ = true;
    auto done = std::move(spec_.onFinished);
    const bool watched = countdownDone_;
    engine::Destroy(gameObject());
    if (done) done(watched);
}

}  // namespace platform
