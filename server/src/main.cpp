// quorvel-server: the game's web server (weekly tournament, advertising ids,
// privacy page).
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Clock.h"
#include "QuorvelServer.h"
#include "ServerConfig.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentForm.h"

namespace {

namespace p = quorvel::protocol;
using quorvel::server::ServerConfig;

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 after an unknown
// argument. The flags are listed by hand, so a new one needs a line here as well as a branch in
// main.
constexpr std::string_view kUsage =
    "usage: quorvel-server [--listen HOST:PORT] [--db FILE|URL] [--config FILE] [--web-root DIR]\n"
    "       quorvel-server --make-form ID POINTS NAME\n"
    "       quorvel-server --help\n"
    "\n"
    "Serves the game's weekly tournament (POST /Quorvel/leader.php), its advertising ids\n"
    "(GET /Quorvel/addd.php), its privacy policy (GET /Quorvel/privacy_policy.html) and,\n"
    "with --web-root, the game's web build (GET /Quorvel/play/).\n"
    "\n"
    "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8787; port 0 picks a free one)\n"
    "  --db FILE|URL       SQLite database file, created when missing (default quorvel.db), or a\n"
    "                      postgresql:// URL; its password may also come from PGPASSWORD or ~/.pgpass\n"
    "  --config FILE       settings file of key = value lines; flags override it\n"
    "  --web-root DIR      folder of the game's web build, served under /Quorvel/play/ (default: off)\n"
    "  --make-form ID POINTS NAME\n"
    "                      print a valid URL-encoded tournament post for that id, e.g.\n"
    "                      curl -d \"$(quorvel-server --make-form ID 120 Alice)\" URL/Quorvel/leader.php\n"
    "  --help              show this text\n"
    "\n"
    "SIGTERM or SIGINT stops the server after the requests in progress.\n";

// Checks the three arguments in turn and returns main's exit code: 0 after printing the form, 2 at
// the first bad argument. Only the form goes to stdout, so a shell can pass the output straight on
// to curl.
int MakeForm(std::string_view id, std::string_view points, std::string_view name) {
    if (!p::IsValidTournamentId(id)) {
        std::cerr << "quorvel-server: the id must be 20 characters of the tournament alphabet\n";
        return 2;
    }
    const auto value = p::ParseDecimalDigits(points);
    // The limit itself is allowed: 2000000000 passes and 2000000001 is refused. This also keeps
    // the cast to int64_t below from changing the value.
    if (!value || *value > 2'000'000'000ULL) {
        std::cerr << "quorvel-server: POINTS must be a decimal integer of 0 or more\n";
        return 2;
    }
    if (!p::NormalizePlayerName(name)) {
        std::cerr << "quorvel-server: NAME must be 3 to 24 characters, at least 3 of them visible\n";
        return 2;
    }
    std::mt19937 engine{std::random_device{}()};
    // The upper bound is exclusive here, but uniform_int_distribution includes both of its ends,
    // hence hi - 1: a call with (0, 10) yields 0 to 9. A call needs lo < hi.
    const p::RandomInt random = [&engine](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(engine);
    };
    std::cout << p::BuildTournamentFormBody(p::MakeTournamentForm(id, static_cast<std::int64_t>(*value), name, random))
              << '\n';
    return 0;
}

// Waits for SIGTERM or SIGINT (blocked in every thread) and stops the server.
class SignalWatcher {
public:
    // The thread starts inside the initializer list and keeps a reference to the server, so the
    // server must outlive the watcher.
    explicit SignalWatcher(quorvel::server::QuorvelServer& server)
        : thread_([this, &server] {
              sigset_t set;
              sigemptyset(&set);
              sigaddset(&set, SIGTERM);
              sigaddset(&set, SIGINT);
              const timespec tick{0, 200'000'000};
              // The 200 ms timeout lets the thread notice done_ when no signal comes. With an
              // endless wait, the join in the destructor would hang whenever Run returned by
              // itself.
              while (!done_) {
                  // Returns the signal's number, or -1 on a timeout or an interruption, which just
                  // starts the next round.
                  const int sig = sigtimedwait(&set, nullptr, &tick);
                  if (sig == SIGTERM || sig == SIGINT) {
                      std::cerr << "quorvel-server: stopping (" << (sig == SIGTERM ? "SIGTERM" : "SIGINT") << ")\n";
                      // This runs on an ordinary thread and not in a signal handler, so Stop may
                      // take locks and allocate.
                      server.Stop();
                      return;
                  }
              }
          }) {}
    // If a signal has already ended the thread, join returns at once; otherwise it waits for about
    // one tick at most.
    ~SignalWatcher() {
        done_ = true;
        thread_.join();
    }

private:
    // Must stay declared before thread_: members are initialized in this order, and the new thread
    // reads the flag immediately.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

// Reads the arguments in two passes, checks the result, prepares the process and then serves until
// stopped. Exit codes: 2 for bad arguments or settings, 1 when the server cannot start, 0
// otherwise.
int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ServerConfig config;

