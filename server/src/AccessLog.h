#pragma once
// One line per request. Tournament ids are secrets of the players: only their
// first four characters are ever written.
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quorvel::server {

struct AccessRecord {
    std::string_view address;
    std::string_view method;
    std::string_view path;
    int status = 0;
    std::string_view outcome;  // "ok" or the reason of a rejection
    std::string_view id;       // full id or empty; shortened before writing
    long long micros = 0;
};

class AccessLog {
public:
    // "-" writes to standard error, "off" writes nothing, anything else is a file
    // appended to. nullptr and a message when the file cannot be opened.
    static std::unique_ptr<AccessLog> Open(const std::string& target, std::string& error);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void Write(const AccessRecord& record);
    void Flush();

    // "AbCd…" for an id; never more than four characters of it.
    static std::string ShortId(std::string_view id);

private:
    AccessLog(std::FILE* file, bool owned);
    void FlushLoop();
    // Writes and empties the buffer (mutex held). A failing write (a full disk) is said
    // once on standard error with the count of lines lost, and again when writing works.
    void WriteBuffer();

    std::FILE* file_;
    bool owned_;
    std::mutex mutex_;
    std::string buffer_;
    bool stopping_ = false;
    bool failing_ = false;
    unsigned long long lostLines_ = 0;
    std::condition_variable wake_;
    std::thread flusher_;
};

}  // namespace quorvel::server
