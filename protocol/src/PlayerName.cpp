#include "quorvel/protocol/PlayerName.h"

#include "quorvel/protocol/Text.h"

namespace quorvel::protocol {
namespace {

// Decodes well-formed UTF-8 (checked by the caller) one code point at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len = 1;
  char32_t cp = b0;
  if (b0 >= 0xF0) {
    len = 4, cp = b0 & 0x07;
  } else if (b0 >= 0xE0) {
    len = 3, cp = b0 & 0x0F;
  } else if (b0 >= 0xC0) {
    len = 2, cp = b0 & 0x1F;
  }
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += len;
  return cp;
}

}  // namespace

bool IsPrintableCodePoint(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;       // C0, DEL, C1 controls
  if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) return false;   // separators, BOM
  if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;  // bidi overrides
  if ((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;  // noncharacters
  if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;                   // interlinear annotation
  return true;
}

std::optional<std::string> NormalizePlayerName(std::string_view name) {
  if (!IsValidUtf8(name)) return std::nullopt;
  const std::string_view trimmed = TrimWhite(name);
  const std::size_t length = Utf8Length(trimmed);
  if (length < kNameMinLength || length > kNameMaxLength) return std::nullopt;
  for (std::size_t i = 0; i < trimmed.size();) {
    if (!IsPrintableCodePoint(NextCodePoint(trimmed, i))) return std::nullopt;
  }
  return std::string(trimmed);
}

}  // namespace quorvel::protocol
