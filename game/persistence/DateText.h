#pragma once
// Local date and time as stored by the dated records: "MM/dd/yyyy HH:mm:ss", no time zone.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace SPP {

class DateText {
public:
    using TimePoint = engine::WallClock::TimePoint;

    // `t` in local time, to the whole second (fractions are dropped, never rounded up).
    static std::string Format(TimePoint t);
    // The instant a text names, read back with the same pattern; none when the text does not
    // follow it exactly or names no calendar date (02/30, month 13, hour 24...).
    static std::optional<TimePoint> Parse(std::string_view text);
    // Days, with fraction, from `from` to `to` (negative when `to` is earlier).
    static double DaysBetween(TimePoint from, TimePoint to);
    static double SecondsBetween(TimePoint from, TimePoint to);
};

}  // namespace SPP
