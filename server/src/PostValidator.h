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
};

PostCheck ValidatePost(std::string_view body, std::string_view contentType, std::int64_t maxPoints);

}  // namespace quorvel::server
