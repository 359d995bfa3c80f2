#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/Recorder.h"

namespace engine {
namespace {
struct Sink {
    std::mutex mutex;  // worker threads (HTTP) may log too
    bool echo = false;
};
Sink& TheSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void Log::Write(std::string_view line) {
    if (Recorder* r = Recorder::Installed()) r->Logged(line);
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    // NOLINTNEXTLINE(cert-err33-c): a failed echo has nowhere to go
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::Warn(std::string_view line) { Write("warning: " + std::string(line)); }

void Log::SetEcho(bool echo) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine
