#pragma once
// The five advertising ids the game uses, in their stored and sent order.
#include <string>

namespace SPP {

struct MyAdKeys {
    std::string idI;    // application id, given to the ad network at start-up
    std::string viV;    // rewarded-video unit
    std::string bnrB;   // banner unit (kept, not shown by any placement)
    std::string intrI;  // interstitial unit
    std::string nvn;    // fifth unit (kept, not shown by any placement)

    // The ids built into this build (CMake cache settings QUORVEL_AD_ID_*), used until the
    // game's web server has sent its own and whenever the stored ones are unreadable.
    static MyAdKeys Defaults();

    bool operator==(const MyAdKeys&) const = default;
};

}  // namespace SPP
