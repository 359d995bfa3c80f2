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
    // A clock that stepped back behind the tournament's start still gets no more than
    // one tournament's length.
    return std::clamp<std::int64_t>(EndOf(index) - now, 0, length_);
}

}  // namespace quorvel::server
