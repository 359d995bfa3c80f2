#pragma once
// The continue offer and the game-over dialog. Both show the best score and the score
// of the game; the offer also has a countdown text (`timer`), which is how the component
// tells the two apart. The offer counts down from 5 and, unless the player continues,
// ends the game at 6.2 s.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Task.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace GamePlay {

class GameManager;

class LoseDialog : public engine::Component {
public:
    engine::Ref<engine::Text> bestScore;
    engine::Ref<engine::Text> yourScore;
    engine::Ref<engine::Text> timer;  // none on the game-over dialog
    engine::Ref<engine::Button> btnContinueButton;
    // The screen it belongs to, handed in by the scene's builder.
    engine::Ref<GameManager> gameManager;

    void OnEnable() override { UpdateUi(); }
    void UpdateUi();
    engine::Task StartTimer();
    void BtnContinue();
    void OnContinueVideoReward();
    void OnBackPress();

    bool IsCountingDown() const { return _timer.IsRunning(); }

private:
    void StopTimer() { _timer.Stop(); }
    void Close();
    engine::TaskHandle _timer;
};

}  // namespace GamePlay
