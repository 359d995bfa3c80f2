#pragma once
// A full disk for the length of a scope: the process may not write a regular file past
// `bytes` (RLIMIT_FSIZE), and such a write fails with EFBIG instead of raising SIGXFSZ.
// The old limit and signal disposition come back at the end of the scope.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be set (the test should say so and stop).
    bool active() const { return active_; }

private:
    rlimit old_{};
    struct sigaction oldAction_ {};
    bool active_ = false;
};

}  // namespace testsupport
