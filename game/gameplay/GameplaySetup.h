#pragma once
// The gameplay scene's entry points for the programs: the scene builder by index and the
// runner's commands of the board.
//
// Runner commands:
//   board          {"grid": 25 numbers, "tray": [dice1, dice2] or [n] or [], "score", "best",
//                   "coins", "level", "stepHelp", "buttons": {"btnRecycleBin", "btnChakosh"},
//                   "resolving", "hammer": [[i, j] of armed dice], "pending": grants waiting
//                   for the next piece (bubble indices), "rewardBox": {"count", "text", "open"}}
//   theme N        makes theme N (0..9) the active one (owning it if needed); the faces
//                   change at the next start of the gameplay scene
//   spp NAME VALUE sets a guarded number through the store's own setter; NAME one of
//                   coin, score, gamescore, weekscore, rewardbox, heart, firstinstall, firstgame
//   drop I J       drags the tray piece with pointer gestures so that its die (a pair's
//                   dice1) ends over square (I, J), releases it: {"placed": bool}
//   turn           taps the tray piece (a pair turns a quarter)
//   tapdie I J     a pointer tap on the die on square (I, J): {"armed", "struck"}
//   power N        presses the open reward dialog's choice of power N (0..3): {"tray", "pending"}
//   bubble N       makes bubble N (0..4) appear now: {"bubble": its name}
#include <memory>

#include "engine/Ref.h"

namespace engine {
class SceneManager;
}

namespace Services {
struct Context;
}

namespace GamePlay {

class GameManager;

inline constexpr int kGamePlaySceneIndex = 2;

// The gameplay screen as the rest of the program reaches it: the scene's builder sets the
// controller it made; the runner's commands read it here instead of searching the scene.
struct GameScreen {
    explicit GameScreen(Services::Context& given) : services(given) {}
    Services::Context& services;     // handed to every scene built
    engine::Ref<GameManager> shown;  // empty while another scene is loaded
};

void RegisterGameplayScene(engine::SceneManager& scenes, std::shared_ptr<GameScreen> screen);
void RegisterGameplayCommands(std::shared_ptr<const GameScreen> screen);

}  // namespace GamePlay
