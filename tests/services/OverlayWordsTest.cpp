// The stand-in screens' words: English with the number filled in until the game gives
// them its language, then the game's text and look.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "platform/words/OverlayWords.h"

namespace {

class OverlayWordsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    engine::Text& Label() { return engine::CreateObject("Countdown").AddComponent<engine::Text>("", 10.f); }
};

TEST_F(OverlayWordsTest, EnglishUntilTheGameGivesItsLanguageThenTheGamesTextAndLook) {
    engine::Text& label = Label();
    platform::OverlayLanguage english;
    platform::ShowOverlayWord(english, label, "adrin", "Reward in {n}", 64, "3");
    EXPECT_EQ(label.text, "Reward in 3");
    EXPECT_EQ(label.fontSize, 64);

    platform::OverlayLanguage language;
    language.translate = [](std::string_view key) { return key == "adrin" ? std::string("{n} s") : std::string(); };
    language.show = [](engine::Text& shown, const std::string& text, float basePx) {
        shown.text = "[" + text + "]";
        shown.fontSize = basePx + 10;
        shown.font = "Fonts/hi";
    };
    platform::ShowOverlayWord(language, label, "adrin", "Reward in {n}", 64, "2");
    EXPECT_EQ(label.text, "[2 s]") << "the number is filled in before the script's conversion";
    EXPECT_EQ(label.fontSize, 74);
    EXPECT_EQ(label.font, "Fonts/hi");
    // A key the game has no text for keeps its English words, in the game's look.
    platform::ShowOverlayWord(language, label, "lbcl", "Close", 54);
    EXPECT_EQ(label.text, "[Close]");
}

}  // namespace
