/*
 * Builds a ranking reply from the inside out. The users become a JSON array, then reward, prizes,
 * rank, points and seconds left follow it, each after a '|', and that text becomes the message
 * string of a JSON envelope with a status flag. The array is escaped so that it holds no '|' of
 * its own, which lets a reader split the message on that character before parsing any JSON.
 */
#include "quorvel/protocol/RankingPayload.h"

#include <nlohmann/json.hpp>

namespace quorvel::protocol {
namespace {

std::string Dump(const nlohmann::json& value) {
    // Keep UTF-8 as it is (smaller than \u escapes); replace anything malformed
    // instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string BuildUsersJson(const std::vector<RankingUser>& users) {
    nlohmann::json array = nlohmann::json::array();
    for (const RankingUser& user : users) array.push_back({{"name", user.name}, {"score", user.score}});
    const std::string text = Dump(array);
    // A "|" can only stand inside a JSON string here, where \u007c means the same.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '|') {
            out += "\\u007c";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string BuildRankingMessage(const std::vector<RankingUser>& users, const RankingFields& fields) {
    return BuildRankingMessage(BuildUsersJson(users), fields);
}

std::string BuildRankingMessage(std::string_view usersJson, const RankingFields& payload) {
    std::string message(usersJson);
    const auto field = [&](std::string_view text) {
        message.push_back('|');
        message.append(text);
    };
    field(std::to_string(payload.reward));
    // Fields carry no names, so the number of prizes decides where the later ones land: with the
    // user list as field 0 and three prizes, the rank is field 5.
    for (const std::string& prize : payload.prizes) field(prize);
    field(std::to_string(payload.rank));
    field(std::to_string(payload.points));
    field(std::to_string(payload.secondsLeft));
    return message;
}

std::string BuildEnvelope(bool status, std::string_view message) {
    return Dump(nlohmann::json{{"status", status}, {"message", std::string(message)}});
}

std::string BuildErrorEnvelope(std::string_view reason) {
    // Without a reason the key is left out altogether rather than sent as an empty string.
    if (reason.empty()) return BuildEnvelope(false, "error");
    return Dump(nlohmann::json{{"status", false}, {"message", "error"}, {"reason", std::string(reason)}});
}

}  // namespace quorvel::protocol
