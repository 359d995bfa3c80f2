// libFuzzer target: the advertising-id reply (and the stored form). Parsing never
// crashes, and five parsed ids build back into a reply that parses to them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace p = quorvel::protocol;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto ids = p::ParseAdIdReply(body)) {
        const auto again = p::ParseAdIdReply(p::BuildAdIdReply(*ids));
        if (!again || *again != *ids) std::abort();
    }
    if (p::UnpermuteDigits(p::PermuteDigits(body)) != body) std::abort();
    return 0;
}
