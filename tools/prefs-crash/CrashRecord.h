#pragma once
// The values the crash writer stores, one write per sequence number, so that a reader
// can tell a complete value from a torn one and know exactly which value each key must
// hold once it knows the last sequence number that reached the file.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace prefscrash {

inline constexpr int kSlots = 8;

inline bool IsStringSeq(std::uint64_t seq) { return seq % 2 == 1; }

inline std::string KeyFor(std::uint64_t seq) {
    return (IsStringSeq(seq) ? "str" : "int") + std::to_string((seq / 2) % kSlots);
}

inline std::uint32_t Fnv(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

inline int Check4(std::uint64_t seq) { return static_cast<int>((seq * 2654435761u) >> 7) & 0xF; }

// seq in the high bits, a 4-bit check in the low ones.
inline int IntValue(std::uint64_t seq) { return static_cast<int>(seq * 16 + static_cast<std::uint64_t>(Check4(seq))); }

inline std::optional<std::uint64_t> DecodeInt(std::int64_t v) {
    if (v < 0) return std::nullopt;
    const auto seq = static_cast<std::uint64_t>(v) / 16;
    if (static_cast<int>(v % 16) != Check4(seq)) return std::nullopt;
    return seq;
}

// "seq=N;<payload of 0..5999 bytes>;sum=XXXXXXXX": long ones span several pages.
inline std::string StringValue(std::uint64_t seq) {
    std::string body = "seq=" + std::to_string(seq) + ";";
    const std::uint64_t len = (seq * 7919) % 6000;
    for (std::uint64_t i = 0; i < len; ++i) body += static_cast<char>('a' + (seq + i) % 26);
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", Fnv(body));  // NOLINT(cert-err33-c): 8 hex digits into 16
    return body + ";sum=" + sum;
}

inline std::optional<std::uint64_t> DecodeString(const std::string& s) {
    if (s.rfind("seq=", 0) != 0) return std::nullopt;
    const auto semi = s.find(';');
    if (semi == std::string::npos || semi == 4) return std::nullopt;
    std::uint64_t seq = 0;
    for (size_t i = 4; i < semi; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        seq = seq * 10 + static_cast<std::uint64_t>(s[i] - '0');
    }
    // The whole value must be exactly what the writer wrote for that number.
    if (s != StringValue(seq)) return std::nullopt;
    return seq;
}

}  // namespace prefscrash
