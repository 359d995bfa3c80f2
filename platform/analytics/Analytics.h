#pragma once
// The analytics service stand-in: logs one named event, with no parameters. Each event
// is appended as one JSON line ({"event": name, "time": ISO-8601 UTC}) to
// analytics.jsonl in the user's data folder, and its name is kept in memory for tests
// and the runner's `events` command. Write errors are not reported (as with the real
// service); the event is still kept in memory.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Analytics {
public:
    static void LogEvent(std::string_view name);
    // Names logged since the last call, oldest first.
    static std::vector<std::string> TakeEventNames();

    // The file the lines go to; empty string: engine::UserDataDir() + "/analytics.jsonl".
    static void SetLogFile(std::string path);
    static std::string LogFile();
};

}  // namespace platform
