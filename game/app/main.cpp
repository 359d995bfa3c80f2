// Quorvel on the desktop: the game in a window, its progress in the user's data folder.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Scene.h"
#include "engine/sdl/WindowApp.h"
#include "game/app/GameSetup.h"

namespace {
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
        if (a == "--help" || a == "-h") { Usage(); return 0; }
        else if (a == "--scene") scene = std::atoi(next());
        else if (a == "--size") std::sscanf(next(), "%dx%d", &options.width, &options.height);
        else if (a == "--frames") options.maxFrames = std::atoi(next());
        else if (a == "--screenshot") options.screenshotAtEnd = next();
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
    engine::World::Get().scenes().LoadSceneNow(scene >= 0 ? scene : App::FirstScene());
    app.Run();
    return 0;
}
