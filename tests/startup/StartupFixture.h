#pragma once
// A fresh world, an empty in-memory store, a fresh Spp, every stand-in back to its
// defaults (ad network, push, game services; nothing started on the desktop), files in
// a temporary folder of the test's own, and the game's web server pointed at `server`.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
#include "tests/fixture/GameFixture.h"

namespace startuptest {

inline constexpr double kDt = 1.0 / 60.0;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(1080, 1920);
        dir_ = fixture::MakeTestFolder("startup");
        platform::Analytics::SetLogFile((dir_ / "analytics.jsonl").string());
        platform::PushService::SetInboxDir((dir_ / "inbox").string());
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
        Services::Settings::Reload();
    }

    static void Drop() { fixture::DropRecorded(); }

    static void Step(int frames = 1, double dt = kDt) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(dt);
    }
    static void Run(double seconds) { Step(static_cast<int>(seconds / kDt + 0.5)); }

    // Frames of no game time until `done` holds, for exchanges that take real time
    // (about five seconds at most).
    static bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            engine::World::Get().Step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // A loopback port nothing listens on.
    static int ClosedPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    std::filesystem::path dir_;
};

}  // namespace startuptest
