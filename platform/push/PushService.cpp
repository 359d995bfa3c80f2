/*
 * Turns JSON files dropped in an inbox folder into push messages. SubscribeAsync starts a
 * repeating poll on the service host; each poll lists the folder, reads and parses up to sixteen
 * files, removes each good one and passes it to the message handler through Deliver. Bad files
 * move to a rejected subfolder, which the poll does not look into. Set the message handler before
 * the first poll, as a file is removed even when nobody takes its message.
 */
#include "platform/push/PushService.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxKeys = 64;
constexpr int kMaxFilesPerPoll = 16;
constexpr const char* kPollName = "push-inbox";

// Moves a bad file out of the way under a name that does not clobber an earlier one.
void SetAside(const fs::path& file, const std::string& reason) {
    std::error_code ec;
    const fs::path dir = file.parent_path() / "rejected";
    fs::create_directories(dir, ec);
    // A file bad.json keeps its name if that is free, else becomes bad.1.json, then bad.2.json.
    fs::path target = dir / file.filename();
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = dir / (file.stem().string() + "." + std::to_string(n) + file.extension().string());
    fs::rename(file, target, ec);
    if (ec) fs::remove(file, ec);  // never read the same bad file every second
    engine::Log::Write("push inbox: set aside " + file.filename().string() + ": " + reason);
}

std::optional<std::string> ReadSmallFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = "cannot read";
        return std::nullopt;
    }
    // Checked before reading, so a huge file is not pulled into memory; exactly 65536 bytes still
    // passes.
    if (size > kMaxFileBytes) {
        error = "larger than 64 KiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void PushService::ArmPolling() {
    ServiceHost* host = host_.Get();
    // Repeated subscriptions share one timer. The closure holds a bare this, so the weak alive_
    // stops it from touching a service that is gone while the host lives on.
    if (host != nullptr && !host->IsInvoking(kPollName))
        host->InvokeRepeating(kPollName, 1.0, 1.0, [this, alive = std::weak_ptr<const int>(alive_)] {
            if (!alive.expired()) PollInbox();
        });
}

void PushService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    RunLater(host_, alive_, "push-deps", 0, [done = std::move(done)] { done(DependencyStatus::Available); });
}

void PushService::SetTokenReceived(std::function<void(const std::string&)> handler) { onToken_ = std::move(handler); }

void PushService::SetMessageReceived(std::function<void(const PushMessage&)> handler) {
    onMessage_ = std::move(handler);
}

bool PushService::HasMessageHandler() const { return static_cast<bool>(onMessage_); }

void PushService::SubscribeAsync(const std::string& topic) {
    // A topic is listed once, but every call schedules the token again.
    if (std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) topics_.push_back(topic);
    ArmPolling();
    RunLater(host_, alive_, "push-token", 0, [this] {
        // The handler is looked up when this runs, so one set after subscribing but before then
        // still gets the token.
        if (auto fn = onToken_) fn("desktop-stand-in-token");
    });
}

std::vector<std::string> PushService::Topics() const { return topics_; }

bool PushService::Deliver(const PushMessage& message) {
    // Called through a copy, so a handler may replace itself with SetMessageReceived without
    // destroying the function that is running.
    auto handler = onMessage_;
    if (!handler) return false;
    handler(message);
    return true;
}

void PushService::SetInboxDir(std::string dir) { inbox_ = std::move(dir); }

std::string PushService::InboxDir() const { return inbox_.empty() ? engine::UserDataDir() + "/inbox" : inbox_; }

int PushService::PollInbox() {
    const fs::path dir = InboxDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        // Dot files are still being written (write, then rename into place).
        if (name.empty() || name[0] == '.' || p.extension() != ".json") continue;
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        files.push_back(p);
    }
    // Directory order is unspecified; sorting makes names set the delivery order. The cap spreads
    // a backlog: 40 good files take three polls, 16, 16 and 8.
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxFilesPerPoll) files.resize(kMaxFilesPerPoll);

    int delivered = 0;
    for (const auto& file : files) {
        std::string error;
        const auto text = ReadSmallFile(file, error);
        const auto data = text ? ParseMessage(*text, error) : std::nullopt;
        if (!data) {
            SetAside(file, error);
            continue;
        }
        std::error_code sizeEc, timeEc;
        // Name, size and write time together mark one version of a file, so a changed file under
        // the same name counts as new. Taken before the removal, while the file can still be
        // asked.
        const std::string identity =
            file.filename().string() + "|" + std::to_string(fs::file_size(file, sizeEc)) + "|" +
            std::to_string(static_cast<long long>(fs::last_write_time(file, timeEc).time_since_epoch().count()));
        if (undeletable_.count(identity)) continue;
        // Removed before delivery, so a handler that polls again does not meet the same file.
        const bool removed = remove_ ? remove_(file) : (fs::remove(file, ec) && !ec);
        if (!removed) {
            undeletable_.insert(identity);
            engine::Log::Write("push inbox: cannot remove " + file.filename().string() + "; delivered once");
        }
        PushMessage message{"inbox", file.filename().string(), *data};
        if (Deliver(message)) ++delivered;
    }
    return delivered;
}

std::optional<std::map<std::string, std::string>> PushService::ParseMessage(const std::string& text,
                                                                            std::string& error) {
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // The fields may sit under "data" or at the top: {"data":{"id":7},"x":1} gives only id = "7".
    // A "data" that is text is just another field.
    const nlohmann::json& fields = json.contains("data") && json["data"].is_object() ? json["data"] : json;
    if (fields.size() > kMaxKeys) {
        error = "too many keys";
        return std::nullopt;
    }
    std::map<std::string, std::string> data;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key().empty()) {
            error = "empty key";
            return std::nullopt;
        }
        const auto& v = it.value();
        if (v.is_string()) data[it.key()] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean()) data[it.key()] = v.dump();
        else {
            // One null, array or object refuses the whole message rather than losing a field.
            error = "value of " + it.key() + " is not text";
            return std::nullopt;
        }
    }
    // An empty object ends here as an empty map, which is still a message.
    return data;
}

void PushService::SetRemoveForTests(std::function<bool(const std::filesystem::path&)> remove) {
    remove_ = std::move(remove);
}

}  // namespace platform
