// Writes preferences in a loop until it is killed, for the crash-safety test:
//   prefs-crash-writer FILE FIRST_SEQ
// Write number `seq` sets one key (see CrashRecord.h); once the store returns, the
// number is reported on standard output, so the test knows what must have reached the
// file. A closed output pipe (SIGPIPE) or 30 seconds end it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CrashRecord.h"
#include "engine/PrefStore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        // NOLINTNEXTLINE(cert-err33-c): stderr has nowhere to report to
        std::fprintf(stderr, "usage: %s FILE FIRST_SEQ\n", argv[0]);
        return 2;
    }
    auto store = engine::OpenSqlitePrefStore(argv[1]);
    if (!store) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);  // NOLINT(cert-err33-c): stderr has nowhere to report to
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::uint64_t seq = std::strtoull(argv[2], nullptr, 10);; ++seq) {
        if (prefscrash::IsStringSeq(seq)) store->SetString(prefscrash::KeyFor(seq), prefscrash::StringValue(seq));
        else store->SetInt(prefscrash::KeyFor(seq), prefscrash::IntValue(seq));
        const std::string line = std::to_string(seq) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
        if (seq % 256 == 0 && std::chrono::steady_clock::now() > deadline) return 3;
    }
}
