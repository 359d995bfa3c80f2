#pragma once
// Text entry in the browser: while a game field has focus, a hidden text box of the page
// has it too, so a phone shows its keyboard (a canvas never gets one) and the desktop's
// keys, IME and paste arrive the same way. What is typed goes to the focused field.
namespace engine::web {

class WebTextInput {
public:
    // Called once a frame: follows the game's focused field and hands it what was typed.
    // Escape (or a phone's back gesture on the box) comes back as the game's back key.
    static void Pump();
};

}  // namespace engine::web
