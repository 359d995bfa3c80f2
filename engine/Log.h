#pragma once
// One diagnostic sink for the whole program. Lines are kept (for tests and the runner's
// `log` command) and optionally echoed to stderr.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    static void Write(std::string_view line);
    static void Warn(std::string_view line);  // prefixed "warning: "
    // Lines written since the last call, oldest first.
    static std::vector<std::string> TakeLines();
    static void SetEcho(bool echo);
};

}  // namespace engine
