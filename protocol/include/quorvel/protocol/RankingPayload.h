#pragma once
// Server side of the tournament reply: the "|"-separated payload and its JSON envelope.
//
// Payload fields:
//   0  JSON array of {"name","score"} in ranking order (no raw "|" byte in it)
//   1  coins won in a finished tournament, sent once
//   2  prize of first place    3  prize of second place    4  prize of third place
//   5  the player's zero-based rank
//   6  the player's points
//   7  seconds until the tournament ends
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::protocol {

inline constexpr std::size_t kPayloadFieldCount = 8;
inline constexpr std::size_t kRankingTopCount = 50;

struct RankingUser {
    std::string name;
    std::int64_t score = 0;
    bool operator==(const RankingUser&) const = default;
};

// Fields 1 to 7.
struct RankingFields {
    std::int64_t reward = 0;
    std::array<std::string, 3> prizes;
    std::int64_t rank = 0;
    std::int64_t points = 0;
    std::int64_t secondsLeft = 0;
};

// Field 0: the users as a JSON array; every "|" is written as \u007c so the
// client's plain split at "|" cannot shift the fields. Never throws (invalid
// UTF-8 is replaced).
std::string BuildUsersJson(const std::vector<RankingUser>& users);

// The whole payload. Prizes must not contain "|" (the server's config checks that).
std::string BuildRankingMessage(const std::vector<RankingUser>& users, const RankingFields& fields);
// The same with field 0 already built by BuildUsersJson (a server can cache it).
std::string BuildRankingMessage(std::string_view usersJson, const RankingFields& fields);

// {"status":<status>,"message":<message>}
std::string BuildEnvelope(bool status, std::string_view message);

// Why a post was refused, when the player can mend it: the name does not pass the
// name rule. The game then asks for another name instead of failing every later post.
inline constexpr std::string_view kNameRefused = "bad_name";

// The reply to any rejected post: the game shows its "error" toast for it
// because the message is shorter than ten characters. With a reason (kNameRefused)
// it also carries {"reason": reason}, which older games ignore.
std::string BuildErrorEnvelope(std::string_view reason = {});

}  // namespace quorvel::protocol
