// The runner's localisation commands answer with the library's own results.
#include <sstream>

#include "LanguageFixture.h"
#include "engine/CommandRegistry.h"
#include "game/localisation/LocalisationCommands.h"

namespace {

// Finds the handler by name and passes it the argument text in two forms: whole in rest, leading
// blanks included, and split at white space in words. A caller that passes error gets the returned
// message to check; without it, a message that is not empty fails the test.
nlohmann::json RunCommand(const std::string& name, const std::string& rest, std::string* error = nullptr) {
    const auto* handler = engine::CommandRegistry::Find(name);
    EXPECT_NE(handler, nullptr) << name;
    engine::CommandArgs args;
    args.rest = rest;
    std::istringstream words(rest);
    for (std::string w; words >> w;) args.words.push_back(w);
    nlohmann::json out = nlohmann::json::object();
    const std::string result = (*handler)(args, out);
    if (error) *error = result;
    else EXPECT_EQ(result, "") << name << " " << rest;
    return out;
}

TEST_F(LanguageFixture, RunnerCommands) {
    // Has to come before the first RunCommand, which finds its handlers in the registry.
    Localisation::RegisterLocalisationCommands(fixture::TheServices().languages);
    engine::Text& label = Label("lod", 30);
    Step();
    EXPECT_EQ(RunCommand("lang", "3")["language"], 3);
    EXPECT_EQ(label.text, "chargement");
    EXPECT_EQ(RunCommand("translate", "cnt")["text"], "continuer?");
    // The leading blank reaches the handler in rest, yet the expected output has none.
    EXPECT_EQ(RunCommand("hindi", " कर्मी")["text"], "dehZ");
    EXPECT_EQ(RunCommand("hindi", " ''")["text"], "^*");
    EXPECT_EQ(RunCommand("rtl", " لا")["text"], "\xEF\xBB\xBB");
    const auto detected = RunCommand("detect", " Ali");
    EXPECT_EQ(detected["text"], "Ali");
    EXPECT_EQ(detected["font"], "Fonts/en");
    EXPECT_EQ(RunCommand("lang", "9")["language"], 3);  // outside the languages: the old one stays
    std::string error;
    // No number at all, so a message is expected and collected through error.
    RunCommand("lang", "two", &error);
    EXPECT_FALSE(error.empty());
}

}  // namespace
