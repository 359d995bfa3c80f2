#pragma once
// Small platform helpers: analytics events, sharing, the store page, time formats.
#include <optional>
#include <string>
#include <string_view>

#include "game/services/AnalyticsEvents.h"

namespace Localisation {
class LanguageManager;
}
namespace platform {
class Analytics;
class SystemBridge;
}  // namespace platform

namespace Services {

class Settings;

class G {
public:
    // One analytics event by the enumerator's name.
    static void LogEvent(platform::Analytics& analytics, AnalyticsEvents ev);

    // Desktop: the body goes to the clipboard, a toast says so and the log keeps it.
    static void ShareText(platform::SystemBridge& bridge, const Localisation::LanguageManager& languages,
                          const std::string& subject, const std::string& body);

    // The game's own store page (web address, else the "market" link, else logged).
    static void GoToGooglePage(platform::SystemBridge& bridge, const Settings& settings);
    // The store page of another application id, e.g. from a push message. The id is
    // trimmed and must be reverse-domain (letters, digits, '_', dot-separated, at least
    // two parts, each starting with a letter); anything else is refused with a log line.
    static void GoToGooglePage(platform::SystemBridge& bridge, const Settings& settings, const std::string& pageName);

    // The two store addresses of an id ({web, market}), or nullopt for an id that is
    // not in reverse-domain form. The id is URL-encoded into the query.
    struct StoreAddresses {
        std::string web;
        std::string market;
    };
    static std::optional<StoreAddresses> StorePageAddresses(const Settings& settings, std::string_view applicationId);
    static bool IsApplicationId(std::string_view id);

    // Days, hours and minutes, two digits each at least: "01   :   01   :   01".
    // A negative count shows as zero.
    static std::string SecondsToString(long long secs);
    // The same with " : " between the parts.
    static std::string SecondsToString2(long long secs);
};

}  // namespace Services
