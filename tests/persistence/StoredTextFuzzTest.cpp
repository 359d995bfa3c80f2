// Random contents under every key must never crash a getter or make one return a value
// its callers cannot use. Not a coverage-guided fuzzer: a seeded loop, cheap enough for
// every test run (the sanitizer pass catches memory and overflow faults on the way).
#include <cctype>
#include <climits>
#include <random>
#include <string>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::Keys;
using SPP::Scramble;
using SPP::Spp;

namespace {

class StoredTextFuzz : public StoreFixture {
protected:
    std::mt19937 gen{12345};

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }

    // Mostly texts that get past the first checks (alphabet, digits, date shapes, the
    // separator), some raw bytes, some integers in place of texts.
    void StoreRandom(const char* key) {
        std::string text;
        // Often the lengths the readers look for: tray, themes, board.
        static constexpr int kTellingLengths[] = {1, 2, 10, 25};
        const int length = Pick(3) == 0 ? kTellingLengths[Pick(4)] : Pick(30);
        switch (Pick(6)) {
            case 0:
                for (int i = 0; i < length; ++i) text += static_cast<char>(Pick(256));
                break;
            case 1:
                for (int i = 0; i < length; ++i) text += Scramble::Alphabet[static_cast<std::size_t>(Pick(70))];
                break;
            case 2:
                for (int i = 0; i < length; ++i) text += static_cast<char>('0' + Pick(10));
                break;
            case 3: {
                text = "MM/dd/yyyy HH:mm:ss";
                for (char& c : text) {
                    if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>('0' + Pick(10));
                }
                break;
            }
            case 4:
                for (int i = 0; i < length; ++i) text += Pick(4) == 0 ? '|' : static_cast<char>('0' + Pick(75));
                break;
            default:
                prefs().SetInt(key,
                               Pick(3) == 0 ? std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(gen) : Pick(20) - 5);
                return;
        }
        prefs().SetString(key, text);
    }

    // A consistent store of a game in progress, so that one damaged key meets valid others.
    void StoreValidState() {
        spp().SetCoin(500);
        spp().SetScore(900);
        spp().SetLocalScore(120);
        spp().SetGameHeart(2);
        spp().SetRewardBoxCount(5);
        spp().SaveGame(std::vector<int>(25, 3), std::vector<int>{4, 6});
        spp().ShopTheme(6);
        spp().IsDateOfComment();
        spp().AddLastDailyRewardIndex();
        spp().SetTournamentDate(5000);
        spp().SetAdKeys(SPP::MyAdKeys::Defaults());
        spp().SetMusic(true);
        spp().SetLanguage(1);
    }

    // Every getter, with the range each caller relies on.
    void ReadEverything(const std::string& context) {
        SCOPED_TRACE(context);
        for (int (Spp::*get)() : {&Spp::GetCoin, &Spp::GetScore, &Spp::GetGameScore, &Spp::GetWeekScore,
                                  &Spp::GetRewardBoxCount, &Spp::GetGameHeart, &Spp::GetIsFirstInstall}) {
            const int first = (spp().*get)();
            EXPECT_EQ((spp().*get)(), first) << "a read settles the pair";
        }
        spp().GetHasNewRecord();
        spp().GetIsFirstGame();
        EXPECT_GE(spp().GetMusic(), 0);
        EXPECT_LE(spp().GetMusic(), 1);
        EXPECT_GE(spp().GetSoundEffects(), 0);
        EXPECT_LE(spp().GetSoundEffects(), 1);
        EXPECT_GE(spp().GetLanguage(), 0);
        EXPECT_LE(spp().GetLanguage(), 3);

        std::optional<std::vector<int>> tray;
        if (const auto board = spp().LoadGame(tray)) {
            for (const int n : *board) EXPECT_TRUE(n >= 0 && n <= 7) << n;
            if (tray) {
                EXPECT_TRUE(tray->size() == 1 || tray->size() == 2);
                for (const int n : *tray) EXPECT_TRUE(n >= 1 && n <= 7) << n;
            }
        } else {
            EXPECT_FALSE(tray);
        }

        const Spp::Themes owned = spp().GetThemes();
        const int active = spp().GetActiveTheme();
        ASSERT_TRUE(active >= 0 && active <= 9) << active;
        EXPECT_TRUE(active == 0 || owned[static_cast<std::size_t>(active)]);
        EXPECT_EQ(prefs().GetString(Keys::Themes).size(), 10u);

        spp().IsDateOfComment();
        spp().IsDailyRewardDate();
        const int day = spp().GetLastDailyRewardIndex();
        EXPECT_TRUE(day >= 0 && day <= 8) << day;
        EXPECT_GE(spp().GetTournamentDate(), -1);
        spp().GetTournamentName();
        spp().GetTournamentImei();
        spp().GetAdKeys();
        EXPECT_TRUE(spp().AdKeys.has_value());
    }
};

TEST_F(StoredTextFuzz, OneKeyAtATime) {
    for (const char* key : Keys::All) {
        for (int round = 0; round < 150; ++round) {
            SetUp();
            StoreValidState();
            StoreRandom(key);
            ReadEverything(key);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(StoredTextFuzz, ManyKeysAtOnce) {
    for (int round = 0; round < 400; ++round) {
        SetUp();
        if (Pick(2) == 0) StoreValidState();
        for (const char* key : Keys::All) {
            if (Pick(2) == 0) StoreRandom(key);
        }
        ReadEverything("round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

}  // namespace
