/*
 * Checks the one sound manager: its channels, the two mute switches kept in the store, the rising
 * pitch of merges and the rule for starting music. Channels 0 to 7 are the effects and channel 8
 * is the music. What was started is read from the recorder, which notes muted sounds as well.
 * Tests that ask whether a channel is still playing set a FakeBackend, because that needs
 * something to remember the state.
 */
#include <map>

#include "engine/Scene.h"
#include "engine/GameObject.h"
#include "game/services/SoundManager.h"
#include "ServicesFixture.h"
#include "support/Recorded.h"

namespace servicestest {
namespace {

using Services::SoundManager;

// Keeps which channels are playing, so "already playing" and restarts can be seen.
class FakeBackend : public engine::AudioBackend {
public:
    void Play(int channel, const std::string&, float volume, float, bool) override {
        playing[channel] = true;
        ++starts[channel];
        volumes[channel] = volume;
    }
    void Stop(int channel) override { playing[channel] = false; }
    void SetVolume(int channel, float volume) override { volumes[channel] = volume; }
    // A channel that was never started has no entry and counts as silent. The lookup uses find
    // because operator[] would add an entry and cannot be used in a const method.
    bool IsPlaying(int channel) const override {
        auto it = playing.find(channel);
        return it != playing.end() && it->second;
    }
    std::map<int, bool> playing;
    std::map<int, int> starts;
    std::map<int, float> volumes;
};

class SoundManagerTest : public ServicesTest {
protected:
    // A FakeBackend is a local of the test body and is already gone here. It is unhooked before
    // the base class renews the services, so that nothing done there can reach it.
    void TearDown() override {
        engine::Audio::SetBackend(nullptr);
        ServicesTest::TearDown();
    }
    // Dereferences the channel directly, so the order must be one that exists, 0 to 8.
    static engine::AudioSource& Ch(int order) { return *fixture::TheServices().sound.Channel(order); }
};

TEST_F(SoundManagerTest, TheServicesMakeOnePersistentObjectWithNineChannelsInOrder) {
    SoundManager& sm = fixture::TheServices().sound;
    engine::GameObject& obj = sm.gameObject();
    EXPECT_EQ(obj.name(), "SoundManager");
    EXPECT_TRUE(obj.persistent);
    ASSERT_EQ(obj.childCount(), 9);

    struct Row {
        const char* object;
        const char* clip;
        float volume;
        bool loop;
    };
    // The row number is both the child's position and its channel number, so the order matters as
    // much as the values. The button and dice placing sounds are quieter than the rest, and the
    // music alone loops.
    const Row rows[] = {
        {"Lose", "Sounds/lose", 1.0f, false},
        {"Bomb", "Sounds/bomb", 1.0f, false},
        {"Btn", "Sounds/btn", 0.3f, false},
        {"Jet", "Sounds/jet", 1.0f, false},
        {"Place Dice", "Sounds/placeDice", 0.3f, false},
        {"Merg Dice", "Sounds/merg", 1.0f, false},
        {"Timer Tick", "Sounds/timerTick", 1.0f, false},
        {"New Record", "Sounds/newRecord", 1.0f, false},
        {"Music", "Sounds/music", 1.0f, true},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(rows[i].object);
        engine::GameObject* child = obj.GetChild(i);
        EXPECT_EQ(child->name(), rows[i].object);
        auto* src = child->GetComponent<engine::AudioSource>();
        ASSERT_NE(src, nullptr);
        // The channel must be the very component on the child, not another source with equal
        // settings.
        EXPECT_EQ(src, sm.Channel(i));
        EXPECT_EQ(src->clip, rows[i].clip);
        EXPECT_FLOAT_EQ(src->volume, rows[i].volume);
        EXPECT_FLOAT_EQ(src->pitch, 1.0f);
        EXPECT_EQ(src->loop, rows[i].loop);
        EXPECT_FALSE(src->playOnAwake);
        EXPECT_FALSE(src->mute()) << "fresh install: both switches on";
    }
    // Gives a sound that starts by itself a few frames in which to show up.
    Step(3);
    EXPECT_TRUE(support::Recorded().TakePlayed().empty()) << "nothing plays at creation";
}

TEST_F(SoundManagerTest, TheOneManagerOutlivesASceneLoad) {
    SoundManager& sm = fixture::TheServices().sound;
    // The new scene builds nothing, so a manager found after the load can only be the one from
    // before. Comparing addresses also rules out a replacement made during the load.
    engine::World::Get().scenes().Register(5, "Empty", [] {});
    engine::World::Get().scenes().LoadSceneNow(5);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<SoundManager>(true).size(), 1u);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<SoundManager>(true)[0], &sm);
    EXPECT_FALSE(sm.gameObject().destroyed());
}

TEST_F(SoundManagerTest, SwitchesMuteMusicAndAllEightEffectsSeparately) {
    struct Case {
        int music, effects;
    };
    // All four combinations are tried, so a switch that also changed the other group would be
    // caught.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " effects " << c.effects);
        auto& spp = fixture::TheServices().spp;
        spp.SetMusic(c.music == 1);
        spp.SetSoundEffects(c.effects == 1);
        SoundManager& sm = fixture::TheServices().sound;
        // Each call applies one stored switch to its own channels: the first to the music, the
        // second to the eight effects. They follow the writes so that the channels take up the new
        // values.
        sm.SetMusicMute();
        sm.SetSoundEffectsMute();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Ch(i).mute(), c.effects == 0) << Ch(i).gameObject().name();
        EXPECT_EQ(Ch(8).mute(), c.music == 0);
    }
}

