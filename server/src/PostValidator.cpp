/*
 * Turns the raw body of a score post into a PlayerPost, or into a reason code for refusing it.
 * Checks run in a fixed order and the first failure returns at once, so a post with several faults
 * reports only the earliest. The post is set only after the last check passes.
 */
#include "PostValidator.h"

#include <algorithm>

#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/PlayerName.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server {

namespace p = quorvel::protocol;

bool IsFormContentType(std::string_view contentType) {
    // type "/" subtype, then optional white space and ";" parameters; type and
    // subtype are case-insensitive.
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    // The size comparison must come first: std::equal reads as many characters of the constant as
    // the sent type has. Only the sent side is lowered, so the constant has to be lower-case.
    return type.size() == p::kFormContentType.size() &&
           std::equal(type.begin(), type.end(), p::kFormContentType.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

PostCheck ValidatePost(std::string_view body, std::optional<std::string_view> contentType, std::int64_t maxPoints) {
    PostCheck check;
    // An absent type is tolerated; anything else must be a form.
    if (contentType && !IsFormContentType(*contentType)) {
        check.reason = "content_type";
        return check;
    }
    const auto fields = p::ParseForm(body);
    if (!fields) {
        check.reason = "bad_form";
        return check;
    }
    const auto form = p::ExtractTournamentForm(*fields);
    if (!form) {
        check.reason = "missing_field";
        return check;
    }
    // Stored before it is checked, so every later refusal, even bad_id, still carries the id as
    // sent.
    check.id = form->imi;
    if (!p::IsValidTournamentId(form->imi)) {
        check.reason = "bad_id";
        return check;
    }
    if (!p::VerifyCheckValue(form->eim, form->imi, p::kEimPositions)) {
        check.reason = "bad_eim";
        return check;
    }
    if (!p::VerifyCheckValue(form->iem, form->imi, p::kIemPositions)) {
        check.reason = "bad_iem";
        return check;
    }
    auto points = p::ParseDecimalDigits(form->pnt);
    // The length limit counts leading zeros: "00000000005" is refused although its value is 5.
    if (!points || form->pnt.size() > 10) {
        check.reason = "bad_points";
        return check;
    }
    // Too many points are lowered, not refused: with maxPoints 1000, 1500 becomes 1000 and capped
    // is set. maxPoints must not be negative, as the cast would make it a huge limit.
    if (*points > static_cast<std::uint64_t>(maxPoints)) {
        points = static_cast<std::uint64_t>(maxPoints);
        check.capped = true;
    }
    auto name = p::NormalizePlayerName(form->nme);
    if (!name) {
        check.reason = "bad_name";
        return check;
    }
    std::optional<std::int64_t> number;
    // An absent number leaves the post valid with no number; a malformed one refuses the whole
    // post.
    if (form->psn) {
        const auto digits = p::ParseDecimalDigits(*form->psn);
        if (!digits || form->psn->size() > p::kPostNumberMaxDigits) {
            check.reason = "bad_post_number";
            return check;
        }
        number = static_cast<std::int64_t>(*digits);
    }
    check.post = PlayerPost{form->imi, std::move(*name), static_cast<std::int64_t>(*points), number};
    return check;
}

}  // namespace quorvel::server
