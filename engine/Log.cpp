#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct Sink {
    std::mutex mutex;  // worker threads (HTTP) may log too
    std::vector<std::string> lines;
    bool echo = false;
};
Sink& TheSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void Log::Write(std::string_view line) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    if (s.lines.size() > 10000) s.lines.erase(s.lines.begin(), s.lines.begin() + 5000);
    // NOLINTNEXTLINE(cert-err33-c): a failed echo has nowhere to go
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Warn(std::string_view line) { Write("warning: " + std::string(line)); }

std::vector<std::string> Log::TakeLines() {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    out.swap(s.lines);
    return out;
}

void Log::SetEcho(bool echo) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine
