#pragma once
// Client side of the tournament reply: envelope -> payload fields -> users and
// the other fields, with every check the game makes before it shows the panel.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/protocol/RankingPayload.h"

namespace quorvel::protocol {

// Why a reply body was refused. Every value but kNone maps to the game's
// "error!!! retry again." toast; network and HTTP status failures are the
// HTTP client's to report.
enum class ReplyError {
    kNone,
    kShortBody,     // body, trimmed, shorter than 10 characters
    kNotEnvelope,   // not a JSON object
    kNoMessage,     // "message" missing or not a string
    kShortMessage,  // message, trimmed, shorter than 10 characters
    kTooFewFields,  // fewer than 8 "|" fields
    kBadUsers,      // field 0 does not read as a user list
};

std::string_view ReplyErrorName(ReplyError error);

// Payload fields from field 1 onward (element k is field k + 1), with the
// readers' rules for text that is not what it should be.
class PayloadFields {
public:
    PayloadFields() = default;
    explicit PayloadFields(std::vector<std::string> fields) : arr_(std::move(fields)) {}

    const std::vector<std::string>& Fields() const { return arr_; }

    std::int32_t Reward() const;          // element 0; 0 when not an integer
    std::string L1Coins() const;          // element 1, as sent
    std::string L2Coins() const;          // element 2
    std::string L3Coins() const;          // element 3
    std::string MyRank() const;           // element 4 plus one; "51" when not an integer
    std::string Points() const;           // element 5, as sent
    std::int32_t TournamentTime() const;  // element 6; 0 when not an integer

private:
    std::string At(std::size_t index) const;
    std::vector<std::string> arr_;
};

struct TournamentReply {
    std::vector<RankingUser> users;
    PayloadFields other;
};

struct TournamentReplyResult {
    ReplyError error = ReplyError::kNone;
    TournamentReply reply;  // meaningful only when error == kNone
    std::string reason;     // the envelope's "reason" (kNameRefused), else ""
    bool Ok() const { return error == ReplyError::kNone; }
    bool NameRefused() const { return reason == kNameRefused; }
};

// The message of a {"status","message"} envelope, or the error (kShortBody,
// kNotEnvelope, kNoMessage). "status" is not looked at.
struct EnvelopeResult {
    ReplyError error = ReplyError::kNone;
    std::string message;
    std::string reason;  // "reason", when the envelope has it as a string
};
EnvelopeResult ParseEnvelope(std::string_view body);

// Reads field 0 the way the game does: the text {"users":<field0>} read as a
// record whose "users" is a list of {"name": string, "score": integer}; missing
// members take "" and 0, other members are ignored.
std::optional<std::vector<RankingUser>> ParseUsers(std::string_view field0);

// The whole client-side reading of a reply body. Never throws.
TournamentReplyResult ParseTournamentReply(std::string_view body);

}  // namespace quorvel::protocol
