// Stored numbers: the value pairs (plain integer + scrambled copy), the flags, the
// settings and the daily-reward index, as a player could edit them. Every getter
// returns either the stored number (when its two copies agree) or its default, a read
// leaves a pair that reads the same again, and the settings stay in their ranges.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/PrefsInput.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Scramble.h"

namespace {

using SPP::Keys;
using SPP::Scramble;
using SPP::Spp;

// Both copies of each number in kPairs are listed, so an input can bring the two together, set
// them at odds or give just one of them.
constexpr const char* kKeys[] = {Keys::Coin,
                                 Keys::SCoin,
                                 Keys::Score,
                                 Keys::SScore,
                                 Keys::GameScore,
                                 Keys::GameSScore,
                                 Keys::WeekScore,
                                 Keys::WeekSScore,
                                 Keys::RewardBoxCount,
                                 Keys::SRewardBoxCount,
                                 Keys::GameSavedHeart,
                                 Keys::SGameSavedHeart,
                                 Keys::IsFirstInstall,
                                 Keys::SIsFirstInstall,
                                 Keys::SoundEffects,
                                 Keys::Music,
                                 Keys::HasNewRecord,
                                 Keys::IsFirstGame,
                                 Keys::Language,
                                 Keys::LastDailyRewardIndex,
                                 Keys::SLastDailyRewardIndex,
                                 Keys::CommentCount};

// One row for each stored number. The getter is held as a member pointer, so CheckPair can put all
// of them through the same checks, and the name is the message of a failed check.
struct Pair {
    const char* name;
    const char* plain;
    const char* scrambled;
    // The value accepted when the stored number is not returned: 3 for hearts, 1 for first
    // install, 0 for the rest.
    int fallback;
    int (Spp::*get)();
};

constexpr Pair kPairs[] = {
    {"coin", Keys::Coin, Keys::SCoin, 0, &Spp::GetCoin},
    {"score", Keys::Score, Keys::SScore, 0, &Spp::GetScore},
    {"game score", Keys::GameScore, Keys::GameSScore, 0, &Spp::GetGameScore},
    {"week score", Keys::WeekScore, Keys::WeekSScore, 0, &Spp::GetWeekScore},
    {"reward boxes", Keys::RewardBoxCount, Keys::SRewardBoxCount, 0, &Spp::GetRewardBoxCount},
    {"hearts", Keys::GameSavedHeart, Keys::SGameSavedHeart, 3, &Spp::GetGameHeart},
    {"first install", Keys::IsFirstInstall, Keys::SIsFirstInstall, 1, &Spp::GetIsFirstInstall},
};

void CheckPair(Spp& spp, const Pair& pair) {
    // Taken before the first call of the getter, because a read may rewrite the pair and the
    // original number would then be lost.
    const std::optional<int> plainBefore = fuzz::PrefsInput::Int(pair.plain);
    const int value = (spp.*pair.get)();
    // With 5 stored as the plain hearts value, only 5 or the fallback 3 passes; with no plain
    // value, only 3 does.
    FUZZ_CHECK(value == pair.fallback || (plainBefore && value == *plainBefore), pair.name);
    FUZZ_CHECK((spp.*pair.get)() == value, pair.name);
    // What is left in storage is the number that was returned, in both copies.
    FUZZ_CHECK(fuzz::PrefsInput::Int(pair.plain) == value, pair.name);
    // A zero needs only its plain copy, checked above. Any other value, a nonzero fallback
    // included, must also decode from the scrambled text.
    if (value != 0) {
        const std::optional<std::string> scrambled = fuzz::PrefsInput::Text(pair.scrambled);
        FUZZ_CHECK(scrambled && Scramble::GetIntFromString(*scrambled) == value, pair.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrefsInput::Fill(std::string_view(reinterpret_cast<const char*>(data), size), kKeys);
    Spp spp(fuzz::PrefsInput::Prefs());  // fresh memory fields for every input

    // Runs before the additions below, while the numbers are still those the input stored.
    for (const Pair& pair : kPairs) CheckPair(spp, pair);

    FUZZ_CHECK(spp.GetMusic() == 0 || spp.GetMusic() == 1, "music");
    FUZZ_CHECK(spp.GetSoundEffects() == 0 || spp.GetSoundEffects() == 1, "sound effects");
    const int language = spp.GetLanguage();
    FUZZ_CHECK(language >= 0 && language <= 3, "language");
    const bool hasNewRecord = spp.GetHasNewRecord();
    FUZZ_CHECK(spp.GetHasNewRecord() == hasNewRecord, "new-record flag");
    const bool firstGame = spp.GetIsFirstGame();
    FUZZ_CHECK(spp.GetIsFirstGame() == firstGame, "first-game flag");

    const int day = spp.GetLastDailyRewardIndex();
    FUZZ_CHECK(day >= 0 && day <= 8, "daily reward index");
    FUZZ_CHECK(spp.GetLastDailyRewardIndex() == day, "daily reward index");
    spp.AddLastDailyRewardIndex();
    // The index runs through nine values: 4 moves on to 5, and 8 goes back to 0.
    FUZZ_CHECK(spp.GetLastDailyRewardIndex() == (day == 8 ? 0 : day + 1), "daily reward cycle");

    // Sums over whatever was stored saturate instead of wrapping.
    constexpr int kMax = std::numeric_limits<int>::max();
    const int coins = spp.GetCoin();
    // With 10 coins a wrapped sum would be -2147483639, less than before, so comparing with the
    // old count is enough to catch it.
    spp.AddCoin(kMax);
    FUZZ_CHECK(spp.GetCoin() >= coins, "coins after a large gift");
    const int boxes = spp.GetRewardBoxCount();
    spp.AddRewardBoxCount();
    FUZZ_CHECK(spp.GetRewardBoxCount() == (boxes == kMax ? kMax : boxes + 1), "reward boxes");
    const int best = spp.GetScore();
    // Added in 64 bits so that the expectation itself cannot overflow: a best of 10 is capped at
    // kMax, while -5 gives 2147483642.
    const int expected = static_cast<int>(std::min<std::int64_t>(std::int64_t{best} + kMax, kMax));
    // Starting the local score level with the best means the gain must carry both to the same
    // expected number.
    spp.SetLocalScore(best);
    spp.AddLocalScore(kMax);
    FUZZ_CHECK(spp.GetLocalScore() == expected && spp.GetScore() == expected, "scores after a huge gain");
    // Only a lower bound, since the stored week score may already be above the expected number.
    FUZZ_CHECK(spp.GetWeekScore() >= expected, "week score after a huge gain");
    return 0;
}
