#pragma once
// Choosing the unit id of a placement: when the store holds no ad-id record, or the
// needed id is at most one character long, the record is loaded again first.
#include <string>

namespace SPP {
class Spp;
}

namespace Ads {

std::string ChooseRewardedUnitId(SPP::Spp& spp);      // viV
std::string ChooseInterstitialUnitId(SPP::Spp& spp);  // intrI

}  // namespace Ads
