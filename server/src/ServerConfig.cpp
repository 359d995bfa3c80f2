/*
 * Turns textual settings into ServerConfig fields. LoadConfigFile cuts each line into a key and a
 * value and hands them to ApplyConfigValue, which parses, checks and stores them. An empty
 * optional means success, a string is the error text. A refused value leaves its field as it was,
 * but settings applied earlier stay, so after an error the config may be partly updated.
 * ValidateConfig compares fields with each other, so it has to run after the last setting is
 * applied.
 */
#include "ServerConfig.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "quorvel/protocol/Text.h"

namespace quorvel::server {
namespace {

using protocol::TrimWhite;

// The whole text must be one decimal number: from_chars takes no leading space or plus sign, and
// stopping early, as at the "k" of "10k", leaves end short of the text's end. Empty text and
// values beyond 64 bits are reported in ec.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseRate(std::string_view text) {
    try {
        std::size_t used = 0;
        const std::string s(text);
        const double value = std::stod(s, &used);
        // Written as !(value >= 0) so that NaN, which stod accepts, is refused along with
        // negatives; infinity fails the upper bound. Trailing text leaves used short of the size.
        if (used != s.size() || !(value >= 0) || value > 1e9) return std::nullopt;
        return value;
    } catch (...) {
        // stod throws when the text holds no number or one outside the range of a double.
        return std::nullopt;
    }
}

// Unix seconds, or a UTC time "YYYY-MM-DDTHH:MM:SSZ" / "YYYY-MM-DD HH:MM:SS".
std::optional<std::int64_t> ParseInstant(std::string_view text) {
    // Plain integers are tried first, so "2024" means 2024 seconds after the epoch, not a year.
    if (auto seconds = ParseInteger(text, -(1LL << 40), 1LL << 40)) return seconds;
    std::string s(text);
    if (!s.empty() && s.back() == 'Z') s.pop_back();
    std::tm tm{};
    std::istringstream in(s);
    in >> std::get_time(&tm, s.find('T') != std::string::npos ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d %H:%M:%S");
    // The fail test comes first because peek on a stream already at its end can set failbit
    // itself. Leftover characters refuse the text.
    if (in.fail() || in.peek() != EOF) return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply the machine's local time zone.
    return static_cast<std::int64_t>(timegm(&tm));
}

std::string Message(std::string_view key, std::string_view what) { return std::string(key) + ": " + std::string(what); }

}  // namespace

bool IsPostgresUrl(std::string_view db) { return db.starts_with("postgresql://") || db.starts_with("postgres://"); }

std::string MaskDbPassword(std::string_view db) {
    if (!IsPostgresUrl(db)) return std::string(db);
    std::string text(db);
    const std::size_t authority = text.find("://") + 3;
    // The user part ends at the last "@" before the query, so that even a password
    // with an unescaped "/" is masked whole.
    const std::size_t queryStart = std::min(text.find_first_of("?#", authority), text.size());
    const std::size_t at = queryStart == 0 ? std::string::npos : text.rfind('@', queryStart - 1);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = text.find(':', authority);
        if (colon < at) text.replace(colon + 1, at - colon - 1, "***");
    }
    // Query parameters: every password=... up to the next "&" or "#".
    const std::size_t query = text.find('?');
    // Each turn looks at one parameter, starting just past a "?" or "&", so a longer name that
    // merely ends in "password=" does not match. The next "&" is searched for in the text as
    // already changed, which keeps the offsets right when the replacement alters the length.
    for (std::size_t at2 = query; at2 != std::string::npos && at2 < text.size();) {
        const std::size_t start = at2 + 1;
        if (text.compare(start, 9, "password=") == 0) {
            const std::size_t value = start + 9;
            const std::size_t end = std::min(text.find_first_of("&#", value), text.size());
            text.replace(value, end - value, "***");
        }
        at2 = text.find('&', start);
    }
    return text;
}

std::optional<std::string> ApplyListen(ServerConfig& config, std::string_view value) {
    std::string_view host;
    std::string_view port;
    if (!value.empty() && value.front() == '[') {
        // "[::1]:8787" has "]:" at 4, which gives the host "::1" and the port "8787".
        const std::size_t close = value.find("]:");
        if (close == std::string_view::npos) return Message("listen", "expected [ADDRESS]:PORT");
        host = value.substr(1, close - 1);
        port = value.substr(close + 2);
    } else {
        // Splits at the last colon, so any earlier ones stay in the host.
        const std::size_t colon = value.rfind(':');
        if (colon == std::string_view::npos) return Message("listen", "expected HOST:PORT");
        host = value.substr(0, colon);
        port = value.substr(colon + 1);
    }
    const auto number = ParseInteger(port, 0, 65535);
    if (host.empty() || !number) return Message("listen", "expected HOST:PORT with a port from 0 to 65535");
    // Both fields are written only after host and port have passed, so a bad value leaves the old
    // address whole.
    config.listenHost = std::string(host);
    config.listenPort = static_cast<int>(*number);
    return std::nullopt;
}

