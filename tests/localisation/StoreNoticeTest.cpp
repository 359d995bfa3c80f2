// The notices of a healed, replaced or memory-only store and of a step not written during
// play: translated in every language, outside the table's 65 keys, and in the form the
// toast draws in the language's own font.
#include "LanguageFixture.h"

#include <set>
#include <vector>

#include "engine/PrefStore.h"
#include "game/localisation/UHindi.h"
#include "game/localisation/Word.h"
#include "game/persistence/StoreNotice.h"

namespace {
using Localisation::LanguageTypes;
using Outcome = engine::PrefStoreOpening::Outcome;

class StoreNotice : public LanguageFixture {};

TEST_F(StoreNotice, EveryOutcomeButOpenedHasATextInEveryLanguage) {
    engine::PrefStoreOpening opening;
    EXPECT_EQ(SPP::StoreNoticeKey(opening), nullptr);
    EXPECT_EQ(manager().Keys().size(), Localisation::LanguageManager::kKeyCount);
    std::vector<const char*> keys;
    for (const Outcome outcome : {Outcome::Healed, Outcome::MovedAside, Outcome::MemoryOnly, Outcome::LogSetAside,
                                  Outcome::Unwritable, Outcome::InUse}) {
        opening.outcome = outcome;
        keys.push_back(SPP::StoreNoticeKey(opening));
    }
    keys.push_back(SPP::StoreWriteFailedKey());  // and the notice of a step not written during play
    for (const char* key : keys) {
        ASSERT_NE(key, nullptr);
        std::set<std::string> texts;
        for (const LanguageTypes language :
             {LanguageTypes::en, LanguageTypes::ar, LanguageTypes::hi, LanguageTypes::fr}) {
            ASSERT_TRUE(manager().LoadLanguage(language));
            const std::string text = manager().GetTranslate(key);
            EXPECT_FALSE(text.empty()) << key << " " << static_cast<int>(language);
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), 4u) << key << ": one text per language";
    }
}

TEST_F(StoreNotice, ToastsShapeArabicAndConvertHindiForItsFont) {
    ASSERT_TRUE(manager().LoadLanguage(LanguageTypes::ar));
    const std::string arabic = manager().GetTranslate("sthl");
    const std::string shown = manager().GetToastText("sthl");
    EXPECT_NE(shown, arabic) << "joined into presentation forms, in visual order";
    EXPECT_EQ(shown, Localisation::Word::ShownText(LanguageTypes::ar, arabic));
    ASSERT_TRUE(manager().LoadLanguage(LanguageTypes::hi));
    EXPECT_EQ(manager().GetToastText("sthl"),
              Localisation::Word::ShownText(LanguageTypes::hi, manager().GetTranslate("sthl")));
    EXPECT_EQ(manager().GetToastText("lod"), Localisation::UHindi::ToLegacyFont("लोडिंग"));
}

}  // namespace
