// A main for fuzz targets built without libFuzzer (any compiler): runs
// LLVMFuzzerTestOneInput over the given corpus files and folders, then over inputs
// generated from a fixed seed (random bytes and mutations of the corpus), so a plain
// test run replays the same inputs every time.
//
// usage: <target>_replay [--runs N] [--seconds S] [--seed X] [FILE|DIR]...
//
// A crash or a failed check leaves the input that caused it in
// ./fuzz-crash-<target>, which libFuzzer or the replay binary takes as a FILE.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Each target defines this. The return value is ignored here: a target reports failure by ending
// the process, through abort or a fatal signal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target without its own initializer still links; the address is then null, and main
// tests it before calling.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
// Present when a sanitizer runtime is linked: called before it ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Bytes = std::vector<std::uint8_t>;

// What is running now, for the crash report. Plain globals: a signal handler reads them.
const std::uint8_t* g_currentData = nullptr;
// Valid only together with g_currentData, which points into a buffer owned by the running RunOne
// call.
std::size_t g_currentSize = 0;
// Fixed arrays, so the crash path needs no allocation while the heap may be damaged. main replaces
// this default with a name holding the target's own; snprintf cuts one that is too long.
char g_crashPath[512] = "fuzz-crash";
// Doubles as the flag for "an input is running": an empty string makes SaveCurrentInput do
// nothing, so a crash while loading the corpus leaves no crash file.
char g_currentWhat[600] = "";

// write() may take fewer bytes than asked, so the loop goes on from where it stopped: if 1000 of
// 4096 bytes are taken, p moves on by 1000 and 3096 remain. A result of zero or an error ends it
// quietly, since a crash handler has nowhere to report to.
void WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Writes straight to descriptor 2 (stderr) instead of through stdio, whose locks or buffers may be
// in use at the moment of the crash.
void WriteText(const char* text) { WriteAll(2, text, std::strlen(text)); }

// Async-signal-safe: only write() and open().
void SaveCurrentInput() {
    if (g_currentWhat[0] == '\0') return;  // not inside an input
    WriteText("\n== fuzz replay: failure on ");
    WriteText(g_currentWhat);
    WriteText("; input saved to ");
    WriteText(g_crashPath);
    WriteText("\n");
    // Relative to the working directory. O_TRUNC drops an earlier crash file of the same target,
    // so no tail of a longer old input stays behind the new one.
    const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    WriteAll(fd, g_currentData, g_currentSize);
    ::close(fd);
}

// Saves the input, then restores the default action and raises the same signal again, so the
// process still dies from it and whoever started the run sees a crash instead of a normal exit.
void OnFatalSignal(int sig) {
    SaveCurrentInput();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// splitmix64: tiny, and the same sequence on every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state moves by a fixed odd step and the lines below only scramble a copy of it. The
        // sequence therefore depends on the seed and the number of draws alone; unsigned overflow
        // wraps by definition.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough in [0, n) for n > 0.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t state_;
};

// Pieces that parsers of this project branch on: separators, JSON and form syntax,
// date and number shapes, and UTF-8 that is odd in each way a decoder must handle.
constexpr std::string_view kTokens[] = {"|",
                                        "=",
                                        "&",
                                        "%",
                                        "%2",
                                        "%zz",
                                        "+",
                                        "#",
                                        "\n",
                                        "\r\n",
                                        " ",
                                        "\t",
                                        "{",
                                        "}",
                                        "[",
                                        "]",
                                        "\"",
                                        ":",
                                        ",",
                                        "/",
                                        "\\",
                                        "\\u0000",
                                        "\\ud800",
                                        "null",
                                        "true",
                                        "false",
                                        "\"message\"",
                                        "\"data\"",
                                        "\"users\"",
                                        "\"name\"",
                                        "\"score\"",
                                        "\"status\"",
                                        "0",
                                        "1",
                                        "7",
                                        "9",
                                        "-1",
                                        "2147483647",
                                        "-2147483648",
                                        "2147483648",
                                        "9223372036854775807",
                                        "18446744073709551616",
                                        "1e309",
                                        "-0",
                                        "00/00/0000 00:00:00",
                                        "02/29/2024 23:59:59",
                                        "12/31/2200 23:59:59",
                                        "03/29/2026 02:30:00",
                                        std::string_view("\0", 1),
                                        "\x7F",
                                        "\xFF",
                                        "\x80",
                                        "\xC0\x80",
                                        "\xC3\xA9",
                                        "\xE0\xA4\x95",
                                        "\xE0\xA4\xBF",
                                        "\xE0\xA5\x8D",
                                        "\xE0\xA4\xB0\xE0\xA5\x8D",
                                        "\xD8\xA7",
                                        "\xD9\x84\xD8\xA7",
                                        "\xE2\x80\xAE",
                                        "\xE2\x80\x8F",
                                        "\xEF\xBB\xBF",
                                        "\xED\xA0\x80",
                                        "\xF4\x8F\xBF\xBF",
                                        "\xF4\x90\x80\x80",
                                        "\xF0\x9F\x98\x80",
                                        "\xE0\x80\xAF",
                                        "\xF8\x88\x80\x80\x80"};

