#include "game/tournament/WebMessages.h"

#include <nlohmann/json.hpp>

namespace Tournament {

WebMessagesResult WebMessages::Read(std::string_view body) {
    namespace p = quorvel::protocol;
    p::EnvelopeResult envelope = p::ParseEnvelope(body);
    if (envelope.error != p::ReplyError::kNone) return {envelope.error, {}};
    WebMessagesResult result;
    result.value.message = std::move(envelope.message);
    // The envelope parsed as an object above; only "status" is left to pick out.
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (const auto status = parsed.find("status"); status != parsed.end() && status->is_boolean())
        result.value.status = status->get<bool>();
    return result;
}

}  // namespace Tournament
