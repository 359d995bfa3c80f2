// Date texts "MM/dd/yyyy HH:mm:ss" and the dated records that store them (rating prompt,
// daily reward, tournament end). A text either does not parse or names an instant that
// formats back to a text naming the same instant; every record reader copes with any
// stored text and leaves a readable date behind. Runs in a zone with summer time, so
// the skipped and repeated hours are met too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/PrefsInput.h"
#include "game/persistence/Keys.h"

namespace {

using SPP::DateText;
using SPP::Keys;
using SPP::Spp;

constexpr const char* kKeys[] = {
    Keys::DateOfComment,         Keys::CommentCount,   Keys::LastDailyRewardDate, Keys::LastDailyRewardIndex,
    Keys::SLastDailyRewardIndex, Keys::TournamentDate, Keys::WeekScore,           Keys::WeekSScore};

void CheckText(std::string_view text) {
    const std::optional<DateText::TimePoint> t = DateText::Parse(text);
    if (!t) return;
    const std::string again = DateText::Format(*t);
    FUZZ_CHECK(DateText::Parse(again) == t, "a parsed date formats back to the same instant");
    // The fields read as universal time lie within a day of the local instant.
    std::tm tm{};
    const std::string s(text);
    tm.tm_mon = std::atoi(s.substr(0, 2).c_str()) - 1;
    tm.tm_mday = std::atoi(s.substr(3, 2).c_str());
    tm.tm_year = std::atoi(s.substr(6, 4).c_str()) - 1900;
    tm.tm_hour = std::atoi(s.substr(11, 2).c_str());
    tm.tm_min = std::atoi(s.substr(14, 2).c_str());
    tm.tm_sec = std::atoi(s.substr(17, 2).c_str());
    const double utc = static_cast<double>(timegm(&tm));
    const double local = std::chrono::duration<double>(t->time_since_epoch()).count();
    FUZZ_CHECK(std::abs(utc - local) <= 26 * 3600, "date within a day of its fields");
}

bool Readable(const char* key) {
    const std::optional<std::string> text = fuzz::PrefsInput::Text(key);
    return text && DateText::Parse(*text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckText(input);
    for (std::string_view rest = input; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        CheckText(line.substr(std::min(line.size(), line.find('=') + 1)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    fuzz::PrefsInput::Fill(input, kKeys);
    Spp spp(fuzz::PrefsInput::Prefs());  // fresh memory fields for every input
    const auto now = engine::WallClock::Now();

    const bool rewardDateReadable = Readable(Keys::LastDailyRewardDate);
    const std::optional<std::string> rewardText = fuzz::PrefsInput::Text(Keys::LastDailyRewardDate);
    const bool due = spp.IsDailyRewardDate();
    if (!rewardDateReadable) {
        FUZZ_CHECK(due, "a lost or damaged claim date makes the reward claimable");
        FUZZ_CHECK(spp.GetLastDailyRewardIndex() == 0, "a lost or damaged claim date restarts at day 0");
    } else {
        FUZZ_CHECK(due == (DateText::DaysBetween(*DateText::Parse(*rewardText), now) >= 1.0), "reward due after a day");
    }
    FUZZ_CHECK(Readable(Keys::LastDailyRewardDate), "claim date readable after a look");

    spp.IsDateOfComment();
    FUZZ_CHECK(Readable(Keys::DateOfComment), "rating date readable after a look");

    const bool hadEnd = fuzz::PrefsInput::Prefs().HasKey(Keys::TournamentDate);
    const int left = spp.GetTournamentDate();
    FUZZ_CHECK(left >= -1, "tournament seconds left");
    if (!hadEnd) FUZZ_CHECK(left == -1, "no tournament without an end");
    if (hadEnd) FUZZ_CHECK(Readable(Keys::TournamentDate), "tournament end readable after a look");
    if (left == -1 && hadEnd) FUZZ_CHECK(spp.GetWeekScore() == 0, "an ended week has no score");
    if (left >= 0) {
        const auto end = DateText::Parse(*fuzz::PrefsInput::Text(Keys::TournamentDate));
        const double seconds = DateText::SecondsBetween(now, *end);
        FUZZ_CHECK(std::abs(seconds - left) <= 1.0 || left == std::numeric_limits<int>::max(),
                   "seconds left match the stored end");
    }
    FUZZ_CHECK(spp.GetTournamentDate() == left, "tournament end reads the same twice");
    return 0;
}
