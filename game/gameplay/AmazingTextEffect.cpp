/*
 * Shows one praise picture and then removes it. OnCreated finds the image, StartAnim places it,
 * picks its language and starts the growth, and the repeating FadeStep lowers _alpha until the
 * object destroys itself. Without a call to StartAnim no fade runs, so the object is not removed
 * from here.
 */
#include "game/gameplay/AmazingTextEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "game/localisation/LanguageManager.h"

namespace GamePlay {

void AmazingTextEffect::OnCreated() { sprite = gameObject().GetComponentInChildren<engine::Image>(true); }

std::string AmazingTextEffect::PictureFor(const std::string& picture, Localisation::LanguageTypes language) {
    if (language == Localisation::LanguageTypes::en) return picture;
    const std::string own = picture + "_" + std::string(Localisation::LanguageName(language));
    return engine::Resources::Exists(own) ? own : picture;
}

void AmazingTextEffect::StartAnim(engine::Vec2 position) {
    engine::GameObject& o = gameObject();
    o.SetPosition(position);
    o.SetAsLastSibling();
    engine::ScaleTo(o, 1.5f, 1.5f);
    // The picture in the player's language, drawn in the same style.
    if (sprite) {
        // The template's name is kept from the first start only, so a second start does not add a
        // language suffix to an already localised name.
        if (_picture.empty()) _picture = sprite->sprite;
        sprite->sprite = languages ? PictureFor(_picture, languages->GetLanguage()) : _picture;
    }
    _alpha = 1.48f;
    if (sprite) sprite->color = engine::Color(1, 1, 1, std::min(_alpha, 1.f));
    InvokeRepeating("FadeStep", 0.02, 0.02, [this] { FadeStep(); });
}

void AmazingTextEffect::FadeStep() {
    if (_alpha <= 0) {
        CancelInvoke("FadeStep");
        engine::Destroy(gameObject());
        return;
    }
    // From 1.48, about 24 steps (0.48 s) pass before the picture turns translucent and about 50
    // more fade it out, so it vanishes roughly when the 1.5 s growth ends.
    _alpha -= 0.02f;
    if (sprite) sprite->color = engine::Color(1, 1, 1, std::clamp(_alpha, 0.f, 1.f));
}

}  // namespace GamePlay
