#pragma once
// The message service stand-in (push messages with a data map). Messages come from two
// places on the desktop: JSON files dropped into the inbox folder
// (engine::UserDataDir()/inbox/*.json, polled once a second once the service is
// available), and Deliver() (the runner's `push KEY=VALUE ...`).
//
// An inbox file is one JSON object: either {"data": {"Key": "value", ...}} or the data
// map itself. Values must be strings, numbers or booleans (numbers and booleans are
// taken as their text). A file that is not such an object, or is larger than 64 KiB, is
// moved to inbox/rejected/ with a log line; a delivered file is removed. One per service
// set (game/services/Services.h).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <set>
#include <vector>

#include "engine/Ref.h"
#include "platform/system/ServiceHost.h"

namespace platform {

struct PushMessage {
    std::string from;       // "inbox" or "runner"
    std::string messageId;  // the inbox file's name, or a sequence number
    std::map<std::string, std::string> data;
};

enum class DependencyStatus { Available, UnavailableOther };

class PushService {
public:
    // Timed calls and the inbox's polling run on `host`.
    explicit PushService(engine::Ref<ServiceHost> host) : host_(host) {}

    // Completes on the main thread in a later frame; the desktop stand-in is available.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Handlers of the two service events. Setting one replaces the previous one, so a
    // scene that subscribes again does not get each message twice.
    void SetTokenReceived(std::function<void(const std::string& token)> handler);
    void SetMessageReceived(std::function<void(const PushMessage& message)> handler);
    bool HasMessageHandler() const;

    // Subscribes to a topic and starts watching the inbox.
    void SubscribeAsync(const std::string& topic);
    std::vector<std::string> Topics() const;

    // Hands a message to the message handler now (main thread). False when nothing is
    // subscribed (the message is then dropped, as the real service would).
    bool Deliver(const PushMessage& message);

    // The inbox folder; empty string: engine::UserDataDir() + "/inbox".
    void SetInboxDir(std::string dir);
    std::string InboxDir() const;
    // Reads the inbox once (the poll does this every second). Returns messages delivered.
    int PollInbox();

    // Parses an inbox file's text into a data map; nullopt with `error` set otherwise.
    static std::optional<std::map<std::string, std::string>> ParseMessage(const std::string& text, std::string& error);

    // Replaces the removal of delivered inbox files (true: removed).
    void SetRemoveForTests(std::function<bool(const std::filesystem::path&)> remove);

private:
    void ArmPolling();

    engine::Ref<ServiceHost> host_;
    std::function<void(const std::string&)> onToken_;
    std::function<void(const PushMessage&)> onMessage_;
    std::vector<std::string> topics_;
    std::string inbox_;
    // Delivered files the inbox could not remove (name, size, time written): each is
    // delivered once, not again at every poll.
    std::set<std::string> undeletable_;
    std::function<bool(const std::filesystem::path&)> remove_;  // tests only
    Lifetime alive_ = MakeLifetime();
};

}  // namespace platform
