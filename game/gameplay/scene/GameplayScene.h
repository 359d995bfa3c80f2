#pragma once
// The gameplay scene: layout, templates and dialogs, wired into its GameManager.

namespace Services {
struct Context;
}

namespace GamePlay {

class GameManager;

// Builds the scene on the process's services; its controller.
GameManager& BuildGameplayScene(Services::Context& services);

}  // namespace GamePlay
