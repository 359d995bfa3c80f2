// The desktop backend as a player meets it: the window in the background (focus lost or
// minimised) holds the game's clock and its sound, and both go on when it comes back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/sdl/WindowApp.h"

namespace {

void Push(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
}

class WindowAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        ASSERT_TRUE(app_.Init({}));
        // SDL_AUDIODRIVER=dummy (set by CTest) always gives a sound device.
        ASSERT_NE(Sound(), nullptr);
        app_.StepFrames(3);
    }
    void TearDown() override { engine::World::Reset(); }
    static double Now() { return engine::World::Get().time(); }
    static const engine::SdlAudio* Sound() { return dynamic_cast<const engine::SdlAudio*>(engine::Audio::backend()); }
    engine::WindowApp app_;
};

TEST_F(WindowAppTest, TheBackgroundHoldsTheClockAndTheSoundUntilTheWindowComesBack) {
    struct Case {
        const char* name;
        SDL_WindowEventID away;
        SDL_WindowEventID back;
    };
    for (const Case c : {Case{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                         Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
        ASSERT_FALSE(app_.paused()) << c.name;
        const double before = Now();
        ASSERT_GT(before, 0) << c.name;
        Push(c.away);
        app_.StepFrames(4);
        EXPECT_TRUE(app_.paused()) << c.name;
        EXPECT_EQ(Now(), before) << c.name;
        EXPECT_TRUE(Sound()->paused()) << c.name;
        Push(c.back);
        app_.StepFrames(3);
        EXPECT_FALSE(app_.paused()) << c.name;
        EXPECT_GT(Now(), before) << c.name;
        // The time away is not game time: at most the frames since, each at most 0.1 s.
        EXPECT_LE(Now() - before, 0.3 + 1e-9) << c.name;
        EXPECT_FALSE(Sound()->paused()) << c.name;
    }
}

TEST_F(WindowAppTest, ClosingTheWindowEndsTheFramesAndAScript) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app_.Frame());
    EXPECT_TRUE(app_.Closing());
    const double at = Now();
    app_.StepFrames(5);
    app_.Wait(0.2);
    EXPECT_EQ(Now(), at);
}

TEST_F(WindowAppTest, TheLoopingMusicStreamsAndAnswersLikeAnyChannel) {
    auto* sound = const_cast<engine::SdlAudio*>(Sound());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    const int music = engine::Audio::AllocateChannel();
    const int other = engine::Audio::AllocateChannel();
    sound->Play(music, "Sounds/music", 0.5f, 1, true);
    EXPECT_EQ(sound->streamedChannel(), music);
    EXPECT_TRUE(sound->IsPlaying(music));
    // A second looping clip while the music streams is decoded and plays on its own channel.
    sound->Play(other, "Sounds/btn", 1, 1, true);
    EXPECT_EQ(sound->streamedChannel(), music);
    EXPECT_TRUE(sound->IsPlaying(other));
    sound->SetPaused(true);
    EXPECT_TRUE(Mix_PausedMusic());
    sound->SetPaused(false);
    EXPECT_FALSE(Mix_PausedMusic());
    sound->Stop(music);
    EXPECT_FALSE(sound->IsPlaying(music));
    EXPECT_EQ(sound->streamedChannel(), -1);
    EXPECT_TRUE(sound->IsPlaying(other));
    sound->Stop(other);
    // Played again (a restart) it streams again from the start.
    sound->Play(music, "Sounds/music", 0.5f, 1, true);
    EXPECT_TRUE(sound->IsPlaying(music));
    sound->Stop(music);
}

TEST_F(WindowAppTest, AFrameThatChangesNothingOnScreenPresentsNothing) {
    auto& image = engine::CreateObject("square").AddComponent<engine::Image>("", engine::Vec2{1, 1});
    app_.StepFrames(1);
    const int shown = app_.presents();
    app_.StepFrames(5);
    EXPECT_EQ(app_.presents(), shown) << "an unchanged picture was presented again";

    // Any change to what is drawn draws again, once; so does a window uncovered.
    image.color = engine::Color::Hex(0xff0000);
    app_.StepFrames(3);
    EXPECT_EQ(app_.presents(), shown + 1);
    image.gameObject().localPosition = {0.5f, 0};
    app_.StepFrames(3);
    EXPECT_EQ(app_.presents(), shown + 2);
    Push(SDL_WINDOWEVENT_EXPOSED);
    app_.StepFrames(3);
    EXPECT_EQ(app_.presents(), shown + 3);
}

}  // namespace
