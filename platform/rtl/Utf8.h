#pragma once
// UTF-8 <-> code points for the fixer and its callers: the game's one codec. Decoding
// never fails: every malformed byte, overlong form, surrogate or out-of-range value
// becomes U+FFFD, so outside text can always be shown.
#include <string>
#include <string_view>

#include "quorvel/utf8/Utf8.h"

namespace rtl {

inline constexpr char32_t kReplacementChar = quorvel::utf8::kReplacementChar;

inline std::u32string DecodeUtf8(std::string_view text) { return quorvel::utf8::Decode(text); }
inline std::string EncodeUtf8(std::u32string_view text) { return quorvel::utf8::Encode(text); }

}  // namespace rtl