// Three draws in four give 0x20 to 0x7E, from space to tilde; the fourth gives any byte value,
// control bytes and broken UTF-8 included.
std::uint8_t RandomByte(Rng& rng) {
    // Mostly printable ASCII, since most inputs here are texts.
    return rng.Below(4) == 0 ? static_cast<std::uint8_t>(rng.Below(256))
                             : static_cast<std::uint8_t>(0x20 + rng.Below(0x5F));
}

// A position past the end is clamped, so the piece is then appended.
void InsertBytes(Bytes& out, std::size_t at, std::string_view piece) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(std::min(at, out.size())), piece.begin(), piece.end());
}

// Applies one random edit in place. The order and number of draws from rng are part of what a seed
// means: adding, removing or moving a draw, or changing the case count, changes the inputs that an
// old seed reproduces.
void Mutate(Bytes& b, const std::vector<Bytes>& corpus, Rng& rng) {
    // The + 1 makes the end a possible position, so the insertions below can also append, and an
    // empty input gives 0.
    const std::size_t at = rng.Below(b.size() + 1);
    switch (rng.Below(9)) {
        case 0:
            // XOR with a single set bit flips just that bit: 0x41 with bit 1 chosen becomes 0x43.
            if (!b.empty()) b[rng.Below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.Below(8));
            break;
        case 1:
            if (!b.empty()) b[rng.Below(b.size())] = RandomByte(rng);
            break;
        case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), RandomByte(rng)); break;
        case 3:
        // Two of the nine values lead here, so tokens are tried twice as often as any other edit.
        case 4: {
            const std::string_view token = kTokens[rng.Below(std::size(kTokens))];
            if (rng.Below(2) == 0 || b.empty()) {
                InsertBytes(b, at, token);
            } else {  // overwrite in place, keeping the length the parser looks for
                // Stops at the end of the input: "null" written at position 3 of a 5-byte input
                // stores only "nu". At the very end nothing changes.
                for (std::size_t i = 0; i < token.size() && at + i < b.size(); ++i)
                    b[at + i] = static_cast<std::uint8_t>(token[i]);
            }
            break;
        }
        case 5:
            if (!b.empty()) {
                const std::size_t from = rng.Below(b.size());
                // The length is capped by what is left after `from`, so the range stays inside:
                // with 10 bytes and from = 7, len is 1 to 3.
                const std::size_t len = 1 + rng.Below(std::min<std::size_t>(b.size() - from, 16));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(from),
                        b.begin() + static_cast<std::ptrdiff_t>(from + len));
            }
            break;
        case 6:
            if (!b.empty()) {  // repeat a stretch: long names, many fields, deep nesting
                const std::size_t from = rng.Below(b.size());
                const std::size_t len = 1 + rng.Below(std::min<std::size_t>(b.size() - from, 32));
                // A copy is needed, because insert must not be given iterators into the vector it
                // is changing. The copies go in front of the original stretch, so n = 3 turns "ab"
                // into "abababab".
                const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(from),
                                  b.begin() + static_cast<std::ptrdiff_t>(from + len));
                for (std::size_t n = 1 + rng.Below(8); n > 0; --n)
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(from), piece.begin(), piece.end());
            }
            break;
        case 7:
            if (!corpus.empty()) {  // splice in part of another seed
                const Bytes& other = corpus[rng.Below(corpus.size())];
                if (!other.empty()) {
                    const std::size_t from = rng.Below(other.size());
                    const std::size_t len = 1 + rng.Below(other.size() - from);
                    // `other` is a corpus entry while b is Generate's own copy, so the two never
                    // share storage even when both come from the same seed.
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                             other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + len));
                }
            }
            break;
        default:
            // Below gives less than the current size, so this cuts off at least one byte and may
            // leave the input empty.
            if (!b.empty()) b.resize(rng.Below(b.size()));
            break;
    }
}

