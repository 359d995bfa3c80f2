/*
 * Checks values that are stored twice, as a plain integer and as scrambled text, along with the
 * single-copy flags and settings and the running score of a game. A read of a pair returns the
 * number only if both copies agree; otherwise it returns the default and writes it to both. The
 * pair tests run one body over the kPairs table through member pointers, and damage a copy by
 * writing to prefs() behind Spp's back. The LocalScore tests follow additions into the week score,
 * the best score and the hook that reports a new best.
 */
#include <climits>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::Keys;
using SPP::Spp;

namespace {

struct PairCase {
    const char* name;
    int (Spp::*get)();
    void (Spp::*set)(int);
    const char* plainKey;
    const char* scrambledKey;
    // What a read returns when the pair is absent or its copies disagree: 3 for the continues, 1
    // for the first install, 0 for the others.
    int fallback;
};

const PairCase kPairs[] = {
    {"coins", &Spp::GetCoin, &Spp::SetCoin, Keys::Coin, Keys::SCoin, 0},
    {"best score", &Spp::GetScore, &Spp::SetScore, Keys::Score, Keys::SScore, 0},
    {"saved-game score", &Spp::GetGameScore, &Spp::SetGameScore, Keys::GameScore, Keys::GameSScore, 0},
    {"week score", &Spp::GetWeekScore, &Spp::SetWeekScore, Keys::WeekScore, Keys::WeekSScore, 0},
    {"reward box", &Spp::GetRewardBoxCount, &Spp::SetRewardBoxCount, Keys::RewardBoxCount, Keys::SRewardBoxCount, 0},
    {"continues left", &Spp::GetGameHeart, &Spp::SetGameHeart, Keys::GameSavedHeart, Keys::SGameSavedHeart, 3},
    {"first install", &Spp::GetIsFirstInstall, &Spp::SetIsFirstInstall, Keys::IsFirstInstall, Keys::SIsFirstInstall, 1},
};

class ValuePair : public StoreFixture {
protected:
    int Get(const PairCase& c) { return (spp().*c.get)(); }
    void Set(const PairCase& c, int v) { (spp().*c.set)(v); }
    // Both copies hold the default again after a rejected read.
    void ExpectRewrittenToDefault(const PairCase& c) {
        // No pair has -999 as its default, so a key that is still missing fails here instead of
        // passing as repaired.
        EXPECT_EQ(prefs().GetInt(c.plainKey, -999), c.fallback) << c.name;
        EXPECT_EQ(Decoded(c.scrambledKey), c.fallback) << c.name;
    }
};

TEST_F(ValuePair, EmptyStorageReadsTheDefaultAndWritesBothCopies) {
    for (const auto& c : kPairs) {
        EXPECT_EQ(Get(c), c.fallback) << c.name;
        ExpectRewrittenToDefault(c);
        // Each default is a single digit, and its scrambled text takes two characters.
        EXPECT_EQ(prefs().GetString(c.scrambledKey).size(), 2u) << c.name;
    }
}

TEST_F(ValuePair, EveryWrittenValueReadsBack) {
    for (const auto& c : kPairs) {
        // The limits of int are included because INT_MIN has no positive counterpart in an int,
        // which a conversion working on the magnitude would trip over.
        for (const int v : {0, 1, 3, 57, -3, 123456789, INT_MAX, INT_MIN}) {
            Set(c, v);
            ASSERT_EQ(Get(c), v) << c.name;
            ASSERT_EQ(prefs().GetInt(c.plainKey), v) << c.name;
        }
    }
}

TEST_F(ValuePair, EditingOneCopyAloneReadsTheDefaultAndRewritesBoth) {
    struct Edit {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*apply)(const PairCase&);
    };
    const Edit edits[] = {
        {"plain raised", [](const PairCase& c) { prefs().SetInt(c.plainKey, 99999); }},
        {"plain made text", [](const PairCase& c) { prefs().SetString(c.plainKey, "99999"); }},
        {"plain deleted", [](const PairCase& c) { prefs().DeleteKey(c.plainKey); }},
        {"scrambled deleted", [](const PairCase& c) { prefs().DeleteKey(c.scrambledKey); }},
        {"scrambled of another number",
         [](const PairCase& c) { prefs().SetString(c.scrambledKey, SPP::Scramble::GetStringFromInt(99999)); }},
        {"scrambled unreadable", [](const PairCase& c) { prefs().SetString(c.scrambledKey, "#?"); }},
        {"scrambled made integer", [](const PairCase& c) { prefs().SetInt(c.scrambledKey, 77); }},
    };
    for (const auto& c : kPairs) {
        for (const auto& e : edits) {
            // 77 is no pair's default and differs from the 99999 used in the edits, so trusting
            // either copy alone would show. The last edit stores 77 itself as an integer under the
            // scrambled key: the right number in the wrong type is still refused.
            Set(c, 77);
            e.apply(c);
            EXPECT_EQ(Get(c), c.fallback) << c.name << ": " << e.what;
            ExpectRewrittenToDefault(c);
            EXPECT_EQ(Get(c), c.fallback) << c.name << ": stays repaired";
        }
    }
}

