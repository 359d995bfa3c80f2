// Every text a player reads on the splash and in the menu follows the stored language:
// a label left in English shows in the English font while the rest of the screen has
// switched.
#include <set>

#include "MenuFixture.h"
#include "game/services/SplashManager.h"

namespace menutest {
namespace {

bool HasLetter(const std::string& text) {
    for (const unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

bool InsideLanguageList(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
        if (p->name().rfind("gobLanguages", 0) == 0) return true;
    return false;
}

// Names of the labels shown in another font than the language's. The game's name, "x4",
// the splash's arrow and the language list (each language in its own script) are meant to.
std::vector<std::string> Untranslated(Localisation::LanguageTypes language) {
    static const std::set<std::string> kNames = {"Quorvel", "x4", "\xE2\x86\x92"};
    const std::string font = "Fonts/" + std::string(Localisation::LanguageName(language));
    std::vector<std::string> out;
    for (const engine::Text* t : engine::World::Get().FindObjectsOfType<engine::Text>()) {
        if (!HasLetter(t->text) || kNames.count(t->text) || InsideLanguageList(t->gameObject())) continue;
        if (t->font != font) out.push_back(t->gameObject().name() + " \"" + t->text + "\"");
    }
    return out;
}

class SceneLanguageTest : public MenuTest {};

TEST_F(SceneLanguageTest, SplashAndMenuTextsAllFollowTheStoredLanguage) {
    const char* menuDialogs[] = {"dialogSettings",    "dialogRateUs",      "dialogQuit", "dialogPrivacy",
                                 "dialogEnoughCoins", "dialogDailyReward", "dialogCoin", "dialogLoadingAd"};
    for (const auto language :
         {Localisation::LanguageTypes::ar, Localisation::LanguageTypes::hi, Localisation::LanguageTypes::fr}) {
        const std::string lang(Localisation::LanguageName(language));
        Fresh();
        spp().SetLanguage(static_cast<int>(language));
        Services::BuildSplashScene(fixture::TheServices());
        Run(0.5);
        EXPECT_EQ(Untranslated(language), std::vector<std::string>{}) << "splash, " << lang;

        Fresh();
        spp().SetLanguage(static_cast<int>(language));
        Returning();
        Enter();
        EXPECT_EQ(Untranslated(language), std::vector<std::string>{}) << "menu, " << lang;
        menu().ShowThemes();
        for (const char* name : menuDialogs) Find(name)->SetActive(true);
        Run(1.0);
        EXPECT_EQ(Untranslated(language), std::vector<std::string>{}) << "menu dialogs, " << lang;
    }
}

}  // namespace
}  // namespace menutest
