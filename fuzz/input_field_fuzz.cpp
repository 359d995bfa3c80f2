// Typed text (SDL text input, the runner's `type`) reaching the name field: whatever
// bytes arrive, the field holds well-formed UTF-8 without control characters, within
// its limit in characters, and backspace removes whole characters.
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "fuzz/FuzzCheck.h"
#include "quorvel/protocol/Text.h"

namespace {

namespace p = quorvel::protocol;

bool Clean(const std::string& text) {
    if (!p::IsValidUtf8(text)) return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World::Reset();
    engine::GameObject& object = engine::CreateObject("name");
    object.AddComponent<engine::Text>();
    auto& field = object.AddComponent<engine::InputField>();
    // The first byte sets the limit (0 = none, as the field allows); the rest arrives in
    // pieces split at 0x01, the way text input events come one after another.
    const std::size_t limit = size == 0 ? 0 : data[0] % 30;
    field.characterLimit = static_cast<int>(limit);
    field.Focus();
    const std::string_view rest =
        size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find('\x01', start), rest.size());
        field.Append(std::string(rest.substr(start, end - start)));
        FUZZ_CHECK(Clean(field.text()), "typed text is clean UTF-8");
        if (limit > 0) FUZZ_CHECK(p::Utf8Length(field.text()) <= limit, "within the limit");
        start = end + 1;
    }
    const std::size_t characters = p::Utf8Length(field.text());
    field.Backspace();
    FUZZ_CHECK(Clean(field.text()), "backspace leaves clean UTF-8");
    FUZZ_CHECK(p::Utf8Length(field.text()) + (characters > 0 ? 1 : 0) == characters, "backspace removes one character");

    field.SetText(std::string(rest));
    FUZZ_CHECK(Clean(field.text()), "set text is clean UTF-8");
    if (limit > 0) FUZZ_CHECK(p::Utf8Length(field.text()) <= limit, "set text within the limit");
    engine::World::Reset();
    return 0;
}
