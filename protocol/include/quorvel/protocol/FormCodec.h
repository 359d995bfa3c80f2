#pragma once
// application/x-www-form-urlencoded bodies, built and parsed strictly.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::protocol {

struct FormField {
    std::string name;
    std::string value;
    bool operator==(const FormField&) const = default;
};

// Percent-encodes every byte except A-Z a-z 0-9 "-._~"; a blank becomes "+".
std::string UrlEncode(std::string_view text);

// Decodes "+" and %XX; nullopt on a broken escape.
std::optional<std::string> UrlDecode(std::string_view text);

// "name=value&name=value" in the given order.
std::string BuildForm(std::span<const FormField> fields);

// Splits at "&" and "=", decodes both sides. nullopt on a broken escape or a
// part without "=". Empty parts (a trailing "&") are skipped. Order and
// duplicates are kept so the caller can reject duplicates.
std::optional<std::vector<FormField>> ParseForm(std::string_view body);

}  // namespace quorvel::protocol
