#pragma once
// A no-argument event with token-based unsubscription (delegates cannot be compared).
#include <cstddef>
#include <functional>
#include <vector>

namespace Localisation {

using ChangeLanguageDelegate = std::function<void()>;

class ChangeLanguageEvent {
public:
    using Token = int;
    Token Subscribe(ChangeLanguageDelegate callback);
    void Unsubscribe(Token token);
    bool HasSubscribers() const { return !subscribers_.empty(); }
    std::size_t SubscriberCount() const { return subscribers_.size(); }
    // Calls every subscriber in the order of subscription; one that is unsubscribed
    // during the call (by itself or another) is not called afterwards.
    void Raise();

private:
    struct Subscriber {
        Token token;
        ChangeLanguageDelegate callback;
    };
    std::vector<Subscriber> subscribers_;
    Token next_ = 1;
};

}  // namespace Localisation
