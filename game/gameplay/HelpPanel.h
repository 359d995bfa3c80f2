#pragma once
// The guided first moves: while the help dialog is shown it follows the game's guide
// step, opens only the target squares of each move, shows that move's hint and plays
// the hand's clip; once the four scripted pieces are placed it ends the guidance.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
}
namespace Localisation {
class Word;
}

namespace GamePlay {

class GameManager;

class HelpPanel : public engine::Component {
public:
    engine::ObjectRef gobPos0;
    engine::ObjectRef gobPos1;
    engine::ObjectRef gobPos2;
    engine::ObjectRef gobPos3;
    // The screen it belongs to, handed in by the scene's builder.
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Animator> handAnim;
    // The line that says what to do, with the hand's clip (may be unset), and its size.
    engine::Ref<Localisation::Word> txvHelpLine;
    static constexpr int kLinePx = 44;

    void Start() override;
    void Update() override;
    // The lights leave with the panel and come back with it (they need not be its children).
    // Starts the guidance again from its first move.
    void Restart();

    int shownStep() const { return _stepHelp; }

private:
    void ShowOnly(int hint);
    void PlayHand(const std::string& clip);
    void ShowLine(const std::string& clip);
    const char* PairClip() const;

    int _stepHelp = 0;  // the last game step acted on
    engine::Ref<GameManager> _gameManager;
};

}  // namespace GamePlay
