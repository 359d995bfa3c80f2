/*
 * Brings the gameplay scene up around the core state in _game and gives the other classes their
 * view of the board, counters and dialogs. Start launches SceneStart, which picks the dice faces
 * and then calls LoadGame; that resumes the stored board or falls back to NewGame. Both raise
 * _gameSerial, clear the old objects, let the core set its state and then create the new objects,
 * with their store writes inside an SPP::Step that must be committed. Squares, dice objects and
 * the core board are separate records of the same 5 by 5 grid and have to be kept in agreement.
 */
#include "game/gameplay/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/HelpPanel.h"
#include "game/gameplay/LoseDialog.h"
#include "game/gameplay/RewardDialog.h"
#include "game/localisation/LanguageManager.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Leader.h"
#include "game/services/Services.h"
#include "game/services/Settings.h"
#include "game/services/SoundManager.h"
#include "game/ui/DialogEvent.h"
#include "platform/ads/AdNetwork.h"
#include "platform/gameservices/LeaderboardOverlay.h"

namespace GamePlay {
namespace {
constexpr int kMenuScene = 1;

// The number a counter shows, or 0 when its text is not a plain decimal integer.
int ShownNumber(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped by hand: "+12" reads
    // as 12.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be used up: "12x" stops at the x and gives 0, as do an empty text, a
    // lone "+" and a number too large for int.
    return ec == std::errc() && ptr == last && first != last ? value : 0;
}
}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

SPP::Spp& GameManager::Store() const { return services->spp; }
Localisation::LanguageManager& GameManager::Languages() const { return services->languages; }

// ------------------------------------------------------------------------- scene start

void GameManager::Start() {
    MakePlacements();
    MakeRewardPlacements();
    StartCoroutine(SceneStart());
}

engine::Task GameManager::SceneStart() {
    services->sound.StopMusic();
    // Must come before LoadGame, since the dice it creates take their faces from diceSprites
    // through FaceOf.
    diceSprites = ThemeSprites(Store().GetActiveTheme());
    UpdateUi();
    co_await engine::Wait(0.3);
    LoadGame();
}

const SpriteSet& GameManager::ThemeSprites(int theme) const {
    switch (theme) {
        case 1: return diceSprites1;
        case 2: return diceSprites2;
        case 3: return diceSprites3;
        case 4: return diceSprites4;
        case 5: return diceSprites5;
        case 6: return diceSprites6;
        case 7: return diceSprites7;
        case 8: return diceSprites8;
        case 9: return diceSprites9;
        // Theme 0 and any number outside 1 to 9 use the base set.
        default: return diceSprites0;
    }
}

const std::string& GameManager::FaceOf(int number) const {
    // Static because a reference to it is returned. Numbers 1 to 7 map to entries 0 to 6; anything
    // else gets this empty name instead of an index out of range.
    static const std::string none;
    return number >= 1 && number <= 7 ? diceSprites[static_cast<size_t>(number - 1)] : none;
}

void GameManager::Update() {
    if (!engine::BackKeyDown()) return;
    // A video or the leaderboard screen covers the game as a screen of its own: the back
    // key belongs to it, as on the phone. A video does not let itself be closed early
    // that way (its reward would be lost), and the leaderboard closes.
    if (services->ads.IsShowing()) return;
    if (auto* board = services->gameServices.ShownBoard()) return board->Close();
    OnBackPress();
}

// ---------------------------------------------------------------------- new and loaded

void GameManager::NewGame() {
    SPP::Spp& spp = Store();
    // The new game's counters and its first board in one step: a crash in between would
    // bring back the old board with the new game's score and continues.
    SPP::Step step(Store());
    // Paid out before Core::NewGame takes over _game below.
    if (_game.moveCoins > 0) spp.AddCoin(_game.moveCoins);  // a merge cut short by the new game
    spp.SetGameScore(0);
    spp.SetLocalScore(0);
    spp.SetRewardBoxCount(0);
    spp.SetGameHeart(Core::kContinues);
    ++_gameSerial;
    DestroyTrayChildren();
    const bool first = spp.GetIsFirstGame();
    if (first) spp.SetHasNewRecord(false);
    // The squares are emptied before the deal, whose events create the objects of the new game.
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) ClearSquare(i, j);
    PlayDeal(Core::NewGame(_game, first, Rng()));
    if (first) ShowHelp();
    UpdateRewardBoxTextNumber(txvRewardBoxCount, 0);
    UpdateUi();
    step.Commit();
    ScheduleBubbles(150);
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::New_Game);
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Go_To_Game);
}

