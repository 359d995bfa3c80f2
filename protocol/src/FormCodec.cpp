/*
 * Writes name/value pairs as a form body and reads one back; a single broken escape or a part
 * without "=" refuses the whole body.
 */
#include "quorvel/protocol/FormCodec.h"

namespace quorvel::protocol {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and c >> 4 would index outside
        // kHex; as unsigned, 0xE9 gives "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must exist: "%41" passes, while "%4" is refused before text[2] is read.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string BuildForm(std::span<const FormField> fields) {
    std::string body;
    for (const FormField& field : fields) {
        // Each field writes at least its "=", so body is empty only before the first one, even if
        // that has an empty name and value.
        if (!body.empty()) body.push_back('&');
        body += UrlEncode(field.name);
        body.push_back('=');
        body += UrlEncode(field.value);
    }
    return body;
}

std::optional<std::vector<FormField>> ParseForm(std::string_view body) {
    std::vector<FormField> fields;
    std::size_t start = 0;
    // An empty body makes one pass with an empty part and gives an empty list, not nullopt.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view part = body.substr(start, end - start);
        if (!part.empty()) {
            // The first "=" divides the part, so "a=b=c" gives "a" and "b=c". Decoding waits until
            // both splits are done, which keeps an escaped "%26" inside its value.
            const std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) return std::nullopt;
            auto name = UrlDecode(part.substr(0, eq));
            auto value = UrlDecode(part.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            fields.push_back({std::move(*name), std::move(*value)});
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace quorvel::protocol
