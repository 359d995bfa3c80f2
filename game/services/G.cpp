/*
 * Gathers stateless helpers that work on the services passed to them. Both store page routes build
 * their addresses through one id check and then share the same opening step, which tries the web
 * address before the market link. An event is sent only when its value has a name. The two time
 * formats come from one function and differ only in the separator.
 */
#include "game/services/G.h"

#include "engine/Log.h"
#include "game/services/Settings.h"
#include "game/services/Toast.h"
#include "platform/analytics/Analytics.h"
#include "platform/system/SystemBridge.h"
#include "quorvel/protocol/FormCodec.h"

namespace Services {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Outside text shown in the log: printable ASCII only, and not too long.
std::string ForLog(std::string_view s) {
    std::string out;
    // A line break or a non-ASCII byte turns into '?', so outside text cannot begin a log line of
    // its own.
    for (unsigned char c : s.substr(0, 80)) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    if (s.size() > 80) out += "...";
    return out;
}

void OpenStorePage(platform::SystemBridge& bridge, const G::StoreAddresses& page) {
    // The log keeps the address; then the web address, else the store app's link.
    engine::Log::Write("Store page: " + page.web);
    if (bridge.OpenUrl(page.web)) return;
    if (bridge.OpenUrl(page.market)) return;
    engine::Log::Warn("no program could open the store page");
}

std::string TwoDigits(long long value, bool pad) { return (pad ? "0" : "") + std::to_string(value); }

// Splits by remainders and drops the leftover seconds. For example 90061 gives 1 day with 3661
// left, then 1 hour with 61 left, then 1 minute, shown as 01, 01 and 01.
std::string DaysHoursMinutes(long long secs, const char* separator) {
    if (secs < 0) secs = 0;
    const long long days = secs / 86400;
    const long long hours = (secs % 86400) / 3600;
    const long long minutes = (secs % 3600) / 60;
    // The limits are ten days, ten hours and ten minutes in seconds; below them a part has one
    // digit and needs the leading zero. Days can grow past two digits.
    return TwoDigits(days, secs < 864000) + separator + TwoDigits(hours, secs % 86400 < 36000) + separator +
           TwoDigits(minutes, secs % 3600 < 600);
}

}  // namespace

void G::LogEvent(platform::Analytics& analytics, AnalyticsEvents ev) {
    const std::string_view name = ToString(ev);
    // ToString gives an empty name only for a value outside the enumeration, so nothing nameless
    // is sent.
    if (name.empty()) {
        engine::Log::Warn("analytics event out of range: " + std::to_string(static_cast<int>(ev)));
        return;
    }
    analytics.LogEvent(name);
}

void G::ShareText(platform::SystemBridge& bridge, const Localisation::LanguageManager& languages,
                  const std::string& subject, const std::string& body) {
    // Only the body is copied; the subject appears just in the log line.
    if (bridge.CopyToClipboard(body)) {
        engine::Log::Write("Shared to the clipboard (" + subject + "):\n" + body);
        Toast::ShowWord(languages, "cpok");
        return;
    }
    engine::Log::Write("<color=red>Need Android Platform</color>\n" + body);
    Toast::ShowWord(languages, "cpno");
}

// Accepts "com.game_2" but refuses "game" (one part), "com.2game" (a part starting with a digit)
// and "com..game" (an empty part).
bool G::IsApplicationId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    std::size_t i = 0;
    // The bound includes id.size() on purpose: after a trailing dot, as in "com.game.", the loop
    // runs once more and refuses the missing part instead of counting two good ones.
    while (i <= id.size()) {
        // Each part: a letter, then letters, digits or '_'.
        if (i == id.size() || !IsLetter(id[i])) return false;
        ++i;
        while (i < id.size() && (IsLetter(id[i]) || IsDigit(id[i]) || id[i] == '_')) ++i;
        ++parts;
        if (i == id.size()) break;
        if (id[i] != '.') return false;
        ++i;
    }
    return parts >= 2;
}

std::optional<G::StoreAddresses> G::StorePageAddresses(const Settings& settings, std::string_view applicationId) {
    if (!IsApplicationId(applicationId)) return std::nullopt;
    const std::string query = quorvel::protocol::UrlEncode(applicationId);
    return StoreAddresses{settings.StoreWebAddress() + query, settings.StoreMarketAddress() + query};
}

void G::GoToGooglePage(platform::SystemBridge& bridge, const Settings& settings) {
    if (auto page = StorePageAddresses(settings, settings.ApplicationId())) OpenStorePage(bridge, *page);
}

void G::GoToGooglePage(platform::SystemBridge& bridge, const Settings& settings, const std::string& pageName) {
    // The id is a view into pageName, which stays alive for the whole call.
    const std::string_view id = Trim(pageName);
    auto page = StorePageAddresses(settings, id);
    if (!page) {
        // The refused id goes through ForLog because it may come from outside and hold anything.
        engine::Log::Warn("store page refused, not an application id: \"" + ForLog(id) + "\"");
        return;
    }
    OpenStorePage(bridge, *page);
}

std::string G::SecondsToString(long long secs) { return DaysHoursMinutes(secs, "   :   "); }
std::string G::SecondsToString2(long long secs) { return DaysHoursMinutes(secs, " : "); }

}  // namespace Services