TEST_F(ValuePair, UnreadableScrambledCopyIsAcceptedOnlyAgainstZero) {
    prefs().SetInt(Keys::Coin, 0);
    prefs().SetString(Keys::SCoin, "x");
    EXPECT_EQ(spp().GetCoin(), 0);
    // A result of 0 cannot tell acceptance from rejection, since 0 is also the default for coins.
    // The untouched text can, because a rejected read rewrites both copies.
    EXPECT_EQ(prefs().GetString(Keys::SCoin), "x") << "an accepted read writes nothing";
}

TEST_F(ValuePair, HeartsOfANewGameReArmTheRecordFlagAndRefreshTheFirstGameMirror) {
    EXPECT_EQ(spp().GetGameHeart(), 3);
    // The read above found no hearts and stored the default 3, which has the same side effects as
    // SetGameHeart(3). A flag that was not written would show as -1.
    EXPECT_EQ(prefs().GetInt(Keys::HasNewRecord, -1), 1);
    EXPECT_EQ(prefs().GetInt(Keys::IsFirstGame, -1), 1);

    spp().SetHasNewRecord(false);
    spp().SetGameHeart(2);
    EXPECT_EQ(prefs().GetInt(Keys::HasNewRecord), 0) << "only 3 re-arms";
    spp().SetGameHeart(3);
    EXPECT_EQ(prefs().GetInt(Keys::HasNewRecord), 1);
}

TEST_F(ValuePair, DisagreeingFirstInstallCopiesReadOneAndStoreOne) {
    spp().SetIsFirstInstall(0);
    // The copies now say 0 and 5, and the expected 1 is neither of them, so it can only be the
    // default.
    prefs().SetString(Keys::SIsFirstInstall, SPP::Scramble::GetStringFromInt(5));
    EXPECT_EQ(spp().GetIsFirstInstall(), 1);
    EXPECT_EQ(prefs().GetInt(Keys::IsFirstInstall), 1);
    EXPECT_EQ(Decoded(Keys::SIsFirstInstall), 1);
}

TEST_F(ValuePair, AddersBuildOnThePairReadValue) {
    spp().SetCoin(100);
    spp().AddCoin(25);
    EXPECT_EQ(spp().GetCoin(), 125);
    spp().AddCoin(-110);
    EXPECT_EQ(spp().GetCoin(), 15);
    prefs().SetInt(Keys::Coin, 5000);  // edited: the addition starts again from 0
    spp().AddCoin(7);
    EXPECT_EQ(spp().GetCoin(), 7);
    spp().SetCoin(INT_MAX - 1);
    spp().AddCoin(10);
    EXPECT_EQ(spp().GetCoin(), INT_MAX) << "saturates instead of wrapping negative";

    spp().AddRewardBoxCount();
    spp().AddRewardBoxCount();
    EXPECT_EQ(spp().GetRewardBoxCount(), 2);
}

TEST_F(ValuePair, BestWeekScoreWritesOnlyAHigherScore) {
    spp().SetWeekScore(50);
    // The text is compared and not just the number, so storing an equal score again in other
    // characters would be noticed too.
    const std::string before = prefs().GetString(Keys::WeekSScore);
    spp().SetBestWeekScore(50);
    spp().SetBestWeekScore(10);
    EXPECT_EQ(prefs().GetString(Keys::WeekSScore), before);
    spp().SetBestWeekScore(51);
    EXPECT_EQ(spp().GetWeekScore(), 51);
}

TEST_F(ValuePair, FlagsReadAbsentOrDamagedAsTrueAndStoreOne) {
    // These flags have one integer key and no scrambled copy to compare with, so only a missing
    // key or a wrong type counts as damage.
    struct FlagCase {
        const char* key;
        bool (Spp::*get)();
        void (Spp::*set)(bool);
    };
    const FlagCase flags[] = {{Keys::HasNewRecord, &Spp::GetHasNewRecord, &Spp::SetHasNewRecord},
                              {Keys::IsFirstGame, &Spp::GetIsFirstGame, &Spp::SetIsFirstGame}};
    for (const auto& f : flags) {
        EXPECT_TRUE((spp().*f.get)()) << f.key;
        EXPECT_EQ(prefs().GetInt(f.key, -1), 1) << f.key;
        (spp().*f.set)(false);
        EXPECT_EQ(prefs().GetInt(f.key, -1), 0) << f.key;
        EXPECT_FALSE((spp().*f.get)()) << f.key;
        prefs().SetInt(f.key, 7);
        EXPECT_TRUE((spp().*f.get)()) << f.key << ": any non-zero integer";
        prefs().SetString(f.key, "0");
        EXPECT_TRUE((spp().*f.get)()) << f.key << ": a text is damage";
        EXPECT_EQ(prefs().GetInt(f.key, -1), 1) << f.key;
    }
}

