// GameManager: the merge resolution of a placed die or pair as the core resolves it,
// played with its timeline: the absorb and removal animations, the scoring and feedback,
// the square blast of a group of 7s.
#include <algorithm>
#include <initializer_list>

#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/gameplay/AmazingTextEffect.h"
#include "game/gameplay/BombEffect.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/FeedbackLayout.h"
#include "game/gameplay/GameManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {

struct GameManager::Resolution {
    int count = 0;            // merge steps so far, shared by both anchors of a pair
    bool isNewScore = false;  // some step of this move passed the best score first
    int serial = 0;           // the game this resolution belongs to
    bool stale = false;       // a new game began meanwhile: stop without dealing
};

bool GameManager::StartMove(BoardPos at) {
    if (_game.trayPower > 0) {
        StartRunPower(at.i, at.j);
        return false;
    }
    Core::Place(_game, {at});
    _resolution = StartCoroutine(ResolveMove({at}));
    return true;
}

void GameManager::StartCheckNearDice2(BoardPos first, BoardPos second) {
    const std::vector<int> dice = _game.tray;
    Core::Place(_game, {first, second});
    _resolution = StartCoroutine(ResolveMove(Core::ResolutionOrder(dice, {first, second})));
}

engine::Task GameManager::ResolveMove(std::vector<BoardPos> anchors) {
    Resolution r;
    r.serial = _gameSerial;
    const bool isPair = anchors.size() > 1;
    for (std::size_t k = 0; k < anchors.size(); ++k) {
        co_await ResolveAnchor(r, anchors[k], k > 0, isPair);
        if (r.stale) co_return;
    }
    EndResolution(r);
}

// The chain of one anchor, step by step until its group is smaller than three: the group
// is absorbed (0.5 s), then the anchor rises by one, or a 7 blasts its square; a chain's
// later steps first pause 0.3 s, a pair's blast 0.8 s.
engine::Task GameManager::ResolveAnchor(Resolution& r, BoardPos a, bool secondOfPair, bool isPair) {
    const Core::Board& board = _game.board;
    auto merges = [&board, a] { return board.Stays(a) && board.Group(a, board.NumberAt(a)).size() >= 3; };
    while (true) {
        // An anchor absorbed by the first anchor's chain has no die left to merge into.
        if (!merges()) co_return;
        if (r.count > 0) {
            co_await engine::Wait(0.3);
            if (NewGameBegan(r)) co_return;
        }
        const Core::Events absorbed = Core::Absorb(_game, a);
        if (absorbed.empty()) co_return;
        AbsorbGroup(r, absorbed, secondOfPair);
        co_await engine::Wait(0.5);
        if (NewGameBegan(r)) co_return;

        const Core::Events raised = Core::Raise(_game, a, absorbed.front().amount);
        if (raised.empty()) co_return;
        const Core::Event& step = raised.front();
        if (step.kind == Core::EventKind::Blasted) {
            Blast(step, isPair);
            if (isPair) {
                co_await engine::Wait(0.8);
                if (NewGameBegan(r)) co_return;
            }
        } else {
            ChangeDiceNumber(a.i, a.j, step.number);
        }
        ShowMergeFeedback(r.count, a, step.amount);
    }
}

bool GameManager::NewGameBegan(Resolution& r) const {
    r.stale = r.stale || !SameGame(r.serial);
    return r.stale;
}