TEST_F(SoundManagerTest, StoredSwitchesApplyAtCreation) {
    // The switch is stored before the manager is given the store, so the muting checked below
    // comes from UseStore alone, without a call to SetMusicMute.
    fixture::TheServices().spp.SetMusic(false);
    SoundManager& sm = fixture::TheServices().sound;
    sm.UseStore(fixture::TheServices().spp);  // as the services are made on this store
    EXPECT_TRUE(Ch(8).mute());
    EXPECT_FALSE(Ch(2).mute());
    // Muted music still starts, silently, and becomes audible where it is.
    FakeBackend backend;
    // Needed for the isPlaying check further down.
    engine::Audio::SetBackend(&backend);
    sm.PlayMusic();
    const auto played = support::Recorded().TakePlayed();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].object, "Music");
    EXPECT_TRUE(played[0].muted);
    fixture::TheServices().spp.SetMusic(true);
    // Only the mute flag changes here; the music started above must still be running afterwards.
    sm.SetMusicMute();
    EXPECT_TRUE(Ch(8).isPlaying());
    EXPECT_EQ(backend.starts.size(), 1u) << "unmuting does not restart";
}

TEST_F(SoundManagerTest, EffectsSwitchOffMutesTheButtonToo) {
    fixture::TheServices().spp.SetSoundEffects(false);
    SoundManager& sm = fixture::TheServices().sound;
    sm.UseStore(fixture::TheServices().spp);  // as the services are made on this store
    sm.PlayBtn();
    sm.PlayLose();
    sm.PlayMusic();
    const auto played = support::Recorded().TakePlayed();
    // Muted sounds are recorded too, in the order they were called: button, lose, music.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].object, "Btn");
    EXPECT_TRUE(played[0].muted);
    // Muting is a flag apart from the volume, which keeps its 0.3 and so needs no restoring when
    // the switch goes back on.
    EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
    EXPECT_TRUE(played[1].muted);
    EXPECT_FALSE(played[2].muted) << "music is not an effect";
}

TEST_F(SoundManagerTest, EightMergesCycleThePitchAndTheCycleRunsOn) {
    SoundManager& sm = fixture::TheServices().sound;
    for (int i = 0; i < 8; ++i) sm.PlayMergDice();
    std::vector<float> pitches;
    for (const auto& p : support::Recorded().TakePlayed()) {
        EXPECT_EQ(p.object, "Merg Dice");
        pitches.push_back(p.pitch);
    }
    // The pitch is 0.96 plus 0.04 for each step of the count. Count 6 gives 1.20, the highest of
    // seven values, and the eighth merge starts over at 0.96.
    const std::vector<float> expected{0.96f, 1.00f, 1.04f, 1.08f, 1.12f, 1.16f, 1.20f, 0.96f};
    ASSERT_EQ(pitches.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(pitches[i], expected[i]) << i;
    // The eighth merge used count 0 and moved it on to 1, so the next one plays at 0.96 + 0.04 =
    // 1.00.
    EXPECT_EQ(sm.mergPitchCount(), 1);
    // Other sounds do not touch the cycle.
    sm.PlayBtn();
    sm.PlayNewRecord();
    sm.PlayMergDice();
    // The button and record sounds are in the list as well; the merge was played last.
    EXPECT_FLOAT_EQ(support::Recorded().TakePlayed().back().pitch, 1.00f);
}

TEST_F(SoundManagerTest, PlayMusicDoesNotRestartRunningMusicButDoesAfterStop) {
    FakeBackend backend;
    engine::Audio::SetBackend(&backend);
    SoundManager& sm = fixture::TheServices().sound;
    sm.PlayMusic();
    sm.PlayMusic();
    // The second call found the music running and did nothing, so one start is recorded. Taking
    // the list also empties it, which makes the next count cover only the start after StopMusic.
    EXPECT_EQ(support::Recorded().TakePlayed().size(), 1u);
    sm.StopMusic();
    EXPECT_FALSE(Ch(8).isPlaying());
    sm.PlayMusic();
    EXPECT_EQ(support::Recorded().TakePlayed().size(), 1u);
    EXPECT_TRUE(Ch(8).isPlaying());
}

// The calls follow the channel order from 0 to 7. Comparing the whole list of object names catches
// a method wired to another's channel as well as one that plays twice or not at all.
TEST_F(SoundManagerTest, EachEffectPlaysOnItsOwnChannel) {
    SoundManager& sm = fixture::TheServices().sound;
    sm.PlayLose();
    sm.PlayBomb();
    sm.PlayBtn();
    sm.PlayJet();
    sm.PlayPlaceDice();
    sm.PlayMergDice();
    sm.PlayTimerTick();
    sm.PlayNewRecord();
    std::vector<std::string> objects;
    for (const auto& p : support::Recorded().TakePlayed()) objects.push_back(p.object);
    EXPECT_EQ(objects, (std::vector<std::string>{"Lose", "Bomb", "Btn", "Jet", "Place Dice", "Merg Dice", "Timer Tick",
                                                 "New Record"}));
}

}  // namespace
}  // namespace servicestest
