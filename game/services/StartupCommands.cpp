/*
 * Registers text commands that inspect and steer the sign-in, leaderboard and advertising services
 * of a running game. RegisterStartupCommands binds each name to a handler that holds references to
 * those services, so they must outlive the registered commands. A handler checks its words first,
 * then fills the JSON object or calls the service. It returns an empty string on success and
 * otherwise the message to show.
 */
#include "game/services/StartupCommands.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/CommandRegistry.h"
#include "engine/PrefStore.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/Leader.h"
#include "platform/ads/AdNetwork.h"
#include "platform/gameservices/GameServices.h"
#include "quorvel/protocol/AdIds.h"

namespace Services {
namespace {

using engine::CommandArgs;
using nlohmann::json;
using platform::GameServices;

// Reading is not free of effects: the reports and the count of openings are taken from the client,
// so a second call straight after shows them empty. The word check comes first, so a mistyped
// command takes nothing.
std::string LeaderState(GameServices& client, const CommandArgs& args, json& out) {
    if (!args.words.empty()) return "usage: leader";
    out["signedIn"] = client.IsAuthenticated();
    out["signInSucceeds"] = client.signInSucceeds();
    const auto best = client.OnlineBest();
    // JSON null stands for no entry, which keeps it apart from a real score of 0.
    out["onlineBest"] = best ? json(*best) : json(nullptr);
    json reports = json::array();
    for (const auto& r : client.TakeReports()) reports.push_back({{"score", r.score}, {"ok", r.success}});
    out["reports"] = std::move(reports);
    out["shown"] = client.TakeShownCount();
    out["overlay"] = client.ShownBoard() != nullptr;
    return "";
}

// Makes the handlers for both leader-ok and leader-fail. The flag is copied into the handler and
// the client is held by reference. Running one changes the setting for later sign-ins but does not
// start a sign-in.
engine::CommandRegistry::Handler SignInOutcome(GameServices& client, bool succeeds) {
    return [&client, succeeds](const CommandArgs& args, json& out) -> std::string {
        if (!args.words.empty()) return succeeds ? "usage: leader-ok" : "usage: leader-fail";
        client.SetSignInSucceeds(succeeds);
        out["signInSucceeds"] = succeeds;
        return "";
    };
}

// A refused word returns before SetOnlineBest, so the entry keeps its earlier value.
std::string LeaderBest(GameServices& client, const CommandArgs& args, json& out) {
    if (args.words.size() != 1) return "usage: leader-best N|none";
    const std::string& word = args.words[0];
    if (word == "none") {
        client.SetOnlineBest(std::nullopt);
        out["onlineBest"] = nullptr;
        return "";
    }
    long long value = -1;
    // from_chars stops at the first character that is not part of the number, so comparing end
    // catches "12a". It also refuses a leading plus sign or space. "-5" parses but fails the lower
    // bound, 2147483648 fits the long long but fails the upper one, and a number too long for the
    // type sets ec.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < 0 || value > 2147483647LL)
        return "leader-best: '" + word + "' is not a score from 0 to 2147483647";
    client.SetOnlineBest(value);
    out["onlineBest"] = value;
    return "";
}

// Wraps a Leader method that takes and returns nothing. The usage text is kept as a bare pointer,
// so it must outlive the handler, as the string literals passed below do. An empty result says
// that the method was called, not that it succeeded; the JSON object is left untouched.
engine::CommandRegistry::Handler LeaderAction(Leader& leader, const char* usage, void (Leader::*action)()) {
    return [&leader, usage, action](const CommandArgs& args, json&) -> std::string {
        if (!args.words.empty()) return std::string("usage: ") + usage;
        (leader.*action)();
        return "";
    };
}

// Used for both the stored ids and those in use, so the two can be compared field by field.
json IdsJson(const SPP::MyAdKeys& k) {
    return {{"idI", k.idI}, {"viV", k.viV}, {"bnrB", k.bnrB}, {"intrI", k.intrI}, {"nvn", k.nvn}};
}

// Reads the stored record without the repair GetAdKeys would write, so looking
// changes nothing.
std::string AdKeys(SPP::Spp& spp, const platform::AdNetwork& ads, const CommandArgs& args, json& out) {
    if (!args.words.empty()) return "usage: adkeys";
    const engine::PrefStore& prefs = spp.Store();
    const char* key = SPP::Keys::MobileAdsKeysConfigs;
    // Both start as null to tell three cases apart: no record leaves both null, a record that does
    // not parse fills storedText alone, and a good one fills both.
    out["stored"] = nullptr;
    out["storedText"] = nullptr;
    if (prefs.HasKey(key)) {
        const std::string text = prefs.GetString(key);
        out["storedText"] = text;
        if (const auto ids = quorvel::protocol::ParseAdIdReply(text))
            out["stored"] = IdsJson(SPP::MyAdKeys{(*ids)[0], (*ids)[1], (*ids)[2], (*ids)[3], (*ids)[4]});
    }
    // These are the ids held in memory, which can differ from the stored record; null means none
    // are held yet.
    const auto& inUse = spp.AdKeys;
    out["inUse"] = inUse ? IdsJson(*inUse) : json(nullptr);
    out["adNetwork"] = {{"initialized", ads.IsInitialized()}, {"appId", ads.AppId()}};
    return "";
}

}  // namespace

void RegisterStartupCommands(Context& services) {
    using engine::CommandRegistry;
    // Capturing this local reference by reference binds the handlers to the service itself, so
    // they stay valid after this function returns.
    GameServices& client = services.gameServices;
    CommandRegistry::Register(
        "leader", [&client](const CommandArgs& args, json& out) { return LeaderState(client, args, out); },
        "leader: sign-in state, online best, scores reported and screens opened since the last call");
    CommandRegistry::Register("leader-fail", SignInOutcome(client, false), "leader-fail: sign-ins fail from now on");
    CommandRegistry::Register("leader-ok", SignInOutcome(client, true), "leader-ok: sign-ins succeed from now on");
    CommandRegistry::Register(
        "leader-best", [&client](const CommandArgs& args, json& out) { return LeaderBest(client, args, out); },
        "leader-best N|none: the player's online leaderboard entry");
    // The method pointer picks the action, so a further command of this kind needs only its name,
    // usage text and a Leader method without parameters.
    CommandRegistry::Register("leader-login", LeaderAction(services.leader, "leader-login", &Leader::LogIn),
                              "leader-login: the start-up sign-in");
    CommandRegistry::Register("leader-show", LeaderAction(services.leader, "leader-show", &Leader::BtnLeaderBoard),
                              "leader-show: what a leaderboard button does");
    CommandRegistry::Register("leader-logout", LeaderAction(services.leader, "leader-logout", &Leader::OnLogOut),
                              "leader-logout: signs out of the game services");
    // The captures name just the two services the command reads, so the handler does not hold on
    // to the Context.
    CommandRegistry::Register(
        "adkeys",
        [&spp = services.spp, &ads = services.ads](const CommandArgs& args, json& out) {
            return AdKeys(spp, ads, args, out);
        },
        "adkeys: the stored advertising ids in plain form, the ids in use and the ad network");
}

}  // namespace Services
