/*
 * Records each event twice, as a name in memory and as a timestamped line appended to the log
 * file. The memory step comes first, so a file that cannot be opened does not lose the name.
 */
#include "platform/analytics/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/PrefStore.h"

namespace platform {
namespace {

struct AnalyticsState {
    std::string file;
    std::vector<std::string> names;
};
AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(engine::WallClock::Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);  // NOLINT(cert-err33-c): 20 characters into 32
    return buf;
}

}  // namespace

void Analytics::LogEvent(std::string_view name) {
    auto& s = State();
    // Bounds the list when nobody takes it: at 2001 names the oldest 1000 are dropped.
    if (s.names.size() > 2000) s.names.erase(s.names.begin(), s.names.begin() + 1000);
    s.names.emplace_back(name);
    const nlohmann::json line = {{"event", std::string(name)}, {"time", UtcNow()}};
    // Opened and closed for each event, so a changed path applies from the next event on.
    std::ofstream out(LogFile(), std::ios::app);
    if (out) out << line.dump() << '\n';
}

std::vector<std::string> Analytics::TakeEventNames() {
    std::vector<std::string> out;
    out.swap(State().names);
    return out;
}

void Analytics::SetLogFile(std::string path) { State().file = std::move(path); }

std::string Analytics::LogFile() {
    const auto& f = State().file;
    // The default is worked out on each call, so setting an empty path later brings it back.
    return f.empty() ? engine::UserDataDir() + "/analytics.jsonl" : f;
}

}  // namespace platform
