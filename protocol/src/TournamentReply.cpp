/*
 * Reads a tournament reply in layers: ParseEnvelope takes the message out of the JSON body,
 * ParseTournamentReply splits it on '|', ParseUsers decodes the first part as the user list, and
 * the rest go into PayloadFields, which converts them on access. Each layer stops at its first
 * problem and names it with a ReplyError. The envelope's reason is passed on when the envelope
 * itself fails.
 */
#include "quorvel/protocol/TournamentReply.h"

#include <nlohmann/json.hpp>

#include "quorvel/protocol/Text.h"

namespace quorvel::protocol {
namespace {

constexpr std::size_t kMinTextLength = 10;

// Takes integers only, so 5.0 is refused. The library stores non-negative parsed integers as
// unsigned, and one above INT64_MAX is refused because the cast could not keep its value.
std::optional<std::int64_t> ScoreOf(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

}  // namespace

std::string_view ReplyErrorName(ReplyError error) {
    switch (error) {
        case ReplyError::kNone: return "none";
        case ReplyError::kShortBody: return "short body";
        case ReplyError::kNotEnvelope: return "not a JSON envelope";
        case ReplyError::kNoMessage: return "no message";
        case ReplyError::kShortMessage: return "short message";
        case ReplyError::kTooFewFields: return "too few fields";
        case ReplyError::kBadUsers: return "unreadable user list";
    }
    return "unknown";
}

// An index past the end gives an empty string, so the getters below need no bounds checks of their
// own.
std::string PayloadFields::At(std::size_t index) const { return index < arr_.size() ? arr_[index] : std::string(); }

// Index 0 is the reward because the user list has been removed before the fields get here. An
// unreadable number counts as 0.
std::int32_t PayloadFields::Reward() const { return ParseInt32(At(0)).value_or(0); }
std::string PayloadFields::L1Coins() const { return At(1); }
std::string PayloadFields::L2Coins() const { return At(2); }
std::string PayloadFields::L3Coins() const { return At(3); }

std::string PayloadFields::MyRank() const {
    const auto rank = ParseInt32(At(4));
    if (!rank) return "51";
    // The transmitted rank counts from zero, so "0" is returned as "1". Widening to 64 bits first
    // keeps the addition from overflowing at the int32 maximum.
    return std::to_string(std::int64_t{*rank} + 1);
}

std::string PayloadFields::Points() const { return At(5); }
std::int32_t PayloadFields::TournamentTime() const { return ParseInt32(At(6)).value_or(0); }

EnvelopeResult ParseEnvelope(std::string_view body) {
    if (TrimWhite(body).size() < kMinTextLength) return {ReplyError::kShortBody, {}, {}};
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // line tests.
    const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) return {ReplyError::kNotEnvelope, {}, {}};
    std::string reason;
    // Read before the message is checked, so that both message failures below can still carry the
    // reason.
    if (const auto found = envelope.find("reason"); found != envelope.end() && found->is_string())
        reason = found->get<std::string>();
    const auto message = envelope.find("message");
    if (message == envelope.end() || !message->is_string()) return {ReplyError::kNoMessage, {}, std::move(reason)};
    std::string text = message->get<std::string>();
    // An envelope from BuildErrorEnvelope ends here: its message "error" has 5 characters, fewer
    // than 10, so the result is kShortMessage together with its reason.
    if (TrimWhite(text).size() < kMinTextLength) return {ReplyError::kShortMessage, {}, std::move(reason)};
    return {ReplyError::kNone, std::move(text), std::move(reason)};
}

std::optional<std::vector<RankingUser>> ParseUsers(std::string_view field0) {
    // The field is parsed as the value of a key in a small object. An empty field gives
    // {"users":}, which does not parse and so counts as unreadable, not as an empty list.
    std::string record = "{\"users\":";
    record.append(field0);
    record.push_back('}');
    const nlohmann::json parsed = nlohmann::json::parse(record, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    const auto found = parsed.find("users");
    if (found == parsed.end() || !found->is_array()) return std::nullopt;
    const nlohmann::json& list = *found;
    std::vector<RankingUser> users;
    users.reserve(list.size());
    for (const nlohmann::json& item : list) {
        if (!item.is_object()) return std::nullopt;
        RankingUser user;
        // A missing name or score keeps the default of RankingUser, but one of the wrong type
        // refuses the whole list.
        if (const auto name = item.find("name"); name != item.end()) {
            if (!name->is_string()) return std::nullopt;
            user.name = name->get<std::string>();
        }
        if (const auto score = item.find("score"); score != item.end()) {
            const auto value = ScoreOf(*score);
            if (!value) return std::nullopt;
            user.score = *value;
        }
        users.push_back(std::move(user));
    }
    return users;
}

TournamentReplyResult ParseTournamentReply(std::string_view body) {
    EnvelopeResult envelope = ParseEnvelope(body);
    if (envelope.error != ReplyError::kNone) return {envelope.error, {}, std::move(envelope.reason)};
    std::vector<std::string> fields = Split(envelope.message, '|');
    if (fields.size() < kPayloadFieldCount) return {ReplyError::kTooFewFields, {}, {}};
    auto users = ParseUsers(fields.front());
    if (!users) return {ReplyError::kBadUsers, {}, {}};
    // Dropped only after ParseUsers has read it; the erase moves the reward to index 0, where
    // PayloadFields expects it.
    fields.erase(fields.begin());
    return {ReplyError::kNone, {std::move(*users), PayloadFields(std::move(fields))}, {}};
}

}  // namespace quorvel::protocol
