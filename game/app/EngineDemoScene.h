#pragma once
// A small scene that shows the engine at work: a die to drag onto one of three targets
// (the target it lands on lights up), a dialog that leaves through its "hide"
// animation, and a counter that counts up.

namespace App {

void BuildEngineDemoScene();

}  // namespace App
