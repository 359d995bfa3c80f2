#pragma once
// The menu scene's entry points for the programs: the scene builder by index and the
// runner's commands of the menu.
//
// Runner commands:
//   menu   {"coins", "topScore" (stored), "coinLabel", "topScoreLabel" (shown),
//           "tournament" (the timer's text, or "finished"), "language" (0..3),
//           "languageLabel", "shareBadge", "themePanel", "themes" (ten entry states,
//           0 buy, 1 select, 2 too expensive, 3 in use), "activeTheme",
//           "scheduled" (the pending timed calls by name)}
//   daily  {"due", "index" (stored day 0..8), "activeIndex", "claimable",
//           "cells" (eight of "active", "claimed", "plain")}; like the dialog it
//           starts a fresh cycle on empty or damaged records
#include <memory>

#include "engine/Ref.h"

namespace engine {
class SceneManager;
}

namespace Menu {

class MenuManager;

// The menu as the rest of the program reaches it: the scene's builder sets the menu it
// made, and whoever acts on the menu from outside its scene (the runner's commands, the
// screens opened over it) reads it here instead of searching the scene.
struct MenuScreen {
    engine::Ref<MenuManager> shown;  // empty while another scene is loaded
};

void RegisterMenuScene(engine::SceneManager& scenes, std::shared_ptr<MenuScreen> screen);
void RegisterMenuCommands(std::shared_ptr<const MenuScreen> screen);

}  // namespace Menu
