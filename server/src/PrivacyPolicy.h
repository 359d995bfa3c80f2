#pragma once
#include <string>
#include <string_view>

namespace quorvel::server {

// The privacy policy page, with the operator's contact filled in (HTML-escaped).
std::string PrivacyPolicyPage(std::string_view contact);

}  // namespace quorvel::server
