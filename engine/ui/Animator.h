#pragma once
// Named clips and triggers. A clip is scene content: a length, a sampling function of
// normalised time and what happens at its end (a dialog's "hide" deactivates the
// dialog). A trigger plays the clip it is bound to. The default clip plays each time
// the object becomes active (a dialog's pop-in).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AnimClip {
    float duration = 0.3f;
    bool loop = false;
    // t runs from 0 to 1 over the clip.
    std::function<void(GameObject&, float t)> sample;
    std::function<void(GameObject&)> onEnd;
};

class Animator : public Component {
public:
    Animator() { SetKind(ComponentKind::Animator); }
    void AddClip(const std::string& name, AnimClip clip);
    void BindTrigger(const std::string& trigger, const std::string& clip);
    void SetDefaultClip(const std::string& clip) { defaultClip_ = clip; }

    void SetTrigger(const std::string& trigger);
    void Play(const std::string& clip);
    void Stop();
    bool IsPlaying() const { return !current_.empty(); }
    const std::string& currentClip() const { return current_; }
    bool HasClip(const std::string& clip) const { return clips_.count(clip) != 0; }
    // The triggers fired so far, for tests and the runner.
    const std::vector<std::string>& firedTriggers() const { return fired_; }

    void OnEnable() override;
    void OnDisable() override;
    // Advanced by the world in the animation phase.
    void Advance(float dt);

private:
    std::map<std::string, AnimClip> clips_;
    std::map<std::string, std::string> triggers_;
    std::string defaultClip_;
    std::string current_;
    float elapsed_ = 0;
    std::vector<std::string> fired_;
};

}  // namespace engine
