#pragma once
// The message service stand-in (push messages with a data map). Messages come from two
// places on the desktop: JSON files dropped into the inbox folder
// (engine::UserDataDir()/inbox/*.json, polled once a second once the service is
// available), and Deliver() (the runner's `push KEY=VALUE ...`).
//
// An inbox file is one JSON object: either {"data": {"Key": "value", ...}} or the data
// map itself. Values must be strings, numbers or booleans (numbers and booleans are
// taken as their text). A file that is not such an object, or is larger than 64 KiB, is
// moved to inbox/rejected/ with a log line; a delivered file is removed.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PushMessage {
    std::string from;       // "inbox" or "runner"
    std::string messageId;  // the inbox file's name, or a sequence number
    std::map<std::string, std::string> data;
};

enum class DependencyStatus { Available, UnavailableOther };

class PushService {
public:
    // Completes on the main thread in a later frame; the desktop stand-in is available.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

    // Handlers of the two service events. Setting one replaces the previous one, so a
    // scene that subscribes again does not get each message twice.
    static void SetTokenReceived(std::function<void(const std::string& token)> handler);
    static void SetMessageReceived(std::function<void(const PushMessage& message)> handler);
    static bool HasMessageHandler();

    // Subscribes to a topic and starts watching the inbox.
    static void SubscribeAsync(const std::string& topic);
    static std::vector<std::string> Topics();

    // Hands a message to the message handler now (main thread). False when nothing is
    // subscribed (the message is then dropped, as the real service would).
    static bool Deliver(const PushMessage& message);

    // The inbox folder; empty string: engine::UserDataDir() + "/inbox".
    static void SetInboxDir(std::string dir);
    static std::string InboxDir();
    // Reads the inbox once (the poll does this every second). Returns messages delivered.
    static int PollInbox();

    // Parses an inbox file's text into a data map; nullopt with `error` set otherwise.
    static std::optional<std::map<std::string, std::string>> ParseMessage(const std::string& text, std::string& error);

    static void ResetForTests();
    // Replaces the removal of delivered inbox files (true: removed).
    static void SetRemoveForTests(std::function<bool(const std::filesystem::path&)> remove);
};

}  // namespace platform
