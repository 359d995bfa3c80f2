/*
 * Checks the records that hang on a stored date: the rating prompt, the daily reward and the
 * tournament's end. Dates are kept as DateText strings and compared with engine::WallClock, which
 * the tests move forward by hand. Looking can also write: IsDateOfComment stamps a new date, and
 * GetTournamentDate clears the week score once the end has passed, so the order of calls in each
 * test matters. Damaged values are replaced or dropped, and the tests check what is left in
 * storage as well as the answer.
 */
#include <climits>
#include <string>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::DateText;
using SPP::Keys;
using SPP::Scramble;

namespace {

TEST(DateTextForm, ReadsOnlyTheExactPatternOfARealDate) {
    struct Case {
        const char* text;
        bool parses;
    };
    // February 29 passes in 2024, a leap year, and fails in 2023. Other refusals are one step past
    // a limit (month 13, hour 24, second 60) or one character off the pattern, such as a trailing
    // space. Years 0001 and 9999 fit the pattern and are still refused.
    const Case cases[] = {
        {"03/10/2026 12:00:00", true},   {"02/29/2024 23:59:59", true},
        {"12/31/1999 00:00:00", true},   {"02/29/2023 10:00:00", false},
        {"02/30/2024 10:00:00", false},  {"13/01/2026 10:00:00", false},
        {"00/10/2026 10:00:00", false},  {"03/00/2026 10:00:00", false},
        {"03/10/2026 24:00:00", false},  {"03/10/2026 12:60:00", false},
        {"03/10/2026 12:00:60", false},  {"3/10/2026 12:00:00", false},
        {"03-10-2026 12:00:00", false},  {"03/10/2026T12:00:00", false},
        {"03/10/2026 12:00:00 ", false}, {"03/10/2026", false},
        {"03/10/20a6 12:00:00", false},  {"03/10/0001 12:00:00", false},
        {"03/10/9999 12:00:00", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DateText::Parse(c.text).has_value(), c.parses) << c.text;
}

TEST(DateTextForm, FormatReadsBackToTheSameSecond) {
    const auto t = *DateText::Parse("07/04/2026 09:08:07");
    EXPECT_EQ(DateText::Format(t), "07/04/2026 09:08:07");
    // 999 milliseconds more must not round up to 09:08:08.
    EXPECT_EQ(DateText::Format(t + std::chrono::milliseconds(999)), "07/04/2026 09:08:07") << "fractions are dropped";
    EXPECT_DOUBLE_EQ(DateText::DaysBetween(t, t + std::chrono::hours(36)), 1.5);
}

class RatingPrompt : public StoreFixture {};

TEST_F(RatingPrompt, DueEveryThreeDaysAndSixTimesInAll) {
    EXPECT_FALSE(spp().IsDateOfComment()) << "the first call only starts the clock";
    EXPECT_EQ(prefs().GetString(Keys::DateOfComment), NowText());
    AdvanceDays(2);
    EXPECT_FALSE(spp().IsDateOfComment());
    // Two days and one more make exactly three, which already counts as due.
    AdvanceDays(1);
    EXPECT_TRUE(spp().IsDateOfComment());
    // The stored count is what remains of the six prompts, so the first one leaves 5.
    EXPECT_EQ(prefs().GetInt(Keys::CommentCount), 5);
    EXPECT_FALSE(spp().IsDateOfComment()) << "stamped: not due again at once";

    // Starts at 1 for the prompt already seen above. Twenty looks three days apart would bring it
    // to 21 without the limit; five more are granted and the other fifteen refused.
    int due = 1;
    for (int look = 0; look < 20; ++look) {
        AdvanceDays(3);
        due += spp().IsDateOfComment() ? 1 : 0;
    }
    EXPECT_EQ(due, 6);
    EXPECT_EQ(prefs().GetInt(Keys::CommentCount), 0);
    EXPECT_EQ(prefs().GetString(Keys::DateOfComment), NowText()) << "still re-stamped when exhausted";
}

TEST_F(RatingPrompt, AFutureOrUnreadableDateIsReplacedByNow) {
    // The first date lies ten days ahead, the second is no date, and the third fits the pattern
    // but names a day February never has. Kept as it is, the future date would hold the prompt
    // back until the clock had passed it.
    for (const std::string& stored : {DateText::Format(engine::WallClock::Now() + std::chrono::hours(240)),
                                      std::string("garbage"), std::string("02/30/2026 10:00:00")}) {
        prefs().SetString(Keys::DateOfComment, stored);
        EXPECT_FALSE(spp().IsDateOfComment()) << stored;
        EXPECT_EQ(prefs().GetString(Keys::DateOfComment), NowText()) << stored;
    }
}

class DailyReward : public StoreFixture {};

TEST_F(DailyReward, FreshInstallIsClaimableFromDayZeroThenEveryDay) {
    EXPECT_TRUE(spp().IsDailyRewardDate());
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 0);
    // Moving the index on also stamps the claim date, which is why the reward stops being due two
    // lines below.
    spp().AddLastDailyRewardIndex();
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 1);
    EXPECT_FALSE(spp().IsDailyRewardDate());
    AdvanceDays(0.99);
    EXPECT_FALSE(spp().IsDailyRewardDate());
    // 0.99 and 0.01 add up to one whole day, and the limit itself counts as due.
    AdvanceDays(0.01);
    EXPECT_TRUE(spp().IsDailyRewardDate());
}

