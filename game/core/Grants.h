#pragma once
// The stored tools and grants: bit 0 hammer armed, bits 1-2 the tray's power (a grant
// index, 0 none), then from 8 on the waiting grants, oldest first, as base-6 digits
// (grant + 1). At most kMaxSavedGrants waiting grants are kept; a code this game did not
// write decodes to what it can read and drops the rest.
#include <vector>

namespace Core {

inline constexpr int kMaxSavedGrants = 10;
struct SavedGrants {
    bool hammer = false;
    int trayPower = 0;
    std::vector<int> waiting;
};
int EncodeGrants(const SavedGrants& g);
SavedGrants DecodeGrants(int code);

}  // namespace Core
