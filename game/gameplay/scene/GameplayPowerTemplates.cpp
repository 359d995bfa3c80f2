/*
 * Builds the objects and animation clips for the powers: rocket blasts, hammer hits, the blow and
 * launch clips, and the drifting bubbles. The blast, the hit and the bubble are assembled from
 * child nodes, then handed to game components that hold references to those nodes. The blow and
 * launch functions instead add an Animator to an object the caller already has and only register a
 * clip there, to be played by name later. The clips' sample functions work from a time that runs
 * from 0 to 1 over the clip, whatever its duration.
 */
#include "game/gameplay/scene/GameplayPowerTemplates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "game/gameplay/ActiveThemeFace.h"
#include "game/gameplay/BubbleManager.h"
#include "game/gameplay/DestroyParticle.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/JetBomb.h"
#include "game/gameplay/RocketFx.h"
#include "game/gameplay/scene/GameplayLayout.h"
#include "game/gameplay/scene/GameplayParticles.h"
#include "game/services/DestroyAfter.h"
#include "game/services/Services.h"
#include "game/ui/DicePalette.h"
#include "game/ui/Kit.h"

namespace GamePlay {
using namespace Kit;
namespace {
using namespace Layout;
using engine::Vec2;

// One full turn in radians: sin(t * kTau * n) makes n whole waves while t goes from 0 to 1.
constexpr float kTau = 6.2831853f;

GamePlay::DestroyParticle::Colors ToColors(const std::array<Palette::Rgba, Palette::kDiceNumbers>& in) {
    // The loop runs over the size of the output and indexes the input unchecked, so Colors must
    // not hold more than kDiceNumbers entries.
    GamePlay::DestroyParticle::Colors out{};
    for (size_t k = 0; k < out.size(); ++k) out[k] = ToColor(in[k]);
    return out;
}

void SetImageAlpha(engine::GameObject& o, float a) {
    if (auto* img = o.GetComponent<engine::Image>()) img->color.a = std::clamp(a, 0.f, 1.f);
}

// Eases from 0 to 1 with no slope at either end; 0.5 stays 0.5 and 0.25 gives about 0.16. It does
// not clamp, so callers pass t within 0..1.
float Smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

engine::GameObject& MakeRocketBlast(engine::GameObject& parent, bool vertical) {
    engine::GameObject& o = engine::CreateObject(vertical ? "rocketBlastV" : "rocketBlastH", &parent);
    // The trail along the line: its centre is set by JetBomb::SetSmokePos.
    engine::GameObject& smoke = MakeNode(o, "smoke", {});
    // Everything under this node is laid out along local x, so a quarter turn is all a column
    // needs.
    smoke.localRotation = vertical ? 90.f : 0.f;
    const float length = 5 * kPitch + 60;
    // Both strips start with alpha 0, so they take their place here without being seen. The length
    // is 5 * 176 + 60 = 940 pixels, a little more than the five squares; the glow reaches 120
    // further at each end.
    MakeDecor(smoke, "Trail", "Sprites/UI/glow", {}, Size(length + 240, 330), engine::Color(1.f, 0.55f, 0.18f, 0.f));
    MakeDecor(smoke, "Core", "Sprites/UI/bar", {}, Size(length, 52), engine::Color(1.f, 0.95f, 0.7f, 0.f));
    for (int k = 0; k < 5; ++k) {
        // One pair of emitters per square, measured from the middle one: k = 0 gives -352 pixels,
        // k = 2 gives 0 and k = 4 gives 352.
        const Vec2 at{engine::Px((static_cast<float>(k) - 2) * kPitch), 0};
        MakeBurst(smoke, "Puff" + std::to_string(k), at,
                  {.sprite = "Sprites/UI/glow",
                   .color = engine::Color(0.86f, 0.84f, 0.92f, 0.55f),
                   .count = 5,
                   .lifetime = 1.1f,
                   .speedMin = 0.2f,
                   .speedMax = 0.8f,
                   .sizeMin = 0.45f,
                   .sizeMax = 0.8f,
                   .gravity = -0.4f});  // smoke rises
        // Sparks live 0.6 s against the smoke's 1.1 s and are pulled down while the smoke rises.
        // With no sprite named, they use Burst's default one.
        MakeBurst(smoke, "Spark" + std::to_string(k), at,
                  {.color = ToColor(Palette::Ui::coinGold),
                   .count = 7,
                   .lifetime = 0.6f,
                   .speedMin = 1.5f,
                   .speedMax = 4.f,
                   .sizeMin = 0.05f,
                   .sizeMax = 0.12f,
                   .gravity = 5.f});
    }
    // The two rockets that shoot to the ends of the line, hidden until the launch.
    const char* sprite = vertical ? "Sprites/UI/rocket_v" : "Sprites/UI/rocket_h";
    for (int k = 0; k < 2; ++k) {
        engine::Image& r =
            MakeDecor(o, k == 0 ? "RocketA" : "RocketB", sprite, {}, Size(150, 150), engine::Color::White());
        // Both use the same picture, so the second is turned half round to face the other end.
        // They hang on the root, not on the turned smoke node, which is why each direction needs
        // its own sprite.
        r.gameObject().localRotation = k == 0 ? 0.f : 180.f;
        r.gameObject().SetActive(false);
    }
    o.AddComponent<GamePlay::JetBomb>().smoke = engine::ObjectRef(&smoke);
    o.AddComponent<RocketFx>().vertical = vertical;
    return o;
}

engine::GameObject& MakeHammerHit(engine::GameObject& parent) {
    engine::GameObject& o = engine::CreateObject("hammerHit", &parent);
    engine::ParticleSystem& flash = MakeBurst(o, "p0", {},
                                              {.sprite = "Sprites/UI/star",
                                               .count = 9,
                                               .lifetime = 0.55f,
                                               .speedMin = 2.f,
                                               .speedMax = 4.5f,
                                               .sizeMin = 0.12f,
                                               .sizeMax = 0.24f,
                                               .gravity = 2.f});
    // A spread of 220 degrees around straight up lets chunks fly up to 110 degrees to either side,
    // so a few start slightly below the horizontal.
    engine::ParticleSystem& chunks = MakeBurst(o, "p1", {},
                                               {.sprite = "Sprites/UI/square",
                                                .count = 22,
                                                .lifetime = 0.9f,
                                                .speedMin = 2.5f,
                                                .speedMax = 6.5f,
                                                .sizeMin = 0.14f,
                                                .sizeMax = 0.3f,
                                                .gravity = 10.f,
                                                .spreadDegrees = 220});
    engine::ParticleSystem& dust = MakeBurst(o, "p2", {},
                                             {.count = 24,
                                              .lifetime = 0.7f,
                                              .speedMin = 1.f,
                                              .speedMax = 3.6f,
                                              .sizeMin = 0.06f,
                                              .sizeMax = 0.15f,
                                              .gravity = 3.f});
    // The emitters sit on child nodes of this same object, so they go when it goes. The colour
    // tables are handed over whole.
    auto& hit = o.AddComponent<GamePlay::DestroyParticle>();
    hit.p0 = &flash;
    hit.p1 = &chunks;
    hit.p2 = &dust;
    hit.colors0 = ToColors(Palette::colors0);
    hit.colors01 = ToColors(Palette::colors01);
    hit.colors1 = ToColors(Palette::colors1);
    // Longer than the longest particle lifetime above, 0.9 s, so the chunks can fade out before
    // the object is removed.
    o.AddComponent<Services::DestroyAfter>(1.5f);
    return o;
}

void AddHammerBlow(engine::GameObject& overlay) {
    auto& anim = overlay.AddComponent<engine::Animator>();
    engine::AnimClip blow;
    blow.duration = 1.f;
    // Taken once, when the clip is built: the overlay must already be in its final place, because
    // each sample sets the position from this point.
    const Vec2 rest = overlay.localPosition;
    blow.sample = [rest](engine::GameObject& o, float t) {
        // 0..0.45 s wind-up (lift and lean back), 0.45..0.65 s the strike, then the die
        // is squashed flat and shrinks away.
        float angle = 0, lift = 0;
        // The three phases meet without a jump: the wind-up ends at 38 degrees and lift 0.22, and
        // the strike starts there and ends at -30 degrees and lift 0.
        if (t < 0.45f) {
            const float k = Smooth(t / 0.45f);
            angle = 38.f * k;
            lift = 0.22f * k;
        } else if (t < 0.65f) {
            // The squared k makes the hammer speed up as it falls. At t = 0.55, k is 0.5, so the
            // angle is 38 - 17 = 21 degrees and the lift 0.165.
            const float k = (t - 0.45f) / 0.2f;
            angle = 38.f - 68.f * k * k;
            lift = 0.22f * (1 - k * k);
        } else {
            angle = -30.f;
        }
        o.localRotation = angle;
        o.localPosition = rest + Vec2{-0.5f * lift, lift};
        // The hammer swells to 1.35 times its size by the end of the wind-up and stays there.
        const float grow = 1.f + 0.35f * std::min(1.f, t / 0.45f);
        o.localScale = {grow, grow};
        // The overlay must be a direct child of the die, since the squash is applied to its
        // parent. The die snaps to about 1.25 wide by 0.55 high, is at 0.625 by 0.275 at t =
        // 0.825, and reaches zero at t = 1. The max keeps rounding from turning the scale
        // negative, which would mirror the die.
        if (engine::GameObject* die = o.parent(); die && t > 0.65f) {
            const float k = (t - 0.65f) / 0.35f;
            die->localScale = {std::max(0.f, 1.25f - 1.25f * k), std::max(0.f, 0.55f - 0.55f * k)};
        }
    };
    anim.AddClip(GamePlay::Dice::kBlowClip, blow);
}

void AddRocketLaunch(engine::GameObject& die, bool vertical) {
    // The flame at the rocket's tail: left of a rocket that points right, below one that
    // points up.
    const Vec2 tail = vertical ? Size(0, -96) : Size(-96, 0);
    // Invisible until the clip raises its alpha. The sample finds it by this name, so the two must
    // match.
    MakeDecor(die, "Flame", "Sprites/UI/glow", tail, Size(130, 130), engine::Color(1.f, 0.55f, 0.15f, 0.f));
    auto& anim = die.AddComponent<engine::Animator>();
    engine::AnimClip launch;
    launch.duration = 0.9f;
    launch.sample = [](engine::GameObject& o, float t) {
        if (engine::GameObject* f = o.Find("Flame")) {
            // The flicker swings between 0.5 and 1, while the other factor fades the flame in over
            // the first third. At t = 0.25 the flicker peaks at 1, giving alpha 0.75 at scale
            // 0.825.
            const float flicker = 0.75f + 0.25f * std::sin(t * kTau * 9);
            SetImageAlpha(*f, std::min(1.f, t * 3) * flicker);
            const float s = 0.6f + 0.9f * t;
            f->localScale = {s, s};
        }
        // The shiver grows with t, up to about 4 degrees; seven whole waves bring the die back
        // upright at the end.
        o.localRotation = 4.f * std::sin(t * kTau * 7) * t;
    };
    anim.AddClip("launch", launch);
}

engine::ObjectTemplate MakeBubbleTemplate(int bubbleIndex, GamePlay::GameManager& gm) {
    // The template may run long after this call, so it keeps a Ref to the manager, not the plain
    // reference, and tests it before use.
    return [bubbleIndex,
            owner = engine::Ref<GamePlay::GameManager>(&gm)](engine::GameObject& parent) -> engine::GameObject& {
        // Odd bubbles cross from the right, even ones from the left; both rise over the
        // board, clear of the tray, the tools and the top bar.
        const bool fromLeft = bubbleIndex % 2 == 0;
        // The bubble is 236 pixels wide, so 120 beyond an edge puts its half width of 118 just off
        // the 1080 pixel canvas at both ends.
        const Vec2 from = CanvasPoint(fromLeft ? -120.f : 1200.f, 1240.f);
        const Vec2 to = CanvasPoint(fromLeft ? 1200.f : -120.f, 520.f);
        engine::Image& body = MakeImage(parent, "bubble" + std::to_string(bubbleIndex), "Sprites/UI/bubble", from,
                                        Size(236, 236), engine::Color::White());
        engine::GameObject& o = body.gameObject();
        engine::Image* icon = nullptr;
        if (bubbleIndex == 0) {
            icon = &MakeImage(o, "Icon", "", {}, Size(120, 120), engine::Color::White());
            icon->gameObject().AddComponent<ActiveThemeFace>().spp = owner ? &owner->Store() : nullptr;
        } else {
            const char* sprites[] = {"", "Sprites/UI/dynamite", "Sprites/UI/rocket_h", "Sprites/UI/rocket_v",
                                     "Sprites/UI/hammer"};
            // This branch needs an index from 1 to 4; the lookup is unchecked, and the first entry
            // only keeps the others aligned with their indices.
            icon = &MakeImage(o, "Icon", sprites[bubbleIndex], {}, Size(128, 128), engine::Color::White());
        }
        // Lets a tap on the icon reach the button on the bubble's body.
        icon->raycastTarget = false;
        // The bubble's shine goes over its content.
        MakeDecor(o, "Shine", "Sprites/UI/glow", Size(-40, 44), Size(70, 70), engine::Color(1, 1, 1, 0.55f));

        auto& manager = o.AddComponent<GamePlay::BubbleManager>();
        manager.myIndex = bubbleIndex;
        manager.gameManager = owner;
        // The button and the clip share this Ref; both test it, so neither calls into a manager
        // that is gone.
        const engine::Ref<GamePlay::BubbleManager> self(&manager);
        o.AddComponent<engine::Button>().AddListener([self] {
            if (self) self->btnOnClick();
        });

        auto& anim = o.AddComponent<engine::Animator>();
        engine::AnimClip drift;
        drift.duration = kBubbleSeconds;
        // Shifts the waves by 0.7 radians per index, so different bubbles do not bob in step.
        const float phase = 0.7f * static_cast<float>(bubbleIndex);
        drift.sample = [from, to, phase](engine::GameObject& b, float t) {
            const Vec2 along = Vec2::Lerp(from, to, t);
            const float bob = 0.22f * std::sin(t * kTau * 4 + phase);
            b.localPosition = along + Vec2{0, bob};
            const float wobble = 1.f + 0.04f * std::sin(t * kTau * 9 + phase);
            // Height is 2 minus width, so the bubble gets flatter as it widens: 1.04 wide goes
            // with 0.96 high.
            b.localScale = {wobble, 2.f - wobble};
            if (engine::GameObject* i = b.Find("Icon")) i->localRotation = 10.f * std::sin(t * kTau * 3 + phase);
        };
        // A bubble that completes its crossing is removed here, through its own manager.
        drift.onEnd = [self](engine::GameObject&) {
            if (self) self->DestroyMe();
        };
        anim.AddClip("drift", drift);
        anim.SetDefaultClip("drift");
        anim.Play("drift");  // made active: the default clip would only start at a later showing
        return o;
    };
}

}  // namespace GamePlay
