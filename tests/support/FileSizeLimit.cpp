/*
 * Swaps the signal disposition before the limit, and undoes that swap if a later step fails.
 */
#include "support/FileSizeLimit.h"

namespace testsupport {

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGXFSZ, &ignore, &oldAction_) != 0) return;
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) {
        sigaction(SIGXFSZ, &oldAction_, nullptr);
        return;
    }
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    rlimit lowered = old_;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    if (!active_) sigaction(SIGXFSZ, &oldAction_, nullptr);
}

FileSizeLimit::~FileSizeLimit() {
    if (!active_) return;
    setrlimit(RLIMIT_FSIZE, &old_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
}

}  // namespace testsupport
