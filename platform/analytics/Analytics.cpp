/*
 * Keeps each event name in memory and appends it with a UTC time to a JSON-lines file, opened anew
 * for every event, so a path set later applies from the next one.
 */
#include "platform/analytics/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/PrefStore.h"

namespace platform {
namespace {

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
    // Bounds the memory when nobody takes the names: at 2001 the oldest 1000 go, and the new one
    // makes 1002.
    if (names_.size() > 2000) names_.erase(names_.begin(), names_.begin() + 1000);
    names_.emplace_back(name);
    const nlohmann::json line = {{"event", std::string(name)}, {"time", UtcNow()}};
    std::ofstream out(LogFile(), std::ios::app);
    if (out) out << line.dump() << '\n';
}

std::vector<std::string> Analytics::TakeEventNames() { return std::exchange(names_, {}); }

std::string Analytics::LogFile() const { return file_.empty() ? engine::UserDataDir() + "/analytics.jsonl" : file_; }

}  // namespace platform