TEST_F(DailyReward, IndexCyclesThroughEightAndBackToZero) {
    for (int expected = 1; expected <= 8; ++expected) {
        spp().AddLastDailyRewardIndex();
        EXPECT_EQ(spp().GetLastDailyRewardIndex(), expected);
    }
    // The index has nine values, 0 to 8, so the ninth step wraps to 0.
    spp().AddLastDailyRewardIndex();
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 0);
}

// Unlike the rating prompt's date, a future claim date is left in place. Set two days ahead, it
// makes the reward due at 2 + 1 = 3 days: not at 2.9, but at 2.9 + 0.1.
TEST_F(DailyReward, AClaimDateInTheFutureWaitsOneDayPastThatDate) {
    prefs().SetString(Keys::LastDailyRewardDate, DateText::Format(engine::WallClock::Now() + std::chrono::hours(48)));
    EXPECT_FALSE(spp().IsDailyRewardDate());
    AdvanceDays(2.9);
    EXPECT_FALSE(spp().IsDailyRewardDate());
    AdvanceDays(0.1);
    EXPECT_TRUE(spp().IsDailyRewardDate());
}

TEST_F(DailyReward, ADamagedIndexReadsZeroAndDeletesTheClaimDate) {
    struct Damage {
        const char* what;
        // A plain function pointer takes only lambdas that capture nothing, so each damage has to
        // work through prefs() and the static helpers, without the fixture object.
        void (*apply)();
    };
    // In the first case only the plain half becomes 4 while the scrambled half still says 2. For 9
    // and -1 both halves agree, so only the range 0 to 8 can refuse them.
    const Damage damages[] = {
        {"halves disagree", [] { prefs().SetInt(Keys::LastDailyRewardIndex, 4); }},
        {"value 9",
         [] {
             prefs().SetInt(Keys::LastDailyRewardIndex, 9);
             prefs().SetString(Keys::SLastDailyRewardIndex, Scramble::GetStringFromInt(9));
         }},
        {"negative",
         [] {
             prefs().SetInt(Keys::LastDailyRewardIndex, -1);
             prefs().SetString(Keys::SLastDailyRewardIndex, Scramble::GetStringFromInt(-1));
         }},
        {"plain made text", [] { prefs().SetString(Keys::LastDailyRewardIndex, "3"); }},
    };
    for (const auto& d : damages) {
        // Each case ends with the index repaired to 0, so two steps bring every round to 2 again.
        spp().AddLastDailyRewardIndex();
        spp().AddLastDailyRewardIndex();  // index 2, claimed now: not due
        ASSERT_FALSE(spp().IsDailyRewardDate());
        d.apply();
        EXPECT_EQ(spp().GetLastDailyRewardIndex(), 0) << d.what;
        EXPECT_FALSE(prefs().HasKey(Keys::LastDailyRewardDate)) << d.what;
        // The fallback of -1 tells a stored 0 from a missing key: the repair must write the value,
        // not just report it.
        EXPECT_EQ(prefs().GetInt(Keys::LastDailyRewardIndex, -1), 0);
        EXPECT_EQ(Decoded(Keys::SLastDailyRewardIndex), 0);
        EXPECT_TRUE(spp().IsDailyRewardDate()) << d.what;
    }
}