TEST_F(ValuePair, SettingsReadTheirDefaultsWithoutWriting) {
    EXPECT_EQ(spp().GetMusic(), 1);
    EXPECT_EQ(spp().GetSoundEffects(), 1);
    EXPECT_EQ(spp().GetLanguage(), 0);
    EXPECT_TRUE(prefs().All().empty());

    spp().SetMusic(false);
    spp().SetSoundEffects(false);
    spp().SetLanguage(2);
    // The key names are spelled out instead of taken from Keys, so a renamed key fails here even
    // while getter and setter still agree with each other.
    EXPECT_EQ(prefs().GetInt("Music", -1), 0);
    EXPECT_EQ(prefs().GetInt("Sound Effects", -1), 0);
    EXPECT_EQ(spp().GetMusic(), 0);
    EXPECT_EQ(spp().GetSoundEffects(), 0);
    EXPECT_EQ(spp().GetLanguage(), 2);

    // Hand-edited values stay inside what callers index with.
    prefs().SetInt(Keys::Music, 5);
    prefs().SetInt(Keys::Language, 9);
    EXPECT_EQ(spp().GetMusic(), 1);
    EXPECT_EQ(spp().GetLanguage(), 0);
    prefs().SetInt(Keys::Language, -1);
    EXPECT_EQ(spp().GetLanguage(), 0);
}

class LocalScore : public StoreFixture {
protected:
    // The base SetUp runs first, so the hook is put on the Spp instance the test will use.
    void SetUp() override {
        StoreFixture::SetUp();
        spp().OnNewBestScore = [this](int score) { reported.push_back(score); };
    }
    std::vector<int> reported;
};

TEST_F(LocalScore, SettingRaisesTheWeekScoreOnly) {
    spp().SetWeekScore(40);
    spp().SetLocalScore(30);
    EXPECT_EQ(spp().GetLocalScore(), 30);
    EXPECT_EQ(spp().GetWeekScore(), 40);
    spp().SetLocalScore(70);
    EXPECT_EQ(spp().GetWeekScore(), 70);
    EXPECT_EQ(spp().GetScore(), 0) << "the best score follows additions, not sets";
}

TEST_F(LocalScore, ANewBestIsStoredOnEveryAdditionButAnnouncedOncePerGame) {
    spp().SetScore(100);
    spp().SetIsFirstGame(false);
    spp().SetGameHeart(3);  // a new game
    spp().SetLocalScore(0);
    struct Step {
        int add;
        bool announced;
        int best;
    };
    // With a best of 100, the running score goes 60, 100, 110, 115. Reaching 100 already counts as
    // a new best: it is announced and reported although the stored number stays the same. Later
    // additions raise the best and call the hook, but return false because the announcement has
    // cleared HasNewRecord.
    const Step steps[] = {{60, false, 100}, {40, true, 100}, {10, false, 110}, {5, false, 115}};
    for (const auto& s : steps) {
        EXPECT_EQ(spp().AddLocalScore(s.add), s.announced) << "add " << s.add;
        EXPECT_EQ(spp().GetScore(), s.best);
        // Holds from the first step because the week score starts at 0 in this test and follows
        // the running score up.
        EXPECT_EQ(spp().GetWeekScore(), spp().GetLocalScore());
    }
    EXPECT_EQ(spp().GetLocalScore(), 115);
    EXPECT_EQ(reported, (std::vector<int>{100, 110, 115}));
    EXPECT_EQ(prefs().GetInt(Keys::HasNewRecord), 0);

    spp().SetGameHeart(3);  // the next game announces again
    spp().SetLocalScore(0);
    EXPECT_TRUE(spp().AddLocalScore(200));
}

// The return value and the hook are separate: in the first game AddLocalScore returns false and
// leaves HasNewRecord set, yet the hook still gets the 30.
TEST_F(LocalScore, TheGuidedFirstGameNeverAnnouncesButStillStoresTheBest) {
    spp().SetGameHeart(3);  // first game flag is absent: reads true
    spp().SetLocalScore(0);
    EXPECT_FALSE(spp().AddLocalScore(30));
    EXPECT_EQ(spp().GetScore(), 30);
    EXPECT_EQ(reported, (std::vector<int>{30}));
    EXPECT_EQ(prefs().GetInt(Keys::HasNewRecord), 1) << "still due for a later game";
}

TEST_F(LocalScore, WorksWithoutAHook) {
    spp().OnNewBestScore = nullptr;
    spp().SetGameHeart(3);
    spp().SetIsFirstGame(false);
    // The score of 5 beats an empty best of 0, so this takes the path that would call the hook.
    EXPECT_TRUE(spp().AddLocalScore(5));
}

TEST_F(LocalScore, FreshInstanceStartsAtZeroAndAdditionSaturates) {
    EXPECT_EQ(spp().GetLocalScore(), 0);
    spp().AddLocalScore(12);
    EXPECT_EQ(spp().GetLocalScore(), 12);
    // Adding 100 would pass INT_MAX by 95, so the sum has to stop at the limit.
    spp().SetLocalScore(INT_MAX - 5);
    spp().AddLocalScore(100);
    EXPECT_EQ(spp().GetLocalScore(), INT_MAX);
    FreshSpp();
    EXPECT_EQ(spp().GetLocalScore(), 0) << "lost with the process";
}

}  // namespace
