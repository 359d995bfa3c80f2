#pragma once
// Deployment settings: where the game's web server and its store page are. Each comes
// from the environment when set and usable, else from the build (CMake cache
// QUORVEL_DEFAULT_*), else the built-in default. Read when the service set makes the one
// Settings of the process (game/services/Services.h), reached as `context.settings`.
//
//   QUORVEL_SERVER      the game's web server, default http://127.0.0.1:8787
//   QUORVEL_STORE_URL   the store's web address for app details, up to and including
//                       "details?id=", default https://play.google.com/store/apps/details?id=
//   QUORVEL_APP_ID      the game's application id (reverse-domain), default com.quorvel.game
#include <string>

namespace Services {

class Settings {
public:
    Settings();  // reads the environment

    // Without a trailing slash: "http://127.0.0.1:8787".
    const std::string& ServerAddress() const { return _server; }
    const std::string& StoreWebAddress() const { return _storeWeb; }
    // The store app's own link prefix: "market://details?id=".
    const std::string& StoreMarketAddress() const { return _storeMarket; }
    const std::string& ApplicationId() const { return _appId; }

    // Points the game at another web server from now on (the runner's `server` command);
    // false, and nothing changes, for anything but a plain http:// or https:// address.
    // The process environment is left alone: other threads may be reading it.
    bool SetServerAddress(const std::string& url);

    // Re-reads the environment (tests).
    void Reload();

private:
    std::string _server, _storeWeb, _storeMarket, _appId;
};

}  // namespace Services
