#pragma once
// The menu scene (scene 1): the main screen, the theme shop, the daily reward and the
// menu's dialogs, wired to one MenuManager on the root object "MenuManager".
#include <array>
#include <functional>

namespace engine {
class GameObject;
}

namespace Menu {

class MenuManager;

inline constexpr int kMenuSceneIndex = 1;

// The prices of the ten themes; theme 0 is owned from the start.
inline constexpr std::array<int, 10> kThemePrices{0, 300, 500, 750, 1000, 1250, 1500, 2000, 2500, 3000};

// Builds the scene's objects under a new root and activates it; the menu's controller.
MenuManager& BuildMenuScene();

// The tournament screens join the menu through this: called while the scene is built,
// with the object to build under (drawn above the main screen, below the dialogs), it
// makes the tournament dialog and panel and sets the menu's gobTournament,
// pnlTournamentAnimated and, if they have their own, onTournamentBack and
// onTournamentPanelBack. Unset, the tournament button shows a short notice.
using TournamentBuilder = std::function<void(engine::GameObject& parent, MenuManager& menu)>;
void SetTournamentBuilder(TournamentBuilder build);

}  // namespace Menu
