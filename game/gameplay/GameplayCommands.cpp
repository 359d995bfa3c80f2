// The runner's commands of the gameplay scene (see GameplaySetup.h).
#include <charconv>
#include <string>

#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ScriptHost.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"

namespace GamePlay {
namespace {
using engine::CommandArgs;
using nlohmann::json;

// The commands return an empty string on success and an error text otherwise; this text is the
// result when `screen.shown` is empty.
const char* const kNoScene = "no gameplay scene: load scene 2 first";

// True only when the whole string is one number that fits an int: "12" and "-3" pass, while "",
// "3x", " 3" and "+3" fail. `v` may be changed even on failure ("3x" leaves 3 in it), so callers
// must test the result before using it.
bool ParseInt(const std::string& s, int& v) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Frames of the program's host: the virtual clock headless, drawn frames in the window.
void StepFrames(int n) { engine::StepFrames(n); }

// Object positions are in world units but the pointer events here are given in window coordinates,
// so each position goes through the canvas on its way to the input system.
engine::Vec2 ToWindow(engine::Vec2 world) { return engine::Canvas::CanvasToWindow(engine::WorldToCanvas(world)); }

bool Interactable(const engine::Ref<engine::Button>& b) { return b && b->interactable(); }

// Only reads state: the board, tray and buttons come from the shown GameManager, the score, coins
// and box count from the store.
std::string Board(const GameScreen& screen, const CommandArgs&, json& out) {
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    SPP::Spp& spp = screen.services.spp;
    const BoardGrid grid = gm->GetGameIntArr();
    out["grid"] = json(std::vector<int>(grid.begin(), grid.end()));
    out["tray"] = json(gm->TrayNumbers());
    out["score"] = spp.GetLocalScore();
    out["best"] = spp.GetScore();
    out["coins"] = spp.GetCoin();
    out["level"] = gm->diceNumberLevel();
    out["stepHelp"] = gm->GetStepHelp();
    out["buttons"] = {{"btnRecycleBin", Interactable(gm->btnRecycleBin)}, {"btnChakosh", Interactable(gm->btnChakosh)}};
    out["resolving"] = gm->IsResolving();
    // Made as an explicit array so that a board with no armed die prints [] and not null.
    json armed = json::array();
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (const Dice* d = gm->DiceAt(i, j); d && d->IsChakoshActive()) armed.push_back({i, j});
    out["hammer"] = armed;
    out["hammerMode"] = gm->HammerArmed();
    out["pending"] = json(std::vector<int>(gm->pendingGrants().begin(), gm->pendingGrants().end()));
    // "count" is the stored number and "text" what the label shows. They can differ for a while,
    // as UpdateRewardBoxTextNumberAnim writes the label only once the flying mark has landed.
    out["rewardBox"] = {{"count", spp.GetRewardBoxCount()},
                        {"text", gm->txvRewardBoxCount ? gm->txvRewardBoxCount->text : std::string()},
                        {"open", Interactable(gm->btnRewardBox)}};
    return "";
}

std::string Theme(const GameScreen& screen, const CommandArgs& a, json& out) {
    int t = 0;
    // The order of the tests matters: the word count guards `a.words[0]`, and the range 0..9
    // guards the index into GetThemes below.
    if (a.words.size() != 1 || !ParseInt(a.words[0], t) || t < 0 || t > 9) return "usage: theme N (0..9)";
    SPP::Spp& spp = screen.services.spp;
    if (!spp.GetThemes()[static_cast<size_t>(t)]) spp.ShopTheme(t);
    else spp.SetActiveTheme(t);
    // Read back from the store, so the answer is the theme really active and not just the number
    // asked for.
    out["theme"] = spp.GetActiveTheme();
    return "";
}

// Needs no gameplay scene, since it works on the store alone. Each branch sets through the store's
// setter and then reads the getter, so the output shows what the store holds after the call. The
// value is parsed before the name is looked at: a bad number gives the usage text even with an
// unknown name.
std::string SetGuarded(const GameScreen& screen, const CommandArgs& a, json& out) {
    int v = 0;
    if (a.words.size() != 2 || !ParseInt(a.words[1], v))
        return "usage: spp coin|score|gamescore|weekscore|rewardbox|heart|firstinstall|firstgame VALUE";
    SPP::Spp& spp = screen.services.spp;
    const std::string& name = a.words[0];
    if (name == "coin") {
        spp.SetCoin(v);
        out[name] = spp.GetCoin();
    } else if (name == "score") {
        spp.SetScore(v);
        out[name] = spp.GetScore();
    } else if (name == "gamescore") {
        spp.SetGameScore(v);
        out[name] = spp.GetGameScore();
    } else if (name == "weekscore") {
        spp.SetWeekScore(v);
        out[name] = spp.GetWeekScore();
    } else if (name == "rewardbox") {
        spp.SetRewardBoxCount(v);
        out[name] = spp.GetRewardBoxCount();
    } else if (name == "heart") {
        spp.SetGameHeart(v);
        out[name] = spp.GetGameHeart();
    } else if (name == "firstinstall") {
        // Any non-zero value counts as 1, so 5 is stored as 1; firstgame below does the same
        // through a bool and is printed as 1 or 0.
        spp.SetIsFirstInstall(v != 0 ? 1 : 0);
        out[name] = spp.GetIsFirstInstall();
    } else if (name == "firstgame") {
        spp.SetIsFirstGame(v != 0);
        out[name] = spp.GetIsFirstGame() ? 1 : 0;
    } else return "unknown store value " + name;
    return "";
}

// The object that takes the pointer for the tray piece: the die itself, or a pair's dice1.
engine::GameObject* GrabbedDie(engine::GameObject& piece) {
    // A pair is looked for first, and its dice1 stands for the whole piece. A single die counts
    // only while its DragDrop is enabled; with null the callers answer that no piece waits in the
    // tray.
    if (auto* pair = piece.GetComponent<DragDropTwo>()) return pair->dice1 ? &pair->dice1->gameObject() : nullptr;
    auto* drag = piece.GetComponent<DragDrop>();
    return drag && drag->enabled() ? &piece : nullptr;
}

// Called after a release to tell whether the piece was placed. A destroyed piece leaves the
// reference empty and counts as gone, a pair counts as in the tray for as long as it exists, and a
// single die for as long as its DragDrop is enabled.
bool StillInTray(const engine::ObjectRef& piece) {
    engine::GameObject* o = piece.Get();
    if (!o) return false;
    if (o->GetComponent<DragDropTwo>()) return true;
    auto* drag = o->GetComponent<DragDrop>();
    return drag && drag->enabled();
}

// A drag stopped short of its release, between `hold` and `release`.
struct HeldDrag {
    // The only sign that a drag is held: a failed hold may already have written `pointer` and
    // `piece`.
    bool holding = false;
    engine::Vec2 pointer{};
    engine::ObjectRef piece;
};
// One drag shared by Hold, Release and DragOver, kept between commands for the life of the
// program.
HeldDrag& Held() {
    static HeldDrag held;
    return held;
}

// Presses the tray piece and drags it by real gestures until its die (a pair's dice1)
// is over (I, J), the pointer still down.
std::string DragOver(const GameScreen& screen, const CommandArgs& a, engine::Vec2& pointer, engine::ObjectRef& pieceRef,
                     const char* usage) {
    int i = 0, j = 0;
    if (a.words.size() != 2 || !ParseInt(a.words[0], i) || !ParseInt(a.words[1], j)) return usage;
    if (!BoardPos{i, j}.OnBoard()) return "square out of the board: rows and columns are 0..4";
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    // Must come before `pointerRef` and `pointer` are written: Hold passes the held drag's own
    // fields, and a second hold would otherwise overwrite the ones that Release still needs.
    if (Held().holding) return "a drag is held: release it first";
    engine::GameObject* piece = gm->trayPiece();
    engine::GameObject* die = piece ? GrabbedDie(*piece) : nullptr;
    Cell* target = gm->CellAt(i, j);
    if (!die || !target) return "no piece waits in the tray";
    pieceRef = engine::ObjectRef(piece);
    // Kept as a reference because the frames stepped below run the scene, which may destroy the
    // die; the raw pointer could not show that.
    const engine::ObjectRef dieRef(die);
    auto& input = engine::World::Get().input();

    // The press lands on the die that takes the pointer, not on the piece's own position, which
    // for a pair is another object.
    pointer = ToWindow(die->position());
    input.PointerDown(pointer);
    StepFrames(1);
    // Past the drag threshold, so the piece is lifted and follows the pointer.
    pointer = pointer + engine::Vec2{0, -2 * engine::InputSystem::kDragThreshold};
    input.PointerMove(pointer);
    StepFrames(1);
    if (!dieRef) return "the tray piece went away during the drag";
    // From where the die now is to the square, in small moves so its collider passes
    // over the squares on the way as a finger would.
    const engine::Vec2 goal = pointer + (ToWindow(target->gameObject().position()) - ToWindow(dieRef->position()));
    constexpr int kMoves = 12;
    // The goal is the pointer plus the way the die still has to go, so the die and not the pointer
    // ends on the square. With the pointer at (100, 200), the die at (100, 170) and the square at
    // (300, 50), the goal is (300, 80), and the die keeps its offset of (0, -30).
    const engine::Vec2 start = pointer;
    for (int k = 1; k <= kMoves; ++k) {
        // Each step is measured from the fixed start, so no error adds up: k = 3 is a quarter of
        // the way and k = 12 is the goal itself. The cast keeps k / kMoves from being an integer
        // division. `pointer` is the caller's variable and ends where the release must happen.
        pointer = engine::Vec2::Lerp(start, goal, static_cast<float>(k) / kMoves);
        input.PointerMove(pointer);
        StepFrames(1);
    }
    // The pointer rests over the square for two frames before the caller releases or holds it.
    StepFrames(2);
    return "";
}

// DragOver does all the checks and the movement; the release comes at the point where it left the
// pointer.
std::string Drop(const GameScreen& screen, const CommandArgs& a, json& out) {
    engine::Vec2 pointer;
    engine::ObjectRef pieceRef;
    if (std::string error = DragOver(screen, a, pointer, pieceRef, "usage: drop I J"); !error.empty()) return error;
    engine::World::Get().input().PointerUp(pointer);
    StepFrames(1);
    // A piece that stays in the tray is not an error: the command succeeds with "placed" false.
    out["placed"] = !StillInTray(pieceRef);
    return "";
}

// `hold I J` stops a drop short of its release (to look at the piece on its way);
// `release` lets go where it is.
std::string Hold(const GameScreen& screen, const CommandArgs& a, json& out) {
    HeldDrag& held = Held();
    if (std::string error = DragOver(screen, a, held.pointer, held.piece, "usage: hold I J"); !error.empty())
        return error;
    // Set only after DragOver has succeeded, so a failed hold leaves nothing for Release to let go
    // of.
    held.holding = true;
    out["held"] = true;
    return "";
}

std::string Release(const GameScreen&, const CommandArgs&, json& out) {
    HeldDrag& held = Held();
    if (!held.holding) return "no drag is held: hold I J first";
    // Cleared so that the next drop or hold is accepted again.
    held.holding = false;
    engine::World::Get().input().PointerUp(held.pointer);
    StepFrames(1);
    out["placed"] = !StillInTray(held.piece);
    held.piece.Reset();
    return "";
}

// Press and release at the same point with no move between them, so the drag threshold is never
// passed and the gesture stays a tap.
std::string Turn(const GameScreen& screen, const CommandArgs&, json& out) {
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    engine::GameObject* piece = gm->trayPiece();
    engine::GameObject* die = piece ? GrabbedDie(*piece) : nullptr;
    if (!die) return "no piece waits in the tray";
    const engine::Vec2 p = ToWindow(die->position());
    auto& input = engine::World::Get().input();
    input.PointerDown(p);
    StepFrames(1);
    input.PointerUp(p);
    StepFrames(1);
    // The quarter turn takes 0.1 s.
    StepFrames(8);
    // The tray piece is asked for again after the frames; "rotation" is left out when there is
    // none.
    if (engine::GameObject* o = gm->trayPiece()) out["rotation"] = o->rotation();
    out["rotate0"] = gm->GetDiceRotate0();
    return "";
}

// A real tap (press and release, no drag) on the die lying on square (I, J): in hammer
// mode it strikes the die.
std::string TapDie(const GameScreen& screen, const CommandArgs& a, json& out) {
    int i = 0, j = 0;
    if (a.words.size() != 2 || !ParseInt(a.words[0], i) || !ParseInt(a.words[1], j)) return "usage: tapdie I J";
    if (!BoardPos{i, j}.OnBoard()) return "square out of the board: rows and columns are 0..4";
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    Dice* die = gm->DiceAt(i, j);
    if (!die) return "no die on square " + std::to_string(i) + " " + std::to_string(j);
    // The strike may destroy the die during the frames below, so it is followed by a reference.
    const engine::Ref<Dice> ref(die);
    // Read before the tap, because the strike itself may change it.
    out["armed"] = die->IsChakoshActive();
    const engine::Vec2 p = ToWindow(die->gameObject().position());
    auto& input = engine::World::Get().input();
    input.PointerDown(p);
    StepFrames(1);
    input.PointerUp(p);
    StepFrames(1);
    // A struck die is either already destroyed, which empties the reference, or still on its way
    // out.
    out["struck"] = !ref || ref->IsLeaving();
    return "";
}

// Presses the reward dialog's choice of power index N.
std::string Power(const GameScreen& screen, const CommandArgs& a, json& out) {
    int n = 0;
    if (a.words.size() != 1 || !ParseInt(a.words[0], n) || n < 0 || n > 3) return "usage: power N (0..3)";
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    engine::GameObject* dialog = gm->dialogRewardBox.Get();
    // A dialog that exists but is hidden, itself or through a parent, counts as not open, so its
    // buttons cannot be pressed.
    if (!dialog || !dialog->activeInHierarchy()) return "the reward dialog is not open";
    // The choices are found by object name: N = 2 looks for "btnPower2" at any depth under the
    // dialog.
    engine::GameObject* choice = dialog->FindDeep("btnPower" + std::to_string(n));
    auto* button = choice ? choice->GetComponent<engine::Button>() : nullptr;
    if (!button) return "the reward dialog has no choice " + std::to_string(n);
    // Clicks the button directly, without a pointer gesture, then gives the scene a frame before
    // the tray and pending grants are read.
    button->Click();
    StepFrames(1);
    out["tray"] = json(gm->TrayNumbers());
    out["pending"] = json(std::vector<int>(gm->pendingGrants().begin(), gm->pendingGrants().end()));
    return "";
}

// Makes bubble N (0 a 7, 1 dynamite, 2 horizontal rocket, 3 vertical rocket, 4 hammer)
// appear now.
std::string Bubble(const GameScreen& screen, const CommandArgs& a, json& out) {
    int n = 0;
    if (a.words.size() != 1 || !ParseInt(a.words[0], n) || n < 0 || n > 4) return "usage: bubble N (0..4)";
    GameManager* gm = screen.shown.Get();
    if (!gm) return kNoScene;
    // Calls the overload with a fixed kind, so no random choice is made and no video is asked for;
    // an older bubble may go on drifting beside the new one.
    gm->CreateBubble(n);
    engine::GameObject* b = gm->createdBubble();
    if (!b) return "the scene has no bubble " + std::to_string(n);
    out["bubble"] = b->name();
    return "";
}

}  // namespace

// `screen` must not be null: the commands dereference it when they run.
void RegisterGameplayCommands(std::shared_ptr<const GameScreen> screen) {
    using engine::CommandRegistry;
    // The commands that act on the shown board get it from `screen`.
    const auto on = [&screen](std::string (*command)(const GameScreen&, const CommandArgs&, json&)) {
        // The inner lambda copies the shared pointer, so the registered commands keep the
        // GameScreen alive after this function returns. They read `shown` at each call, and so
        // reach a scene built after registration.
        return [screen, command](const CommandArgs& args, json& out) { return command(*screen, args, out); };
    };
    CommandRegistry::Register("board", on(Board),
                              "board: grid, tray, score, best, coins, level, stepHelp, buttons, resolving");
    CommandRegistry::Register("theme", on(Theme),
                              "theme N: makes theme N (0..9) active; faces change at the next scene start");
    CommandRegistry::Register("spp", on(SetGuarded),
                              "spp coin|score|gamescore|weekscore|rewardbox|heart|firstinstall|firstgame VALUE");
    CommandRegistry::Register("drop", on(Drop), "drop I J: drags the tray piece (a pair by dice1) onto square (I, J)");
    CommandRegistry::Register("hold", on(Hold),
                              "hold I J: drags the tray piece over square (I, J) and keeps the pointer down");
    CommandRegistry::Register("release", on(Release), "release: lets go of the piece held by hold: placed");
    CommandRegistry::Register("turn", on(Turn), "turn: taps the tray piece (a pair turns a quarter)");
    CommandRegistry::Register("tapdie", on(TapDie),
                              "tapdie I J: taps the die on square (I, J) (strikes it in hammer mode)");
    CommandRegistry::Register("power", on(Power), "power N: presses the reward dialog's choice of power N (0..3)");
    CommandRegistry::Register("bubble", on(Bubble), "bubble N: makes bubble N (0..4) appear now");
}

}  // namespace GamePlay
