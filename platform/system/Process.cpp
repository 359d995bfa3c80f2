/*
 * Finds a program on disk and starts it in one of two ways. RunWithInput spawns it with one end of
 * a socket pair as standard input, feeds it the text and collects its exit status, with writing
 * and waiting sharing one deadline. Launch forks twice and keeps no link to the program, so its
 * result tells nothing about how the program ended. Both resolve argv[0] through FindProgram
 * before a process is created, and neither holds state between calls.
 */
#include "platform/system/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// The regular-file test is needed because access with X_OK also succeeds on directories that can
// be searched.
bool IsExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// argv as the C array exec wants; the strings stay owned by `args`.
std::vector<char*> CArgs(const std::vector<std::string>& args) {
    std::vector<char*> out;
    out.reserve(args.size() + 1);
    // The pointers stay valid while args is neither changed nor destroyed; the cast merely meets
    // the char* signature.
    for (const auto& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writes all of `input` before `deadline`; false when the child stopped reading.
bool WriteAll(int fd, const std::string& input, std::chrono::steady_clock::time_point deadline) {
    std::size_t done = 0;
    while (done < input.size()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        // A timeout and an interrupted poll both go back to the top, where the clock decides
        // whether to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        // A socket, so a reader that went away gives EPIPE instead of SIGPIPE.
        const ssize_t n = ::send(fd, input.data() + done, input.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<int> WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (r < 0 && errno != EINTR) return std::nullopt;
        // Tested after waitpid, so a child that has already exited still reports its status even
        // when the deadline has passed.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

std::optional<std::string> Process::FindProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        if (IsExecutable(program)) return program;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = dirs.find(':', start);
        const std::string_view dir = dirs.substr(start, end == std::string_view::npos ? dirs.npos : end - start);
        // An empty entry means the current directory, so a PATH of /usr/bin::/bin tries /usr/bin,
        // then ., then /bin.
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate += '/';
        candidate += program;
        if (IsExecutable(candidate)) return candidate;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<int> Process::RunWithInput(const std::vector<std::string>& argv, const std::string& input,
                                         std::chrono::milliseconds timeout) {
    if (argv.empty()) return std::nullopt;
    const auto program = FindProgram(argv[0]);
    if (!program) return std::nullopt;
    int fds[2];
    // Close-on-exec keeps both original descriptors out of the child; the dup2 onto descriptor 0
    // below makes a copy without that flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return std::nullopt;
    int ours = fds[0], theirs = fds[1];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The clipboard program may stay in the background; it must not keep our files open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    auto cargs = CArgs(argv);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the child's end must go: while it is open, send would not fail with EPIPE after
    // the child has exited.
    CloseQuietly(theirs);
    if (rc != 0) {
        CloseQuietly(ours);
        return std::nullopt;
    }
    ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
    // The non-blocking mode just set keeps send from waiting past this deadline when the child
    // reads slowly.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A failed write does not end the call, since a program may exit normally without reading all
    // its input; the status from WaitUntil is the answer.
    WriteAll(ours, input, deadline);
    ::shutdown(ours, SHUT_WR);
    CloseQuietly(ours);
    return WaitUntil(pid, deadline);
}

bool Process::Launch(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    const auto program = FindProgram(argv[0]);
    if (!program) return false;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are made.
    auto cargs = CArgs(argv);
    const char* path = program->c_str();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        // The middle process exits at once, so the grandchild is adopted by another process, and
        // the exit code tells the parent whether the second fork worked. _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        ::closefrom(3);
#endif
        ::execv(path, cargs.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed execv ends the grandchild with 127, which is not seen here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
