#pragma once
// A fresh world, an empty in-memory store, a fresh Spp, every stand-in back to its
// defaults (ad network, push, game services; nothing started on the desktop), files in
// a temporary folder of the test's own, and the game's web server pointed at `server`.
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

namespace startuptest {

inline constexpr double kDt = 1.0 / 60.0;
// Exchanges take real time: frames of no game time until they are done.
using testsupport::ClosedPort;
using testsupport::RunUntil;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Drain();
        engine::World::Reset();
        engine::Canvas::SetWindowSize(1080, 1920);
        engine::SetPrefs(std::make_unique<engine::MemoryPrefStore>());
        SPP::Spp::ResetForTests();
        platform::AdNetwork::ResetForTests();
        platform::PushService::ResetForTests();
        platform::GameServices::ResetForTests();
        platform::SystemBridge::SetDryRun(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel-startup-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        platform::Analytics::SetLogFile((dir_ / "analytics.jsonl").string());
        platform::PushService::SetInboxDir((dir_ / "inbox").string());
        SetServer("http://127.0.0.1:" + std::to_string(ClosedPort()));
        Drop();
    }
    void TearDown() override {
        // No exchange of this test may complete into the next one.
        RunUntil([] { return engine::Http::pending() == 0; });
        engine::MainThread::Drain();
        engine::World::Reset();
        SPP::Spp::ResetForTests();
        platform::GameServices::ResetForTests();
        platform::Analytics::SetLogFile("");
        std::filesystem::remove_all(dir_);
    }

    static void SetServer(const std::string& url) {
        ::setenv("QUORVEL_SERVER", url.c_str(), 1);
        Services::Settings::Reload();
    }

    static void Drop() {
        engine::Log::TakeLines();
        engine::Audio::TakePlayed();
        engine::ToastOverlay::TakeShown();
        platform::Analytics::TakeEventNames();
        platform::AdNetwork::TakeEvents();
        platform::GameServices::TakeReports();
        platform::GameServices::TakeShownCount();
    }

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
