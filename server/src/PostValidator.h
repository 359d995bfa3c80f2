#pragma once
// Checks a tournament post field by field; nothing reaches storage unchecked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TournamentStore.h"

namespace quorvel::server {

struct PostCheck {
    std::optional<PlayerPost> post;  // set when every field is valid
    std::string_view reason;         // why not, for the access log
    std::string id;                  // "imi" as sent, when there was one
    bool capped = false;             // "pnt" was above the maximum and was lowered to it
};

// Points above `maxPoints` (up to ten digits, as the game's 32-bit score writes them)
// are accepted as `maxPoints`: the game clears its week score only after a post
// is accepted, so refusing it would refuse every later try until the week ends.
// `contentType` is the Content-Type field as sent, nullopt when the request had none
// (tolerated: a form is assumed). A field that is sent must name the form's media
// type, in any case, with or without parameters; an empty one names no type.
PostCheck ValidatePost(std::string_view body, std::optional<std::string_view> contentType, std::int64_t maxPoints);

// True when a Content-Type value names the URL-encoded form's media type.
bool IsFormContentType(std::string_view contentType);

}  // namespace quorvel::server
