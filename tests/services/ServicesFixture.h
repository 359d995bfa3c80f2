#pragma once
// A fresh world, empty storage, a fresh Spp, and every platform stand-in back to its
// defaults, in dry-run (nothing is started on the desktop) with files in a temporary
// folder of its own.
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

namespace servicestest {

inline constexpr double kDt = 1.0 / 60.0;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::Drain();
        engine::World::Reset();
        engine::Canvas::SetWindowSize(1080, 1920);
        engine::SetPrefs(std::make_unique<engine::MemoryPrefStore>());
        SPP::Spp::ResetForTests();
        platform::AdNetwork::ResetForTests();
        platform::PushService::ResetForTests();
        platform::SystemBridge::SetDryRun(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel-services-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        platform::Analytics::SetLogFile((dir_ / "analytics.jsonl").string());
        platform::PushService::SetInboxDir((dir_ / "inbox").string());
        Drop();
    }
    void TearDown() override {
        engine::World::Reset();
        SPP::Spp::ResetForTests();
        platform::Analytics::SetLogFile("");
        std::filesystem::remove_all(dir_);
    }

    // Forgets what earlier steps recorded.
    static void Drop() {
        engine::Log::TakeLines();
        engine::Audio::TakePlayed();
        engine::ToastOverlay::TakeShown();
        platform::Analytics::TakeEventNames();
        platform::SystemBridge::TakeOpened();
        platform::SystemBridge::TakeCopied();
        platform::AdNetwork::TakeEvents();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
    }
    static void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

    // A tap (press and release without moving) at a world point.
    static void Tap(engine::Vec2 world) {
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

    static std::string ReadFile(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    std::filesystem::path dir_;
};

}  // namespace servicestest