void GameManager::LoadGame() {
    SPP::Spp& spp = Store();
    SPP::Step step(Store());  // what the restore rewrites (the dealt piece, the grants) goes together
    spp.SetLocalScore(spp.GetGameScore());
    std::optional<std::vector<int>> tray;
    const std::optional<SPP::Spp::Board> board = spp.LoadGame(tray);
    // Read before either branch deals a piece, and applied through RestoreGrants only after that
    // deal.
    const int savedGrants = spp.GetSavedGrants();
    _savedGrantsCode = savedGrants;
    bool hasEmpty = false;
    // Zero marks an empty square, and a single one is enough for the game to be resumed.
    if (board)
        for (int e : *board) hasEmpty = hasEmpty || e == 0;
    // A game that ended with no room left is never resumed.
    if (!board || !hasEmpty) {
        NewGame();
        RestoreGrants(savedGrants, false);
        step.Commit();
        return;
    }
    ++_gameSerial;
    // The stored "announcement still due" flag belongs to the restored game; its memory
    // mirror, which the score additions read, is otherwise only set by a new game.
    spp.GetHasNewRecord();
    DestroyTrayChildren();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) ClearSquare(i, j);
    // The core gets the board first; the loop below reads the numbers back from it to build the
    // matching dice.
    Core::Restore(_game, *board);
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (const int e = _game.board.NumberAt({i, j}); e != 0) {
                Dice* die = MakeBoardDie(e, {i, j});
                // MakeBoardDie leaves the die at full scale, so it is shrunk here to let it grow
                // in over 0.2 s.
                die->gameObject().localScale = {0, 0};
                engine::ScaleTo(die->gameObject(), 1.f, 0.2f);
            }
    // The piece follows the board, since the core deals it for the board just restored.
    CreateNewDice(tray);
    RestoreGrants(savedGrants, true);
    UpdateRewardBoxTextNumber(txvRewardBoxCount, spp.GetRewardBoxCount());
    UpdateUi();
    step.Commit();
    SubmitTodayRecord();
    ScheduleBubbles(20);
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Load_Game);
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Go_To_Game);
}

// A die from the single-die template lying on square `at`: face, number, square full,
// set on its square, and without the collider, body and drag handler of a tray piece.
Dice* GameManager::MakeBoardDie(int number, BoardPos at) {
    // Builds only the visible side: the number must already be in the core board, which this
    // method does not change. `at` must lie on the board, because SetDice indexes _dices without a
    // check, and the container must exist.
    engine::GameObject& o = diceTemplate(*createPositionTransform.Get());
    auto* die = o.GetComponent<Dice>();
    if (auto* img = o.GetComponent<engine::Image>()) img->sprite = FaceOf(number);
    die->SetNumber(number);
    o.localScale = {1, 1};
    if (Cell* c = CellAt(at.i, at.j)) {
        o.SetPosition(c->gameObject().position());
        c->Full();
    }
    SetDice(die, at.i, at.j);
    if (auto* col = o.GetComponent<engine::Collider>()) col->SetEnabled(false);
    if (auto* b = o.GetComponent<engine::Body>()) b->SetEnabled(false);
    if (auto* dd = o.GetComponent<DragDrop>()) dd->SetEnabled(false);
    return die;
}

// Dice of a dropped pair are moved into this same container, so this removes dice lying on the
// board as well as the waiting piece. It leaves the core state alone; callers reset that
// themselves.
void GameManager::DestroyTrayChildren() {
    engine::GameObject* tray = createPositionTransform.Get();
    if (!tray) return;
    for (engine::GameObject* child : tray->children()) engine::Destroy(*child);
}

// ------------------------------------------------------------------------- board objects

void GameManager::SetDice(Dice* dice, int i, int j) { _dices[i][j] = dice; }

Dice* GameManager::DiceAt(int i, int j) const {
    // Off-board positions give null, so a caller may ask for a neighbour past the edge, such as
    // (4, 5), without testing first.
    if (!BoardPos{i, j}.OnBoard()) return nullptr;
    return _dices[i][j].Get();
}

Cell* GameManager::CellAt(int i, int j) const {
    if (!BoardPos{i, j}.OnBoard()) return nullptr;
    // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a square index, 0 to 24
    return cells[static_cast<size_t>(i * kBoardSide + j)].Get();
}

// Takes indices into `cells`, not positions: 12 and 13 leave (2, 2) and (2, 3) open and close the
// other squares, whether or not dice lie on them. The core board is untouched, so the marks can
// differ from the real occupancy until OnEndHelp sets them from it again.
void GameManager::SetFullCells(int cell1, int cell2) {
    for (int k = 0; k < kSquareCount; ++k) {
        Cell* c = cells[static_cast<size_t>(k)].Get();
        if (!c) continue;
        if (k == cell1 || k == cell2) c->Empty();
        else c->Full();
    }
}

BoardGrid GameManager::GetGameIntArr() const { return _game.board.Numbers(); }

std::vector<int> GameManager::TrayNumbers() const { return _game.tray; }

