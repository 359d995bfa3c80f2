// Replays a recorded session of play (a runner script) on a file store and kills itself
// right after the store's Nth write, for the session crash test:
//   prefs-crash-session FILE SCRIPT KILL_AT [COMMITS]
// KILL_AT 0 never kills: the run then prints the number of store writes it made, and
// COMMITS receives one line per committed transaction: the write count at that commit and
// every key of the store then, as JSON. A state the store may be found in after a kill at
// write N is the last line whose count is N or less.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Recorder.h"
#include "engine/sdl/HeadlessApp.h"
#include "engine/ScriptHost.h"
#include "game/app/GameSetup.h"
#include "game/app/ScriptRunner.h"

namespace {

nlohmann::json Snapshot(const engine::PrefStore& store) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : store.All()) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) out[key] = *i;
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        // NOLINTNEXTLINE(cert-err33-c): stderr has nowhere to report to
        std::fprintf(stderr, "usage: %s FILE SCRIPT KILL_AT [COMMITS]\n", argv[0]);
        return 2;
    }
    auto store = engine::OpenSqlitePrefStore(argv[1]);
    if (!store) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);  // NOLINT(cert-err33-c): stderr has nowhere to report to
        return 1;
    }
    std::ifstream script(argv[2]);
    if (!script) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);  // NOLINT(cert-err33-c): stderr has nowhere to report to
        return 1;
    }
    const long killAt = std::strtol(argv[3], nullptr, 10);
    std::ofstream commits;
    if (argc == 5) commits.open(argv[4], std::ios::trunc);
    long writes = 0;
    store->SetWriteHook([&] {
        if (++writes == killAt) ::raise(SIGKILL);  // NOLINT(cert-err33-c): SIGKILL does not return
    });
    if (commits) {
        store->SetCommitHook([&, &kept = *store] {
            commits << writes << ' ' << Snapshot(kept).dump() << '\n';
            commits.flush();
        });
    }

    engine::Log::SetEcho(false);
    static engine::Recorder recorder;  // for the script's `log` and `sounds`
    engine::Recorder::Install(&recorder);
    engine::HeadlessApp app(540, 960);
    engine::ScriptHost::SetCurrent(&app);
    const App::Game game =
        App::ComposeGame(App::Stores{.playerFiles = false, .quitEndsProgram = false, .store = std::move(store)});
    App::RegisterBuiltinCommands(app, game);
    App::RegisterCommands(game);
    App::ScriptRunner runner(app);
    std::ostringstream replies;
    const int failed = runner.RunStream(script, replies);
    if (failed > 0) {
        // NOLINTNEXTLINE(cert-err33-c): stderr has nowhere to report to
        std::fprintf(stderr, "%d commands of the session failed:\n%s", failed, replies.str().c_str());
        return 1;
    }
    std::printf("%ld\n", writes);
    return 0;
}
