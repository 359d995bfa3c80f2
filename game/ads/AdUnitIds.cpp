#include "game/ads/AdUnitIds.h"

#include "game/persistence/Spp.h"

namespace Ads {
namespace {

// Reloads the record when it is missing or the needed id is unusable, then reads it.
template <typename Field>
std::string Choose(SPP::Spp& spp, Field field) {
    if (!spp.AdKeys || ((*spp.AdKeys).*field).size() <= 1) spp.GetAdKeys();
    return spp.AdKeys ? (*spp.AdKeys).*field : std::string();
}

}  // namespace

std::string ChooseRewardedUnitId(SPP::Spp& spp) { return Choose(spp, &SPP::MyAdKeys::viV); }
std::string ChooseInterstitialUnitId(SPP::Spp& spp) { return Choose(spp, &SPP::MyAdKeys::intrI); }

}  // namespace Ads
