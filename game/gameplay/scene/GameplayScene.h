#pragma once
// The gameplay scene: layout, templates and dialogs, wired into its GameManager.

namespace Content {

void BuildGameplayScene();

}  // namespace Content