void GameManager::AbsorbGroup(Resolution& r, const Core::Events& absorbed, bool secondOfPair) {
    const Core::Event& group = absorbed.front();
    const BoardPos a = group.at;
    Dice* anchor = DiceAt(a.i, a.j);
    if (!anchor) return;
    services->sound.PlayMergDice();
    ++r.count;
    SPP::Spp& spp = Store();
    for (const Core::Event& e : absorbed) {
        if (e.kind != Core::EventKind::Scored) continue;
        // The store answers true once per game, at the step that passes the best: a
        // later step of the same chain must not take the announcement back. The stored
        // flag stays "due" until the move ends and shows it: a move left halfway is
        // stored as not made, and played again it must still announce.
        SPP::Step scoreStep(Store());
        const bool passedBest = spp.AddLocalScore(e.amount);
        if (passedBest) spp.SetHasNewRecord(true);
        scoreStep.Commit();
        r.isNewScore = r.isNewScore || passedBest;
    }
    for (const BoardPos p : group.squares) DestroyDice(p.i, p.j, a.i, a.j);
    engine::ScaleTo(anchor->gameObject(), 0.f, secondOfPair ? 0.8f : 0.4f);
    for (const Core::Event& e : absorbed)
        if (e.kind == Core::EventKind::Marked)
            UpdateRewardBoxTextAnim(txvRewardBoxCount, spp.GetRewardBoxCount() + _game.moveMarks);
}

// The move's one step: its coins and marks, the board after it, the next piece and the
// grants it applies are stored together.
void GameManager::EndResolution(const Resolution& r) {
    SPP::Step step(Store());
    PayResolution();
    if (r.isNewScore) {
        Store().SetHasNewRecord(false);  // announced, with the move that reached it
        ShowDialog(dialogNewScore);
        services->sound.PlayNewRecord();
    }
    CreateNewDice();
    step.Commit();
}

void GameManager::PayResolution() {
    SPP::Spp& spp = Store();
    for (const Core::Event& paid : Core::PayMove(_game)) {
        if (paid.amount > 0) spp.AddCoin(paid.amount);
        if (paid.number > 0) spp.SetRewardBoxCount(spp.GetRewardBoxCount() + paid.number);
    }
}

void GameManager::ClearSquare(int i, int j) {
    _dices[i][j].Reset();
    _game.board.Clear({i, j});
    if (Cell* c = CellAt(i, j)) c->Empty();
}

// ---------------------------------------------------------------------- dice changes

void GameManager::ChangeDiceNumber(int i, int j, int number) {
    Dice* die = DiceAt(i, j);
    if (!die) return;
    die->SetSprite(FaceOf(number));
    die->SetNumber(number);
}

void GameManager::DestroyDice(int i, int j, int baseI, int baseJ) {
    Dice* die = DiceAt(i, j);
    if (!die) return;
    MarkLeaving(die);
    engine::GameObject& o = die->gameObject();
    engine::Vec2 target = o.position();
    if (Dice* base = DiceAt(baseI, baseJ)) target = base->gameObject().position();
    else if (Cell* c = CellAt(baseI, baseJ)) target = c->gameObject().position();
    engine::MoveTo(o, target, 0.8f);
    engine::RotateBy(o, 360.f, 0.8f);
    engine::ScaleTo(o, 0.f, 0.8f);
    StartCoroutine(DestroyDice(i, j, engine::ObjectRef(&o), 0.4));
}

engine::Task GameManager::DestroyDice(int i, int j, engine::ObjectRef gob, double timer) {
    co_await engine::Wait(timer);
    engine::GameObject* o = gob.Get();
    // Already gone with a new game or a continue: nothing of this board is left to change.
    if (!o) co_return;
    if (_dices[i][j].gameObject() == o) ClearSquare(i, j);
    engine::Destroy(*o);
    if (timer > 1) SaveAfterRemoval();
}

// ---------------------------------------------------------------------- square blast

