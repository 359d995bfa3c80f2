#pragma once
// The analytics service stand-in: logs one named event, with no parameters. Each event
// is appended as one JSON line ({"event": name, "time": ISO-8601 UTC}) to
// analytics.jsonl in the user's data folder, and its name is kept in memory for tests
// and the runner's `events` command. Write errors are not reported (as with the real
// service); the event is still kept in memory. One per service set (game/services/Services.h).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Analytics {
public:
    void LogEvent(std::string_view name);
    // Names logged since the last call, oldest first.
    std::vector<std::string> TakeEventNames();

    // The file the lines go to; empty string: engine::UserDataDir() + "/analytics.jsonl".
    void SetLogFile(std::string path) { file_ = std::move(path); }
    std::string LogFile() const;

private:
    std::string file_;
    std::vector<std::string> names_;
};

}  // namespace platform
