// quorvel-l10n-dump: prints, as JSON, what the game's labels show for every translation
// key in every language (after the right-to-left fix and the Hindi legacy-font
// conversion), or with --convert the conversions of each line read from stdin. The
// gallery renders from this, so its pictures use the game's own conversions.
// With --screenshots DIR it also puts every key on real Word labels, switches through
// the four languages as the menu does and saves what the engine's offscreen renderer
// draws: DIR/runner-<lang>-<page>.png.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/sdl/HeadlessApp.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include "game/localisation/LanguageManager.h"
#include "game/localisation/LanguageTypes.h"
#include "game/localisation/TranslateManager.h"
#include "game/localisation/UHindi.h"
#include "game/localisation/Word.h"
#include "platform/rtl/RtlFixer.h"

namespace {

using Localisation::LanguageTypes;
using nlohmann::json;

constexpr LanguageTypes kLanguages[] = {LanguageTypes::en, LanguageTypes::ar, LanguageTypes::hi, LanguageTypes::fr};

// The table's keys, then the game's own texts beside it.
std::vector<std::string> AllKeys(const Localisation::LanguageManager& manager) {
    std::vector<std::string> keys = manager.Keys();
    for (std::string& key : Localisation::LanguageManager::OwnKeys()) keys.push_back(std::move(key));
    return keys;
}

json DumpTable() {
    const Localisation::LanguageManager manager;  // the table only; no language is loaded
    json keys = json::array();
    for (const std::string& key : AllKeys(manager)) {
        json entry{{"key", key}};
        for (const LanguageTypes language : kLanguages) {
            const std::string stored = manager.GetTranslateIn(key, language);
            const bool bold = language == LanguageTypes::ar || language == LanguageTypes::hi;
            entry[std::string(Localisation::LanguageName(language))] = {
                {"stored", stored},
                {"shown", Localisation::Word::ShownText(language, stored)},
                {"font", "Fonts/" + std::string(Localisation::LanguageName(language))},
                {"bold", bold},
            };
        }
        keys.push_back(std::move(entry));
    }
    return {{"keys", keys}};
}

json ConvertLines(std::istream& in) {
    json out = json::array();
    for (std::string line; std::getline(in, line);) {
        out.push_back({{"text", line},
                       {"parse", Localisation::UHindi::parse(line)},
                       {"hindi", Localisation::UHindi::ToLegacyFont(line)},
                       {"rtl", rtl::RtlFixer::Fix(line)}});
    }
    return out;
}

// Every key on a Word label, 17 to a page, shown by the engine in each language.
int Screenshots(const std::string& dir) {
    constexpr int kRowsPerPage = 17;
    constexpr float kRowPixels = 105;
    std::filesystem::create_directories(dir);
    engine::HeadlessApp app(1080, 1920);
    // The languages as the game's services make them, without a store: English first.
    engine::GameObject& host = engine::CreateObject("Languages");
    engine::DontDestroyOnLoad(host);
    auto* manager = &host.AddComponent<Localisation::LanguageManager>();
    auto& translate = host.AddComponent<Localisation::TranslateManager>();
    manager->UseBroadcaster(translate);
    translate.UseLanguages(*manager);
    const std::vector<std::string> keys = AllKeys(*manager);
    int failures = 0;
    for (std::size_t first = 0; first < keys.size(); first += kRowsPerPage) {
        engine::World::Get().DestroyNonPersistent();
        app.StepFrames(1);
        engine::GameObject& page = engine::CreateObject("pnlGallery");
        for (std::size_t i = first; i < std::min(keys.size(), first + kRowsPerPage); ++i) {
            engine::GameObject& row = engine::CreateObject("txv" + keys[i], &page);
            row.localPosition = engine::Px(0, 880 - kRowPixels * static_cast<float>(i - first));
            auto& label = row.AddComponent<engine::Text>(keys[i], 34.0F);
            label.size = engine::Px(1060, kRowPixels);
            row.AddComponent<Localisation::Word>().Use(*manager);
        }
        for (const LanguageTypes language : kLanguages) {
            manager->OnChangeLanguageTo(language);
            app.StepFrames(2);
            const std::string path = dir + "/runner-" + std::string(Localisation::LanguageName(language)) + "-" +
                                     std::to_string(first / kRowsPerPage + 1) + ".png";
            std::string error;
            if (!app.Screenshot(path, &error)) {
                std::cerr << path << ": " << error << "\n";
                ++failures;
            } else {
                std::cout << path << "\n";
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--convert") {
        std::cout << ConvertLines(std::cin).dump(1, ' ', false, json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (mode == "--screenshots" && argc == 3) return Screenshots(argv[2]);
    if (!mode.empty()) {
        std::cerr << "usage: quorvel-l10n-dump [--convert < lines | --screenshots DIR]\n";
        return 2;
    }
    std::cout << DumpTable().dump(1, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}