// Builds an input from scratch one time in five, or each time when there is no corpus; otherwise
// it copies a random seed and applies one to six edits, each working on the result of the one
// before.
Bytes Generate(const std::vector<Bytes>& corpus, Rng& rng) {
    constexpr std::size_t kMaxLength = 4096;
    Bytes b;
    if (corpus.empty() || rng.Below(5) == 0) {
        // Counts steps, not bytes: a step adds one random byte or a whole token. Half of these
        // inputs stay under 40 steps, and zero steps gives the empty input.
        const std::size_t length = rng.Below(2) == 0 ? rng.Below(40) : rng.Below(400);
        for (std::size_t i = 0; i < length; ++i) {
            if (rng.Below(6) == 0) {
                const std::string_view token = kTokens[rng.Below(std::size(kTokens))];
                b.insert(b.end(), token.begin(), token.end());
            } else {
                b.push_back(RandomByte(rng));
            }
        }
    } else {
        b = corpus[rng.Below(corpus.size())];
        for (std::size_t n = 1 + rng.Below(6); n > 0; --n) Mutate(b, corpus, rng);
    }
    // Applied last, since both tokens and edits can lengthen the input. Corpus files are replayed
    // by main at full length; only what is generated from them is cut.
    if (b.size() > kMaxLength) b.resize(kMaxLength);
    return b;
}

// Returns false when the file cannot be opened, leaving `out` as it was. An empty file is a valid,
// empty input.
bool ReadFile(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Runs one input from a buffer of exactly its size, so reading past the end is caught.
void RunOne(const Bytes& input, const std::string& what) {
    // At least one byte is allocated, but an empty input is passed on as a null pointer with size
    // 0, so a target that reads a byte anyway faults at once.
    auto copy = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(input.size(), 1));
    std::copy(input.begin(), input.end(), copy.get());
    g_currentData = copy.get();
    g_currentSize = input.size();
    std::snprintf(g_currentWhat, sizeof g_currentWhat, "%s", what.c_str());
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : copy.get(), input.size());
    // Cleared before `copy` is freed on return, so a later crash cannot make the handler read
    // released memory.
    g_currentData = nullptr;
    g_currentSize = 0;
    g_currentWhat[0] = '\0';
}

}  // namespace

// Returns 0 when each input ran through and 2 for bad arguments or an unusable corpus. A failing
// input never gets back here: it ends the process.
int main(int argc, char** argv) {
    // Runs before the arguments are parsed, because it receives pointers to argc and argv and may
    // change them.
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    // Generation ends at whichever limit comes first, the count or the time. With --runs 0 only
    // the corpus is replayed.
    long runs = 20000;
    double seconds = 2.0;
    std::uint64_t seed = 0x5155'4F52'5645'4C00ull;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && i + 1 < argc) seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 0);
        else if (arg.starts_with("-")) {
            std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--seed X] [FILE|DIR]...\n", argv[0]);
            return 2;
        } else paths.emplace_back(arg);
    }

    const std::string self = std::filesystem::path(argv[0]).filename().string();
    std::snprintf(g_crashPath, sizeof g_crashPath, "fuzz-crash-%s", self.c_str());
    for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, OnFatalSignal);
    // A sanitizer may end the process without raising one of the signals above, so its own
    // callback saves the input too.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrentInput);

    // The corpus, in name order so every run is the same.
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (const auto& path : paths) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // A missing path is not a directory, so it is taken as a file and stops the run at the
        // read below.
        if (std::filesystem::is_directory(path, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(path, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
            // directory_iterator promises no order, and the order decides which seed each random
            // index picks. Subfolders are not entered.
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(path);
        }
        for (const auto& file : files) {
            Bytes bytes;
            if (!ReadFile(file, bytes)) {
                std::fprintf(stderr, "%s: cannot read %s\n", self.c_str(), file.c_str());
                return 2;
            }
            seeds.emplace_back(file.string(), std::move(bytes));
        }
    }
    // Paths that yield no files are an error, so a wrong folder does not pass as a successful run.
    // Giving no paths at all is fine: all inputs are then generated from scratch.
    if (!paths.empty() && seeds.empty()) {
        std::fprintf(stderr, "%s: no corpus files found\n", self.c_str());
        return 2;
    }

    // The clock starts before the corpus, which is always replayed in full but uses up the same
    // time: if it takes 2.5 s under the default 2 s, no inputs are generated.
    const auto start = std::chrono::steady_clock::now();
    std::vector<Bytes> corpus;
    for (const auto& [name, bytes] : seeds) {
        RunOne(bytes, name);
        corpus.push_back(bytes);
    }

    // Generated inputs, stopping early on a slow (sanitized, loaded) machine.
    Rng rng(seed);
    long done = 0;
    for (; done < runs; ++done) {
        // Checked between inputs, so a slow one runs to its end and can overshoot the limit. Time
        // decides only how far the sequence gets, not what is in it.
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
        // Input 37 depends on the draws made for 0 to 36, so repeating it takes the same seed and
        // corpus and limits that let the run get that far. The saved crash file needs none of
        // that.
        RunOne(Generate(corpus, rng),
               "generated input " + std::to_string(done) + " (seed " + std::to_string(seed) + ")");
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu corpus inputs and %ld generated inputs, no failure (%.2f s)\n", self.c_str(), seeds.size(),
                done, took);
    return 0;
}
