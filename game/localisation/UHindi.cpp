/*
 * Turns Unicode Devanagari into the character codes of a legacy Hindi font, many of them plain
 * ASCII, and decides for a label which font its text needs. parse runs fixed passes over decoded
 * code points: quotes are paired, nuktas composed, the short-i sign and the reph moved to where
 * they are drawn, and last the table swaps sequences for font codes. The moves look for Unicode
 * letters and signs, so the table has to come after them. Detect chooses between this path and the
 * right-to-left fixer, and DetectLanguage puts its answer on a Text.
 */
#include "game/localisation/UHindi.h"

#include <algorithm>
#include <utility>

#include "engine/ui/Text.h"
#include "platform/rtl/RtlFixer.h"
#include "platform/rtl/Utf8.h"

namespace Localisation {

namespace {

using Entry = std::pair<std::u32string_view, std::u32string_view>;

// Applied top to bottom. Conjuncts and other longer sequences come before the characters
// they contain, half forms (consonant + halant) before the full consonant, the bare
// halant last. Entries 17 and 169 are deliberately the same pair.
constexpr std::array<Entry, UHindi::kTableSize> kTable = {{
    {U"\x2018", U"\x005E"},                          // 1
    {U"\x2019", U"\x002A"},                          // 2
    {U"\x201C", U"\x00DE"},                          // 3
    {U"\x201D", U"\x00DF"},                          // 4
    {U"\x0028", U"\x00BC"},                          // 5
    {U"\x0029", U"\x00BD"},                          // 6
    {U"\x007B", U"\x00BF"},                          // 7
    {U"\x007D", U"\x00C0"},                          // 8
    {U"\x003D", U"\x00BE"},                          // 9
    {U"\x0964", U"\x0041"},                          // 10
    {U"\x003F", U"\x005C"},                          // 11
    {U"\x002D", U"\x0026"},                          // 12
    {U"\x00B5", U"\x0026"},                          // 13
    {U"\x0970", U"\x0152"},                          // 14
    {U"\x002C", U"\x005D"},                          // 15
    {U"\x002E", U"\x002D"},                          // 16
    {U"\x094D\x0020", U"\x007E\x0020"},              // 17
    {U"\x0966", U"\x00E5"},                          // 18
    {U"\x0967", U"\x0192"},                          // 19
    {U"\x0968", U"\x201E"},                          // 20
    {U"\x0969", U"\x2026"},                          // 21
    {U"\x096A", U"\x2020"},                          // 22
    {U"\x096B", U"\x2021"},                          // 23
    {U"\x096C", U"\x02C6"},                          // 24
    {U"\x096D", U"\x2030"},                          // 25
    {U"\x096E", U"\x0160"},                          // 26
    {U"\x096F", U"\x2039"},                          // 27
    {U"\x0078", U"\x00DB"},                          // 28
    {U"\x095E\x094D", U"\x00B6"},                    // 29
    {U"\x0958", U"\x0064"},                          // 30
    {U"\x0959", U"\x005B\x006B"},                    // 31
    {U"\x095A", U"\x0078"},                          // 32
    {U"\x095B\x094D", U"\x0054"},                    // 33
    {U"\x095B", U"\x0074"},                          // 34
    {U"\x095C", U"\x004D\x002B"},                    // 35
    {U"\x095D", U"\x003C\x002B"},                    // 36
    {U"\x095E", U"\x0051"},                          // 37
    {U"\x095F", U"\x003B"},                          // 38
    {U"\x0931", U"\x006A"},                          // 39
    {U"\x0929", U"\x0075"},                          // 40
    {U"\x0924\x094D\x0924\x094D", U"\x00D9"},        // 41
    {U"\x0924\x094D\x0924", U"\x00D9\x006B"},        // 42
    {U"\x0915\x094D\x0924", U"\x0044\x0072"},        // 43
    {U"\x0926\x0943", U"\x2013"},                    // 44
    {U"\x0915\x0943", U"\x2014"},                    // 45
    {U"\x0939\x094D\x0928", U"\x00E0"},              // 46
    {U"\x0939\x094D\x092F", U"\x00E1"},              // 47
    {U"\x0939\x0943", U"\x00E2"},                    // 48
    {U"\x0939\x094D\x092E", U"\x00E3"},              // 49
    {U"\x0939\x094D\x0930", U"\x00BA\x007A"},        // 50
    {U"\x0939\x094D", U"\x00BA"},                    // 51
    {U"\x0926\x094D\x0926", U"\x00ED"},              // 52
    {U"\x0915\x094D\x0937\x094D", U"\x007B"},        // 53
    {U"\x0915\x094D\x0937", U"\x007B\x006B"},        // 54
    {U"\x0924\x094D\x0930\x094D", U"\x00AB"},        // 55
    {U"\x0924\x094D\x0930", U"\x003D"},              // 56
    {U"\x091C\x094D\x091E", U"\x004B"},              // 57
    {U"\x091B\x094D\x092F", U"\x004E\x00EE"},        // 58
    {U"\x091F\x094D\x092F", U"\x0056\x00EE"},        // 59
    {U"\x0920\x094D\x092F", U"\x0042\x00EE"},        // 60
    {U"\x0921\x094D\x092F", U"\x004D\x00EE"},        // 61
    {U"\x0922\x094D\x092F", U"\x003C\x00EE"},        // 62
    {U"\x0926\x094D\x092F", U"\x007C"},              // 63
    {U"\x0926\x094D\x0935", U"\x007D"},              // 64
    {U"\x0936\x094D\x0930", U"\x004A"},              // 65
    {U"\x091F\x094D\x0930", U"\x0056\x00AA"},        // 66
    {U"\x0921\x094D\x0930", U"\x004D\x00AA"},        // 67
    {U"\x0922\x094D\x0930", U"\x003C\x00AA\x00AA"},  // 68
    {U"\x091B\x094D\x0930", U"\x004E\x00AA"},        // 69
    {U"\x0915\x094D\x0930", U"\x00D8"},              // 70
    {U"\x092B\x094D\x0930", U"\x00DD"},              // 71
    {U"\x0926\x094D\x0930", U"\x00E6"},              // 72
    {U"\x092A\x094D\x0930", U"\x00E7"},              // 73
    {U"\x0917\x094D\x0930", U"\x0078\x007A"},        // 74
    {U"\x0930\x0941", U"\x0023"},                    // 75
    {U"\x0930\x0942", U"\x003A"},                    // 76
    {U"\x094D\x0930", U"\x007A"},                    // 77
    {U"\x0913", U"\x0076\x006B\x0073"},              // 78
    {U"\x0914", U"\x0076\x006B\x0053"},              // 79
    {U"\x0906", U"\x0076\x006B"},                    // 80
    {U"\x0905", U"\x0076"},                          // 81
    {U"\x0908", U"\x0062\x005A"},                    // 82
    {U"\x0907", U"\x0062"},                          // 83
    {U"\x0909", U"\x006D"},                          // 84
    {U"\x090A", U"\x00C5"},                          // 85
    {U"\x0910", U"\x002C\x0073"},                    // 86
    {U"\x090F", U"\x002C"},                          // 87
    {U"\x090B", U"\x005F"},                          // 88
    {U"\x0915\x094D", U"\x0044"},                    // 89
    {U"\x0915", U"\x0064"},                          // 90
    {U"\x0915\x094D\x0915", U"\x00F4"},              // 91
    {U"\x0916\x094D", U"\x005B"},                    // 92
    {U"\x0916", U"\x005B\x006B"},                    // 93
    {U"\x0917\x094D", U"\x0058"},                    // 94
    {U"\x0917", U"\x0078"},                          // 95
    {U"\x0918\x094D", U"\x003F"},                    // 96
    {U"\x0918", U"\x003F\x006B"},                    // 97
    {U"\x0919", U"\x00B3"},                          // 98
    {U"\x091A\x0948", U"\x0070\x006B\x0053"},        // 99
    {U"\x091A\x094D", U"\x0050"},                    // 100
    {U"\x091A", U"\x0070"},                          // 101
    {U"\x091B", U"\x004E"},                          // 102
    {U"\x091C\x094D", U"\x0054"},                    // 103
    {U"\x091C", U"\x0074"},                          // 104
    {U"\x091D\x094D", U"\x00F7"},                    // 105
    {U"\x091D", U"\x003E"},                          // 106
    {U"\x091E", U"\x00A5"},                          // 107
    {U"\x091F\x094D\x091F", U"\x00EA"},              // 108
    {U"\x091F\x094D\x0920", U"\x00EB"},              // 109
    {U"\x091F", U"\x0056"},                          // 110
    {U"\x0920", U"\x0042"},                          // 111
    {U"\x0921\x094D\x0921", U"\x00EC"},              // 112
    {U"\x0921\x094D\x0922", U"\x00EF"},              // 113
    {U"\x0921", U"\x004D"},                          // 114
    {U"\x0922", U"\x003C"},                          // 115
    {U"\x0923\x094D", U"\x002E"},                    // 116
    {U"\x0923", U"\x002E\x006B"},                    // 117
    {U"\x0924\x094D", U"\x0052"},                    // 118
    {U"\x0924", U"\x0072"},                          // 119
    {U"\x0925\x094D", U"\x0046"},                    // 120
    {U"\x0925", U"\x0046\x006B"},                    // 121
    {U"\x0926\x094D\x0927", U"\x0029"},              // 122
    {U"\x0926", U"\x006E"},                          // 123
    {U"\x0927\x094D", U"\x002F"},                    // 124
    {U"\x0927", U"\x002F\x006B"},                    // 125
    {U"\x0928\x094D", U"\x0055"},                    // 126
    {U"\x0928", U"\x0075"},                          // 127
    {U"\x092A\x094D", U"\x0049"},                    // 128
    {U"\x092A", U"\x0069"},                          // 129
    {U"\x092B\x094D", U"\x00B6"},                    // 130
    {U"\x092B", U"\x0051"},                          // 131
    {U"\x092C\x094D", U"\x0043"},                    // 132
    {U"\x092C", U"\x0063"},                          // 133
    {U"\x092D\x094D", U"\x0048"},                    // 134
    {U"\x092D", U"\x0048\x006B"},                    // 135
    {U"\x092E\x094D", U"\x0045"},                    // 136
    {U"\x092E", U"\x0065"},                          // 137
    {U"\x092F\x094D", U"\x00B8"},                    // 138
    {U"\x092F", U"\x003B"},                          // 139
    {U"\x0930", U"\x006A"},                          // 140
    {U"\x0932\x094D", U"\x0059"},                    // 141
    {U"\x0932", U"\x0079"},                          // 142
    {U"\x0933", U"\x0047"},                          // 143
    {U"\x0935\x094D", U"\x004F"},                    // 144
    {U"\x0935", U"\x006F"},                          // 145
    {U"\x0936\x094D", U"\x0027"},                    // 146
    {U"\x0936", U"\x0027\x006B"},                    // 147
    {U"\x0937\x094D", U"\x0022"},                    // 148
    {U"\x0937", U"\x0022\x006B"},                    // 149
    {U"\x0938\x094D", U"\x004C"},                    // 150
    {U"\x0938", U"\x006C"},                          // 151
    {U"\x0939", U"\x0067"},                          // 152
    {U"\x0911", U"\x0076\x201A"},                    // 153
    {U"\x0949", U"\x201A"},                          // 154
    {U"\x094B", U"\x006B\x0073"},                    // 155
    {U"\x094C", U"\x006B\x0053"},                    // 156
    {U"\x093E", U"\x006B"},                          // 157
    {U"\x0940", U"\x0068"},                          // 158
    {U"\x0941", U"\x0071"},                          // 159
    {U"\x0942", U"\x0077"},                          // 160
    {U"\x0943", U"\x0060"},                          // 161
    {U"\x0947", U"\x0073"},                          // 162
    {U"\x0948", U"\x0053"},                          // 163
    {U"\x0902", U"\x0061"},                          // 164
    {U"\x0901", U"\x00A1"},                          // 165
    {U"\x0903", U"\x0025"},                          // 166
    {U"\x0945", U"\x0057"},                          // 167
    {U"\x093D", U"\x00B7"},                          // 168
    {U"\x094D\x0020", U"\x007E\x0020"},              // 169
    {U"\x094D", U"\x007E"},                          // 170
}};

constexpr char32_t kShortI = 0x093F;
constexpr char32_t kHalant = 0x094D;
constexpr char32_t kRa = 0x0930;
constexpr char32_t kNukta = 0x093C;
// Inserted before the table runs; neither this code nor the reph's is an input of kTable, so both
// pass through ApplyTable unchanged.
constexpr char32_t kPreBaseI = U'f';  // the font's code for the short-i sign
constexpr char32_t kReph = U'Z';      // the font's code for the reph

// Signs that stay with the reph's base: the reph is drawn after all of them.
constexpr std::u32string_view kRephFollowers =
    U"\x093E\x093F\x0940\x0941\x0942\x0943\x0947\x0948\x094B\x094C\x0902:\x0901\x0945";

// Consonants that Unicode also encodes with the nukta built in. Each right-hand letter has its own
// entry in kTable, while the bare nukta has none, so a nukta after another consonant is left in
// the text as it is.
constexpr std::array<std::pair<char32_t, char32_t>, 10> kNuktaLetters = {{
    {0x0915, 0x0958},
    {0x0916, 0x0959},
    {0x0917, 0x095A},
    {0x091C, 0x095B},
    {0x0921, 0x095C},
    {0x0922, 0x095D},
    {0x0928, 0x0929},
    {0x092B, 0x095E},
    {0x092F, 0x095F},
    {0x0930, 0x0931},
}};

// The Arabic and Persian alphabet with three presentation forms.
constexpr std::u32string_view kArabicLetters =
    U"\x0627\x0628\x067E\x062A\x062B\x062C\x0686\x062D\x062E\x062F\x0630\x0631\x0632\x0698\x0633\x0634"
    U"\x0635\x0636\x0637\x0638\x0639\x063A\x0641\x0642\x06A9\x06AF\x0644\x0645\x0646\x0648\x0647\x06CC"
    U"\x0621\xFE89\xFEF1\xFED9";

bool IsLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Replaces every occurrence, scanning left to right; returns whether anything changed.
bool ReplaceAll(std::u32string& text, std::u32string_view find, std::u32string_view with) {
    // An empty sequence is found at every position, so the loop below would never advance.
    if (find.empty()) return false;
    std::size_t pos = text.find(find);
    if (pos == std::u32string::npos) return false;
    std::u32string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (pos != std::u32string::npos) {
        out.append(text, from, pos - from);
        out.append(with);
        from = pos + find.size();
        // Continues behind the match in the old text, so what was just written is not searched
        // again: replacing "ab" by "b" in "aab" gives "ab" after one pass. ApplyTable repeats the
        // call for that reason.
        pos = text.find(find, from);
    }
    out.append(text, from);
    text = std::move(out);
    return true;
}

bool ReplaceFirst(std::u32string& text, std::u32string_view find, std::u32string_view with) {
    if (find.empty()) return false;
    const std::size_t pos = text.find(find);
    if (pos == std::u32string::npos) return false;
    text.replace(pos, find.size(), with);
    return true;
}

// Pairs of straight quotes become the font's opening and closing codes; an unpaired
// last one takes the opening code.
void PairQuotes(std::u32string& text, char32_t quote, std::u32string_view open, std::u32string_view close) {
    const std::u32string find(1, quote);
    // Each round uses up one or two quotes, so the loop ends as long as neither code contains the
    // quote itself. For the single quote, 'a' 'b becomes ^a* ^b: the last round finds no closing
    // quote and its second call does nothing.
    while (text.find(quote) != std::u32string::npos) {
        ReplaceFirst(text, find, open);
        ReplaceFirst(text, find, close);
    }
}

// Makes a consonant and its nukta one code point, which MoveShortI relies on when it steps back
// over a single character. For ज़ि (091C 093C 093F) it leaves 095B 093F, which then becomes f
// 095B; uncomposed, the sign would land between the consonant and its nukta.
void ComposeNukta(std::u32string& text) {
    for (const auto& [plain, composed] : kNuktaLetters) {
        const char32_t pair[] = {plain, kNukta};
        ReplaceAll(text, std::u32string_view(pair, 2), std::u32string_view(&composed, 1));
    }
}

// The short-i sign is written before its consonant, and before the whole cluster when
// the consonant ends a conjunct (consonant + halant + ... + consonant).
void MoveShortI(std::u32string& text) {
    // For स्थि (0938 094D 0925 093F) the sign is at 3. It first swaps with 0925, giving 0938 094D
    // f 0925 and pos 2; the halant at 1 then sends f before 0938, giving f 0938 094D 0925 and pos
    // 0.
    std::size_t pos = text.find(kShortI);
    while (pos != std::u32string::npos) {
        // A sign with nothing before it stays where it is; the table has no entry for it, so it
        // also leaves parse unconverted.
        if (pos > 0) {
            const char32_t c = text[pos - 1];
            const char32_t from[] = {c, kShortI};
            const char32_t to[] = {kPreBaseI, c};
            ReplaceAll(text, std::u32string_view(from, 2), std::u32string_view(to, 2));
            // Both sides of the replacement have the same length, so indexes stay valid and the
            // sign's code now sits one place further left.
            pos -= 1;
            // The check for 2 keeps the read of text[pos - 2] in range. Each turn steps over one
            // consonant and its halant, so a cluster of three consonants, such as स्त्रि, takes
            // two turns.
            while (pos >= 2 && text[pos - 1] == kHalant) {
                const char32_t c2 = text[pos - 2];
                const char32_t find[] = {c2, kHalant, kPreBaseI};
                const char32_t with[] = {kPreBaseI, c2, kHalant};
                ReplaceAll(text, std::u32string_view(find, 3), std::u32string_view(with, 3));
                pos -= 2;
            }
        }
        pos = text.find(kShortI, pos + 1);
    }
}

// "र्" before a base becomes the reph code after the base and its signs. A reph at the
// very start has no base to follow and stays (it then halts the step, as the font's
// typists expect).
void MoveReph(std::u32string& text) {
    text += U"  ";  // so every "र्" has a character after it
    constexpr char32_t kRaHalant[] = {kRa, kHalant};
    const std::u32string_view raHalant(kRaHalant, 2);
    std::size_t pos = text.find(raHalant);
    while (pos != std::u32string::npos && pos > 0) {
        // The base is the one character after र् and then the signs on it. In शर्मा (0936 0930
        // 094D 092E 093E) it is 092E 093E, so the text becomes 0936 092E 093E Z, with the reph's
        // code behind the vowel sign.
        std::size_t end = pos + 3;
        while (end < text.size() && kRephFollowers.find(text[end]) != std::u32string_view::npos) ++end;
        const std::u32string base = text.substr(pos + 2, end - (pos + 2));
        std::u32string find(raHalant);
        find += base;
        ReplaceAll(text, find, base + kReph);
        // Each replacement leaves the text with at least one र fewer, so searching from the start
        // again still comes to an end.
        pos = text.find(raHalant);
    }
    // Drop the padding again; a blank that served as a base leaves fewer to remove.
    for (int i = 0; i < 2 && !text.empty() && text.back() == U' '; ++i) text.pop_back();
}

// Puts each entry through the whole text before the next one starts, so order decides between
// entries whose codes overlap. Typed characters that double as font codes come near the top: entry
// 9 turns a typed = into U+00BE before entry 56 writes = for त्र. Moved below it, entry 9 would
// rewrite that glyph too.
void ApplyTable(std::u32string& text) {
    for (const auto& [unicode, legacy] : kTable) {
        // Repeat while the sequence still occurs (a replacement can join a new one), but
        // never loop on an entry whose output would contain its input.
        const bool selfContaining = legacy.find(unicode) != std::u32string_view::npos;
        while (ReplaceAll(text, unicode, legacy) && !selfContaining) {
        }
    }
}

// Copies one side of the table, the font codes when `legacy` is true, and keeps the row order so
// that equal indexes of both columns belong together.
UHindi::Table Column(bool legacy) {
    UHindi::Table column{};
    std::transform(kTable.begin(), kTable.end(), column.begin(),
                   [legacy](const Entry& e) { return legacy ? e.second : e.first; });
    return column;
}

}  // namespace

// Worked through for क्षत्रिय (0915 094D 0937 0924 094D 0930 093F 092F): MoveShortI steps back
// over त्र and leaves 0915 094D 0937 f 0924 094D 0930 092F. Entries 54, 56 and 139 then write {k,
// = and ; so the result is {kf=;
std::string UHindi::parse(std::string_view unicode_substring) {
    std::u32string text = rtl::DecodeUtf8(unicode_substring);
    // Straight quotes are paired before the table runs, because entries 146 to 149 write ' and "
    // as font codes for श and ष, and those must not be taken for quotes.
    PairQuotes(text, U'\'', U"^", U"*");
    PairQuotes(text, U'"', U"\x00DF", U"\x00DE");
    ComposeNukta(text);
    MoveShortI(text);
    // An i-sign on the base has already moved by now: र्कि arrives as f 0930 094D 0915, the base
    // is 0915 alone, and the result is f 0915 Z.
    MoveReph(text);
    ApplyTable(text);
    return rtl::EncodeUtf8(text);
}

// Works on UTF-8 bytes rather than code points and returns a changed copy: "a-b-c" with "-" and
// "+" gives "a+b-c". An empty or absent Find gives Source back unchanged.
std::string UHindi::ReplaceFirstOccurrence(std::string_view Source, std::string_view Find, std::string_view Replace) {
    std::string out(Source);
    if (Find.empty()) return out;
    const std::size_t pos = out.find(Find);
    if (pos != std::string::npos) out.replace(pos, Find.size(), Replace);
    return out;
}

// parse lets most ASCII through as if it were finished font codes: a typed d could not be told
// from the d that entry 90 writes for क. Such characters are therefore raised by kLatinBase first.
// Those in kConverted stay, since the quote pairing and the table have codes for them. Blanks stay
// too, as entry 17 looks for one after a halant.
std::string UHindi::ToLegacyFont(std::string_view unicodeText) {
    // The ASCII characters that parse itself converts keep their meaning for it.
    constexpr std::u32string_view kConverted = U"'\"(){}=?-,.";
    std::u32string text = rtl::DecodeUtf8(unicodeText);
    for (char32_t& c : text)
        if (c > U' ' && c < 0x7F && kConverted.find(c) == std::u32string_view::npos) c += kLatinBase;
    return parse(rtl::EncodeUtf8(text));
}

// The first Latin or listed Arabic letter settles the answer, so राम Ali goes to Fonts/en as a
// whole; one font is chosen for the full text. An Arabic-script letter missing from kArabicLetters
// ends up there as well, through otherScript. Text with no letters can take the Hindi path: 2024,
// like an empty string, gets Fonts/hi.
UHindi::Detected UHindi::Detect(std::string_view txt) {
    bool otherScript = false;
    for (const char32_t c : rtl::DecodeUtf8(txt)) {
        if (IsLatinLetter(c) || kArabicLetters.find(c) != std::u32string_view::npos)
            return {rtl::RtlFixer::Fix(txt), "Fonts/en"};
        // Letters of a third script (Cyrillic, Greek...) have no glyphs in the legacy Hindi
        // font; only Devanagari, digits and symbols take the Hindi path.
        otherScript = otherScript || (c >= 0x80 && !(c >= 0x0900 && c <= 0x097F) && c != 0x200C && c != 0x200D);
    }
    if (otherScript) return {rtl::RtlFixer::Fix(txt), "Fonts/en"};
    return {ToLegacyFont(txt), "Fonts/hi"};
}

void UHindi::DetectLanguage(std::string_view txt, engine::Text& myTextComp) {
    Detected shown = Detect(txt);
    // A name in Arabic script arrives in visual order; wrapping must start at its right end.
    bool arabic = false;
    // Looks at the fixed text, where joined letters may have become presentation forms, so the
    // range from U+FB50 counts beside the basic Arabic block. It has to run before shown.text is
    // moved away below.
    for (const char32_t c : rtl::DecodeUtf8(shown.text))
        arabic = arabic || (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFF);
    // All three fields are set on each call, so a label used again for another name keeps none of
    // them from the last one.
    myTextComp.rightToLeft = arabic;
    myTextComp.text = std::move(shown.text);
    myTextComp.font = std::move(shown.font);
}

// Built at the first call and shared from then on; C++ runs this initialisation once even with
// several threads. Index 0 is the row marked 1: U+2018 here, U+005E in array_two.
const UHindi::Table& UHindi::array_one() {
    static const Table column = Column(false);
    return column;
}

// Parallel to array_one: index 89 holds क there and d, its font code, here.
const UHindi::Table& UHindi::array_two() {
    static const Table column = Column(true);
    return column;
}

}  // namespace Localisation
