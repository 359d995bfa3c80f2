#pragma once
// The gameplay scene's controller: the view of the game core (game/core). It asks the
// core's rules, plays the events they return with the scene's timings, and stores what
// the core holds. The dice objects on the board are kept by square for the animations
// only; the numbers, the tray, the level, the tools and the grants are the core's.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Task.h"
#include "game/core/Game.h"
#include "game/gameplay/BoardPos.h"

namespace engine {
class Button;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine
namespace Ads {
class InterstitialPlacement;
class RewardedPlacement;
}  // namespace Ads

namespace Services {
struct Context;
}
namespace SPP {
class Spp;
}
namespace Localisation {
class LanguageManager;
}

namespace GamePlay {

class Cell;
class Dice;

using SpriteSet = std::array<std::string, 7>;  // faces of 1..7
using BoardGrid = Core::Grid;
using BoardModel = Core::Board;

class GameManager : public engine::Component {
public:
    // ---- scene-wired ------------------------------------------------------------------
    // The process's services, set by the scene's builder before the scene starts; the
    // dice, drags, dialogs and effects of the scene reach them through here.
    Services::Context* services = nullptr;
    SPP::Spp& Store() const;                            // services->spp
    Localisation::LanguageManager& Languages() const;   // services->languages
    std::array<engine::Ref<Cell>, kSquareCount> cells;  // entry i*5+j is square (i, j)
    SpriteSet diceSprites;                              // the active set, chosen at start
    SpriteSet diceSprites0, diceSprites1, diceSprites2, diceSprites3, diceSprites4;
    SpriteSet diceSprites5, diceSprites6, diceSprites7, diceSprites8, diceSprites9;
    engine::ObjectRef createPositionTransform;  // the tray container
    engine::ObjectTemplate diceTemplate;
    engine::ObjectTemplate twoDicesTemplate;
    engine::Ref<engine::Text> txvCoinCount;
    engine::Ref<engine::Text> txvScoreCount;
    engine::Ref<engine::Text> txvTopScoreCount;
    engine::Ref<engine::Button> btnRecycleBin;
    engine::Ref<engine::Button> btnChakosh;
    engine::ObjectRef dialogLose;
    engine::ObjectRef dialogContinue;
    engine::ObjectRef dialogNewScore;
    engine::ObjectTemplate coinTextTemplate;
    engine::ObjectTemplate coinParticleTemplate;
    engine::ObjectTemplate diceParticleTemplate;
    std::vector<engine::ObjectTemplate> gobTemplateNiceTextEffect;
    std::vector<engine::ObjectTemplate> gobTemplateAmazingTextEffect;
    engine::ObjectTemplate gobTemplateBravoTextEffect;
    // Where effects "at the top of the scene" go: a root layer drawn above the board and
    // below the dialogs.
    engine::ObjectRef gobEffectsLayer;

    // Reward box.
    engine::Ref<engine::Text> txvRewardBoxCount;
    engine::Ref<engine::Image> imgRewardBoxSikBar;
    engine::Ref<engine::Button> btnRewardBox;
    engine::ObjectRef gobRewardBoxVideoIcon;
    engine::ObjectRef dialogRewardBox;
    engine::ObjectRef gobRewardBoxPosAndScale;  // resting place and scale of the centre icon
    std::string rewardBoxOff;                   // sprites of the centre icon
    std::string rewardBoxOn;
    engine::Ref<engine::Image> imgRewardBoxInCell22;  // the icon on the centre square
    engine::Ref<engine::ParticleSystem> starsInRewardBox;
    // Powers and tools.
    std::array<engine::ObjectTemplate, 4> gobPowersTemplates;  // entries 1..3 used
    engine::ObjectTemplate diceParticleTemplateHorizontal;
    engine::ObjectTemplate diceParticleTemplateVertical;
    engine::ObjectTemplate chakoshDestroyParticleTemplate;
    // Bubbles.
    engine::ObjectRef gobBubbleParent;
    std::array<engine::ObjectTemplate, 5> bubblePowersTemplates;  // by bubble index
    // Other dialogs.
    engine::ObjectRef dialogHelp;
    engine::ObjectRef dialogSettings;
    engine::ObjectRef dialogSureReset;
    engine::ObjectRef dialogLoadingAd;

    // ---- board and game state ---------------------------------------------------------
    GameManager();
    ~GameManager() override;
    void Start() override;
    void Update() override;
    engine::Task SceneStart();
    void NewGame();
    void LoadGame();
    void SetDice(Dice* dice, int i, int j);
    void SetFullCells(int cell1, int cell2);
    BoardGrid GetGameIntArr() const;
    void UpdateUi();
    void UpdateText(engine::Ref<engine::Text> text, int targetNumber);
    static engine::Task UpdateTextNumber(engine::Ref<engine::Text> text, int targetNumber, double time);

