/*
 * Builds the splash screen from code and runs the start-up sequence behind it. BuildSplashScene
 * creates the pictures and labels, adds the SplashManager and hands it the services and the two
 * progress widgets. Start then launches StartUp, which drives the bar and ends by loading the next
 * scene, and StartUp launches GetMobileAdsKeys to run beside it. The two tasks meet in _adInited:
 * StartUp reads it once the bar is full to decide whether it must start the ad network itself.
 */
#include "game/services/SplashManager.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/localisation/Word.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Leader.h"
#include "game/services/Settings.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"
#include "game/ui/DicePalette.h"
#include "game/ui/Kit.h"
#include "platform/ads/AdNetwork.h"
#include "quorvel/protocol/AdIds.h"

namespace Services {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Px;
using engine::Vec2;

// --------------------------------------------------------------------- ad-id fetch

void InitializeAds(platform::AdNetwork& ads, const std::string& appId) { ads.Initialize(appId); }

// Why a reply gives no ids, or nothing when it gives five.
std::optional<std::string> Refusal(const engine::HttpResponse& r) {
    // The checks run from transport to status to content, and the first failure gives the log
    // text. A reply that fails ok() is named by its status, such as "HTTP 404", and its body is
    // not parsed.
    if (r.networkError) return "server not reached (" + r.error + ")";
    if (!r.ok()) return "HTTP " + std::to_string(r.status);
    if (!quorvel::protocol::ParseAdIdReply(r.body)) return "reply is not five ids";
    return std::nullopt;
}

// ------------------------------------------------------------------------- layout

using Kit::ToColor;

// Dice drift up and down a little, each on its own phase, after popping in.
class SplashDie : public engine::Component {
public:
    // Offset in radians into the shared sine, so that dice reading the same clock do not move in
    // step.
    float phase = 0;
    // Remembers the resting height, so the object must be in its final position before this
    // component is added. Update works from this base each time, which keeps the drift from adding
    // up.
    void OnCreated() override { baseY_ = gameObject().localPosition.y; }
    void Update() override {
        const auto t = static_cast<float>(engine::Time::time());
        // Swings 14 px either side of the base; at 2.2 radians a second one full swing takes about
        // 2.9 seconds.
        gameObject().localPosition.y = baseY_ + Px(14) * std::sin(2.2f * t + phase);
    }

private:
    float baseY_ = 0;
};

engine::Image& MakeImage(GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
                         Color color, float slice = 0) {
    GameObject& o = engine::CreateObject(name, &parent);
    o.localPosition = pos;
    auto& img = o.AddComponent<engine::Image>(sprite, size);
    img.color = color;
    img.sliceBorder = slice;
    // The splash pictures are decoration, so they are kept out of pointer hits.
    img.raycastTarget = false;
    return img;
}

engine::Text& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, Vec2 pos, float px,
                        Color color, engine::FontStyle style = engine::FontStyle::Bold) {
    GameObject& o = engine::CreateObject(name, &parent);
    o.localPosition = pos;
    auto& t = o.AddComponent<engine::Text>(text, px);
    // The box is one and a half times the font size high, so a 50 px label gets 1000 by 75.
    t.size = Px(1000, px * 1.5f);
    t.color = color;
    t.fontStyle = style;
    return t;
}

void MakeBackground(GameObject& root) {
    // Covers the letter-box borders too.
    MakeImage(root, "Background", "", {0, 0}, Px(3240, 5760), ToColor(Palette::Ui::background));
    MakeImage(root, "Glow", "Sprites/UI/glow", Px(0, 330), Px(1500, 1500), ToColor(Palette::Ui::backgroundTop, 0.9f));
    MakeImage(root, "GlowGold", "Sprites/UI/glow", Px(0, 420), Px(700, 700), ToColor(Palette::Ui::coinGold, 0.12f));
}