TEST_F(DailyReward, AnUnreadableDateMakesTheRewardDueFromDayZero) {
    spp().AddLastDailyRewardIndex();
    spp().AddLastDailyRewardIndex();
    prefs().SetString(Keys::LastDailyRewardDate, "13/45/2026 99:00:00");
    // This look also resets the index, which the two steps above had brought to 2.
    EXPECT_TRUE(spp().IsDailyRewardDate());
    EXPECT_EQ(spp().GetLastDailyRewardIndex(), 0);
}

class Tournament : public StoreFixture {};

TEST_F(Tournament, SecondsLeftUntilTheEndThenMinusOneClearingTheWeekScore) {
    EXPECT_EQ(spp().GetTournamentDate(), -1) << "no end stored";
    EXPECT_FALSE(prefs().HasKey(Keys::TournamentDate));

    engine::WallClock::AdvanceFake(0.4);  // "now" with a fraction, as on a device
    spp().SetWeekScore(90);
    spp().SetTournamentDate(3600);
    EXPECT_EQ(spp().GetWeekScore(), 0);
    const int left = spp().GetTournamentDate();
    // The stored text has no fractions, so the end can fall up to a second early. With now at .4
    // past a second, 3599.6 seconds remain, which reads as 3599 when cut and 3600 when rounded up.
    EXPECT_TRUE(left == 3599 || left == 3600) << left;

    spp().SetBestWeekScore(40);
    engine::WallClock::AdvanceFake(3599.0);
    // 0 still means running, so the week score of 40 survives; only -1 means over and clears it.
    EXPECT_EQ(spp().GetTournamentDate(), 0) << "less than a second left";
    EXPECT_EQ(spp().GetWeekScore(), 40);
    engine::WallClock::AdvanceFake(1.0);
    EXPECT_EQ(spp().GetTournamentDate(), -1);
    EXPECT_EQ(spp().GetWeekScore(), 0);
    spp().SetBestWeekScore(25);
    EXPECT_EQ(spp().GetTournamentDate(), -1);
    EXPECT_EQ(spp().GetWeekScore(), 0) << "cleared at every look after the end";
}

TEST_F(Tournament, AnUnreadableEndIsStoredAsJustPassed) {
    spp().SetWeekScore(70);
    prefs().SetString(Keys::TournamentDate, "soon");
    EXPECT_EQ(spp().GetTournamentDate(), -1);
    EXPECT_EQ(spp().GetWeekScore(), 0);
    const auto stored = DateText::Parse(prefs().GetString(Keys::TournamentDate));
    ASSERT_TRUE(stored);
    // An end at or before now reads as over at the next look too, this time from a valid date.
    EXPECT_LE(*stored, engine::WallClock::Now());
}

TEST_F(Tournament, AnEndFarInTheFutureStillGivesAShowableNumber) {
    prefs().SetString(Keys::TournamentDate, "12/31/2199 00:00:00");
    // INT_MAX seconds are about 68 years, and this end lies further off. The count must stop at
    // the limit, since a wrapped negative value could pass for an ended tournament.
    EXPECT_EQ(spp().GetTournamentDate(), INT_MAX);
}

TEST_F(Tournament, NameAndIdAreStoredUnchanged) {
    EXPECT_EQ(spp().GetTournamentName(), "");
    EXPECT_EQ(spp().GetTournamentImei(), "");
    spp().SetTournamentName("  Zoë | 7 ");
    spp().SetTournamentImei("AbCdEfGhIj0123456789");
    EXPECT_EQ(spp().GetTournamentName(), "  Zoë | 7 ");
    EXPECT_EQ(spp().GetTournamentImei(), "AbCdEfGhIj0123456789");
    // The key is spelled out here instead of taken from Keys, so renaming it, which would orphan
    // names already stored, fails the test.
    EXPECT_EQ(prefs().GetString("TournamentName"), "  Zoë | 7 ");
}

}  // namespace
