/*
 * Registers six console commands that switch the language, look up a key, list labels still
 * showing a key, and try out the script conversions. The first three share the LanguageManager
 * passed in, bound by reference at registration; hindi, rtl and detect hold no state and work on
 * their text alone. Each handler writes its result to `out` and returns an empty string, while
 * lang and translate return a message instead when their argument is unusable.
 */
#include "game/localisation/LocalisationCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/UHindi.h"
#include "platform/rtl/RtlFixer.h"

namespace Localisation {

namespace {

using engine::CommandArgs;
using nlohmann::json;

// The text argument: the rest of the line after the command name and one blank.
std::string TextArgument(const CommandArgs& args) {
    // Just one blank goes: of two leading ones, the second belongs to TEXT and is converted with
    // it.
    std::string text = args.rest;
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string Lang(LanguageManager& languages, const CommandArgs& args, json& out) {
    if (args.words.size() != 1) return "usage: lang N (0 en, 1 ar, 2 hi, 3 fr)";
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would reject a good number.
    errno = 0;
    const long value = std::strtol(args.words[0].c_str(), &end, 10);
    // Turns away "", "2x" and numbers too big for long. The int limits stop a value such as
    // 4294967297 from being narrowed to 1 where long has 64 bits.
    if (errno != 0 || end == args.words[0].c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return "lang: not an integer: " + args.words[0];
    LanguageManager* manager = &languages;
    // Like the menu: a value outside the languages keeps the old table but still
    // re-translates the labels.
    manager->OnChangeLanguageTo(static_cast<LanguageTypes>(value));
    // Read back after the switch, so a value outside the languages, such as 7, reports the
    // language that stayed current.
    out["language"] = static_cast<int>(manager->GetLanguage());
    return "";
}

std::string Translate(LanguageManager& languages, const CommandArgs& args, json& out) {
    if (args.words.size() != 1) return "usage: translate KEY";
    LanguageManager* manager = &languages;
    // An unknown key is no error here: it gives an empty text.
    out["text"] = manager->GetTranslate(args.words[0]);
    return "";
}

// Every label that would be drawn now showing a translation key instead of its text (a
// label translated too late shows its key for a frame or two).
std::string RawKeys(LanguageManager& languages, const CommandArgs&, json& out) {
    LanguageManager* manager = &languages;
    std::set<std::string> keys(manager->Keys().begin(), manager->Keys().end());
    for (const std::string& key : LanguageManager::OwnKeys()) keys.insert(key);
    json raw = json::array();
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* t = o.GetComponent<engine::Text>();
        if (t == nullptr || !t->enabled() || t->color.a <= 0 || !keys.count(t->text)) return;
        // A key whose text is the key itself in this language is no fault.
        if (manager->GetTranslate(t->text) == t->text) return;
        std::string path = o.name();
        for (const engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
        raw.push_back(path + ": " + t->text);
    });
    out["raw"] = raw;
    return "";
}

}  // namespace

void RegisterLocalisationCommands(LanguageManager& languages) {
    // Binds a handler to the manager: the returned lambda copies the function pointer and refers
    // to the manager itself, so it stays usable after `on` is gone.
    const auto on = [&languages](std::string (*command)(LanguageManager&, const CommandArgs&, json&)) {
        return [&languages, command](const CommandArgs& args, json& out) { return command(languages, args, out); };
    };
    engine::CommandRegistry::Register("rawkeys", on(RawKeys),
                                      "rawkeys: labels shown now whose text is a translation key (\"raw\")");
    engine::CommandRegistry::Register("lang", on(Lang), "lang N: switch the language (0 en, 1 ar, 2 hi, 3 fr)");
    engine::CommandRegistry::Register("translate", on(Translate), "translate KEY: the key's text now");
    engine::CommandRegistry::Register(
        "hindi",
        [](const CommandArgs& args, json& out) {
            // Plain parse, without raising Latin characters first: "hindi x" comes out as U+00DB,
            // through the table's entry for x.
            out["text"] = UHindi::parse(TextArgument(args));
            return std::string();
        },
        "hindi TEXT: the legacy-font conversion of TEXT");
    engine::CommandRegistry::Register(
        "rtl",
        [](const CommandArgs& args, json& out) {
            out["text"] = rtl::RtlFixer::Fix(TextArgument(args));
            return std::string();
        },
        "rtl TEXT: TEXT joined and in visual order");
    engine::CommandRegistry::Register(
        "detect",
        [](const CommandArgs& args, json& out) {
            const UHindi::Detected shown = UHindi::Detect(TextArgument(args));
            out["text"] = shown.text;
            out["font"] = shown.font;
            return std::string();
        },
        "detect TEXT: the text and font a name label gets");
}

}  // namespace Localisation
