/*
 * Turns the text index of the texture atlases into lookup tables. Load finds and reads the file,
 * Parse does the work, and Load logs the lines Parse rejected. Each line is checked in full before
 * anything is stored, so a bad one leaves no trace in the atlas. The page list, white blocks and
 * extents are parallel vectors indexed by AtlasRegion::page and must grow together. Find and White
 * return pointers into the atlas's own storage.
 */
#include "engine/SpriteAtlas.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
// A whole non-negative decimal number, nothing else.
bool ParseCount(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so "12px" is caught by ptr != end; it
    // also accepts a minus sign, hence the range test.
    return ec == std::errc() && ptr == end && out >= 0;
}

// A decimal number ("-12.5"), nothing else; read the same whatever the locale.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    double value = 0, scale = 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) scale /= 10;
            // Digits gather as one integer while scale counts the decimals: "-12.5" gives 125 and
            // 0.1, so -12.5.
            value = value * 10 + (c - '0');
        } else {
            return false;
        }
        // Decimals count towards this limit too, since value ignores the point.
        if (value > 1e9) return false;
    }
    out = static_cast<float>((text[0] == '-' ? -value : value) * scale);
    // A lone "-" or "." gets this far without a digit and fails here.
    return digits;
}

// The outline: exactly kHullSides numbers separated by commas.
bool ParseHull(const std::string& text, AtlasRegion& r) {
    size_t pos = 0;
    for (int k = 0; k < AtlasRegion::kHullSides; ++k) {
        // The last number takes the rest of the text, so a surplus comma reaches ParseNumber and
        // fails there.
        const size_t comma = k + 1 < AtlasRegion::kHullSides ? text.find(',', pos) : text.size();
        if (comma == std::string::npos || !ParseNumber(text.substr(pos, comma - pos), r.hull[k])) return false;
        pos = comma + 1;
    }
    r.hullSides = AtlasRegion::kHullSides;
    return true;
}

bool ParseColour(const std::string& hex, unsigned char (&out)[4]) {
    // With eight hex digits assured, stoi below cannot throw; "ff8000ff" gives 255, 128, 0, 255.
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(std::stoi(hex.substr(static_cast<size_t>(i) * 2, 2), nullptr, 16));
    return true;
}
}  // namespace

SpriteAtlas SpriteAtlas::Load() {
    const auto file = Resources::Resolve("Atlas/atlas.txt");
    if (!file) return {};
    std::ifstream in(*file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    SpriteAtlas atlas = Parse(text.str(), &errors);
    for (const auto& e : errors) Log::Warn("sprite atlas: " + e);
    return atlas;
}

SpriteAtlas SpriteAtlas::Parse(const std::string& text, std::vector<std::string>* errors) {
    SpriteAtlas atlas;
    std::unordered_map<std::string, int> pageIndex;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // Only "# " or a bare "#" starts a comment, because "#white" is an entry.
        if (line.empty() || line.rfind("# ", 0) == 0 || line == "#") continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string word; fields >> word;) f.push_back(word);
        AtlasRegion r;
        // Targets in field order, starting at f[2]; a six-field line fills the first four and
        // leaves the rest at zero.
        int* numbers[] = {&r.x, &r.y, &r.w, &r.h, &r.cut, &r.ux, &r.uy, &r.uw, &r.uh};
        int* opaque[] = {&r.ox, &r.oy, &r.ow, &r.oh};
        bool ok = f.size() == 6 || f.size() == 12 || f.size() == 17;
        for (size_t i = 2; ok && i < f.size() && i < 11; ++i) ok = ParseCount(f[i], *numbers[i - 2]);
        // Two corner cuts share each edge, so together they may not exceed the shorter side: a 10
        // by 20 sprite allows a cut of 5, not 6.
        if (ok && f.size() >= 12)
            ok = ParseColour(f[11], r.uniformColor) && 2 * r.cut <= std::min(r.w, r.h) && r.ux + r.uw <= r.w &&
                 r.uy + r.uh <= r.h;
        for (size_t i = 12; ok && i < f.size() && i < 16; ++i) ok = ParseCount(f[i], *opaque[i - 12]);
        if (ok && f.size() == 17) ok = r.ox + r.ow <= r.w && r.oy + r.oh <= r.h && ParseHull(f[16], r);
        // The page name becomes part of a resource path, so it may not leave the Atlas folder.
        ok = ok && r.w > 0 && r.h > 0 && f[1].find("..") == std::string::npos && f[1].find('/') == std::string::npos;
        const std::string sprite = ok ? f[0] : std::string(), page = ok ? f[1] : std::string();
        if (!ok) {
            if (errors) errors->push_back("line " + std::to_string(number) + " skipped: " + line);
            continue;
        }
        // A page gets its index at its first valid line; later lines reuse it.
        auto [it, added] = pageIndex.try_emplace(page, static_cast<int>(atlas.pages_.size()));
        if (added) {
            atlas.pages_.push_back("Atlas/" + page);
            atlas.white_.emplace_back();
            atlas.extent_.emplace_back(0, 0);
        }
        r.page = it->second;
        auto& [right, bottom] = atlas.extent_[static_cast<size_t>(r.page)];
        // White blocks widen the extent as well: one at x 100, 32 wide, moves the right edge to at
        // least 132.
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
        // When a name repeats, the last line wins.
        if (sprite == "#white") atlas.white_[static_cast<size_t>(r.page)] = r;
        else atlas.regions_[sprite] = r;
    }
    return atlas;
}

const AtlasRegion* SpriteAtlas::Find(const std::string& sprite) const {
    auto it = regions_.find(sprite);
    return it == regions_.end() ? nullptr : &it->second;
}

long SpriteAtlas::Area(int page) const {
    if (page < 0 || page >= static_cast<int>(extent_.size())) return 0;
    const auto [right, bottom] = extent_[static_cast<size_t>(page)];
    // The box from the page's origin to its furthest edges, gaps included: edges 200 and 100 give
    // 20000.
    return static_cast<long>(right) * bottom;
}

const AtlasRegion* SpriteAtlas::White(int page) const {
    if (page < 0 || page >= static_cast<int>(white_.size()) || !white_[static_cast<size_t>(page)]) return nullptr;
    return &*white_[static_cast<size_t>(page)];
}

}  // namespace engine
