/*
 * Gives the runner text commands that steer the ad and push services and read back what the game
 * did. Each handler returns an empty string on success, with its result in the JSON output, or a
 * usage or error text. The events and sounds commands take what has gathered since their last
 * call, so reading also empties the list.
 */
#include "game/services/ServiceCommands.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/CommandRegistry.h"
#include "engine/Recorder.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/push/PushService.h"
#include "game/services/Services.h"

namespace Services {
namespace {

using engine::CommandArgs;
using nlohmann::json;

std::string Ad(platform::AdNetwork& ads, const CommandArgs& args, json& out) {
    // Exactly one word is required; a missing, extra or unknown word ends in the same usage text.
    const auto outcome = args.words.size() == 1 ? platform::ParseRewardedOutcome(args.words[0]) : std::nullopt;
    if (!outcome) return "usage: ad earn|load-fail|show-fail|close";
    ads.SetNextRewardedOutcome(*outcome);
    out["ad"] = platform::ToString(*outcome);
    return "";
}

std::string Push(platform::PushService& push, unsigned long long& sequence, const CommandArgs& args, json& out) {
    if (args.words.empty()) return "usage: push KEY=VALUE ...";
    platform::PushMessage message;
    message.from = "runner";
    for (const auto& word : args.words) {
        const auto eq = word.find('=');
        // An '=' in first place would leave an empty key, so it is refused like a word without
        // one. An empty value, as in "GooglePage=", is accepted.
        if (eq == std::string::npos || eq == 0) return "push: '" + word + "' is not KEY=VALUE";
        // Splits at the first '=' only: "a=b=c" stores "b=c" under "a". A repeated key keeps its
        // last value.
        message.data[word.substr(0, eq)] = word.substr(eq + 1);
    }
    // Counted up only after every word has parsed, so a refused command uses no number and the
    // first message delivered is "runner-1".
    message.messageId = "runner-" + std::to_string(++sequence);
    out["delivered"] = push.Deliver(message);
    out["data"] = message.data;
    return "";
}

std::string Events(platform::Analytics& analytics, const CommandArgs&, json& out) {
    out["events"] = analytics.TakeEventNames();
    return "";
}

// Keeps three decimals. A float such as 1.1f widens to a double slightly above 1.1, and rounding
// brings back a short, stable number for the output.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

std::string Sounds(const CommandArgs&, json& out) {
    json list = json::array();
    engine::Recorder* recorder = engine::Recorder::Installed();
    // With no recorder installed the list is empty rather than an error.
    for (const auto& s : recorder ? recorder->TakePlayed() : std::vector<engine::PlayedSound>{})
        list.push_back({{"channel", s.object},
                        {"clip", s.clip},
                        {"pitch", Rounded(s.pitch)},
                        {"volume", Rounded(s.volume)},
                        {"muted", s.muted}});
    out["sounds"] = std::move(list);
    return "";
}

}  // namespace

void RegisterServiceCommands(Context& services) {
    using engine::CommandRegistry;
    CommandRegistry::Register(
        "ad", [&ads = services.ads](const CommandArgs& args, json& out) { return Ad(ads, args, out); },
        "ad earn|load-fail|show-fail|close: what the next rewarded video does");
    // The message counter lives inside the handler, which is why the lambda is mutable; it starts
    // at zero with each registration.
    CommandRegistry::Register(
        "push",
        [&push = services.push, sequence = 0ULL](const CommandArgs& args, json& out) mutable {
            return Push(push, sequence, args, out);
        },
        "push KEY=VALUE ...: delivers a push message with that data");
    CommandRegistry::Register(
        "events",
        [&analytics = services.analytics](const CommandArgs& args, json& out) { return Events(analytics, args, out); },
        "events: analytics event names since the last call");
    engine::CommandRegistry::Register("sounds", Sounds, "sounds: channels played since the last call, with pitch");
}

}  // namespace Services
