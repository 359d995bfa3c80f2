// The table, the language store and the single instances.
#include <set>
#include <string>

#include "LanguageFixture.h"
#include "game/localisation/LanguageDate.h"
#include "support/Recorded.h"

using Localisation::LanguageManager;
using Localisation::LanguageTypes;
using Localisation::TranslateManager;

namespace {

// Keys and texts are parallel arrays: text i of a language belongs to key i. The size checks are
// ASSERTs because the loops below index one array by positions of the other.
TEST_F(LanguageFixture, TableHasEveryKeyInEveryLanguage) {
    const LanguageManager table;
    ASSERT_EQ(table.Keys().size(), 65U);
    EXPECT_EQ(table.Keys().front(), "lod");
    // Checking the first, 57th and last key catches a shift in the order that the count alone
    // would miss.
    EXPECT_EQ(table.Keys()[56], "txshr");
    EXPECT_EQ(table.Keys().back(), "fnsh");
    // A set drops duplicates, so it holds 65 entries only if no key repeats.
    EXPECT_EQ(std::set<std::string>(table.Keys().begin(), table.Keys().end()).size(), 65U);
    for (const auto language : {LanguageTypes::en, LanguageTypes::ar, LanguageTypes::hi, LanguageTypes::fr}) {
        const auto& texts = table.Values(language);
        ASSERT_EQ(texts.size(), 65U);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_FALSE(texts[i].empty()) << table.Keys()[i] << " in language " << static_cast<int>(language);
        for (const std::size_t named : {6U, 8U, 56U})  // enj, exit, txshr carry the game's name
            EXPECT_NE(texts[named].find("Quorvel"), std::string::npos) << table.Keys()[named];
    }
    // "4x" and "rew" share their English text, not their Arabic one.
    EXPECT_EQ(table.Values(LanguageTypes::en)[3], table.Values(LanguageTypes::en)[33]);
    EXPECT_NE(table.Values(LanguageTypes::ar)[3], table.Values(LanguageTypes::ar)[33]);
    // The languages are numbered 0 to 3, so 4 is the first value past the end and gets an empty
    // list.
    EXPECT_TRUE(table.Values(static_cast<LanguageTypes>(4)).empty());
}

// The game's own texts beside the table: keys of their own, a text in every language,
// a translation that is not the English text, and "{n}" kept wherever English has it.
TEST_F(LanguageFixture, OwnTextsHaveTheirOwnKeysAndATranslationInEveryLanguage) {
    const LanguageManager table;
    const auto own = LanguageManager::OwnKeys();
    // Starts out with the table's keys, so the insert below fails for an own key that repeats a
    // table key as well as for one listed twice.
    std::set<std::string> keys(table.Keys().begin(), table.Keys().end());
    for (const std::string& key : own) {
        EXPECT_TRUE(keys.insert(key).second) << key << " is a key twice";
        const std::string english = LanguageManager::OwnText(key, LanguageTypes::en);
        ASSERT_FALSE(english.empty()) << key;
        // The general lookup has to reach the own texts too, with the language given and none
        // loaded first.
        EXPECT_EQ(table.GetTranslateIn(key, LanguageTypes::en), english);
        for (const auto language : {LanguageTypes::ar, LanguageTypes::hi, LanguageTypes::fr}) {
            const std::string text = table.GetTranslateIn(key, language);
            EXPECT_FALSE(text.empty()) << key << " in language " << static_cast<int>(language);
            EXPECT_NE(text, english) << key << " in language " << static_cast<int>(language);
            // Compares two yes/no answers: a translation fails if it loses the placeholder and
            // also if it has one where English has none.
            EXPECT_EQ(text.find("{n}") != std::string::npos, english.find("{n}") != std::string::npos) << key;
        }
    }
    EXPECT_EQ(table.GetTranslateIn("nosuchkey", LanguageTypes::fr), "");
}

TEST_F(LanguageFixture, FirstLookupLoadsStoredLanguageOrEnglish) {
    // Nothing is stored after the reset, so the lookup on the next line has to choose the language
    // itself.
    EXPECT_FALSE(fixture::Prefs().HasKey("Language"));
    EXPECT_EQ(manager().GetTranslate("lod"), "Loading");
    EXPECT_EQ(fixture::Prefs().GetInt("Language", -1), 0);  // the lazy load stores it too
    EXPECT_EQ(manager().GetTranslateFont(), "Fonts/en");

    // English is already loaded by now. The reset makes the next lookup a first one again, which
    // is when the stored number is read; the number is set after the reset and before that lookup.
    Fresh();
    fixture::Prefs().SetInt("Language", 3);
    EXPECT_EQ(manager().GetTranslate("lod"), "chargement");
    EXPECT_EQ(manager().GetLanguage(), LanguageTypes::fr);
    EXPECT_EQ(manager().GetTranslateFont(), "Fonts/fr");

    Fresh();
    fixture::Prefs().SetInt("Language", 9);  // damaged: English, and written back on load
    EXPECT_EQ(manager().GetTranslate("slang"), "english");
    EXPECT_EQ(fixture::Prefs().GetInt("Language", -1), 0);
}

TEST_F(LanguageFixture, LookupsAndLoads) {
    EXPECT_EQ(manager().GetTranslate("no such key"), "");
    EXPECT_TRUE(manager().LoadLanguage(LanguageTypes::hi));
    EXPECT_EQ(manager().GetTranslate("lod"), "लोडिंग");  // stored as Unicode
    EXPECT_EQ(fixture::Prefs().GetInt("Language"), 2);
    // -1 lies just below the first language. The refusal has to leave both the loaded language and
    // the stored number at Hindi, which the next two lines check separately.
    EXPECT_FALSE(manager().LoadLanguage(static_cast<LanguageTypes>(-1)));
    EXPECT_EQ(manager().GetLanguage(), LanguageTypes::hi);  // a failed load changes nothing
    EXPECT_EQ(fixture::Prefs().GetInt("Language"), 2);
    EXPECT_TRUE(manager().LoadLanguage(LanguageTypes::ar));
    EXPECT_EQ(manager().GetTranslate("lod"), "جارِ التحميل");  // logical order, unshaped

    // Arabic is still loaded from the step above, so English must be loaded before its share text
    // is read.
    manager().LoadLanguage(LanguageTypes::en);
    const std::string share = manager().GetTranslate("txshr");
    EXPECT_TRUE(share.ends_with(": "));
    EXPECT_EQ(std::count(share.begin(), share.end(), '\n'), 1);
}

// Keys and values pair up by index: a=1, b=2, then a=3 replaces the 1.
TEST_F(LanguageFixture, LanguageDateReplacesAndRejectsUnevenArrays) {
    Localisation::LanguageDate date(LanguageTypes::fr);
    const std::string keys[] = {"a", "b", "a"};
    const std::string vals[] = {"1", "2", "3"};
    EXPECT_TRUE(date.SetTranslateFromArray(keys, vals));
    EXPECT_EQ(date.GetTranslate("a"), "3");  // a repeated key keeps its later text
    EXPECT_EQ(date.GetTranslate("z"), "");
    // Three keys against two values. The call returns false and also empties the earlier entries,
    // so a caller can't count on the old texts after a failure; the language type stays.
    EXPECT_FALSE(date.SetTranslateFromArray(keys, std::span<const std::string>(vals, 2)));
    EXPECT_EQ(date.size(), 0U);
    EXPECT_EQ(date.LanguageType(), LanguageTypes::fr);
}

TEST_F(LanguageFixture, TheServicesMakeOnePersistentObjectEach) {
    LanguageManager& languages = fixture::TheServices().languages;
    EXPECT_EQ(languages.gameObject().name(), "LanguageManager");
    EXPECT_TRUE(languages.gameObject().persistent);
    // The manager holds a pointer to the services' own broadcaster, the object through which
    // labels hear of a switch.
    EXPECT_EQ(languages.broadcaster(), &fixture::TheServices().translate);
    EXPECT_EQ(fixture::TheServices().translate.gameObject().name(), "TranslateManager");
    // A second manager left behind by an earlier reset would make this count 2.
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<LanguageManager>(true).size(), 1U);
}

// One label has started and shows its translation, the other is inactive and still shows its key
// when the manager goes. Neither may change afterwards.
TEST_F(LanguageFixture, LabelsOfDestroyedLanguagesKeepTheirText) {
    engine::Text& shown = Label("lod", 30);
    engine::Text& later = Label("day", 30, 1.25F, false);  // starts after the languages go
    Step();
    // Only the manager's object is destroyed. The broadcaster sits on another one, so it can still
    // tell the labels of a switch.
    engine::Destroy(fixture::TheServices().languages.gameObject());
    Step();
    // Starting, and a switch told to the labels, do nothing rather than crash.
    later.gameObject().SetActive(true);
    // The step lets the newly active label start, now without a manager to ask for a text.
    Step();
    // Called on the broadcaster directly, since the manager that would normally pass the switch on
    // is gone. French would turn "Loading" into "chargement" if the label still translated.
    fixture::TheServices().translate.OnChangeLanguage(LanguageTypes::fr);
    EXPECT_EQ(shown.text, "Loading");
    EXPECT_EQ(later.text, "day");
}

}  // namespace
