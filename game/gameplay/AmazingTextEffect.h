#pragma once
// A praise picture ("Nice!", "Bravo!", "Amazing!") over the square of a merge: it grows
// to 1.5 times its size over 1.5 s, holds, then fades and removes itself. The picture
// says it in the player's language ("<picture>_<language>" beside the English one).
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/localisation/LanguageTypes.h"

namespace engine {
class Image;
}

namespace Localisation {
class LanguageManager;
}

namespace GamePlay {

class AmazingTextEffect : public engine::Component {
public:
    engine::Ref<engine::Image> sprite;  // the picture (the object's or a child's image), taken when made
    const Localisation::LanguageManager* languages = nullptr;  // whose picture shows, set by the maker

    void OnCreated() override;
    void StartAnim(engine::Vec2 position);
    // The picture's resource in `language`: the English one where none of its own ships.
    static std::string PictureFor(const std::string& picture, Localisation::LanguageTypes language);

private:
    void FadeStep();
    // Starts above 1 so the picture stays opaque a while before fading; the image shows
    // at most full opacity.
    float _alpha = 1.48f;
    std::string _picture;  // the English picture the template gave
};

}  // namespace GamePlay
