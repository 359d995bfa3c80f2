/*
 * Holds the server and store addresses and the application id, taking each overridable value from
 * the environment if it passes a check and from a compiled-in default otherwise. Reload sends
 * those values through Pick, which reads with Env and then applies the value's own test.
 * SetServerAddress replaces the server at run time under the same address test and slash trimming,
 * and its value lasts until the next Reload.
 */
#include "game/services/Settings.h"

#include <cstdlib>
#include <optional>

#include "engine/Log.h"
#include "game/services/G.h"

#ifndef QUORVEL_DEFAULT_SERVER
#define QUORVEL_DEFAULT_SERVER "http://127.0.0.1:8787"
#endif
#ifndef QUORVEL_DEFAULT_STORE_URL
#define QUORVEL_DEFAULT_STORE_URL "https://play.google.com/store/apps/details?id="
#endif
#ifndef QUORVEL_DEFAULT_APP_ID
#define QUORVEL_DEFAULT_APP_ID "com.quorvel.game"
#endif

namespace Services {
namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

bool IsPlainWebAddress(const std::string& s) {
    if (!(StartsWith(s, "http://") || StartsWith(s, "https://"))) return false;
    // Reading as unsigned char lets bytes from 0x80 up pass; as signed char they would be negative
    // and fail the 0x20 test.
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return s.size() < 1024;
}

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so Pick falls back without a warning.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// The environment's value when it passes `valid`, else the build's default.
std::string Pick(const char* envName, const char* fallback, bool (*valid)(const std::string&)) {
    if (auto v = Env(envName)) {
        if (valid(*v)) return *v;
        engine::Log::Warn(std::string(envName) + " is not usable; using the default");
    }
    return fallback;
}

void TrimSlashes(std::string& address) {
    while (address.size() > 8 && address.back() == '/') address.pop_back();
}

}  // namespace

Settings::Settings() { Reload(); }

void Settings::Reload() {
    _server = Pick("QUORVEL_SERVER", QUORVEL_DEFAULT_SERVER, IsPlainWebAddress);
    TrimSlashes(_server);
    _storeWeb = Pick("QUORVEL_STORE_URL", QUORVEL_DEFAULT_STORE_URL,
                     [](const std::string& s) { return IsPlainWebAddress(s) && s.ends_with("details?id="); });
    _storeMarket = "market://details?id=";
    _appId = Pick("QUORVEL_APP_ID", QUORVEL_DEFAULT_APP_ID, [](const std::string& s) { return G::IsApplicationId(s); });
}

bool Settings::SetServerAddress(const std::string& url) {
    if (!IsPlainWebAddress(url) || url.size() <= url.find("://") + 3) return false;
    _server = url;
    TrimSlashes(_server);
    return true;
}

}  // namespace Services