bool GameManager::GetDiceRotate0() const {
    const engine::GameObject* piece = _diceObg2.Get();
    if (!piece) return false;
    float angle = std::fmod(piece->rotation(), 360.f);
    // fmod keeps the sign, so negative angles are shifted into 0 to 360: a rotation of -270
    // becomes 90 and gives true, while -90 becomes 270 and gives false.
    if (angle < 0) angle += 360.f;
    return static_cast<int>(angle) == 90;
}

bool GameManager::IsResolving() const { return _resolution.IsRunning(); }

// Picks the square by the shared area of the bounding boxes. With 70 units over one square and 30
// over the next, the first wins; on a tie the earlier entry of `cells` stays. Full squares are
// returned too, so the caller has to test IsFull itself, as DragDropTwo::OnEndDrag does.
Cell* GameManager::CellUnder(const engine::GameObject& die) const {
    const auto* mine = die.GetComponent<engine::Collider>();
    if (!mine) return nullptr;
    engine::Vec2 a0, a1;
    mine->Bounds(a0, a1);
    Cell* best = nullptr;
    float bestArea = 0;
    for (const auto& ref : cells) {
        Cell* c = ref.Get();
        const auto* theirs = c ? c->gameObject().GetComponent<engine::Collider>() : nullptr;
        // The overlap test must precede the area: for boxes apart on both axes the two differences
        // are negative, and their product, say -2 times -3, would look like an area of 6.
        if (!theirs || !mine->Overlaps(*theirs)) continue;
        engine::Vec2 b0, b1;
        theirs->Bounds(b0, b1);
        const float area =
            (std::min(a1.x, b1.x) - std::max(a0.x, b0.x)) * (std::min(a1.y, b1.y) - std::max(a0.y, b0.y));
        if (area > bestArea) {
            bestArea = area;
            best = c;
        }
    }
    return best;
}

bool GameManager::PieceWaits() const { return _game.PieceWaits(); }

bool GameManager::CanUseTools() const { return _game.CanUseTools(); }

// ----------------------------------------------------------------------------- counters

void GameManager::UpdateUi() {
    SPP::Spp& spp = Store();
    const int c = spp.GetCoin();
    UpdateText(txvCoinCount, c);
    UpdateText(txvScoreCount, spp.GetLocalScore());
    UpdateText(txvTopScoreCount, spp.GetScore());
    // The buttons depend on the coin balance, so they are refreshed along with the counters.
    RefreshToolButtons();
}

void GameManager::UpdateText(engine::Ref<engine::Text> text, int targetNumber) {
    if (text) StartCoroutine(UpdateTextNumber(text, targetNumber, 0.2));
}

// Counts from the number now shown to the target, one unit per wait. The label is held by Ref and
// tested after each wait, because it may be destroyed while the task sleeps.
engine::Task GameManager::UpdateTextNumber(engine::Ref<engine::Text> text, int targetNumber, double time) {
    if (!text) co_return;
    // Zero is written at once, without counting down.
    if (targetNumber == 0) {
        text->text.assign(1, '0');
        co_return;
    }
    int now = ShownNumber(text->text);
    // Widened before subtracting, so two distant int values cannot overflow.
    const long long diff = static_cast<long long>(targetNumber) - now;
    double step = 0;
    // A long way is shortened to its last 35 numbers, while the wait is still the time divided by
    // the full difference. From 0 to 100 in 0.2 s, the count starts at 65 and takes 35 waits of
    // 0.002 s; from 0 to 20 it takes 20 waits of 0.01 s.
    if (diff >= 36) {
        now = targetNumber - 35;
        step = time / static_cast<double>(diff);
    } else if (diff <= -36) {
        now = targetNumber + 35;
        step = time / static_cast<double>(-diff);
    } else if (diff != 0) {
        step = time / static_cast<double>(std::llabs(diff));
    }
    // At most one of the two loops runs, as the first ends with `now` equal to the target. If the
    // text already shows the target, nothing is written.
    while (now < targetNumber) {
        ++now;
        co_await engine::Wait(step);
        if (!text) co_return;
        text->text = std::to_string(now);
    }
    while (now > targetNumber) {
        --now;
        co_await engine::Wait(step);
        if (!text) co_return;
        text->text = std::to_string(now);
    }
}

// ------------------------------------------------------------------------------ dialogs

void GameManager::ShowDialog(engine::ObjectRef dialog) {
    if (engine::GameObject* d = dialog.Get()) d->SetActive(true);
}

void GameManager::HideDialog(engine::ObjectRef dialog) {
    engine::GameObject* d = dialog.Get();
    if (!d) return;
    // A dialog with a DialogEvent is told to go back and handles its own closing; one without it
    // is switched off directly.
    if (auto* ev = d->GetComponent<Kit::DialogEvent>()) ev->OnBackPress();
    else d->SetActive(false);
}

