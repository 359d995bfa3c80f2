/*
 * Gives the service tests a clean start and control over time. SetUp renews the services and
 * points their files at the test's folder; a test then moves the world on in fixed frames, so
 * timed work happens only while it steps. A derived fixture that overrides SetUp or TearDown has
 * to call the one here as well.
 */
#pragma once
// The shared reset (tests/fixture: a fresh world, empty storage, fresh services, every
// platform stand-in in dry-run), with the stand-ins' files in a folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toast.h"
#include "game/persistence/Spp.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/push/PushService.h"
#include "platform/system/SystemBridge.h"
#include "tests/fixture/GameFixture.h"

namespace servicestest {

inline constexpr double kDt = 1.0 / 60.0;

class ServicesTest : public ::testing::Test {
protected:
    // The reset comes first, because the file paths set afterwards must land on the renewed
    // services. Dropping the records last hides anything the setup itself caused.
    void SetUp() override {
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(1080, 1920);
        dir_ = fixture::MakeTestFolder("services");
        fixture::TheServices().analytics.SetLogFile((dir_ / "analytics.jsonl").string());
        fixture::TheServices().push.SetInboxDir((dir_ / "inbox").string());
        Drop();
    }
    void TearDown() override {
        // The services are renewed before their folder is deleted, not after.
        fixture::ResetServices();
        std::filesystem::remove_all(dir_);
    }

    // Forgets what earlier steps recorded.
    static void Drop() { fixture::DropRecorded(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
    }
    // Adding a half rounds to the nearest frame: 0.45 seconds becomes 27 frames. Plain truncation
    // could lose one when the division lands just under a whole number.
    static void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

    // A tap (press and release without moving) at a world point.
    static void Tap(engine::Vec2 world) {
        // Pointer input is in window coordinates, hence the two conversions. A frame runs after
        // the press and another after the release, so the two are never handled in the same one.
        const engine::Vec2 window = engine::Canvas::CanvasToWindow(engine::WorldToCanvas(world));
        engine::World::Get().input().PointerDown(window);
        Step();
        engine::World::Get().input().PointerUp(window);
        Step();
    }

    static bool LogHas(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // A file that cannot be opened gives an empty string, not an error.
    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Makes missing folders and replaces any old content. The stream is a temporary, so the file
    // is closed before the next statement runs.
    static void WriteFile(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    std::filesystem::path dir_;
};

}  // namespace servicestest
