#pragma once
// Starting helper programs (clipboard, browser) safely: never through a shell. The
// program gets an argument vector, so text such as a share message or an address
// reaches it as one argument or as its standard input and is never parsed as a
// command. Inherited descriptors above stderr are closed in the child.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Process {
public:
    // The full path of `program` found on PATH (or `program` itself when it holds a
    // '/' and is executable); nullopt when there is none.
    static std::optional<std::string> FindProgram(const std::string& program);

    // Runs argv[0] (looked up on PATH) with argv, writes `input` to its standard input
    // and waits at most `timeout` for it to exit. Returns the exit status, or nullopt
    // when it could not start, was killed by a signal, or ran past the timeout (then it
    // is killed). Standard output and error go to /dev/null.
    static std::optional<int> RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                                           std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

    // Starts argv[0] detached (its own session, not our child, so no zombie and no
    // wait). True when the program was found and the launch began.
    static bool Launch(const std::vector<std::string>& argv);
};

}  // namespace platform