void GameManager::Blast(const Core::Event& blast, bool anchorOfPair) {
    const BoardPos a = blast.at;
    Dice* anchor = DiceAt(a.i, a.j);
    if (!anchor) return;
    engine::GameObject& ao = anchor->gameObject();
    ao.SetAsLastSibling();
    if (anchorOfPair && ao.parent()) ao.parent()->SetAsLastSibling();
    if (diceParticleTemplate) {
        engine::GameObject* layer = EffectsParent();
        engine::GameObject& fx = layer ? diceParticleTemplate(*layer) : diceParticleTemplate(ao);
        fx.AddComponent<BombEffect>().sound = &services->sound;
        fx.SetPosition(ao.position());
    }
    engine::ScaleTo(ao, 1.5f, 2.f);
    engine::ShakePosition(ao, 2.f, 0.05f);
    for (const BoardPos p : blast.squares) {
        Dice* d = DiceAt(p.i, p.j);
        if (!d) continue;
        MarkLeaving(d);
        const engine::ObjectRef gob(&d->gameObject());
        if (p == a) {
            StartCoroutine(DestroyDice(p.i, p.j, gob, 2.1));
        } else {
            engine::ShakePosition(d->gameObject(), 2.f, 0.05f);
            StartCoroutine(DestroyDiceAfterShake(p.i, p.j, gob, 2.1));
        }
    }
}

// --------------------------------------------------------------------------- feedback

engine::GameObject* GameManager::CreateTextEffect(int counter, engine::Vec2 pos) {
    const engine::ObjectTemplate* chosen = nullptr;
    auto pick = [](const std::vector<engine::ObjectTemplate>& set) -> const engine::ObjectTemplate* {
        if (set.empty()) return nullptr;
        return &set[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(set.size())))];
    };
    if (counter == 2) chosen = pick(gobTemplateNiceTextEffect);
    else if (counter == 3) chosen = &gobTemplateBravoTextEffect;
    else if (counter >= 4) chosen = pick(gobTemplateAmazingTextEffect);
    engine::GameObject* tray = createPositionTransform.Get();
    if (!chosen || !*chosen || !tray) return nullptr;
    engine::GameObject& o = (*chosen)(*tray);
    if (auto* fx = o.GetComponent<AmazingTextEffect>()) {
        fx->languages = &services->languages;
        fx->StartAnim(pos);
    } else o.SetPosition(pos);
    return &o;
}

namespace {
// The canvas top of the highest of the tools (hammer, recycle bin, reward box card).
float ToolsTop(std::initializer_list<engine::GameObject*> tools) {
    float top = engine::kCanvasHeight;
    for (engine::GameObject* o : tools) {
        const auto* g = o ? o->GetComponent<engine::Graphic>() : nullptr;
        if (!g) continue;
        engine::Vec2 centre, size;
        float rotation = 0;
        g->CanvasBox(centre, size, rotation);
        top = std::min(top, centre.y - size.y / 2);
    }
    return top;
}
}  // namespace

void GameManager::ShowMergeFeedback(int count, BoardPos anchor, int points) {
    Cell* cell = CellAt(anchor.i, anchor.j);
    engine::GameObject* tray = createPositionTransform.Get();
    if (!cell || !tray) return;
    const engine::Vec2 pos = cell->gameObject().position();
    const float squareY = engine::kCanvasHeight / 2 - pos.y * engine::kPixelsPerUnit;
    engine::GameObject* box = btnRewardBox ? btnRewardBox->gameObject().parent() : nullptr;
    const float toolsTop = ToolsTop({btnChakosh ? &btnChakosh->gameObject() : nullptr,
                                     btnRecycleBin ? &btnRecycleBin->gameObject() : nullptr, box});
    // A praise at full growth is 600 reference pixels wide: it stays 20 inside the canvas.
    const float middle = engine::CanvasToWorld({engine::kCanvasWidth / 2, 0}).x;
    const engine::Vec2 praisePos{PraiseX(pos.x, middle, engine::Px(engine::kCanvasWidth / 2 - 320)),
                                 pos.y - engine::Px(PraiseOffsetY(squareY, toolsTop))};
    CreateTextEffect(count, praisePos);
    if (coinParticleTemplate) coinParticleTemplate(cell->gameObject());
    if (coinTextTemplate) {
        engine::GameObject& o = coinTextTemplate(*tray);
        o.SetPosition(pos + engine::Vec2{0, engine::Px(kPointsStart)});
        if (auto* t = o.GetComponentInChildren<engine::Text>(true)) t->text = "+" + std::to_string(points);
    }
}

}  // namespace GamePlay
