#pragma once
// A fresh world for every test, stepped at 60 frames per second, plus a component that
// records what the engine calls on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Random.h"
#include "engine/TestReset.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toast.h"
#include "support/Recorded.h"

namespace enginetest {

inline constexpr double kDt = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessForTests();  // the world, the clock, every registered reset
        engine::Canvas::SetWindowSize(1080, 1920);
        engine::Random::Seed(1234);
        support::Recorded().TakeLines();
        support::Recorded().TakePlayed();
        support::Recorded().TakeShown();
    }
    void TearDown() override { engine::World::Reset(); }

    static engine::World& world() { return engine::World::Get(); }
    static void Step(int frames = 1, double dt = kDt) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(dt);
    }
    static std::int64_t frame() { return engine::World::Get().frame(); }
};

// Appends "<tag>:<hook>" to a shared log for every lifecycle hook and trigger contact.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnCreated() override { Note("created"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnTriggerEnter(engine::GameObject& other) override { Note("enter " + other.name()); }
    void OnTriggerExit(engine::GameObject& other) override { Note("exit " + other.name()); }

    std::function<void()> onUpdate;

private:
    void Note(const std::string& what) { log_.push_back(tag_ + ":" + what); }
    std::vector<std::string>& log_;
    std::string tag_;
};

// A bare component to own tasks and timed calls.
class Host : public engine::Component {};

// Counts its own destructions, to see when memory is actually reclaimed.
class Counted : public engine::Component {
public:
    explicit Counted(int& destructed) : destructed_(destructed) {}
    ~Counted() override { ++destructed_; }

private:
    int& destructed_;
};

}  // namespace enginetest
