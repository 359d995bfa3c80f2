// UI widgets and audio: animator triggers and clips, particle bursts, the toast, image
// and text draw commands, audio sources.
#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "support/Recorded.h"

namespace enginetest {
namespace {
using namespace engine;

// A dialog is built with two clips, and each test drives it frame by frame. The clip callbacks get
// the time as a share of the clip from 0 to 1, so the scale on the object tells how far a clip has
// come.
class Animation : public EngineTest {
protected:
    // A dialog with a pop-in that scales from 0 and a "hide" that shrinks and then
    // deactivates the dialog, as scene content would bind them.
    Animator& Dialog(GameObject& o) {
        auto& a = o.AddComponent<Animator>();
        // The fields are the length in seconds, whether it loops, the sampler, and what runs at
        // the end. No end action is needed here, since the last sample leaves the scale at 1.
        a.AddClip("show", {0.2f, false, [](GameObject& g, float t) { g.localScale = {t, t}; }, nullptr});
        a.AddClip("hide", {0.3f, false,
                           [](GameObject& g, float t) {
                               g.localScale = {1 - t, 1 - t};
                           },
                           [this](GameObject& g) {
                               // Counted so that a test can tell one run of the end action from
                               // several; the inactive dialog alone would not show a second run.
                               ++ended;
                               g.SetActive(false);
                           }});
        // Trigger and clip have different names on purpose: the tests fire "Close" and expect
        // "hide" as the current clip.
        a.BindTrigger("Close", "hide");
        a.SetDefaultClip("show");
        return a;
    }
    int ended = 0;
};

TEST_F(Animation, TriggerPlaysItsClipAndHideDeactivatesAtTheEnd) {
    GameObject& dialog = CreateObject("dialog");
    Animator& a = Dialog(dialog);
    a.SetTrigger("Close");
    EXPECT_EQ(a.currentClip(), "hide");
    EXPECT_FLOAT_EQ(dialog.localScale.x, 1) << "sampled at t = 0 at once";
    // Nine frames of 1/60 s are 0.15 s, half of the 0.3 s clip, so the scale is 1 - 0.5. Nine more
    // reach the end, where the callback deactivates the dialog.
    Step(9);
    EXPECT_NEAR(dialog.localScale.x, 0.5f, 1e-3);
    EXPECT_TRUE(dialog.activeSelf());
    Step(9);
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.firedTriggers(), (std::vector<std::string>{"Close"}));
}

TEST_F(Animation, DefaultClipPlaysEachTimeTheObjectBecomesActive) {
    GameObject& dialog = CreateObject("dialog");
    Animator& a = Dialog(dialog);
    // Switching off and on again is what starts the default clip. Its first sample is taken at
    // once, so the scale is 0 before a frame has passed; 12 frames then cover its 0.2 s.
    dialog.SetActive(false);
    dialog.SetActive(true);
    EXPECT_EQ(a.currentClip(), "show");
    EXPECT_FLOAT_EQ(dialog.localScale.x, 0);
    Step(12);
    EXPECT_FLOAT_EQ(dialog.localScale.x, 1);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(Animation, UnknownTriggerIsRecordedAndLoggedButPlaysNothing) {
    GameObject& dialog = CreateObject("dialog");
    Animator& a = Dialog(dialog);
    // Twenty frames outlast the 0.2 s default clip, so a clip still playing after the trigger
    // could only come from the trigger. Taking the lines empties the record, which leaves just the
    // trigger's own line to count.
    Step(20);
    support::Recorded().TakeLines();
    a.SetTrigger("Wiggle");
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(a.firedTriggers().back(), "Wiggle");
    const auto lines = support::Recorded().TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Wiggle"), std::string::npos);
}

TEST_F(Animation, LoopingClipWrapsAndDisableStopsIt) {
    GameObject& o = CreateObject("o");
    auto& a = o.AddComponent<Animator>();
    float last = -1;
    a.AddClip("spin", {0.5f, true, [&](GameObject&, float t) { last = t; }, nullptr});
    a.Play("spin");
    // 45 frames are 0.75 s, one and a half rounds of the 0.5 s clip, so the wrapped time is 0.5. A
    // clip that did not loop would have stopped at 1.
    Step(45);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_NEAR(last, 0.5f, 1e-3);
    o.SetActive(false);
    EXPECT_FALSE(a.IsPlaying());
}

using Particles = EngineTest;

TEST_F(Particles, BurstLivesWithinItsLifetime) {
    GameObject& o = CreateObject("fx");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.burstCount = 25;
    ps.lifetime = 1.f;
    ps.Play();
    EXPECT_EQ(ps.aliveCount(), 25);
    Step(41);  // 0.68 s: below the shortest life of 0.7 x lifetime
    EXPECT_EQ(ps.aliveCount(), 25);
    // Each living particle is one draw command, so the list is as long as the burst.
    EXPECT_EQ(world().BuildDrawList().commands.size(), 25u);
    Step(20);  // past the lifetime
    EXPECT_EQ(ps.aliveCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, InactiveSystemDoesNotAdvance) {
    GameObject& o = CreateObject("fx");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.Play();
    o.SetActive(false);
    // Two seconds pass with the object inactive, and the burst must still be whole: particles age
    // only while their object is active.
    Step(120);
    EXPECT_EQ(ps.aliveCount(), ps.burstCount);
}

using ToastTest = EngineTest;

TEST_F(ToastTest, ShowsForItsTimeAndIsDrawnOverEverything) {
    // The image gives the one command that remains after the toast. The toast adds two, its text
    // last, and what comes last is drawn on top.
    CreateObject("bg").AddComponent<Image>("bg");
    ToastOverlay::Show("Not enough coins", 1.0);
    EXPECT_EQ(ToastOverlay::current(), "Not enough coins");
    const DrawList list = world().BuildDrawList();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands.back().kind, DrawCmd::Kind::Text);
    EXPECT_EQ(list.commands.back().text.text, "Not enough coins");
    Step(61);
    EXPECT_EQ(ToastOverlay::current(), "");
    EXPECT_EQ(world().BuildDrawList().commands.size(), 1u);
    // Taking the shown toasts also empties the record, so the second call finds nothing.
    EXPECT_EQ(support::Recorded().TakeShown(), (std::vector<std::string>{"Not enough coins"}));
    EXPECT_TRUE(support::Recorded().TakeShown().empty());
}

using Drawing = EngineTest;

TEST_F(Drawing, ImageAndTextMapToReferencePixels) {
    GameObject& o = CreateObject("bar");
    // The canvas centre is (540, 960), a unit is 192 pixels and y turns over: (1, -1) lands at
    // (540 + 192, 960 + 192). The size (1, 0.5) scaled by (2, 1) becomes 384 by 96.
    o.localPosition = {1, -1};
    o.localScale = {2, 1};
    auto& img = o.AddComponent<Image>("Sprites/bar", Vec2{1, 0.5f});
    img.fillAmount = 0.25f;
    img.fillMethod = FillMethod::Radial360;
    img.color = Color(1, 0, 0, 1);
    // As a child of the bar, the label is drawn after it. The bar's double width does not enlarge
    // the letters: the size stays 40.
    auto& label = CreateObject("label", &o).AddComponent<Text>("42", 40);
    label.fontStyle = FontStyle::Bold;
    const DrawList list = world().BuildDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    const SpriteCmd& s = list.commands[0].sprite;
    EXPECT_EQ(s.sprite, "Sprites/bar");
    EXPECT_FLOAT_EQ(s.center.x, 540 + 192);
    EXPECT_FLOAT_EQ(s.center.y, 960 + 192);
    EXPECT_FLOAT_EQ(s.size.x, 384);
    EXPECT_FLOAT_EQ(s.size.y, 96);
    EXPECT_FLOAT_EQ(s.fill, 0.25f);
    EXPECT_EQ(s.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(s.color, Color(1, 0, 0, 1));
    const TextCmd& t = list.commands[1].text;
    EXPECT_EQ(t.text, "42");
    EXPECT_EQ(t.font, "Fonts/en");
    EXPECT_FLOAT_EQ(t.size, 40);
    EXPECT_EQ(t.style, FontStyle::Bold);

    img.fillAmount = 0;  // an empty bar draws nothing
    label.text.clear();
    EXPECT_TRUE(world().BuildDrawList().commands.empty());
}

// A mixer that plays nothing and notes what it is asked. It remembers just the channel played
// last, so an earlier source reads as stopped once another one plays.
class FakeMixer : public AudioBackend {
public:
    void Play(int channel, const std::string& path, float, float pitch, bool) override {
        // One line per play, channel first and then a space, as in "3 Sounds/merg 1.250000"; the
        // test cuts the channel out at that space.
        plays.push_back(std::to_string(channel) + " " + path + " " + std::to_string(pitch));
        playing = channel;
    }
    void Stop(int channel) override {
        // Stopping some other channel must leave the current one playing.
        if (playing == channel) playing = -1;
    }
    void SetVolume(int, float v) override { volume = v; }
    bool IsPlaying(int channel) const override { return playing == channel; }
    std::vector<std::string> plays;
    int playing = -1;
    // Starts at -1, which no test sets, so a volume of 0 proves that the mute arrived.
    float volume = -1;
};

class AudioTest : public EngineTest {
protected:
    void TearDown() override {
        // The mixer is a local of the test body and is gone by now. The backend has to be cleared
        // before the world is torn down, or a source stopping then could call into a dead object.
        Audio::SetBackend(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(AudioTest, PlaysAreRecordedWithPitchAndReachTheMixer) {
    FakeMixer mixer;
    Audio::SetBackend(&mixer);
    auto& merge = CreateObject("SoundMerge").AddComponent<AudioSource>("Sounds/merg");
    auto& click = CreateObject("SoundClick").AddComponent<AudioSource>("Sounds/click");
    merge.pitch = 1.25f;
    merge.Play();
    merge.Play();  // play restarts
    click.SetMute(true);
    click.Play();
    EXPECT_EQ(mixer.volume, 0.f);
    const auto played = support::Recorded().TakePlayed();
    // The restart counts as a play of its own and a muted play is recorded too: two of merge, one
    // of click.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].object, "SoundMerge");
    EXPECT_EQ(played[0].clip, "Sounds/merg");
    EXPECT_FLOAT_EQ(played[0].pitch, 1.25f);
    EXPECT_TRUE(played[2].muted);
    EXPECT_TRUE(support::Recorded().TakePlayed().empty());
    ASSERT_EQ(mixer.plays.size(), 3u);
    EXPECT_NE(mixer.plays[0].substr(0, mixer.plays[0].find(' ')), mixer.plays[2].substr(0, mixer.plays[2].find(' ')))
        << "each source has its own channel";
    // Click played last, so the fake mixer reports its channel as the playing one.
    EXPECT_TRUE(click.isPlaying());
    click.Stop();
    EXPECT_FALSE(click.isPlaying());
}

TEST_F(AudioTest, SilentWithoutADeviceAndPlayOnAwakeAtStart) {
    auto& src = CreateObject("music").AddComponent<AudioSource>("Sounds/theme");
    // Set after the component is added but before the first frame. The sound starts with that
    // frame, not when the component is created.
    src.playOnAwake = true;
    EXPECT_TRUE(support::Recorded().TakePlayed().empty());
    Step();
    EXPECT_EQ(support::Recorded().TakePlayed().size(), 1u);
    // Without a backend the play is still recorded, but the source does not count as playing.
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
}  // namespace enginetest
