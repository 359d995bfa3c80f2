#include "TournamentSchedule.h"

#include <algorithm>

namespace quorvel::server {

std::int64_t TournamentSchedule::IndexAt(std::int64_t now) const {
    const std::int64_t offset = now - start_;
    // Floor division, so that times before the start still map to a tournament.
    std::int64_t index = offset / length_;
    if (offset % length_ != 0 && offset < 0) --index;
    return index;
}

std::int64_t TournamentSchedule::SecondsLeft(std::int64_t index, std::int64_t now) const {
    return std::max<std::int64_t>(0, EndOf(index) - now);
}

}  // namespace quorvel::server
