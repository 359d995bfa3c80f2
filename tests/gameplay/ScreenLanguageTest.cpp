// Every text a player reads on the gameplay screen and its dialogs follows the stored
// language: a label left in English shows in the English font while the rest has switched.
#include <cctype>

#include "tests/gameplay/GameplayFixture.h"

#include "game/localisation/LanguageManager.h"
#include "game/localisation/LanguageTypes.h"

namespace gameplaytest {
namespace {

bool HasLetter(const std::string& text) {
    for (const unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

// Labels shown in another font than the language's.
std::vector<std::string> Untranslated(Localisation::LanguageTypes language) {
    const std::string font = "Fonts/" + std::string(Localisation::LanguageName(language));
    std::vector<std::string> out;
    for (const engine::Text* t : engine::World::Get().FindObjectsOfType<engine::Text>())
        if (HasLetter(t->text) && t->font != font) out.push_back(t->gameObject().name() + " \"" + t->text + "\"");
    return out;
}

// The fixture's reset puts the languages back as well.
class ScreenLanguageTest : public GameplayTest {};

TEST_F(ScreenLanguageTest, TheScreenAndEveryDialogFollowTheStoredLanguage) {
    const char* dialogs[] = {"dialogContinue",  "dialogLose",      "dialogNewScore", "dialogSettings",
                             "dialogSureReset", "dialogRewardBox", "dialogLoadingAd"};
    for (const auto language :
         {Localisation::LanguageTypes::ar, Localisation::LanguageTypes::hi, Localisation::LanguageTypes::fr}) {
        const std::string lang(Localisation::LanguageName(language));
        TearDown();
        SetUp();
        spp().SetLanguage(static_cast<int>(language));
        StoreGame(BoardWith({{Sq(0, 0), 1}}), "1");
        Start();
        for (const char* name : dialogs)
            if (engine::GameObject* d = engine::World::Get().FindAny(name)) d->SetActive(true);
        Seconds(1.0);
        EXPECT_EQ(Untranslated(language), std::vector<std::string>{}) << lang;
    }
}

}  // namespace
}  // namespace gameplaytest
