/*
 * Plays one clip at a time on its object: a trigger or the default clip picks it, each Advance
 * feeds its sample function a normalised time, and a clip that does not loop runs onEnd when its
 * time is up. An empty current_ means nothing plays.
 */
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

void Animator::AddClip(const std::string& name, AnimClip clip) { clips_[name] = std::move(clip); }

void Animator::BindTrigger(const std::string& trigger, const std::string& clip) { triggers_[trigger] = clip; }

// An unbound trigger plays the clip of its own name. The trigger is recorded in fired_ even when
// no clip is found.
void Animator::SetTrigger(const std::string& trigger) {
    fired_.push_back(trigger);
    auto it = triggers_.find(trigger);
    const std::string clip = it != triggers_.end() ? it->second : trigger;
    if (clips_.count(clip)) Play(clip);
    else Log::Write("animator on " + gameObject().name() + ": no clip for trigger '" + trigger + "'");
}

// Playing the current clip restarts it. An unknown name leaves the running clip alone, and a clip
// replaced midway never gets its onEnd.
void Animator::Play(const std::string& clip) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return;
    current_ = clip;
    elapsed_ = 0;
    // Sampled at once, so the object takes the clip's first pose without waiting for the next
    // Advance.
    if (it->second.sample) it->second.sample(gameObject(), 0);
}

void Animator::Stop() { current_.clear(); }

void Animator::OnEnable() {
    if (!defaultClip_.empty()) Play(defaultClip_);
}

void Animator::OnDisable() { current_.clear(); }

void Animator::Advance(float dt) {
    if (current_.empty()) return;
    auto it = clips_.find(current_);
    if (it == clips_.end()) {
        current_.clear();
        return;
    }
    const AnimClip& clip = it->second;
    elapsed_ += dt;
    // The floor keeps a zero-length clip from dividing by zero below, or looping forever.
    const float d = std::max(clip.duration, 1e-4f);
    if (clip.loop) {
        while (elapsed_ >= d) elapsed_ -= d;
        if (clip.sample) clip.sample(gameObject(), elapsed_ / d);
        return;
    }
    const float t = std::min(elapsed_ / d, 1.f);
    if (clip.sample) clip.sample(gameObject(), t);
    if (t >= 1.f) {
        const std::string ended = current_;
        // Cleared before onEnd runs, so a clip started there is not wiped out afterwards.
        current_.clear();
        // onEnd may deactivate the object or start another clip.
        auto fn = clip.onEnd;
        if (fn) fn(gameObject());
    }
}

}  // namespace engine
