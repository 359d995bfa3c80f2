#pragma once
// The headless runner: reads commands one per line, runs them against the headless
// backend and prints exactly one JSON object per command (see docs/runner.md).
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/sdl/HeadlessApp.h"

namespace Sim {

class Runner {
public:
    explicit Runner(engine::HeadlessApp& app) : app_(app) {}
    // Runs one line; returns false once `quit` ran. Blank lines and lines starting with
    // '#' print nothing.
    bool RunLine(const std::string& line, std::ostream& out);
    // Runs a whole stream; returns the number of commands that failed.
    int RunStream(std::istream& in, std::ostream& out);

private:
    std::string Dispatch(const std::string& name, const std::string& rest, nlohmann::json& reply, bool& quit);
    engine::HeadlessApp& app_;
};

void RegisterBuiltinCommands(engine::HeadlessApp& app);

}  // namespace Sim
