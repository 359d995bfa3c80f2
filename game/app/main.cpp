// Quorvel on the desktop: the game in a window, its progress in the user's data folder.
#include <charconv>
#include <cstring>
#include <optional>
#include <iostream>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Scene.h"
#include "engine/sdl/WindowApp.h"
#include "game/app/GameSetup.h"

namespace {
// A whole decimal number from `lo` to `hi`, else nothing.
std::optional<int> Number(const char* text, int lo, int hi) {
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || ptr == text || value < lo || value > hi) return std::nullopt;
    return value;
}

void Usage() {
    std::cout << "usage: quorvel [--scene N] [--size WxH] [--frames N --screenshot FILE] [--mute]\n"
                 "  --scene N        start in scene N (0 splash, 1 menu, 2 gameplay, 9 engine demo)\n"
                 "  --size WxH       window size in pixels (default 540x960)\n"
                 "  --frames N       quit after N frames (smoke tests)\n"
                 "  --screenshot F   with --frames: save the last frame as PNG\n"
                 "  --mute           no sound device\n"
                 "environment: QUORVEL_SERVER (game server address), QUORVEL_ASSETS (asset folder)\n";
}
}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(true);
    engine::WindowApp::Options options;
    int scene = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        auto bad = [&](const char* what) {
            std::cerr << "quorvel: " << a << " expects " << what << "\n";
            Usage();
            return 2;
        };
        if (a == "--help" || a == "-h") { Usage(); return 0; }
        else if (a == "--scene") {
            const auto n = Number(next(), 0, 99);
            if (!n) return bad("a scene number from 0 to 99");
            scene = *n;
        } else if (a == "--size") {
            const std::string size = next();
            const auto x = size.find('x');
            const auto w = x == std::string::npos ? std::nullopt : Number(size.substr(0, x).c_str(), 64, 8192);
            const auto h = x == std::string::npos ? std::nullopt : Number(size.substr(x + 1).c_str(), 64, 8192);
            if (!w || !h) return bad("WIDTHxHEIGHT, each from 64 to 8192");
            options.width = *w;
            options.height = *h;
        } else if (a == "--frames") {
            const auto n = Number(next(), 1, 100000000);
            if (!n) return bad("a number of frames from 1");
            options.maxFrames = *n;
        } else if (a == "--screenshot") {
            options.screenshotAtEnd = next();
            if (!*options.screenshotAtEnd) return bad("a file name");
        }
        else if (a == "--mute") options.audio = false;
        else { std::cerr << "unknown option " << a << "\n"; Usage(); return 2; }
    }
    App::StartServices(false);
    engine::WindowApp app;
    if (!app.Init(options)) {
        std::cerr << "quorvel: cannot open a window (no display?)\n";
        return 1;
    }
    App::RegisterScenes();
    if (scene >= 0 && !engine::World::Get().scenes().HasScene(scene)) {
        std::cerr << "quorvel: there is no scene " << scene << "\n";
        return 2;
    }
    engine::World::Get().scenes().LoadSceneNow(scene >= 0 ? scene : App::FirstScene());
    app.Run();
    return 0;
}
