#pragma once
// The runner's script language, for both programs: `quorvel-sim` (the headless backend)
// and `quorvel --script` (the window). It reads commands one per line, runs them against
// the host's frames and prints exactly one JSON object per command (see docs/runner.md).
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ScriptHost.h"

namespace App {

class ScriptRunner {
public:
    explicit ScriptRunner(engine::ScriptHost& host) : host_(host) {}
    // Runs one line; returns false once `quit` ran. Blank lines and lines starting with
    // '#' print nothing.
    bool RunLine(const std::string& line, std::ostream& out);
    // Runs a whole stream (until `quit`, its end, or the window closing); returns the
    // number of commands that failed.
    int RunStream(std::istream& in, std::ostream& out);

private:
    std::string Dispatch(const std::string& name, const std::string& rest, nlohmann::json& reply, bool& quit);
    std::string Expect(const std::string& rest, nlohmann::json& reply) const;
    engine::ScriptHost& host_;
    // The reply of the last command but `expect` (none before the first); an optional, so
    // making a runner allocates nothing and cannot throw.
    std::optional<nlohmann::json> last_;
};

struct Game;

// The commands every script has (seed, now, prefs, scene, wait, press, tap, type, enter,
// back, state, log, screenshot, help), run on `host`'s frames; `game` is how they reach
// the screens.
void RegisterBuiltinCommands(engine::ScriptHost& host, const Game& game);

}  // namespace App
