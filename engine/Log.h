#pragma once
// One diagnostic sink for the whole program. Lines go to the installed recorder
// (engine/Recorder.h: the runner's `log` command, the tests) and optionally to stderr.
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    static void Write(std::string_view line);
    static void Warn(std::string_view line);  // prefixed "warning: "
    static void SetEcho(bool echo);
};

}  // namespace engine
