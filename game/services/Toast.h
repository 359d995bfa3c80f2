#pragma once
// The short message for every failure the game reports to the player.
#include <string>

namespace Services {

class Toast {
public:
    // On screen for a long toast's time (3.5 s); the log keeps it too.
    static void Show(const std::string& toastText);
};

}  // namespace Services
