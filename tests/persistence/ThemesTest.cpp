/*
 * Checks how the ten theme flags and the active theme are kept as scrambled text in the
 * preferences. The tests write through Spp or put damaged text straight into prefs(), then compare
 * what the getters return with what is stored. GetThemes repairs unreadable text as it reads, so
 * ExpectStoredForm is called after it. A purchase changes both the flags and the active theme, and
 * the active theme reads as 0 unless it is owned.
 */
#include <string>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::Keys;
using SPP::Scramble;
using SPP::Spp;

namespace {

class Themes : public StoreFixture {
protected:
    static Spp::Themes OnlyThemeZero() {
        Spp::Themes t{};
        t[0] = true;
        return t;
    }
    // Every stored character is an alphabet character whose digit's parity is the flag, and
    // writers use only the digits 0 to 7.
    static void ExpectStoredForm(const Spp::Themes& owned) {
        const std::string text = prefs().GetString(Keys::Themes);
        ASSERT_EQ(text.size(), 10u);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int digit = Scramble::GetIntFromListNegative(text[i]);
            // ASSERT leaves only this helper, not the calling test. It must come before the parity
            // check, since a negative digit such as -2 would also count as even.
            ASSERT_GE(digit, 0);
            EXPECT_LE(digit, 7);
            EXPECT_EQ(digit % 2 == 0, owned[i]) << "theme " << i;
        }
    }
};

TEST_F(Themes, FreshInstallOwnsThemeZeroOnly) {
    EXPECT_EQ(spp().GetThemes(), OnlyThemeZero());
    ExpectStoredForm(OnlyThemeZero());
    EXPECT_EQ(spp().GetActiveTheme(), 0);
    const std::string stored = prefs().GetString(Keys::Themes);
    EXPECT_EQ(spp().GetThemes(), OnlyThemeZero());
    EXPECT_EQ(prefs().GetString(Keys::Themes), stored) << "reading does not rewrite";
}

TEST_F(Themes, BuyingAThemeOwnsItMakesItActiveAndRewritesTheText) {
    spp().GetThemes();
    const std::string before = prefs().GetString(Keys::Themes);
    spp().ShopTheme(4);
    Spp::Themes expected = OnlyThemeZero();
    expected[4] = true;
    EXPECT_EQ(spp().GetThemes(), expected);
    ExpectStoredForm(expected);
    EXPECT_EQ(spp().GetActiveTheme(), 4);
    // Whatever characters the writer picks, the text must differ: flag 4 turns from false to true,
    // so its digit goes from odd to even.
    EXPECT_NE(prefs().GetString(Keys::Themes), before);

    spp().ShopTheme(9);
    expected[9] = true;
    EXPECT_EQ(spp().GetThemes(), expected) << "purchases never remove a theme";
    spp().SetActiveTheme(4);
    EXPECT_EQ(spp().GetActiveTheme(), 4);
}

TEST_F(Themes, UnreadableTextsAreRebuiltWithThemeZeroOnly) {
    const std::string tenOwned = [] {
        std::string t;
        // Takes alphabet positions 20, 22, 24 and 26 in turn. The test counts on each decoding to
        // an even digit, so that all ten flags read true.
        for (int i = 0; i < 10; ++i) t += Scramble::Alphabet[static_cast<std::size_t>(20 + 2 * (i % 4))];
        return t;
    }();
    const std::string cases[] = {
        tenOwned.substr(0, 9),        // nine characters
        tenOwned + tenOwned[0],       // eleven: no writer makes one
        tenOwned.substr(0, 9) + " ",  // a character outside the alphabet
        "",
    };
    for (const auto& text : cases) {
        prefs().SetString(Keys::Themes, text);
        EXPECT_EQ(spp().GetThemes(), OnlyThemeZero()) << '"' << text << '"';
        ExpectStoredForm(OnlyThemeZero());
    }
    prefs().SetString(Keys::Themes, tenOwned);
    Spp::Themes all{};
    all.fill(true);
    EXPECT_EQ(spp().GetThemes(), all) << "a readable hand-made text is taken as it is";
    prefs().SetInt(Keys::Themes, 5);
    EXPECT_EQ(spp().GetThemes(), OnlyThemeZero()) << "a number in place of the text";
}

TEST_F(Themes, ActiveThemeReadsZeroUnlessItNamesAnOwnedTheme) {
    struct Case {
        const char* what;
        std::string stored;
    };
    const Case cases[] = {
        {"not owned", Scramble::GetStringFromInt(5)},
        {"above nine", Scramble::GetStringFromInt(12)},
        {"negative", Scramble::GetStringFromInt(-4)},
        {"unreadable", "??x"},
        {"absent", ""},
    };
    // The purchases leave 3 owned and 7 active, so a 0 read below comes from rejecting the stored
    // value and not from a store still at its start.
    spp().ShopTheme(3);
    spp().ShopTheme(7);
    for (const auto& c : cases) {
        if (c.stored.empty()) {
            prefs().DeleteKey(Keys::ActiveTheme);
        } else {
            prefs().SetString(Keys::ActiveTheme, c.stored);
        }
        EXPECT_EQ(spp().GetActiveTheme(), 0) << c.what;
    }
    prefs().SetString(Keys::ActiveTheme, Scramble::GetStringFromInt(3));
    EXPECT_EQ(spp().GetActiveTheme(), 3);
}

TEST_F(Themes, BuyingAnIndexOutsideZeroToNineChangesNothing) {
    // The themes and the active theme are settled before the snapshot, so comparing the whole
    // store shows a write made by either rejected purchase.
    spp().GetThemes();
    spp().SetActiveTheme(0);
    const auto before = prefs().All();
    spp().ShopTheme(10);
    spp().ShopTheme(-1);
    EXPECT_EQ(prefs().All(), before);
}

}  // namespace
