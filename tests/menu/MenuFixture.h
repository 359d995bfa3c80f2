#pragma once
// The shared reset (tests/fixture) with the menu scene built on it, a fixed wall clock that
// runs with game time, and the analytics file in a folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslateManager.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/persistence/Spp.h"
#include "game/ui/DialogEvent.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/system/SystemBridge.h"
#include "tests/fixture/GameFixture.h"

namespace menutest {

inline constexpr double kDt = 1.0 / 60.0;
inline constexpr double kHour = 3600;
inline constexpr double kDay = 24 * kHour;

class MenuTest : public ::testing::Test {
public:
    // What the program hands the menu: its hooks and the menu shown; a fresh one each test.
    std::shared_ptr<Menu::MenuScreen> screen;

    // Starts over within one test (cases in a loop).
    void Fresh() {
        TearDown();
        SetUp();
    }

protected:
    void SetUp() override {
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(1080, 1920);
        dir_ = fixture::MakeTestFolder("menu");
        fixture::TheServices().analytics.SetLogFile((dir_ / "analytics.jsonl").string());
        // 10 March 2031, 12:00 local time; it then runs with game time.
        std::tm noon{};
        noon.tm_year = 131;
        noon.tm_mon = 2;
        noon.tm_mday = 10;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        engine::WallClock::SetFake(std::chrono::system_clock::from_time_t(std::mktime(&noon)));
        engine::Random::Seed(1);
        screen = std::make_shared<Menu::MenuScreen>(fixture::TheServices());
        Drop();
    }

    void TearDown() override {
        fixture::ResetServices();
        std::filesystem::remove_all(dir_);
    }

    static SPP::Spp& spp() { return fixture::TheServices().spp; }

    // A returning player: past the first game, no privacy notice, no prompt scheduled.
    static void Returning() {
        spp().SetIsFirstInstall(0);
        spp().SetIsFirstGame(false);
        spp().IsFirstMenuForAd = false;
    }

    // Builds the menu and lets it settle (pop-ins, count-ups).
    Menu::MenuManager& Enter(double settle = 1.0) {
        Menu::BuildMenuScene(screen);
        Run(settle);
        Drop();
        return menu();
    }

    static Menu::MenuManager& menu() { return *engine::World::Get().FindObjectOfType<Menu::MenuManager>(); }

    static void Drop() { fixture::DropRecorded(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
    }
    static void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }
    // Moves the wall clock on without running frames (the app was closed meanwhile).
    static void Later(double seconds) { engine::WallClock::AdvanceFake(seconds); }

    static engine::GameObject* Find(const std::string& name) { return engine::World::Get().FindAny(name); }

    // Clicks the button on the object `name` as a tap would, then runs a frame.
    static void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        ASSERT_TRUE(b->interactable()) << name;
        b->Click();
        Step();
    }

    static void Back() {
        engine::World::Get().input().BackKey();
        Step();
    }

    static bool Shown(const std::string& name) {
        engine::GameObject* o = Find(name);
        if (!o || !o->activeSelf()) return false;
        const auto* ev = o->GetComponent<Kit::DialogEvent>();
        return !ev || ev->IsShown();
    }
    static bool Active(const std::string& name) {
        engine::GameObject* o = Find(name);
        return o && o->activeSelf();
    }

    static std::string TextOf(const std::string& name) {
        engine::GameObject* o = Find(name);
        const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }

    static std::vector<std::string> Events() { return fixture::TheServices().analytics.TakeEventNames(); }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    std::filesystem::path dir_;
};

}  // namespace menutest
