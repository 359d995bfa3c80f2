#include "game/ads/AdUnitIds.h"

#include "game/persistence/Spp.h"

namespace Ads {
namespace {

// Reloads the record when it is missing or the needed id is unusable, then reads it.
template <typename Field>
std::string Choose(Field field) {
    auto& spp = SPP::Spp::Instance();
    if (!spp.AdKeys || ((*spp.AdKeys).*field).size() <= 1) spp.GetAdKeys();
    return spp.AdKeys ? (*spp.AdKeys).*field : std::string();
}

}  // namespace

std::string ChooseRewardedUnitId() { return Choose(&SPP::MyAdKeys::viV); }
std::string ChooseInterstitialUnitId() { return Choose(&SPP::MyAdKeys::intrI); }

}  // namespace Ads