void MakeDice(GameObject& root) {
    GameObject& row = engine::CreateObject("Dice", &root);
    row.localPosition = Px(0, 430);
    constexpr int kFaces = 7;
    for (int i = 0; i < kFaces; ++i) {
        // NOLINTNEXTLINE(bugprone-integer-division): steps from the middle face
        const float k = static_cast<float>(i - kFaces / 2);
        // An arch of the seven faces, the gold 7 in the middle and largest.
        const int number = i == kFaces / 2 ? 7 : (i < kFaces / 2 ? i + 1 : i);
        // The 7 is 164 px wide and its neighbours 112, so their centres need 138 px between them
        // to clear each other before rotation. The plain step of 132 is too small; the extra 14
        // makes it 146.
        const float side = number == 7 ? 164.f : 112.f;
        const float x = k * 132.f + (k > 0 ? 14.f : (k < 0 ? -14.f : 0.f));  // room for the larger 7
        // Squaring k drops both ends equally to form the arch. The first die has k = -3, so it
        // shows 1 at x = -410 and y = -90, turned by 12; the last has k = 3 and shows 6 at x =
        // 410, turned by -12.
        engine::Image& die = MakeImage(row, "Die" + std::to_string(number), "Sprites/Dice/t0/" + std::to_string(number),
                                       Px(x, -10.f * k * k), Px(side, side), Color::White());
        GameObject& o = die.gameObject();
        o.localRotation = -4.f * k;
        o.AddComponent<SplashDie>().phase = 0.7f * static_cast<float>(i);
        // Starts at zero so a die stays hidden until its delay has passed. Delays grow by 0.06 s
        // per die, so the last one starts at 0.36 s and settles at 0.81 s. OutBack overshoots full
        // size before coming to rest.
        o.localScale = {0, 0};
        engine::ScaleTo(o, 1.f, 0.45f).SetDelay(0.06f * static_cast<float>(i)).SetEase(engine::Ease::OutBack);
    }
}

void MakeTitle(GameObject& root, Localisation::LanguageManager& words) {
    engine::Text& title = MakeLabel(root, "txvTitle", "Quorvel", Px(0, 150), 180, ToColor(Palette::Ui::text));
    title.outlineColor = ToColor(Palette::Ui::coinDark, 0.55f);
    title.outlineWidth = 6;
    // The menu's subtitle, in the player's language.
    MakeLabel(root, "txvTagline", "solv", Px(0, 10), 50, ToColor(Palette::Ui::textMuted), engine::FontStyle::Normal)
        .gameObject()
        .AddComponent<Localisation::Word>()
        .Use(words);
}

// The rule at a glance: three equal dice make the next number.
void MakeMergeHint(GameObject& root) {
    GameObject& hint = engine::CreateObject("MergeHint", &root);
    hint.localPosition = Px(0, -270);
    MakeImage(hint, "HintPlate", "Sprites/UI/round", {0, 0}, Px(640, 170), ToColor(Palette::Ui::panel, 0.55f), 24);
    // The dice sit at x = -230, -130 and -30; at 92 px wide they leave gaps of 8 px.
    for (int i = 0; i < 3; ++i)
        MakeImage(hint, "Hint3", "Sprites/Dice/t0/3", Px(-230.f + 100.f * static_cast<float>(i), 0), Px(92, 92),
                  Color::White());
    MakeLabel(hint, "txvHintArrow", "\xE2\x86\x92", Px(90, 4), 72, ToColor(Palette::Ui::coinGold));
    engine::Image& four = MakeImage(hint, "Hint4", "Sprites/Dice/t0/4", Px(215, 0), Px(112, 112), Color::White());
    // Of the dice in the hint, just the result gets the drift, which sets it apart from the three
    // that make it.
    four.gameObject().AddComponent<SplashDie>().phase = 1.3f;
}

// Needs splash.services to be set already, because the loading label takes its language manager
// from there.
void MakeProgress(GameObject& root, SplashManager& splash) {
    GameObject& bar = engine::CreateObject("Progress", &root);
    bar.localPosition = Px(0, -640);
    const Vec2 size = Px(760, 46);
    // The back plate is 16 px larger each way, which leaves an 8 px rim around the fill.
    MakeImage(bar, "BarBack", "Sprites/UI/bar", {0, 0}, size + Px(16, 16), ToColor(Palette::Ui::panel));
    engine::Image& fill = MakeImage(bar, "imgSickBar", "Sprites/UI/bar", {0, 0}, size, ToColor(Palette::Ui::fillBar));
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.fillAmount = 0;
    engine::Text& number = MakeLabel(bar, "txvSickBar", "0", Px(0, 92), 64, ToColor(Palette::Ui::text));
    MakeLabel(bar, "txvLoading", "lod", Px(0, -90), 38, ToColor(Palette::Ui::textMuted), engine::FontStyle::Normal)
        .gameObject()
        .AddComponent<Localisation::Word>()
        .Use(splash.services->languages);
    // ShowProgress writes through these two references; until they are set it has nothing to
    // update.
    splash.imgSickBar = engine::Ref<engine::Image>(&fill);
    splash.txvSickBar = engine::Ref<engine::Text>(&number);
}

}  // namespace

void SplashManager::Start() { StartCoroutine(StartUp()); }

