#pragma once
// Turns fuzz input into preference storage, the place a player's hand edits reach.
//
// The input is lines "KEY=text" (stored as a text) and "KEY#number" (stored as an
// integer, clamped to 32 bits). KEY is one of the target's keys by name; any other name
// picks one of them by its hash, so mutated names still land on real keys. A line with
// neither "=" nor "#" stores its whole text under the key of its line number.
//
// Every input starts from a fresh in-memory store, a fresh Spp, a fixed random seed and
// a fixed "now", so an input always does the same thing.
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "game/persistence/DateText.h"
#include "game/persistence/Spp.h"

namespace fuzz {

class PrefsInput {
public:
    // 03/10/2026 12:00:00 local time, as the persistence tests use.
    static constexpr const char* kNow = "03/10/2026 12:00:00";

    // The store an input is written into; each Fill starts it empty. A target makes its
    // Spp on it.
    static engine::PrefStore& Prefs() {
        static engine::MemoryPrefStore store;
        return store;
    }

    static void Fill(std::string_view input, std::span<const char* const> keys) {
        engine::PrefStore& prefs = Prefs();
        for (const auto& [key, value] : prefs.All()) prefs.DeleteKey(key);
        engine::Random::Seed(20260310);
        engine::WallClock::SetFake(*SPP::DateText::Parse(kNow));
        engine::Log::SetEcho(false);

        std::size_t lineNumber = 0;
        while (!input.empty()) {
            const std::size_t end = input.find('\n');
            const std::string_view line = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
            Store(line, keys, lineNumber++);
        }
    }

    // The stored text of `key`, or none when it is absent or holds an integer.
    static std::optional<std::string> Text(const char* key) {
        auto& prefs = Prefs();
        if (!prefs.HasKey(key)) return std::nullopt;
        const std::string a = prefs.GetString(key, "a"), b = prefs.GetString(key, "b");
        if (a != b) return std::nullopt;
        return a;
    }

    // The stored integer of `key`, or none when it is absent or holds a text.
    static std::optional<int> Int(const char* key) {
        auto& prefs = Prefs();
        if (!prefs.HasKey(key)) return std::nullopt;
        const int a = prefs.GetInt(key, 0), b = prefs.GetInt(key, 1);
        if (a != b) return std::nullopt;
        return a;
    }

private:
    static void Store(std::string_view line, std::span<const char* const> keys, std::size_t lineNumber) {
        if (keys.empty()) return;
        const std::size_t cut = line.find_first_of("=#");
        const char* key = keys[lineNumber % keys.size()];
        if (cut != std::string_view::npos) key = KeyNamed(line.substr(0, cut), keys);
        auto& prefs = Prefs();
        if (cut != std::string_view::npos && line[cut] == '#') {
            prefs.SetInt(key, ClampedInt(line.substr(cut + 1)));
        } else {
            prefs.SetString(key, std::string(cut == std::string_view::npos ? line : line.substr(cut + 1)));
        }
    }

    static const char* KeyNamed(std::string_view name, std::span<const char* const> keys) {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char* key : keys) {
            if (name == key) return key;
        }
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return keys[hash % keys.size()];
    }

    static int ClampedInt(std::string_view text) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            return !text.empty() && text.front() == '-' ? std::numeric_limits<int>::min()
                                                        : std::numeric_limits<int>::max();
        }
        (void)end;
        if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(value);
    }
};

}  // namespace fuzz
