#pragma once
// UTF-8 <-> code points. Decoding never fails: every malformed byte, overlong form,
// surrogate or out-of-range value becomes U+FFFD, so outside text can always be shown.
#include <string>
#include <string_view>

namespace rtl {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace rtl