    // ---- next piece -------------------------------------------------------------------
    // Deals the next piece and applies the grants waiting for it.
    void CreateNewDice();
    void CreateNewDice(const std::optional<std::vector<int>>& dices);
    int GetRandomDice() const;
    bool CheckCanTwo(int& canOne) const;
    bool HaveNear(int i, int j) const;

    // ---- placement --------------------------------------------------------------------
    bool GetDiceRotate0() const;

    // ---- placement and merges ---------------------------------------------------------
    // The single tray die dropped on `at` (its object already set there): a power runs,
    // a die resolves its merges. False for a power, which leaves its square clear.
    bool StartMove(BoardPos at);
    // The tray pair dropped: dice1 on `first`, dice2 on `second`.
    void StartCheckNearDice2(BoardPos first, BoardPos second);
    void ChangeDiceNumber(int i, int j, int number);
    void DestroyDice(int i, int j, int baseI, int baseJ);
    engine::Task DestroyDice(int i, int j, engine::ObjectRef gob, double timer);
    // The praise for the chain's `counter`th step (none below 2); the object made, if any.
    engine::GameObject* CreateTextEffect(int counter, engine::Vec2 pos);

    // ---- game over and continue -------------------------------------------------------
    void Lose();
    void LoadContinueGame();
    engine::Task DestroyDiceAfterShakeLose(int i, int j, engine::ObjectRef gob, double timer);

    // ---- advertising (the continue video and the game-over interstitial) --------------
    void RequestInterstitial();
    void RequestVideoContinue();

    // ---- powers and tools ---------------------------------------------------------------
    void StartRunPower(int i, int j);
    engine::Task DestroyDiceAfterShake(int i, int j, engine::ObjectRef gob, double timer);
    // The reward box's choice: the power goes into the tray and the box empties.
    void ShowPower(int powerIndex);
    void BtnChakosh();
    void DestroyDiceChakosh(int i, int j, engine::ObjectRef gob, double timer);
    void RecycleBin();
    // A piece waits in the tray (not placed, not being thrown away).
    bool PieceWaits() const;
    // The tools may be used: a piece waits and no guided move is under way.
    bool CanUseTools() const;
    // The tool buttons by balance, off while the tools cannot be used.
    void RefreshToolButtons();

    // ---- reward box -------------------------------------------------------------------
    void UpdateRewardBoxTextNumber(engine::Ref<engine::Text> label, int target);
    void UpdateRewardBoxText(engine::Ref<engine::Text> label, int target);
    engine::Task UpdateRewardBoxTextNumberAnim(engine::Ref<engine::Text> label, int target);
    void UpdateRewardBoxTextAnim(engine::Ref<engine::Text> label, int target);
    void BtnOpenRewardBoxOnClick();
    void RequestVideoRewardBox();

    // ---- bubbles ------------------------------------------------------------------------
    void CreateBubble();
    void CreateBubble(int bubbleIndex);  // a given bubble now (the runner's `bubble N`)
    void RequestVideoBubble(int powerIndex);
    void ShowPowerForBubble(int bubbleIndex);
    engine::GameObject* createdBubble() const { return _createdBubble.Get(); }
    // Grants earned while no piece waited, applied one per dealt piece (bubble indices).
    const std::deque<int>& pendingGrants() const { return _game.grants; }

    // ---- guided first moves -------------------------------------------------------------
    void ShowHelp();
    void OnEndHelp();
    int GetStepHelp() const { return _game.stepHelp; }

    // ---- screen controls ----------------------------------------------------------------
    void OnBackPress();
    void GoToHome();
    void ShowSettingsDialog();
    void ShowDialogSureReset();
    void BtnSoundPlay();
    void BtnMuteMusic();
    void BtnUnMuteMusic();
    void BtnMuteSoundEffects();
    void BtnUnMuteSoundEffects();
    void ShowLeaderBoard();
    void BtnShare();

    // ---- read-outs for the runner and tests -------------------------------------------
    int diceNumberLevel() const { return _game.level; }
    engine::GameObject* trayPiece() const { return _diceObg2.Get(); }
    // The numbers of the piece waiting in the tray (dice1 first); empty when none waits.
    std::vector<int> TrayNumbers() const;
    bool IsResolving() const;
    // The hammer is bought (or granted) and waits for its die.
    bool HammerArmed() const { return _game.hammer; }
    Dice* DiceAt(int i, int j) const;
    Cell* CellAt(int i, int j) const;
    // The open or closed square whose collider a die's collider overlaps now (the one
    // with the largest overlap), whatever the trigger contacts last reported.
    Cell* CellUnder(const engine::GameObject& die) const;
    void SetDiceNumberLevelForTests(int level) { _game.level = level; }
    // The game as the core holds it.
    const Core::GameState& game() const { return _game; }

private:
    struct Resolution;  // the state of one placement's resolution task

