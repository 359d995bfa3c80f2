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

#include "game/menu/MenuScene.h"

namespace engine {
class SceneManager;
}

namespace Menu {

// The menu scene by index, built with `screen` (MenuScene.h); a push message's request
// for the tournament is raised on it.

void RegisterMenuScene(engine::SceneManager& scenes, std::shared_ptr<MenuScreen> screen);
void RegisterMenuCommands(std::shared_ptr<const MenuScreen> screen);

}  // namespace Menu
