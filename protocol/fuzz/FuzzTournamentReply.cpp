// libFuzzer target: the game's reading of a tournament reply must never crash
// or throw, and a parsed reply must carry at least seven fields after field 0.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quorvel/protocol/TournamentReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto result = quorvel::protocol::ParseTournamentReply(body);
    if (result.Ok()) {
        if (result.reply.other.Fields().size() < 7) std::abort();
        (void)result.reply.other.MyRank();
        (void)result.reply.other.Reward();
        (void)result.reply.other.TournamentTime();
    }
    (void)quorvel::protocol::ParseUsers(body);
    return 0;
}
