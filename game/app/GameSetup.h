#pragma once
// Wires the game together for both programs (the window game and the headless runner):
// the scenes by index and the runner's game commands.

namespace App {

// Registers every scene the build has: 0 the start scene, 1 the menu, 2 the gameplay.
void RegisterScenes();
// Registers the runner commands of every subsystem.
void RegisterCommands();
// The scene a player's session starts with.
int FirstScene();
// Opens the player's stores and services (preference file, sound, analytics).
void StartServices(bool headless);

}  // namespace App
