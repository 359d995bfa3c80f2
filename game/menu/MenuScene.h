#pragma once
// The menu scene (scene 1): the main screen, the theme shop, the daily reward and the
// menu's dialogs, wired to one MenuManager on the root object "MenuManager".
#include <array>
#include <functional>
#include <memory>

#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace Services {
struct Context;
}

namespace Menu {

class MenuManager;

inline constexpr int kMenuSceneIndex = 1;

// The prices of the ten themes; theme 0 is owned from the start.
inline constexpr std::array<int, 10> kThemePrices{0, 300, 500, 750, 1000, 1250, 1500, 2000, 2500, 3000};

// The tournament screens join the menu through this: called while the scene is built,
// with the object to build under (drawn above the main screen, below the dialogs), it
// makes the tournament dialog and panel and sets the menu's gobTournament,
// pnlTournamentAnimated and, if they have their own, onTournamentBack and
// onTournamentPanelBack.
using TournamentBuilder = std::function<void(engine::GameObject& parent, MenuManager& menu)>;

// The menu as the rest of the program reaches it, made once by the composition and handed
// to every menu it builds: what the menu is given (its tournament screens, how "Quit" ends
// the program, a push message's request) and the menu being shown, so that code outside
// the scene (the runner's commands, the screens opened over it) never searches the scene.
struct MenuScreen {
    explicit MenuScreen(Services::Context& given) : services(given) {}
    Services::Context& services;     // handed to every menu built and the screens over it
    engine::Ref<MenuManager> shown;  // set by BuildMenuScene; empty while another scene is loaded
    TournamentBuilder tournament;    // unset: the tournament button shows a short notice
    std::function<void()> quit;      // how "Quit" ends the program; unset: only logged
    bool IsTournament = false;       // set by a push message; the menu's next UpdateUi opens the tournament
};

// Builds the scene's objects under a new root and activates it; the menu's controller,
// also kept as `screen->shown`.
MenuManager& BuildMenuScene(const std::shared_ptr<MenuScreen>& screen);

}  // namespace Menu
