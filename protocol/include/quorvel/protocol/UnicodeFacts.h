#pragma once
// The Unicode data the name rule needs: what each code point is, and NFC. The native
// programs ask ICU; the browser build, which has no ICU, reads tables that a generator
// linked with ICU wrote at build time, so both give the same answers (a test holds
// them to it over every code point).
#include <string>
#include <string_view>

namespace quorvel::protocol {

struct CodePointClass {
    bool refused = false;     // default-ignorable, bidi control, Cc, Cf, Cn, Co, Cs, Zl, Zp
    bool whiteSpace = false;  // White_Space
    bool mark = false;        // Mn, Mc, Me
    bool operator==(const CodePointClass&) const = default;
};

class UnicodeFacts {
public:
    virtual ~UnicodeFacts() = default;
    virtual CodePointClass Classify(char32_t cp) const = 0;
    virtual std::u32string Nfc(std::u32string_view text) const = 0;
};

// The generated tables (every build has them).
const UnicodeFacts& TableUnicodeFacts();
// ICU itself, or nullptr in a build without ICU.
const UnicodeFacts* IcuUnicodeFacts();
// What this build's rule uses: ICU where it is there, else the tables.
const UnicodeFacts& BuildUnicodeFacts();

}  // namespace quorvel::protocol
