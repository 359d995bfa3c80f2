// The name rule's Unicode data from the tables generated at build time from ICU's data
// (protocol/tools/UnicodeTablesGen.cpp), with NFC computed from them as the standard
// gives it: full canonical decomposition, canonical ordering, canonical composition.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "quorvel/protocol/UnicodeFacts.h"

namespace quorvel::protocol {
namespace {

// Both ends are inclusive. FindRange needs the table sorted by first and free of overlaps; the
// flags are bits and may be combined.
struct ClassRange {
    char32_t first, last;
    std::uint8_t flags;  // 1 refused, 2 white space, 4 mark
};
struct CombiningRange {
    char32_t first, last;
    std::uint8_t ccc;
};
// Names a slice of kDecompositionData: length code points starting at offset. The table must be
// sorted by cp for the binary search in Decompose.
struct Decomposition {
    char32_t cp;
    std::uint32_t offset;
    std::uint8_t length;
};
// Sorted by first, then by second, the order the search in Compose relies on.
struct Composition {
    char32_t first, second, composite;
};

#include "quorvel_unicode_tables.inc"

// Hangul syllables decompose and compose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
// The 28 trailing values include "none" as value 0. That makes kNCount 21 * 28 = 588 syllables for
// each leading consonant and kSCount 19 * 588 = 11172 in all.
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28, kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

template <typename Range>
const Range* FindRange(const Range* begin, const Range* end, char32_t cp) {
    // upper_bound finds the first range that starts after cp, so the one before it is the only
    // range that can contain cp. If there is none before it, cp lies below the whole table.
    const Range* at = std::upper_bound(begin, end, cp, [](char32_t c, const Range& r) { return c < r.first; });
    if (at == begin) return nullptr;
    --at;
    return cp <= at->last ? at : nullptr;
}

std::uint8_t CombiningClass(char32_t cp) {
    const CombiningRange* r = FindRange(std::begin(kCombiningRanges), std::end(kCombiningRanges), cp);
    // A code point outside the table has class 0, which makes it a starter that reordering does
    // not move.
    return r ? r->ccc : 0;
}

void Decompose(char32_t cp, std::u32string& out) {
    // For U+D55C, s is 10588: 10588 / 588 = 18 gives U+1112, the remainder 4 / 28 = 0 gives
    // U+1161, and 10588 % 28 = 4 gives U+11AB. A remainder of 0 means there is no trailing
    // consonant, so two code points come out.
    if (cp >= kSBase && cp < kSBase + kSCount) {
        const char32_t s = cp - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount != 0) out.push_back(kTBase + s % kTCount);
        return;
    }
    const auto* end = std::end(kDecompositions);
    const auto* at = std::lower_bound(std::begin(kDecompositions), end, cp,
                                      [](const Decomposition& d, char32_t c) { return d.cp < c; });
    if (at == end || at->cp != cp) {
        out.push_back(cp);
        return;
    }
    // The slice is copied without being decomposed again, so each entry must already hold the full
    // decomposition.
    out.append(kDecompositionData + at->offset, at->length);
}

// The primary composite of the pair, or 0.
char32_t Compose(char32_t first, char32_t second) {
    // Reverses the arithmetic of Decompose in two steps: U+1112 with U+1161 gives U+D558, and the
    // next test adds U+11AB to that for U+D55C. The second test excludes kTBase itself, which
    // stands for no trailing consonant.
    if (first >= kLBase && first < kLBase + kLCount && second >= kVBase && second < kVBase + kVCount)
        return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
    if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 && second > kTBase &&
        second < kTBase + kTCount)
        return first + (second - kTBase);
    const auto* end = std::end(kCompositions);
    const auto* at = std::lower_bound(std::begin(kCompositions), end, Composition{first, second, 0},
                                      [](const Composition& a, const Composition& b) {
                                          return a.first != b.first ? a.first < b.first : a.second < b.second;
                                      });
    // lower_bound stops at the first pair not below the wanted one, which may be a different pair,
    // so both halves are compared.
    return at != end && at->first == first && at->second == second ? at->composite : 0;
}

// Marks of one run of non-zero classes in order of their class, equal classes kept in
// their order.
void OrderCanonically(std::u32string& text) {
    for (std::size_t i = 0; i < text.size();) {
        if (CombiningClass(text[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && CombiningClass(text[end]) != 0) ++end;
        std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
        i = end;
    }
}

// Works in place: kept is where the next surviving code point goes and cannot pass i, so nothing
// unread is overwritten. Expects decomposed text with its marks already in order.
void ComposeCanonically(std::u32string& text) {
    if (text.empty()) return;
    std::size_t starter = 0;
    bool haveStarter = CombiningClass(text[0]) == 0;
    int lastClass = haveStarter ? 0 : 256;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i];
        const int cls = CombiningClass(c);
        // Not blocked: nothing between it and the starter, or only marks of a lower class.
        if (haveStarter && (lastClass == 0 || lastClass < cls)) {
            if (const char32_t composite = Compose(text[starter], c); composite != 0) {
                text[starter] = composite;
                // Skipping the update of lastClass is deliberate, because an absorbed mark no
                // longer stands in the way of the next one. In a, U+0323, U+0302 the first mark
                // gives U+1EA1, and the second then combines with that to U+1EAD.
                continue;
            }
        }
        // A starter that did not combine becomes the base for whatever follows.
        if (cls == 0) {
            starter = kept;
            haveStarter = true;
        }
        lastClass = cls;
        text[kept++] = c;
    }
    text.resize(kept);
}

class TableFacts final : public UnicodeFacts {
public:
    CodePointClass Classify(char32_t cp) const override {
        const ClassRange* r = FindRange(std::begin(kClassRanges), std::end(kClassRanges), cp);
        const int flags = r ? r->flags : 0;
        return {(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    }

    std::u32string Nfc(std::u32string_view text) const override {
        std::u32string out;
        out.reserve(text.size());
        // The three steps depend on this order: sorting needs the marks split off, and composing
        // compares a mark only with the last one kept, which is enough only when they are sorted.
        for (const char32_t cp : text) Decompose(cp, out);
        OrderCanonically(out);
        ComposeCanonically(out);
        return out;
    }
};

}  // namespace

const UnicodeFacts& TableUnicodeFacts() {
    static const TableFacts facts;
    return facts;
}

}  // namespace quorvel::protocol
