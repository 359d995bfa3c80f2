#pragma once
// The tournament post: fields "imi", "eim", "iem", "pnt", "nme" in this order, then
// the optional "psn".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/TournamentId.h"

namespace quorvel::protocol {

inline constexpr std::string_view kLeaderPath = "/Quorvel/leader.php";
inline constexpr std::string_view kAdIdsPath = "/Quorvel/addd.php";
inline constexpr std::string_view kPrivacyPath = "/Quorvel/privacy_policy.html";
inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

struct TournamentForm {
    std::string imi;  // tournament id
    std::string eim;  // check value over kEimPositions
    std::string iem;  // check value over kIemPositions
    std::string pnt;  // points, decimal
    std::string nme;  // name, trimmed
    // The player's post number, decimal: the same for a post sent again after its reply
    // was lost, higher for each new post, so a server can count a repeat once. Optional:
    // a game that does not send it is served as before.
    std::optional<std::string> psn = std::nullopt;
};

// Most digits of a post number (it fits a signed 64-bit integer).
inline constexpr std::size_t kPostNumberMaxDigits = 18;

// Builds the form the game posts: check values drawn with the random source,
// the name trimmed.
TournamentForm MakeTournamentForm(std::string_view id, std::int64_t points, std::string_view name,
                                  const RandomInt& random);

// The fields in wire order ("psn" last, when set), for an HTTP client that takes
// name/value pairs.
std::vector<FormField> ToFormFields(const TournamentForm& form);

// URL-encoded body of the fields.
std::string BuildTournamentFormBody(const TournamentForm& form);

// Picks the fields out of a parsed body. nullopt when one of the five is missing or
// any field of the form appears twice; other fields are ignored. Does not validate
// the values.
std::optional<TournamentForm> ExtractTournamentForm(std::span<const FormField> fields);

}  // namespace quorvel::protocol
