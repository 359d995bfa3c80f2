#pragma once
// The gameplay scene: layout, templates and dialogs, wired into its GameManager.

namespace GamePlay {

class GameManager;

// Builds the scene; its controller.
GameManager& BuildGameplayScene();

}  // namespace GamePlay