engine::Task SplashManager::StartUp() {
    // Started before the bar so the request overlaps the animation; StartUp does not wait for its
    // result.
    StartCoroutine(GetMobileAdsKeys());
    int number = 0;
    ShowProgress(number);
    services->sound.PlayMusic();
    // The two ranges do not overlap, so the slow-down at rand comes before the speed-up at rand2.
    // The loop counts by one and so meets both numbers exactly.
    const int rand = engine::Random::Range(15, 40);
    const int rand2 = engine::Random::Range(50, 80);
    // The step goes from 0.03 s to 0.06 s at rand and down to 0.01 s at rand2. With 20 and 60 the
    // waits are 21 x 0.03, 40 x 0.06 and 39 x 0.01, plus two pauses of 0.2, about 3.8 s in all.
    // The order matters: taking off 0.05 first would make the step negative.
    double timeStep = 0.03;
    while (number < 100) {
        co_await engine::Wait(timeStep);
        if (number == rand) {
            co_await engine::Wait(0.2);
            timeStep += 0.03;
        } else if (number == rand2) {
            co_await engine::Wait(0.2);
            // Sign-in is started here and not awaited, so the bar moves on whatever its outcome.
            services->leader.LogIn();
            timeStep -= 0.05;
        }
        ++number;
        ShowProgress(number);
    }
    SPP::Spp& spp = services->spp;
    // A refused reply sets _adInited too, so this branch is for a fetch that has not finished yet.
    if (!_adInited) {
        // The fetch is slower than the bar: the network starts on its own configured id
        // and the placements read the stored ids.
        spp.GetAdKeys();
        services->ads.Initialize("", [] {});
    }
    // Sent on each run that gets this far, with no check of the date here. A first install sends
    // New_Install as well, not instead.
    G::LogEvent(services->analytics, AnalyticsEvents::Daily_Open);
    if (spp.GetIsFirstInstall() == 1) G::LogEvent(services->analytics, AnalyticsEvents::New_Install);
    co_await engine::Wait(0.2);
    // In a browser the menu's pictures and sounds may still be arriving: the full bar
    // stays until they are in, rather than an empty menu.
    while (engine::Resources::Arriving()) co_await engine::NextFrame();
    LoadNextScene();
}

engine::Task SplashManager::GetMobileAdsKeys() {
    const std::string url = services->settings.ServerAddress() + AdIdsPath;
    // Suspends this task until the reply or the timeout, while StartUp keeps filling the bar.
    const engine::HttpResponse reply = co_await engine::Http::Get(url, AdIdsTimeout);
    SPP::Spp& spp = services->spp;
    if (const auto why = Refusal(reply)) {
        engine::Log::Write("advertising ids: " + *why + "; using the stored ids");
        spp.GetAdKeys();
    } else {
        // Refusal has already parsed this same body with success, so the optional holds a value
        // here.
        const auto ids = *quorvel::protocol::ParseAdIdReply(reply.body);
        spp.SetAdKeys(SPP::MyAdKeys{ids[0], ids[1], ids[2], ids[3], ids[4]});
        engine::Log::Write("advertising ids: received from the server");
    }
    // Runs after either outcome, since both branches have dealt with the ids by now. If none are
    // held in memory, the network gets an empty id, the same value StartUp passes.
    InitializeAds(services->ads, spp.AdKeys ? spp.AdKeys->idI : std::string());
    // Set last, so that StartUp sees true only after Initialize has been called.
    _adInited = true;
}

void SplashManager::ShowProgress(int number) {
    // Turns 0 to 100 into the 0 to 1 the image expects, so 40 gives 0.4. A widget that is gone is
    // skipped, and the count goes on without it.
    if (auto* bar = imgSickBar.Get()) bar->fillAmount = static_cast<float>(number) * 0.01f;
    if (auto* label = txvSickBar.Get()) label->text = std::to_string(number);
}

void SplashManager::LoadNextScene() {
    const engine::SceneManager& scenes = engine::World::Get().scenes();
    // Builds without the menu go straight to the game.
    const int next = scenes.HasScene(1) ? 1 : (scenes.HasScene(2) ? 2 : -1);
    if (next < 0) {
        // StartUp ends after this return, so the splash stays on screen with a full bar.
        engine::Log::Warn("splash: no menu or gameplay scene in this build; staying here");
        return;
    }
    engine::LoadScene(next);
}

// The order matters at the end: the controller is added, then given its services, and only then
// passed to MakeProgress, which reads them. The Context is kept by pointer and must outlive the
// scene.
void BuildSplashScene(Context& services) {
    GameObject& root = engine::CreateObject("Splash");
    MakeBackground(root);
    MakeDice(root);
    MakeTitle(root, services.languages);
    MakeMergeHint(root);
    auto& splash = root.AddComponent<SplashManager>();
    splash.services = &services;
    MakeProgress(root, splash);
}

}  // namespace Services
