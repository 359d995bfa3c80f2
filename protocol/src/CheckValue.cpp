/*
 * Builds and verifies twelve-character values that carry eight characters of an id between two
 * random numbers. Verification reads the same layout back and tests the numbers only for range.
 */
#include "quorvel/protocol/CheckValue.h"

#include <algorithm>
#include <optional>

namespace quorvel::protocol {
namespace {

bool InCheckRange(int n) { return n >= kCheckNumberMin && n <= kCheckNumberMax; }

std::optional<int> TwoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

std::string MakeCheckValue(std::string_view id, const CheckPositions& positions, int r1, int r2) {
    // The range keeps each number at two digits, so the id's characters start at index 2 and r2 at
    // index 10.
    if (id.size() != kTournamentIdLength || !InCheckRange(r1) || !InCheckRange(r2)) return {};
    std::string value = std::to_string(r1);
    for (const int p : positions) value.push_back(id[static_cast<std::size_t>(p)]);
    value += std::to_string(r2);
    return value;
}

std::string MakeCheckValue(std::string_view id, const CheckPositions& positions, const RandomInt& random) {
    // The source's upper bound is exclusive, hence 99 to reach 98. Clamping keeps a source that
    // strays outside from yielding an empty value.
    const int r1 = std::clamp(random(kCheckNumberMin, kCheckNumberMax + 1), kCheckNumberMin, kCheckNumberMax);
    const int r2 = std::clamp(random(kCheckNumberMin, kCheckNumberMax + 1), kCheckNumberMin, kCheckNumberMax);
    return MakeCheckValue(id, positions, r1, r2);
}

bool VerifyCheckValue(std::string_view value, std::string_view id, const CheckPositions& positions) {
    if (value.size() != kCheckValueLength || id.size() != kTournamentIdLength) return false;
    const auto r1 = TwoDigits(value.substr(0, 2));
    const auto r2 = TwoDigits(value.substr(10, 2));
    // TwoDigits reads "07" as 7 and "99" as 99; the range check refuses both.
    if (!r1 || !r2 || !InCheckRange(*r1) || !InCheckRange(*r2)) return false;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (value[2 + k] != id[static_cast<std::size_t>(positions[k])]) return false;
    }
    return true;
}

}  // namespace quorvel::protocol
