// quorvel-l10n-dump: prints, as JSON, what the game's labels show for every translation
// key in every language (after the right-to-left fix and the Hindi legacy-font
// conversion), or with --convert the conversions of each line read from stdin. The
// gallery renders from this, so its pictures use the game's own conversions.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/localisation/LanguageManager.h"
#include "game/localisation/LanguageTypes.h"
#include "game/localisation/UHindi.h"
#include "game/localisation/Word.h"
#include "platform/rtl/RtlFixer.h"

namespace {

using Localisation::LanguageTypes;
using nlohmann::json;

constexpr LanguageTypes kLanguages[] = {LanguageTypes::en, LanguageTypes::ar, LanguageTypes::hi, LanguageTypes::fr};

json DumpTable() {
    const Localisation::LanguageManager manager;  // the table only; no language is loaded
    json keys = json::array();
    for (std::size_t i = 0; i < manager.Keys().size(); ++i) {
        json entry{{"key", manager.Keys()[i]}};
        for (const LanguageTypes language : kLanguages) {
            const std::string& stored = manager.Values(language)[i];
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

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--convert") {
        std::cout << ConvertLines(std::cin).dump(1, ' ', false, json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (!mode.empty()) {
        std::cerr << "usage: quorvel-l10n-dump [--convert < lines]\n";
        return 2;
    }
    std::cout << DumpTable().dump(1, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}
