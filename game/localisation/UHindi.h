#pragma once
// Unicode Hindi -> the code positions of the legacy-encoded Devanagari font "Fonts/hi".
//
// That font has one glyph per Latin-1 / Windows-1252 code and is not shaped as
// Devanagari (its only shaping is ligatures that place a mark by its letter), so the
// converter does the shaping's work in text: the short-i sign moves before its
// consonant cluster, the reph moves after its base, and conjuncts, half forms and signs
// become the font's codes through a 170-entry table applied in order (longer sequences
// before the characters they contain, the bare halant last).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace Localisation {

class UHindi {
public:
    static constexpr std::size_t kTableSize = 170;
    using Table = std::array<std::u32string_view, kTableSize>;

    // Unicode text in, legacy-font text out (both UTF-8). Characters the table does not
    // know pass through; malformed UTF-8 becomes U+FFFD. Never fails.
    static std::string parse(std::string_view unicode_substring);

    // Source with its first occurrence of Find replaced; Source itself when Find is absent
    // or empty.
    // What a Hindi label shows: parse, with the Latin letters, digits and ASCII symbols
    // that parse leaves alone (and the font would draw as Devanagari, since it shares
    // their codes) moved to the font's private-use copies at kLatinBase + code. The
    // game's name and a colon then read as written.
    static constexpr char32_t kLatinBase = 0xE000;
    static std::string ToLegacyFont(std::string_view unicodeText);

    static std::string ReplaceFirstOccurrence(std::string_view Source, std::string_view Find, std::string_view Replace);

    // What DetectLanguage puts on a label: the text and the font resource.
    struct Detected {
        std::string text;
        std::string font;
    };
    // Text of undetermined script (player names): anything with an Arabic-script or a
    // Latin letter goes through the right-to-left fixer and "Fonts/en"; the rest is
    // treated as Hindi and converted for "Fonts/hi" (ToLegacyFont).
    static Detected Detect(std::string_view txt);
    static void DetectLanguage(std::string_view txt, engine::Text& myTextComp);

    // The conversion table: array_one()[i] becomes array_two()[i].
    static const Table& array_one();
    static const Table& array_two();
};

}  // namespace Localisation
