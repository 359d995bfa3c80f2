#include "game/persistence/MyAdKeys.h"

// Supplied by the build (see game/persistence/CMakeLists.txt).
#ifndef QUORVEL_AD_ID_APP
#error "QUORVEL_AD_ID_APP and the other QUORVEL_AD_ID_* settings come from the build"
#endif

namespace SPP {

MyAdKeys MyAdKeys::Defaults() {
    return MyAdKeys{QUORVEL_AD_ID_APP, QUORVEL_AD_ID_REWARDED, QUORVEL_AD_ID_BANNER, QUORVEL_AD_ID_INTERSTITIAL,
                    QUORVEL_AD_ID_FIFTH};
}

}  // namespace SPP
