#include "game/gameplay/HelpPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "game/gameplay/GameManager.h"
#include "game/localisation/Word.h"

namespace GamePlay {

void HelpPanel::Start() {
    _gameManager = gameManager;
    ShowOnly(0);
    PlayHand("help anim 1");
    if (GameManager* gm = _gameManager.Get()) gm->SetFullCells(12, -1);
}

// Back to the first guided move, as at the panel's start: a new game begun while the
// guidance was still on deals the guided pieces again.
void HelpPanel::Restart() {
    if (!_gameManager) _gameManager = gameManager;
    _stepHelp = 0;
    ShowOnly(0);
    if (engine::Animator* hand = handAnim.Get()) hand->Play("help anim 1");
    ShowLine("help anim 1");
    if (GameManager* gm = _gameManager.Get()) gm->SetFullCells(12, -1);
}

void HelpPanel::Update() {
    GameManager* gm = _gameManager.Get();
    if (!gm) return;
    if (_stepHelp == 3) PlayHand(PairClip());
    const int g = gm->GetStepHelp();
    if (_stepHelp >= g) return;
    _stepHelp = g;
    switch (g) {
        case 0:
            ShowOnly(0);
            PlayHand("help anim 1");
            gm->SetFullCells(12, -1);
            break;
        case 1:
            ShowOnly(1);
            PlayHand("help anim 2");
            gm->SetFullCells(17, -1);
            break;
        case 2:
            ShowOnly(2);
            PlayHand("help anim 3");
            gm->SetFullCells(13, -1);
            break;
        case 3:
            ShowOnly(3);
            PlayHand(PairClip());
            gm->SetFullCells(7, 12);
            break;
        default: gm->OnEndHelp(); break;
    }
}

// The pair must stand upright to fit its two squares: first the hint to turn it, then
// the one to drop it.
const char* HelpPanel::PairClip() const {
    const GameManager* gm = _gameManager.Get();
    return gm && gm->GetDiceRotate0() ? "help anim 5" : "help anim 4";
}

void HelpPanel::ShowOnly(int hint) {
    const engine::ObjectRef* hints[] = {&gobPos0, &gobPos1, &gobPos2, &gobPos3};
    for (int k = 0; k < 4; ++k)
        if (engine::GameObject* o = hints[k]->Get()) o->SetActive(k == hint);
}

void HelpPanel::PlayHand(const std::string& clip) {
    engine::Animator* hand = handAnim.Get();
    if (hand && hand->currentClip() != clip) {
        hand->Play(clip);
        ShowLine(clip);
    }
}

// Each of the hand's clips has its line: "help anim N" says "hlpN".
void HelpPanel::ShowLine(const std::string& clip) {
    Localisation::Word* line = txvHelpLine.Get();
    if (!line || clip.empty()) return;
    const std::string key = "hlp" + clip.substr(clip.size() - 1);
    if (line->key() != key) line->TranslateThis(key, kLinePx);
}

}  // namespace GamePlay