std::optional<std::string> ApplyConfigValue(ServerConfig& config, std::string_view key, std::string_view value) {
    const auto integer = [&](auto& target, std::int64_t min, std::int64_t max) -> std::optional<std::string> {
        const auto parsed = ParseInteger(value, min, max);
        if (!parsed) {
            return Message(key, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
        }
        // The cast to the field's own type loses nothing only while the bounds passed in fit that
        // type; keep to this when adding a key.
        target = static_cast<std::remove_reference_t<decltype(target)>>(*parsed);
        return std::nullopt;
    };
    const auto rate = [&](double& target) -> std::optional<std::string> {
        const auto parsed = ParseRate(value);
        if (!parsed) return Message(key, "expected a number of 0 or more");
        target = *parsed;
        return std::nullopt;
    };
    const auto adId = [&](std::size_t index) -> std::optional<std::string> {
        if (value.size() < 2 || value.find('|') != std::string_view::npos) {
            return Message(key, "an advertising id has at least two characters and no \"|\"");
        }
        config.adIds[index] = std::string(value);
        return std::nullopt;
    };

    if (key == "listen") return ApplyListen(config, value);
    if (key == "db") {
        if (value.empty()) return Message(key, "expected a file path or a postgresql:// URL");
        config.dbPath = std::string(value);
        return std::nullopt;
    }
    if (key == "threads") return integer(config.threads, 1, 256);
    if (key == "db_connections") return integer(config.dbConnections, 1, 256);
    if (key == "max_request_line_bytes") return integer(config.maxRequestLineBytes, 256, 65536);
    if (key == "max_header_count") return integer(config.maxHeaderCount, 8, 1000);
    if (key == "max_header_bytes") return integer(config.maxHeaderBytes, 1024, 1 << 20);
    if (key == "max_connections") return integer(config.maxConnections, 1, 1'000'000);
    if (key == "max_connections_per_address") return integer(config.maxConnectionsPerAddress, 1, 1'000'000);
    if (key == "group_commit_max") return integer(config.groupCommitMax, 1, 100'000);
    if (key == "sqlite_synchronous") {
        if (value != "normal" && value != "full") return Message(key, "expected normal or full");
        config.sqliteSynchronous = std::string(value);
        return std::nullopt;
    }
    if (key == "web_root") {
        config.webRoot = std::string(value);
        return std::nullopt;
    }
    if (key == "max_body_bytes") return integer(config.maxBodyBytes, 256, 1 << 20);
    if (key == "max_points") return integer(config.maxPoints, 1, 2'000'000'000);
    if (key == "tournament_start") {
        const auto instant = ParseInstant(value);
        if (!instant) return Message(key, "expected Unix seconds or YYYY-MM-DDTHH:MM:SSZ");
        config.tournamentStart = *instant;
        return std::nullopt;
    }
    if (key == "tournament_length_seconds") return integer(config.tournamentLength, 1, 366LL * 24 * 3600);
    if (key == "prize_1") return integer(config.prizes[0], 0, 1'000'000'000);
    if (key == "prize_2") return integer(config.prizes[1], 0, 1'000'000'000);
    if (key == "prize_3") return integer(config.prizes[2], 0, 1'000'000'000);
    if (key == "ad_app_id") return adId(0);
    if (key == "ad_rewarded") return adId(1);
    if (key == "ad_banner") return adId(2);
    if (key == "ad_interstitial") return adId(3);
    if (key == "ad_fifth") return adId(4);
    if (key == "rate_id_per_minute") return rate(config.rateIdPerMinute);
    if (key == "rate_id_burst") return rate(config.rateIdBurst);
    if (key == "rate_address_per_minute") return rate(config.rateAddressPerMinute);
    if (key == "rate_address_burst") return rate(config.rateAddressBurst);
    if (key == "rate_exempt") {
        // The list replaces the defaults instead of adding to them: an empty value leaves no
        // address exempt, and loopback has to be named again to stay exempt.
        config.rateExemptAddresses.clear();
        std::istringstream words{std::string(value)};
        for (std::string word; words >> word;) config.rateExemptAddresses.push_back(word);
        return std::nullopt;
    }
    if (key == "access_log") {
        if (value.empty()) return Message(key, "expected -, off or a file path");
        config.accessLog = std::string(value);
        return std::nullopt;
    }
    if (key == "keep_alive_max") return integer(config.keepAliveMax, 1, 1'000'000);
    if (key == "keep_alive_timeout_seconds") return integer(config.keepAliveTimeoutSeconds, 1, 3600);
    if (key == "read_timeout_seconds") return integer(config.readTimeoutSeconds, 1, 3600);
    if (key == "privacy_contact") {
        config.privacyContact = std::string(value);
        return std::nullopt;
    }
    return Message(key, "unknown setting");
}

std::optional<std::string> LoadConfigFile(ServerConfig& config, const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = line;
        // A "#" cuts the line wherever it stands, even inside a value, so no value read from a
        // file can contain one.
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        text = TrimWhite(text);
        if (text.empty()) continue;
        // Only the first "=" splits, so a value may hold more of them, as a database URL with
        // query parameters does.
        const std::size_t eq = text.find('=');
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (eq == std::string_view::npos) return where + "expected key = value";
        // Loading stops at the first bad line. A key given twice keeps its later value.
        if (auto error = ApplyConfigValue(config, TrimWhite(text.substr(0, eq)), TrimWhite(text.substr(eq + 1)))) {
            return where + *error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ValidateConfig(const ServerConfig& config) {
    // The range of each key alone allows such a pair, for example 65536 for the line and 1024 for
    // the header. Equal values pass.
    if (config.maxRequestLineBytes > config.maxHeaderBytes) {
        return "max_request_line_bytes: must not be larger than max_header_bytes";
    }
    // A RateLimiter bucket never holds more than its burst and a request costs a whole token, so a
    // burst of 0.5 would refuse every request. With a rate of 0 the burst plays no part.
    if (config.rateIdPerMinute > 0 && config.rateIdBurst < 1) return "rate_id_burst: must be 1 or more";
    if (config.rateAddressPerMinute > 0 && config.rateAddressBurst < 1) {
        return "rate_address_burst: must be 1 or more";
    }
    return std::nullopt;
}

}  // namespace quorvel::server