    // The file first, so that flags override it whatever their order.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--make-form") {
            // Exactly three arguments must follow and nothing after them: with the flag first,
            // args.size() has to be 4.
            if (args.size() != i + 4) {
                std::cerr << "quorvel-server: --make-form takes ID POINTS NAME\n";
                return 2;
            }
            return MakeForm(args[i + 1], args[i + 2], args[i + 3]);
        }
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                std::cerr << "quorvel-server: --config needs a file\n";
                return 2;
            }
            if (auto error = quorvel::server::LoadConfigFile(config, std::string(args[i + 1]))) {
                std::cerr << "quorvel-server: " << *error << '\n';
                return 2;
            }
        }
    }
    // The second pass applies the flags over the file's settings. It accepts --config only to step
    // over its value, since the file is already loaded.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view flag = args[i];
        if (flag != "--listen" && flag != "--db" && flag != "--config" && flag != "--web-root") {
            std::cerr << "quorvel-server: unknown argument " << flag << "\n\n" << kUsage;
            return 2;
        }
        if (i + 1 >= args.size()) {
            std::cerr << "quorvel-server: " << flag << " needs a value\n";
            return 2;
        }
        // Moves i onto the value, so the loop's own ++i then lands on the next flag.
        const std::string_view value = args[++i];
        std::optional<std::string> error;
        if (flag == "--listen") error = quorvel::server::ApplyListen(config, value);
        if (flag == "--db") error = quorvel::server::ApplyConfigValue(config, "db", value);
        if (flag == "--web-root") error = quorvel::server::ApplyConfigValue(config, "web_root", value);
        if (error) {
            std::cerr << "quorvel-server: " << *error << '\n';
            return 2;
        }
    }
    // Checked only now, so that it sees the final mix of file settings and flags.
    if (auto error = quorvel::server::ValidateConfig(config)) {
        std::cerr << "quorvel-server: " << *error << '\n';
        return 2;
    }

    // Block the stop signals before any thread starts, so only the watcher sees them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // Threads inherit this mask from the one that creates them. A blocked signal stays pending, so
    // a SIGTERM that arrives during Start is picked up once the watcher runs.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Writing to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);  // NOLINT(cert-err33-c): fails only for a bad signal
    // Each connection is a descriptor: take what the system allows rather than the
    // usual 1024 of an interactive shell.
    rlimit files{};
    // Raising the soft limit up to the hard one needs no privileges. If it fails, the server
    // carries on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    quorvel::server::SystemClock clock;
    quorvel::server::QuorvelServer server(config, clock);
    std::string error;
    // The port really bound, which differs from the configured one when that is 0; the line
    // printed below relies on it.
    const auto port = server.Start(error);
    if (!port) {
        std::cerr << "quorvel-server: " << error << '\n';
        return 1;
    }
    const bool v6 = config.listenHost.find(':') != std::string::npos;  // [::1]:8787, as URLs write it
    std::cerr << "quorvel-server: listening on " << (v6 ? "[" : "") << config.listenHost << (v6 ? "]" : "") << ':'
              << *port << ", database " << quorvel::server::MaskDbPassword(config.dbPath) << '\n';
    if (const std::string note = server.StartNote(); !note.empty()) std::cerr << "quorvel-server: " << note << '\n';
    {
        // The inner scope joins the watcher's thread before the last message and before the server
        // is destroyed, because that thread may still be calling server.Stop().
        SignalWatcher watcher(server);
        server.Run();
    }
    std::cerr << "quorvel-server: stopped\n";
    return 0;
}
