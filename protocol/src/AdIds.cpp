/*
 * Turns five ids into one "|"-joined line and back, swapping decimal digits through one table on
 * the way out and through its inverse on the way in.
 */
#include "quorvel/protocol/AdIds.h"

#include "quorvel/protocol/Text.h"

namespace quorvel::protocol {
namespace {

// Slot forward[d] receives d: forward[0] is '7', so inverse[7] becomes '0'. No slot stays unset
// only because the forward table holds each digit once.
constexpr std::array<char, 10> Inverse(const std::array<char, 10>& forward) {
    std::array<char, 10> inverse{};
    for (int d = 0; d < 10; ++d)
        inverse[static_cast<std::size_t>(forward[static_cast<std::size_t>(d)] - '0')] = static_cast<char>('0' + d);
    return inverse;
}

constexpr std::array<char, 10> kInversePermutation = Inverse(kDigitPermutation);

std::string MapDigits(std::string_view text, const std::array<char, 10>& table) {
    std::string out(text);
    for (char& c : out) {
        if (c >= '0' && c <= '9') c = table[static_cast<std::size_t>(c - '0')];
    }
    return out;
}

}  // namespace

std::string PermuteDigits(std::string_view text) { return MapDigits(text, kDigitPermutation); }

std::string UnpermuteDigits(std::string_view text) { return MapDigits(text, kInversePermutation); }

std::string BuildAdIdReply(const AdIdList& ids) {
    std::string reply;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) reply.push_back('|');
        reply += PermuteDigits(TrimWhite(ids[i]));
    }
    return reply;
}

std::optional<AdIdList> ParseAdIdReply(std::string_view body) {
    // Split keeps empty parts, so "a||b|c|d" still gives five, the second id empty; a sixth part
    // refuses the whole body.
    const std::vector<std::string> parts = Split(TrimWhite(body), '|');
    if (parts.size() != kAdIdCount) return std::nullopt;
    AdIdList ids;
    for (std::size_t i = 0; i < kAdIdCount; ++i) ids[i] = UnpermuteDigits(TrimWhite(parts[i]));
    return ids;
}

}  // namespace quorvel::protocol
