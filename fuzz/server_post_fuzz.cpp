// The server's check of a tournament post (ValidatePost: content type, form body, the
// five fields, id, check values, points, name), as it runs on every request before
// anything is stored. An accepted post carries a valid id, a normalised name and points
// within the limit; a refused one says why. And the game's own form for an accepted
// post is accepted with the same values.
#include <cstdint>
#include <string>

#include "PostValidator.h"
#include "fuzz/FuzzCheck.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/TournamentForm.h"
#include "quorvel/protocol/TournamentId.h"

namespace {

namespace p = quorvel::protocol;
using quorvel::server::ValidatePost;

constexpr std::int64_t kMaxPoints = 1'000'000;  // the server's default limit

constexpr std::string_view kContentTypes[] = {"", p::kFormContentType,
                                              "application/x-www-form-urlencoded; charset=UTF-8", "text/plain",
                                              "multipart/form-data; boundary=x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // The last byte picks the declared type, so every body meets each of them.
    const std::string_view type = kContentTypes[size == 0 ? 1 : data[size - 1] % std::size(kContentTypes)];
    const quorvel::server::PostCheck check = ValidatePost(body, type, kMaxPoints);
    if (!check.post) {
        FUZZ_CHECK(!check.reason.empty(), "a refusal has a reason");
        return 0;
    }
    const quorvel::server::PlayerPost& post = *check.post;
    FUZZ_CHECK(check.reason.empty(), "no reason on success");
    FUZZ_CHECK(p::IsValidTournamentId(post.id) && post.id == check.id, "valid id");
    FUZZ_CHECK(p::NormalizePlayerName(post.name) == post.name, "normalised name");
    FUZZ_CHECK(post.points >= 0 && post.points <= kMaxPoints, "points within the limit");
    const auto fields = p::ParseForm(body);
    const auto form = fields ? p::ExtractTournamentForm(*fields) : std::nullopt;
    FUZZ_CHECK(form && p::VerifyCheckValue(form->eim, form->imi, p::kEimPositions) &&
                   p::VerifyCheckValue(form->iem, form->imi, p::kIemPositions),
               "check values verified");

    // The game's form for the same post.
    std::uint64_t state = size;
    const p::RandomInt random = [&state](int low, int high) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return low + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(high - low));
    };
    const std::string again =
        p::BuildTournamentFormBody(p::MakeTournamentForm(post.id, post.points, post.name, random));
    const quorvel::server::PostCheck recheck = ValidatePost(again, p::kFormContentType, kMaxPoints);
    FUZZ_CHECK(recheck.post && recheck.post->id == post.id && recheck.post->name == post.name &&
                   recheck.post->points == post.points,
               "the game's form for an accepted post is accepted the same");
    return 0;
}
