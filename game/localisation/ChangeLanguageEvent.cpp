/*
 * Keeps callbacks under integer tokens, so that subscribers can come and go even while Raise is
 * running.
 */
#include "game/localisation/ChangeLanguageEvent.h"

#include <algorithm>

namespace Localisation {

ChangeLanguageEvent::Token ChangeLanguageEvent::Subscribe(ChangeLanguageDelegate callback) {
    // Tokens count upwards and are not handed out again, so an old token cannot remove a newer
    // subscriber.
    const Token token = next_++;
    subscribers_.push_back({token, std::move(callback)});
    return token;
}

void ChangeLanguageEvent::Unsubscribe(Token token) {
    std::erase_if(subscribers_, [token](const Subscriber& s) { return s.token == token; });
}

void ChangeLanguageEvent::Raise() {
    // This snapshot fixes who is called: a callback subscribed during the call waits for the next
    // Raise.
    std::vector<Token> order;
    order.reserve(subscribers_.size());
    for (const Subscriber& s : subscribers_) order.push_back(s.token);
    for (const Token token : order) {
        const auto it = std::find_if(subscribers_.begin(), subscribers_.end(),
                                     [token](const Subscriber& s) { return s.token == token; });
        if (it == subscribers_.end()) continue;
        // Copied: the call may change the subscriber list.
        const ChangeLanguageDelegate callback = it->callback;
        callback();
    }
}

}  // namespace Localisation
