#pragma once
// The gameplay scene: layout, templates and dialogs, wired into its GameManager.

namespace GamePlay {

void BuildGameplayScene();

}  // namespace GamePlay
