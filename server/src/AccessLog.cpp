#include "AccessLog.h"

#include <chrono>
#include <ctime>

namespace quorvel::server {
namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

// Drops bytes that could forge a line or confuse a terminal.
void AppendClean(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7F || u == ' ' ? '?' : c);
  }
}

}  // namespace

std::unique_ptr<AccessLog> AccessLog::Open(const std::string& target, std::string& error) {
  if (target == "off") return std::unique_ptr<AccessLog>(new AccessLog(nullptr, false));
  if (target == "-") return std::unique_ptr<AccessLog>(new AccessLog(stderr, false));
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
    stopping_ = true;
  }
  wake_.notify_all();
  if (flusher_.joinable()) flusher_.join();
  Flush();
  if (owned_) std::fclose(file_);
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
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);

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

  const std::lock_guard lock(mutex_);
  buffer_ += line;
  if (buffer_.size() >= kFlushAt) {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.clear();
  }
}

void AccessLog::Flush() {
  if (!file_) return;
  const std::lock_guard lock(mutex_);
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  buffer_.clear();
  std::fflush(file_);
}

void AccessLog::FlushLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, std::chrono::seconds(1));
    lock.unlock();
    Flush();
    lock.lock();
  }
}

}  // namespace quorvel::server
