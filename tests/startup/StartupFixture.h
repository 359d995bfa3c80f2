#pragma once
// The game fixture's one reset (a fresh world, store and services; nothing started on
// the desktop), files in a folder of the test's own in the build tree, and the game's
// web server pointed at a closed port until a test starts one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toast.h"
#include "game/persistence/Spp.h"
#include "game/services/Settings.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/gameservices/GameServices.h"
#include "platform/push/PushService.h"
#include "platform/system/SystemBridge.h"
#include "support/ClosedPort.h"
#include "support/RunUntil.h"
#include "tests/fixture/GameFixture.h"

namespace startuptest {

inline constexpr double kDt = 1.0 / 60.0;
// Exchanges take real time: frames of no game time until they are done.
using testsupport::ClosedPort;
using testsupport::RunUntil;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(1080, 1920);
        dir_ = fixture::MakeTestFolder("startup");
        fixture::TheServices().analytics.SetLogFile((dir_ / "analytics.jsonl").string());
        fixture::TheServices().push.SetInboxDir((dir_ / "inbox").string());
        SetServer("http://127.0.0.1:" + std::to_string(ClosedPort()));
        Drop();
    }
    void TearDown() override {
        // No exchange of this test may complete into the next one.
        RunUntil([] { return engine::Http::pending() == 0; });
        fixture::ResetServices();
        std::filesystem::remove_all(dir_);
    }

    static void SetServer(const std::string& url) {
        ::setenv("QUORVEL_SERVER", url.c_str(), 1);
        fixture::TheServices().settings.Reload();
    }

    static void Drop() { fixture::DropRecorded(); }

    static void Step(int frames = 1, double dt = kDt) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(dt);
    }
    static void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
};

}  // namespace startuptest
