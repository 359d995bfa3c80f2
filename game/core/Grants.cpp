/*
 * Packs the hammer, the tray power and the waiting grants into one int and back, the grants as
 * base-6 digits of grant + 1 so that a zero digit marks the end.
 */
#include "game/core/Grants.h"

#include <algorithm>

#include "game/core/Powers.h"

namespace Core {

int EncodeGrants(const SavedGrants& g) {
    int code = (g.hammer ? 1 : 0) + 2 * std::clamp(g.trayPower, 0, Power::kLastBoxChoice);
    int place = 8;
    int kept = 0;
    for (int grant : g.waiting) {
        if (grant < 0 || grant > Power::kFreeHammer || kept == kMaxSavedGrants) continue;
        code += place * (grant + 1);
        place *= 6;
        ++kept;
    }
    return code;
}

SavedGrants DecodeGrants(int code) {
    SavedGrants g;
    if (code <= 0) return g;
    g.hammer = (code & 1) != 0;
    g.trayPower = (code >> 1) & 3;
    // Code 21 gives the hammer, tray power 2 and, from 21 / 8 = 2, one waiting grant 1.
    for (int rest = code / 8; rest > 0 && static_cast<int>(g.waiting.size()) < kMaxSavedGrants; rest /= 6) {
        const int digit = rest % 6;
        if (digit == 0) break;  // not a code this game wrote: the rest is dropped
        g.waiting.push_back(digit - 1);
    }
    return g;
}

}  // namespace Core
