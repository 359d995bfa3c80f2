#pragma once
// Tournaments follow each other back to back: number n runs from
// start + n * length (inclusive) to start + (n + 1) * length (exclusive).
#include <cstdint>

namespace quorvel::server {

class TournamentSchedule {
public:
    TournamentSchedule(std::int64_t start, std::int64_t length) : start_(start), length_(length) {}

    std::int64_t IndexAt(std::int64_t now) const;
    std::int64_t EndOf(std::int64_t index) const { return start_ + (index + 1) * length_; }
    std::int64_t SecondsLeft(std::int64_t index, std::int64_t now) const;

private:
    std::int64_t start_;
    std::int64_t length_;
};

}  // namespace quorvel::server
