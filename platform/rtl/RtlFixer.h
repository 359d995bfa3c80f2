#pragma once
// Prepares right-to-left text (Arabic, Persian, Hebrew) for a renderer that draws code
// points strictly left to right without shaping: letters are replaced by their joined
// presentation forms (U+FB50-U+FEFF) and every line is put into visual order by the
// Unicode bidirectional algorithm (GNU FriBidi). The vowel marks of a right-to-left
// letter come just before it in the visual string, where a renderer that draws
// zero-width marks from the pen without the font's anchors draws them over their letter;
// digits stay Western and in reading order, left-to-right runs keep their order (and
// their marks after their letters).
// Each line of a multi-line text is fixed on its own, so the lines keep their order.
#include <string>
#include <string_view>

namespace rtl {

class RtlFixer {
public:
    // UTF-8 in, UTF-8 out. Malformed UTF-8 is shown as U+FFFD; nothing throws.
    static std::string Fix(std::string_view text);
};

}  // namespace rtl