    engine::Task ResolveMove(std::vector<BoardPos> anchors);
    engine::Task ResolveAnchor(Resolution& r, BoardPos anchor, bool secondOfPair, bool isPair);
    void EndResolution(const Resolution& r);
    void Blast(const Core::Event& blast, bool anchorOfPair);
    void ShowMergeFeedback(int count, BoardPos anchor, int points);
    // Plays what a deal (or a continue, a restore, a new game) returned: the piece made
    // and stored, or the game over; then the grants it applied.
    void PlayDeal(const Core::Events& events);
    void PlayGrant(const Core::Event& e);
    void PlayGameOver(const Core::Event& e);
    engine::Task LoseIe(bool offered);
    engine::Task RunPower(Core::Event blast);
    engine::Task DestroyDiceChakoshIe(int i, int j, engine::ObjectRef gob, double timer);
    engine::Task RecycleBinIe();
    // The hammer's look on every die it may strike.
    void ArmHammer();
    void Grant(int grant);
    // The hammer mode, the power waiting in the tray and the grants waiting for a piece
    // are stored with the game, so leaving the scene or the game loses none of them.
    void SaveGrants();
    void RestoreGrants(int code, bool gameRestored);
    void MarkLeaving(Dice* die);
    void SetRewardBoxFull(bool full);
    // The store's coins and continues, for the rules that read them.
    void SyncCoins();
    void SyncContinues();
    // The continues, when the deal can end the game (no empty square).
    void SyncContinuesForDeal();

    // Empties a square of the board (its die is gone).
    void ClearSquare(int i, int j);
    // After a wait inside a resolution: true (and the resolution marked stale) when a new
    // game began meanwhile, so the rest of its timeline must not run.
    bool NewGameBegan(Resolution& r) const;
    // One merge step's first half: the group is absorbed into the anchor, scored and counted.
    void AbsorbGroup(Resolution& r, const Core::Events& absorbed, bool secondOfPair);
    // The tray piece's object: one die or a pair (dice1 first).
    void MakePiece(const std::vector<int>& dice);
    // The source the rules draw from: the engine's.
    static Core::RandomSource& Rng();
    // Saves the board as it stands once the removals in flight are done (dice on their way
    // off and a power die are not stored) with `tray` as the tray piece.
    void SaveWithTray(const std::vector<int>& tray);
    // The save after a die's delayed removal: none while a move or power resolves (its end
    // saves the whole step), else the board with the piece that waits.
    void SaveAfterRemoval();
    // Pays what the resolving move earned (coins, reward-box marks), inside its step.
    void PayResolution();
    Dice* MakeBoardDie(int number, BoardPos at);
    void DestroyTrayChildren();
    const std::string& FaceOf(int number) const;
    const SpriteSet& ThemeSprites(int theme) const;
    void ShowDialog(engine::ObjectRef dialog);
    static void HideDialog(engine::ObjectRef dialog);
    static bool IsShown(engine::ObjectRef dialog);
    void SubmitTodayRecord();
    void MakePlacements();
    void MakeRewardPlacements();
    void ScheduleBubbles(double first);
    engine::GameObject* EffectsParent() const;
    bool SameGame(int serial) const { return serial == _gameSerial; }

    Core::GameState _game;
    // The die object on each square, for the animations; the core holds what it shows.
    std::array<std::array<engine::Ref<Dice>, kBoardSide>, kBoardSide> _dices{};
    engine::ObjectRef _diceObg2;
    engine::TaskHandle _resolution;  // the running merge resolution or power
    // Raised by every new game: tasks of an earlier game stop at their next step instead
    // of acting on the new board.
    int _gameSerial = 0;
    // The placements keep the ad of their latest request.
    std::unique_ptr<Ads::InterstitialPlacement> _interstitial;
    std::unique_ptr<Ads::RewardedPlacement> _rewardedAdContinue;
    std::unique_ptr<Ads::RewardedPlacement> _rewardedAdRewardBox;
    std::unique_ptr<Ads::RewardedPlacement> _rewardedAdRewardBubble;
    int _bubbleRewardIndex = 0;
    int _bubbleRequestIndex = 0;  // the argument of the bubble request under way
    engine::ObjectRef _createdBubble;
    int _savedGrantsCode = -1;     // the code last stored (-1: not read yet)
    bool _grantsRestored = false;  // nothing is stored before the stored code came back

public:
    // The stored code of the tools and grants (game/core/Grants.h).
    static constexpr int kMaxSavedGrants = Core::kMaxSavedGrants;
    using SavedGrants = Core::SavedGrants;
    static int EncodeGrants(const SavedGrants& g) { return Core::EncodeGrants(g); }
    static SavedGrants DecodeGrants(int code) { return Core::DecodeGrants(code); }
};

}  // namespace GamePlay
