// Player names from the server (any script, any bytes) on their way to a label:
// UHindi::Detect picks the right-to-left fixer or the legacy Hindi conversion. Every
// step takes any bytes and gives well-formed UTF-8; the fixer keeps the lines and
// leaves text without right-to-left characters as it was.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "game/localisation/UHindi.h"
#include "platform/rtl/RtlFixer.h"
#include "platform/rtl/Utf8.h"
#include "quorvel/protocol/Text.h"

namespace {

namespace p = quorvel::protocol;
using Localisation::UHindi;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);

    const std::u32string decoded = rtl::DecodeUtf8(name);
    const std::string encoded = rtl::EncodeUtf8(decoded);
    FUZZ_CHECK(p::IsValidUtf8(encoded), "decoding repairs any bytes");
    FUZZ_CHECK(rtl::DecodeUtf8(encoded) == decoded, "decode and encode are inverse");
    if (p::IsValidUtf8(name)) FUZZ_CHECK(encoded == name, "well-formed text passes unchanged");

    const std::string fixed = rtl::RtlFixer::Fix(name);
    FUZZ_CHECK(p::IsValidUtf8(fixed), "fixer output is UTF-8");
    FUZZ_CHECK(std::count(fixed.begin(), fixed.end(), '\n') == std::count(decoded.begin(), decoded.end(), U'\n'),
               "fixer keeps the lines");
    FUZZ_CHECK(rtl::DecodeUtf8(fixed).size() <= decoded.size(), "fixer never lengthens");
    if (std::all_of(decoded.begin(), decoded.end(), [](char32_t c) { return c < 0x0590; }))
        FUZZ_CHECK(fixed == encoded, "left-to-right text unchanged");

    const UHindi::Detected shown = UHindi::Detect(name);
    FUZZ_CHECK(shown.font == "Fonts/en" || shown.font == "Fonts/hi", "a known font");
    FUZZ_CHECK(p::IsValidUtf8(shown.text), "detected text is UTF-8");
    if (shown.font == "Fonts/en") FUZZ_CHECK(shown.text == fixed, "Latin and Arabic names go through the fixer");

    FUZZ_CHECK(p::IsValidUtf8(UHindi::parse(name)), "Hindi conversion output is UTF-8");
    FUZZ_CHECK(p::IsValidUtf8(UHindi::ToLegacyFont(name)), "legacy font text is UTF-8");
    return 0;
}
