// The stored ad-id record: whatever is stored, GetAdKeys fills AdKeys; a stored form of
// exactly five parts gives those ids, anything else is replaced by the defaults. The
// input is then also taken as five ids for SetAdKeys, which stores them when each is
// usable (and they read back trimmed), or the defaults.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/PrefsInput.h"
#include "game/persistence/Keys.h"
#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/Text.h"

namespace {

using SPP::Keys;
using SPP::MyAdKeys;
using SPP::Spp;
namespace p = quorvel::protocol;

constexpr const char* kKeys[] = {Keys::MobileAdsKeysConfigs};

MyAdKeys FromList(const p::AdIdList& ids) { return MyAdKeys{ids[0], ids[1], ids[2], ids[3], ids[4]}; }

bool Usable(const std::string& id) {
    const std::string_view trimmed = p::TrimWhite(id);
    return trimmed.size() > 1 && trimmed.find('|') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::PrefsInput::Fill(input, kKeys);
    Spp spp(fuzz::PrefsInput::Prefs());  // fresh memory fields for every input

    const std::optional<std::string> stored = fuzz::PrefsInput::Text(Keys::MobileAdsKeysConfigs);
    const std::optional<p::AdIdList> parsed = stored ? p::ParseAdIdReply(*stored) : std::nullopt;
    spp.GetAdKeys();
    FUZZ_CHECK(spp.AdKeys.has_value(), "ids after GetAdKeys");
    FUZZ_CHECK(*spp.AdKeys == (parsed ? FromList(*parsed) : MyAdKeys::Defaults()), "stored ids or the defaults");
    FUZZ_CHECK(fuzz::PrefsInput::Text(Keys::MobileAdsKeysConfigs).has_value(), "a record stays stored");

    // The whole input as five ids, split at "\n" (a missing one is empty).
    std::string ids[5];
    std::size_t k = 0;
    for (const char c : input) {
        if (c == '\n') {
            if (++k == 5) break;
        } else {
            ids[k] += c;
        }
    }
    const MyAdKeys given{ids[0], ids[1], ids[2], ids[3], ids[4]};
    spp.SetAdKeys(given);
    bool usable = true;
    for (const std::string& id : ids) usable = usable && Usable(id);
    MyAdKeys expected = MyAdKeys::Defaults();
    if (usable) {
        expected = MyAdKeys{std::string(p::TrimWhite(ids[0])), std::string(p::TrimWhite(ids[1])),
                            std::string(p::TrimWhite(ids[2])), std::string(p::TrimWhite(ids[3])),
                            std::string(p::TrimWhite(ids[4]))};
    }
    FUZZ_CHECK(spp.AdKeys == expected, "usable ids read back trimmed, others give the defaults");
    return 0;
}
