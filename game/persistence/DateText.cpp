#include "game/persistence/DateText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace SPP {
namespace {

// Reads exactly `count` decimal digits starting at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The clock counts nanoseconds in 64 bits (about 1678 to 2262); stay well inside.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2200;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string DateText::Format(TimePoint t) {
    const std::tm tm = engine::WallClock::Local(t);
    char buf[80];  // room for any int fields, so nothing is ever cut
    // NOLINTNEXTLINE(cert-err33-c): the buffer holds any six ints
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<DateText::TimePoint> DateText::Parse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    constexpr std::string_view kShape = "00/00/0000 00:00:00";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
    }
    const auto month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
    // Years outside the clock's range cannot be an instant we wrote: unreadable.
    if (*year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    tm.tm_isdst = -1;  // let the zone rules decide, as the writer's local time did
    const std::time_t tt = std::mktime(&tm);
    return std::chrono::system_clock::from_time_t(tt);
}

double DateText::SecondsBetween(TimePoint from, TimePoint to) {
    // Each side on its own, so no subtraction of two clock counts can overflow.
    using Seconds = std::chrono::duration<double>;
    return Seconds(to.time_since_epoch()).count() - Seconds(from.time_since_epoch()).count();
}

double DateText::DaysBetween(TimePoint from, TimePoint to) { return SecondsBetween(from, to) / 86400.0; }

}  // namespace SPP
