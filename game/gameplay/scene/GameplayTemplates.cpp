#include "game/gameplay/scene/GameplayTemplates.h"

#include <string>

#include "engine/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/gameplay/AmazingTextEffect.h"
#include "game/gameplay/BlastFx.h"
#include "game/gameplay/CoinTextEffect.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/FeedbackLayout.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HammerLook.h"
#include "game/gameplay/scene/GameplayLayout.h"
#include "game/gameplay/scene/GameplayParticles.h"
#include "game/gameplay/scene/GameplayPowerTemplates.h"
#include "game/ui/Kit.h"

namespace GamePlay {
using namespace Kit;
namespace {
using namespace Layout;

// The parts every die has: the face image, the trigger collider and a resting body
// (a tray piece is moved by the pointer, not by gravity), the Dice, the hammer overlay
// and the tap button used in hammer mode (off until then).
GamePlay::Dice& DieParts(engine::GameObject& o, GamePlay::GameManager& gm) {
    o.localScale = {0, 0};  // grows in when it gets its face
    o.AddComponent<engine::Image>("", Size(kDie, kDie));
    o.AddComponent<engine::Collider>(Size(kDieCollider, kDieCollider));
    o.AddComponent<engine::Body>().simulated = false;
    auto& dice = o.AddComponent<GamePlay::Dice>();
    dice.gameManager = &gm;
    // The target brackets of hammer mode, under the hammer; unseen until the die is armed.
    engine::Image& brackets = MakeDecor(o, "gobHammerTarget", "Sprites/UI/target", {}, Size(kDie + 14, kDie + 14),
                                        ToColor(Palette::Ui::coinGold, 0.f));
    o.AddComponent<GamePlay::HammerTargetMark>().brackets = &brackets;
    // In the die's upper right corner, so the number stays readable under it.
    engine::Image& overlay =
        MakeDecor(o, "gobChakosh", "Sprites/UI/hammer", {0.22f, 0.2f}, Size(104, 104), engine::Color(1, 1, 1, 0.5f));
    overlay.gameObject().SetActive(false);
    AddHammerBlow(overlay.gameObject());
    dice.gobChakosh = engine::ObjectRef(&overlay.gameObject());
    o.AddComponent<engine::Button>().SetEnabled(false);
    return dice;
}
}  // namespace

engine::GameObject& MakeSingleDie(engine::GameObject& parent, GamePlay::GameManager& gm) {
    engine::GameObject& o = engine::CreateObject("dice", &parent);
    DieParts(o, gm);
    o.AddComponent<GamePlay::DragDrop>().gameManager = &gm;
    return o;
}

engine::GameObject& MakeDicePair(engine::GameObject& parent, GamePlay::GameManager& gm) {
    engine::GameObject& pair = engine::CreateObject("twoDices", &parent);
    pair.localRotation = 180;
    // The pair's whole box takes the finger, the gap between its dice too: drawn first
    // and unseen, so the dice stay on top and a tap anywhere on the piece turns it.
    engine::Image& area = MakeImage(pair, "TapArea", "", {}, {kPitchWorld + engine::Px(kDie), engine::Px(kDie)},
                                    engine::Color(1, 1, 1, 0));
    area.raycastTarget = true;
    GamePlay::Dice* dice[2] = {};
    for (int k = 0; k < 2; ++k) {
        engine::GameObject& d = engine::CreateObject(k == 0 ? "dice1" : "dice2", &pair);
        // Turned with the pair, so dice1 at +x shows on the left; the dice turn back to
        // stand upright.
        d.localPosition = {k == 0 ? kPitchWorld / 2 : -kPitchWorld / 2, 0};
        d.localRotation = -180;
        dice[k] = &DieParts(d, gm);
        dice[k]->diceNumber = k + 1;
    }
    auto& drag = pair.AddComponent<GamePlay::DragDropTwo>();
    drag.dice1 = dice[0];
    drag.dice2 = dice[1];
    drag.gameManager = &gm;
    dice[0]->dragDropTwo = &drag;
    dice[1]->dragDropTwo = &drag;
    return pair;
}

engine::ObjectTemplate MakePowerDieTemplate(int number, GamePlay::GameManager& gm) {
    return
        [number, owner = engine::Ref<GamePlay::GameManager>(&gm)](engine::GameObject& parent) -> engine::GameObject& {
            engine::GameObject& o = engine::CreateObject("powerDice", &parent);
            GamePlay::Dice& dice = DieParts(o, *owner.Get());
            dice.SetSprite("Sprites/Dice/power/" + std::to_string(number));
            dice.SetNumber(number);
            if (number >= 9) AddRocketLaunch(o, number == 10);
            o.AddComponent<GamePlay::DragDrop>().gameManager = owner;
            return o;
        };
}

engine::GameObject& MakeCoinText(engine::GameObject& parent) {
    engine::GameObject& o = engine::CreateObject("coinText", &parent);
    auto& t = o.AddComponent<engine::Text>("+0", 54);
    // As tall as its digits with their outline, so the merge can keep the box off the die
    // and off the points of the step before.
    t.size = Size(GamePlay::kPointsBox[0], GamePlay::kPointsBox[1]);
    t.shrinkToFit = false;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = ToColor(Palette::Ui::coinGold);
    t.outlineColor = engine::Color(0.20f, 0.10f, 0.02f, 0.9f);
    t.outlineWidth = 3;
    o.AddComponent<GamePlay::CoinTextEffect>();
    return o;
}

engine::GameObject& MakeCoinSparks(engine::GameObject& parent) {
    engine::GameObject& o = engine::CreateObject("coinSparks", &parent);
    AddBurst(o, {.sprite = "Sprites/UI/coin",
                 .count = 9,
                 .lifetime = 0.75f,
                 .speedMin = 1.6f,
                 .speedMax = 3.4f,
                 .sizeMin = 0.12f,
                 .sizeMax = 0.2f,
                 .gravity = 7.f,
                 .spreadDegrees = 140})
        .Play();
    engine::Destroy(o, 1.0);
    return o;
}

engine::GameObject& MakeBlast(engine::GameObject& parent) {
    engine::GameObject& o = engine::CreateObject("blastEffect", &parent);
    MakeDecor(o, "Glow", "Sprites/UI/glow", {}, {2.2f, 2.2f}, engine::Color(1.f, 0.62f, 0.18f, 0.f));
    const auto sparks = [&](const char* name, engine::Color c, int count, float speedMax, float sizeMax) {
        MakeBurst(o, name, {},
                  {.color = c,
                   .count = count,
                   .lifetime = 0.9f,
                   .speedMin = 2.f,
                   .speedMax = speedMax,
                   .sizeMin = 0.06f,
                   .sizeMax = sizeMax,
                   .gravity = 3.f});
    };
    sparks("Sparks", ToColor(Palette::Ui::coinGold), 46, 7.5f, 0.22f);
    sparks("Embers", engine::Color(1.f, 0.45f, 0.25f, 1.f), 30, 5.f, 0.16f);
    o.AddComponent<BlastFx>();
    return o;
}

engine::ObjectTemplate MakePraiseTemplate(const char* sprite) {
    const std::string path = sprite;
    return [path](engine::GameObject& parent) -> engine::GameObject& {
        // The picture grows about its object, which the merge puts clear of the die.
        engine::GameObject& o = engine::CreateObject("praiseText", &parent);
        o.localScale = {0.7f, 0.7f};
        MakeDecor(o, "Picture", path, {}, Size(GamePlay::kPraiseBox[0], GamePlay::kPraiseBox[1]),
                  engine::Color::White());
        o.AddComponent<GamePlay::AmazingTextEffect>();
        return o;
    };
}

}  // namespace GamePlay
