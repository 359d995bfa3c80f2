#pragma once
// The envelope of every reply of the game's web server: {"status": bool, "message": text}.
#include <string>
#include <string_view>

#include "quorvel/protocol/TournamentReply.h"

namespace Tournament {

struct WebMessagesResult;

struct WebMessages {
    bool status = false;  // read, not acted on: the message alone decides
    std::string message;

    // A reply body with the game's checks: the body, trimmed, at least 10 characters; a
    // JSON object with a string "message" that, trimmed, has at least 10 characters.
    static WebMessagesResult Read(std::string_view body);
};

struct WebMessagesResult {
    quorvel::protocol::ReplyError error = quorvel::protocol::ReplyError::kNone;
    WebMessages value;  // meaningful only when Ok()
    bool Ok() const { return error == quorvel::protocol::ReplyError::kNone; }
};

}  // namespace Tournament
