// libFuzzer target: form bodies and names from the network. Parsing never
// crashes, and whatever parses builds back into a body that parses the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/TournamentForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace p = quorvel::protocol;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto fields = p::ParseForm(body);
    if (fields) {
        const auto again = p::ParseForm(p::BuildForm(*fields));
        if (!again || *again != *fields) std::abort();
        if (const auto form = p::ExtractTournamentForm(*fields)) {
            (void)p::VerifyCheckValue(form->eim, form->imi, p::kEimPositions);
            (void)p::NormalizePlayerName(form->nme);
        }
    }
    (void)p::NormalizePlayerName(body);
    return 0;
}
