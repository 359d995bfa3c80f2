/*
 * Collects one line per request in memory and writes the lines out in batches. Write formats a
 * record and appends it to the buffer; a background thread flushes about once a second, and a
 * buffer that reaches 64 KiB is written at once by the thread that filled it. One mutex guards the
 * buffer, the stop flag, the failure state and the writes to the file. When logging is off there
 * is no file and no thread, and calls return early.
 */
#include "AccessLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

namespace quorvel::server {
namespace {

constexpr std::size_t kFlushAt = 64 * 1024;  // NOLINT(bugprone-implicit-widening-of-multiplication-result): a constant

// Drops bytes that could forge a line or confuse a terminal.
void AppendClean(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces are replaced as well because they separate the fields of a line. Bytes from 0x80
        // up pass through, so UTF-8 text survives.
        out.push_back(u < 0x20 || u == 0x7F || u == ' ' ? '?' : c);
    }
}

}  // namespace

std::unique_ptr<AccessLog> AccessLog::Open(const std::string& target, std::string& error) {
    if (target == "off") return std::unique_ptr<AccessLog>(new AccessLog(nullptr, false));
    if (target == "-") return std::unique_ptr<AccessLog>(new AccessLog(stderr, false));
    // Append mode keeps the lines of earlier runs; the 'e' closes the file in programs started
    // through exec.
    std::FILE* file = std::fopen(target.c_str(), "ae");
    if (!file) {
        error = target + ": cannot be opened for appending";
        return nullptr;
    }
    return std::unique_ptr<AccessLog>(new AccessLog(file, true));
}

AccessLog::AccessLog(std::FILE* file, bool owned) : file_(file), owned_(owned) {
    if (file_) flusher_ = std::thread([this] { FlushLoop(); });
}

AccessLog::~AccessLog() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, since the flusher tests it under the same lock before each wait.
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread has to be gone before the last flush and the close, or it could still use the
    // file. With logging off it was not started, hence the joinable test.
    if (flusher_.joinable()) flusher_.join();
    Flush();
    if (owned_) std::fclose(file_);  // NOLINT(cert-err33-c): flushed above; no one is left to tell
}

std::string AccessLog::ShortId(std::string_view id) {
    if (id.empty()) return "-";
    std::string out;
    AppendClean(out, id.substr(0, 4));
    return out + "\u2026";
}

void AccessLog::Write(const AccessRecord& record) {
    if (!file_) return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);  // NOLINT(cert-err33-c): 20 characters into 32

    std::string line;
    line.reserve(128);
    line += stamp;
    line.push_back(' ');
    AppendClean(line, record.address.empty() ? "-" : record.address);
    line.push_back(' ');
    AppendClean(line, record.method);
    line.push_back(' ');
    AppendClean(line, record.path.substr(0, 128));
    line += ' ' + std::to_string(record.status) + ' ';
    AppendClean(line, record.outcome);
    line += " id=" + ShortId(record.id) + ' ' + std::to_string(record.micros) + "us\n";

    // The line is formatted before the lock is taken, so threads wait for each other just for the
    // append and an occasional write.
    const std::lock_guard lock(mutex_);
    buffer_ += line;
    if (buffer_.size() >= kFlushAt) WriteBuffer();
}

void AccessLog::Flush() {
    if (!file_) return;
    const std::lock_guard lock(mutex_);
    WriteBuffer();
}

void AccessLog::WriteBuffer() {
    if (buffer_.empty()) return;
    const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    const bool ok = written == buffer_.size() && std::fflush(file_) == 0 && !std::ferror(file_);
    if (!ok) {
        // Saved first, because later library calls may change errno.
        const int err = errno;
        std::clearerr(file_);
        unsigned long long lines = 0;
        // A record ends in one '\n', and AppendClean lets none into the text fields, so counting
        // them counts the records.
        for (const char c : buffer_) lines += c == '\n';
        lostLines_ += lines;
        // On the flusher thread: strerror's text may be shared between threads, the
        // category's message is not. A failing stderr has nowhere to report to.
        if (!failing_ && file_ != stderr) {
            const std::string why = std::generic_category().message(err);
            // NOLINTNEXTLINE(cert-err33-c)
            std::fprintf(stderr, "quorvel-server: access log write failed (%s); lines are being lost\n", why.c_str());
        }
        failing_ = true;
    } else if (failing_ && !buffer_.empty()) {
        if (file_ != stderr)
            // NOLINTNEXTLINE(cert-err33-c)
            std::fprintf(stderr, "quorvel-server: access log written again, %llu lines were lost\n", lostLines_);
        failing_ = false;
        lostLines_ = 0;
    }
    // Emptied after a failure too, so a disk that stays full costs lines but does not make the
    // buffer grow without limit.
    buffer_.clear();
}

void AccessLog::FlushLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The mutex is released while waiting. Waking early does no harm, it only brings the flush
        // forward.
        wake_.wait_for(lock, std::chrono::seconds(1));
        // Flush locks the same mutex, which is not recursive, so holding it here would deadlock.
        lock.unlock();
        Flush();
        lock.lock();
    }
}

}  // namespace quorvel::server
