#pragma once
// Who watches the engine's sounds, log lines and toasts: the runner's reports and the
// tests. The engine keeps no record of its own; it tells the one installed recorder, if
// any, and a game run by a player has none.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class Recorder {
public:
    // Installs `recorder` (not owned; nullptr = none) and gives the one it replaces.
    static Recorder* Install(Recorder* recorder);
    static Recorder* Installed();

    // Called by the engine; any thread may log.
    void Played(PlayedSound s);
    void Logged(std::string_view line);
    void Toasted(std::string_view text);

    // What was recorded since the last call of each, oldest first (the oldest half goes
    // when a list grows past its bound, so a long run without reading keeps its memory).
    std::vector<PlayedSound> TakePlayed();
    std::vector<std::string> TakeLines();
    std::vector<std::string> TakeShown();

private:
    std::mutex mutex_;
    std::vector<PlayedSound> played_;
    std::vector<std::string> lines_;
    std::vector<std::string> shown_;
};

}  // namespace engine
