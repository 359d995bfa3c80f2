#pragma once
// Sets up the message service when its object starts, and acts on push messages:
// "GooglePage" opens a store page (blank: the game's own), "Tournament" asks the menu
// to open the tournament at its next refresh.
#include <functional>
#include <string>

#include "engine/Singleton.h"
#include "platform/push/PushService.h"

namespace Services {

// The splash makes the persistent "MessageService" object with Instance() (or adopts
// one already in the world); a scene may carry its own as well.
class MessageServiceInit : public engine::Singleton<MessageServiceInit> {
public:
    static constexpr const char* kTypeName = "MessageServiceInit";
    static constexpr const char* kObjectName = "MessageService";
    static constexpr const char* Topic = "GooglePlayTopic";

    void Start() override;

    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const platform::PushMessage& e);

    // How a "Tournament" message reaches the menu: the menu sets this to raise its
    // IsTournament flag. A request that arrives before it is set is kept and handed over
    // when it is.
    static void SetTournamentHandler(std::function<void()> raiseFlag);
    static bool TakePendingTournament();  // tests
};

}  // namespace Services
