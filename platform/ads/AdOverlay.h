#pragma once
// What a player sees while an ad "plays" on the desktop: a full-screen panel titled
// "Advertisement" with a countdown and a close button. It swallows every tap behind it.
// The ad network creates it (AdNetwork::OpenOverlay, which knows the one on screen); it
// reports back when it is finished.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "platform/words/OverlayWords.h"

namespace platform {

class AdOverlay : public engine::Component {
public:
    struct Spec {
        bool rewarded = true;
        double countdown = 2.5;       // seconds shown on the counter
        double closeEarlyAt = -1;     // >= 0: closes itself early at this time (no reward)
        double autoCloseAfter = 0.5;  // after the countdown, closes itself after this long
        // watchedToEnd is true when the countdown reached zero before closing.
        std::function<void(bool watchedToEnd)> onFinished;
        std::function<void()> onCountdownDone;  // the moment a rewarded video pays
    };

    // Builds the overlay as the front-most root object and starts it; its words follow
    // `words` (what it shows is asked again every frame, so a language switch shows).
    static AdOverlay& Open(const OverlayLanguage& words, Spec spec);
    // False from the moment it starts closing.
    bool open() const { return !finished_; }

    // The close button: early before the countdown ends, otherwise the normal close.
    void Close();

    void Update() override;

private:
    void Finish();
    Spec spec_;
    OverlayLanguage words_;
    double started_ = 0;
    bool countdownDone_ = false;
    bool finished_ = false;
};

}  // namespace platform
