#pragma once
// What the desktop and the browser bridge share: the check every address to open passes.
#include <string>

namespace platform::bridge {

bool StartsWith(const std::string& s, const char* prefix);

// No blanks or control characters (nothing an opener could split or read as an
// option), and at most 2048 bytes. The caller checks the scheme.
bool HasPlainUrlCharacters(const std::string& url);

}  // namespace platform::bridge
