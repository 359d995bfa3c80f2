// One name rule for the window, the browser and the server: the window and the server
// read the Unicode data from ICU, the browser build from the generated tables; every
// case here runs over both, and the tables answer as ICU does for every code point.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/UnicodeFacts.h"
#include "quorvel/utf8/Utf8.h"

namespace p = quorvel::protocol;

namespace {

struct Program {
    const char* name;
    const p::UnicodeFacts* facts;
};

std::vector<Program> Programs() {
    EXPECT_TRUE(p::PlayerNameRuleUsesIcu()) << "the native programs read ICU";
    return {{"window and server (ICU)", p::IcuUnicodeFacts()}, {"browser (tables)", &p::TableUnicodeFacts()}};
}

using P = p::NameProblem;

struct NameCase {
    const char* label;
    std::string typed;
    P dialog;                 // what the name dialog says (at least 4 code points)
    P exchange;               // what the exchange and the server say of it stored (at least 3)
    std::string stored = {};  // the stored form when accepted ("" = as typed)
};

const NameCase kNames[] = {
    {"सीता: 4 code points in 2 clusters", "सीता", P::kNone, P::kNone},
    {"गीता", "गीता", P::kNone, P::kNone},
    {"रामू", "रामू", P::kNone, P::kNone},
    {"Zoë", "Zoë", P::kShort, P::kNone},
    {"Zoë decomposed: NFC first", "Zoe\u0308", P::kShort, P::kNone, "Zo\u00EB"},
    {"José", "José", P::kNone, P::kNone},
    {"e´e´ with spacing accents", "e\u00B4e\u00B4", P::kNone, P::kNone},
    {"e and a combining accent, twice: éé after NFC", "e\u0301e\u0301", P::kShort, P::kShort},
    {"علي: 3 code points", "علي", P::kShort, P::kNone},
    {"محمد", "محمد", P::kNone, P::kNone},
    {"a name with harakat", "\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F", P::kNone, P::kNone,
     "\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F"},
    {"trimmed of every kind of space", "\u00A0 Bob\u3000", P::kShort, P::kNone, "Bob"},
    {"24 letters", std::string(24, 'n'), P::kNone, P::kNone},
    {"25 letters", std::string(25, 'n'), P::kLong, P::kLong},
    {"only white space", " \u3000\u00A0 ", P::kShort, P::kShort},
    {"only combining marks", "\u0301\u0302\u0303\u0304", P::kCharacters, P::kCharacters},
    {"only blank braille cells", "\u2800\u2800\u2800\u2800", P::kCharacters, P::kCharacters},
    {"a zero-width joiner", "Bo\u200Db", P::kCharacters, P::kCharacters},
    {"a right-to-left mark", "Ali\u200Fce", P::kCharacters, P::kCharacters},
    {"a private-use character", "Bob\uE000", P::kCharacters, P::kCharacters},
    {"an unassigned code point", "Bob\U000E0080x", P::kCharacters, P::kCharacters},
    {"broken UTF-8", "Bob\xC3", P::kCharacters, P::kCharacters},
};

TEST(PlayerNameRule, TheDialogAndTheExchangeApplyOneRuleInEveryProgram) {
    for (const Program& program : Programs()) {
        for (const NameCase& c : kNames) {
            const std::string want = c.stored.empty() ? c.typed : c.stored;
            const p::NameCheck dialog = p::CheckPlayerName(*program.facts, c.typed, p::kEnteredNameMinLength);
            EXPECT_EQ(dialog.problem, c.dialog) << c.label << " in the dialog, " << program.name;
            const p::NameCheck exchange = p::CheckPlayerName(*program.facts, c.typed, p::kNameMinLength);
            EXPECT_EQ(exchange.problem, c.exchange) << c.label << " posted, " << program.name;
            if (exchange.name) {
                EXPECT_EQ(*exchange.name, want) << c.label << ", " << program.name;
                // A stored name is posted as it is and passes again.
                EXPECT_EQ(p::CheckPlayerName(*program.facts, *exchange.name).name, exchange.name) << c.label;
            }
        }
    }
}

// The tables are ICU's data: every code point's class and its NFC agree, and so does
// NFC of every canonical decomposition put back together and of mixed runs of marks.
TEST(PlayerNameRule, TheGeneratedTablesAnswerAsIcuDoes) {
    const p::UnicodeFacts& icu = *p::IcuUnicodeFacts();
    const p::UnicodeFacts& tables = p::TableUnicodeFacts();
    int classMismatches = 0;
    int nfcMismatches = 0;
    std::vector<char32_t> decomposable;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (!(icu.Classify(cp) == tables.Classify(cp)) && ++classMismatches <= 5)
            ADD_FAILURE() << "class of U+" << std::hex << static_cast<unsigned>(cp);
        const std::u32string one(1, cp);
        const std::u32string nfc = icu.Nfc(one);
        if (nfc != tables.Nfc(one) && ++nfcMismatches <= 5)
            ADD_FAILURE() << "NFC of U+" << std::hex << static_cast<unsigned>(cp);
        if (nfc != one) decomposable.push_back(cp);
    }
    EXPECT_EQ(classMismatches, 0);
    EXPECT_EQ(nfcMismatches, 0);
    ASSERT_GT(decomposable.size(), 1000U);

    // Bases and marks of the game's scripts and others, shuffled into runs.
    const std::u32string pool =
        U"aeiouAEOZnsczы\u0627\u0644\u0645\u0915\u0930\u1100\u1161\u11A8\uAC00\u0B47"
        U"\u0301\u0308\u0323\u031B\u0327\u064E\u0651\u064F\u093C\u094D\u0B3E\u0F71\u05B0";
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::u32string text;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k) text.push_back(pool[random() % pool.size()]);
        if (i % 4 == 0) text.push_back(decomposable[random() % decomposable.size()]);
        ASSERT_EQ(icu.Nfc(text), tables.Nfc(text)) << quorvel::utf8::Encode(text);
    }
}

}  // namespace
