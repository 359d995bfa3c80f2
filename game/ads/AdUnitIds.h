#pragma once
// Choosing the unit id of a placement: when the store holds no ad-id record, or the
// needed id is at most one character long, the record is loaded again first.
#include <string>

namespace Ads {

std::string ChooseRewardedUnitId();      // viV
std::string ChooseInterstitialUnitId();  // intrI

}  // namespace Ads