bool GameManager::IsShown(engine::ObjectRef dialog) {
    engine::GameObject* d = dialog.Get();
    if (!d) return false;
    // Asks the same component that HideDialog hands the closing to, so its answer counts here
    // rather than whether the object is active.
    if (auto* ev = d->GetComponent<Kit::DialogEvent>()) return ev->IsShown();
    return d->activeInHierarchy();
}

engine::GameObject* GameManager::EffectsParent() const { return gobEffectsLayer.Get(); }

// ---------------------------------------------------------------------- guided first game

void GameManager::ShowHelp() {
    // The dialog is shown first, then the panel restarted, so the guidance begins at its first
    // move even if it was already open.
    ShowDialog(dialogHelp);
    for (auto& c : cells)
        if (c) c->SetColor(engine::Color::White());
    // A new game while the guidance runs starts it again from its first move.
    if (engine::GameObject* d = dialogHelp.Get())
        if (auto* panel = d->GetComponent<HelpPanel>()) panel->Restart();
}

void GameManager::OnEndHelp() {
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j) {
            Cell* c = CellAt(i, j);
            if (!c) continue;
            // The core's board decides which squares are full, replacing whatever marks the
            // guidance left behind.
            if (_game.board.Occupied({i, j})) c->Full();
            else c->Empty();
            c->SetColor(Cell::kNormal);
        }
    // Cleared only when the guidance ends. Until then the stored flag stays set, and a further
    // NewGame is again dealt and guided as a first game.
    Store().SetIsFirstGame(false);
    HideDialog(dialogHelp);
}

// ----------------------------------------------------------------------- leaderboard

// Lose() and a restored game report the score of the game to the leaderboard.

void GameManager::SubmitTodayRecord() { services->leader.SubmitTodayRecord(); }

// ---------------------------------------------------------------------- screen controls

void GameManager::OnBackPress() {
    // One press acts on one dialog: the first shown in the order of the tests below. The lose,
    // continue and reward dialogs get the press themselves, because they offer choices, and the
    // others are hidden. The help dialog is not among the tests, so a press during the guidance
    // alone goes to the menu.
    auto loseDialogOf = [](engine::ObjectRef d) { return d ? d->GetComponent<LoseDialog>() : nullptr; };
    if (IsShown(dialogLose)) {
        if (auto* lose = loseDialogOf(dialogLose)) lose->OnBackPress();
    } else if (IsShown(dialogSettings)) {
        HideDialog(dialogSettings);
    } else if (IsShown(dialogContinue)) {
        if (auto* offer = loseDialogOf(dialogContinue)) offer->OnBackPress();
    } else if (IsShown(dialogNewScore)) {
        HideDialog(dialogNewScore);
    } else if (IsShown(dialogRewardBox)) {
        if (auto* choice = dialogRewardBox->GetComponent<RewardDialog>()) choice->OnBackPress();
        else HideDialog(dialogRewardBox);
    } else if (IsShown(dialogLoadingAd)) {
        HideDialog(dialogLoadingAd);
    } else if (IsShown(dialogSureReset)) {
        HideDialog(dialogSureReset);
    } else {
        // The score is reported before the menu scene is loaded in place of this one.
        SubmitTodayRecord();
        GoToHome();
    }
}

void GameManager::GoToHome() { engine::LoadScene(kMenuScene); }

void GameManager::ShowSettingsDialog() { ShowDialog(dialogSettings); }

void GameManager::ShowDialogSureReset() { ShowDialog(dialogSureReset); }

void GameManager::BtnSoundPlay() { services->sound.PlayBtn(); }

void GameManager::BtnMuteMusic() { services->sound.SwitchMusic(false); }

void GameManager::BtnUnMuteMusic() { services->sound.SwitchMusic(true); }

void GameManager::BtnMuteSoundEffects() { services->sound.SwitchSoundEffects(false); }

void GameManager::BtnUnMuteSoundEffects() { services->sound.SwitchSoundEffects(true); }

void GameManager::ShowLeaderBoard() { services->leader.BtnLeaderBoard(); }

void GameManager::BtnShare() {
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::CliCk_Share);
    Localisation::LanguageManager& language = services->languages;
    const auto addresses = Services::G::StorePageAddresses(services->settings, services->settings.ApplicationId());
    std::string text = language.GetTranslate("txshr");
    // GetScore is the value of the top score counter, not the score of the game in progress.
    text += std::to_string(Store().GetScore()) + "\n\n";
    text += language.GetTranslate("dlnk");
    // Without store addresses the text simply ends in an empty line and is shared all the same.
    text += "\n" + (addresses ? addresses->web : std::string());
    Services::G::ShareText(services->bridge, language, "Quorvel Game", text);
}

}  // namespace GamePlay
