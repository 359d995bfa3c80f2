// GameManager: the powers dropped from the tray, the hammer and the recycle bin, and the
// grants of the reward box and the bubbles that put a power into the tray.
#include <algorithm>

#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/BombEffect.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/DestroyParticle.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/DragDrop.h"
#include "game/gameplay/DragDropTwo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/JetBomb.h"
#include "game/gameplay/JetEffect.h"
#include "game/gameplay/Powers.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"

namespace GamePlay {
namespace {
using Power::kFreeHammer;
using Power::kHammerPrice;
using Power::kRecyclePrice;
constexpr const char* kLaunchClip = "launch";
}  // namespace

// ----------------------------------------------------------------------------- powers

void GameManager::StartRunPower(int i, int j) {
    const Core::Events landed = Core::DropPower(_game, {i, j});
    if (landed.empty()) {
        CreateNewDice();
        return;
    }
    _resolution = StartCoroutine(RunPower(landed.front()));
}

void GameManager::MarkLeaving(Dice* die) {
    if (die) die->MarkLeaving();
}

engine::Task GameManager::RunPower(Core::Event blast) {
    const int serial = _gameSerial;
    const int i = blast.at.i, j = blast.at.j;
    const int powerIndex = Power::OfDie(blast.number);
    Dice* power = DiceAt(i, j);
    if (!power) {
        CreateNewDice();
        co_return;
    }
    engine::GameObject& po = power->gameObject();
    const engine::ObjectRef powerRef(&po);
    po.SetAsLastSibling();
    if (po.parent()) po.parent()->SetAsLastSibling();
    const bool dynamite = powerIndex == Power::kDynamite;
    const engine::ObjectTemplate& effect = dynamite                          ? diceParticleTemplate
                                           : powerIndex == Power::kRocketRow ? diceParticleTemplateHorizontal
                                                                             : diceParticleTemplateVertical;
    if (effect && EffectsParent()) {
        engine::GameObject& fx = effect(*EffectsParent());
        if (dynamite) fx.AddComponent<BombEffect>().sound = &services->sound;
        else fx.AddComponent<JetEffect>().sound = &services->sound;
        fx.SetPosition(po.position());
        if (!dynamite)
            if (auto* jet = fx.GetComponent<JetBomb>()) {
                const Cell* middle = powerIndex == Power::kRocketRow ? CellAt(i, 2) : CellAt(2, j);
                if (middle) jet->SetSmokePos(middle->gameObject().position());
            }
    }
    engine::ScaleTo(po, 1.5f, 2.f);
    engine::ShakePosition(po, 2.f, 0.05f);

    // The dice the core took (those already on their way off are left to that removal).
    for (const BoardPos p : blast.squares) {
        Dice* d = DiceAt(p.i, p.j);
        if (!d) continue;
        MarkLeaving(d);
        const engine::ObjectRef gob(&d->gameObject());
        if (p == blast.at) {
            StartCoroutine(DestroyDice(p.i, p.j, gob, 2.1));
        } else {
            engine::ShakePosition(d->gameObject(), 2.f, 0.05f);
            StartCoroutine(DestroyDiceAfterShake(p.i, p.j, gob, 2.1));
        }
    }
    // The power is spent when it lands: its square's dice are stored as gone and the
    // power as used, in one step, so leaving during its flight neither brings it back nor
    // loses what it blew away. The next piece is dealt (and saved) when it is done.
    {
        SPP::Step step(Store());
        SaveGrants();
        SaveWithTray({});
        step.Commit();
    }

    if (dynamite) {
        co_await engine::Wait(2.0);
        co_await engine::Wait(1.8);
    } else {
        co_await engine::Wait(1.2);
        if (engine::GameObject* o = powerRef.Get())
            if (auto* anim = o->GetComponent<engine::Animator>()) anim->Play(kLaunchClip);
        co_await engine::Wait(1.8);
    }
    if (SameGame(serial)) CreateNewDice();
}

// ------------------------------------------------------------------------ tool buttons

void GameManager::RefreshToolButtons() {
    const int coins = Store().GetCoin();
    const bool usable = CanUseTools();
    if (btnRecycleBin) btnRecycleBin->SetInteractable(usable && coins >= kRecyclePrice);
    if (btnChakosh) btnChakosh->SetInteractable(usable && coins >= kHammerPrice);
}

// ----------------------------------------------------------------------------- hammer

void GameManager::BtnChakosh() {
    SPP::Spp& spp = Store();
    // The button guards the purchase; a click that comes anyway (a second click in the
    // same frame, a script) never buys on credit or while no piece waits.
    SyncCoins();
    if (Core::BuyHammer(_game).empty()) return;
    SPP::Step step(Store());  // the price and the hammer mode it buys
    spp.SetCoin(_game.coins);
    const int coins = spp.GetCoin();
    if (txvCoinCount) StartCoroutine(UpdateTextNumber(txvCoinCount, coins, 0.2));
    ArmHammer();
    SaveGrants();
    step.Commit();
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Use_Hammer);
    if (btnChakosh) btnChakosh->SetInteractable(false);
    if (btnRecycleBin) btnRecycleBin->SetInteractable(CanUseTools() && coins >= kRecyclePrice);
}

// Every die on the board except 7s, and except dice already on their way off.
void GameManager::ArmHammer() {
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (Dice* d = DiceAt(i, j); d && _game.board.Stays({i, j}) && _game.board.NumberAt({i, j}) != 7)
                d->ActiveChakosh(i, j);
}

void GameManager::DestroyDiceChakosh(int i, int j, engine::ObjectRef gob, double timer) {
    StartCoroutine(DestroyDiceChakoshIe(i, j, gob, timer));
    for (int r = 0; r < kBoardSide; ++r)
        for (int c = 0; c < kBoardSide; ++c) {
            Dice* d = DiceAt(r, c);
            if (d && &d->gameObject() != gob.Get()) d->DeActiveChakosh();
        }
    // The strike is one step: the hammer spent and the die gone, stored together before
    // the die's fade, so leaving meanwhile keeps the strike.
    Dice* struck = DiceAt(i, j);
    const bool onItsSquare = struck && &struck->gameObject() == gob.Get();
    if (onItsSquare) MarkLeaving(struck);
    // The blow spends the hammer whatever it finds.
    if (!onItsSquare || Core::Strike(_game, {i, j}).empty()) _game.hammer = false;
    SPP::Step step(Store());
    SaveGrants();
    SaveWithTray(PieceWaits() ? TrayNumbers() : std::vector<int>{});
    step.Commit();
    if (btnChakosh) btnChakosh->SetInteractable(CanUseTools() && Store().GetCoin() >= kHammerPrice);
}

engine::Task GameManager::DestroyDiceChakoshIe(int i, int j, engine::ObjectRef gob, double timer) {
    const int serial = _gameSerial;
    co_await engine::Wait(0.65);
    engine::GameObject* o = gob.Get();
    // Taken meanwhile by a merge, a power or a new game: that removal owns the square.
    if (!o || !SameGame(serial)) co_return;
    services->sound.PlayJet();
    if (chakoshDestroyParticleTemplate && createPositionTransform) {
        engine::GameObject& fx = chakoshDestroyParticleTemplate(*createPositionTransform.Get());
        fx.SetPosition(o->position());
        auto* die = o->GetComponent<Dice>();
        if (auto* particle = fx.GetComponent<DestroyParticle>())
            particle->SetColor(Store().GetActiveTheme(), die ? die->Number() : 1);
    }
    co_await engine::Wait(timer - 0.65);
    o = gob.Get();
    if (!o || !SameGame(serial)) co_return;
    if (_dices[i][j].gameObject() == o) {
        ClearSquare(i, j);
    }
    engine::Destroy(*o);
    SaveAfterRemoval();
}

// ------------------------------------------------------------------------ recycle bin

void GameManager::RecycleBin() {
    SyncCoins();
    if (Core::Recycle(_game).empty()) return;
    StartCoroutine(RecycleBinIe());
    Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Use_Recycle_Bin);
}

engine::Task GameManager::RecycleBinIe() {
    const int serial = _gameSerial;
    SPP::Spp& spp = Store();
    // The price and the piece it throws away, in one step: coming back finds the new
    // piece dealt in place of the old one (a power in the tray is gone with it).
    {
        SPP::Step step(Store());
        spp.SetCoin(_game.coins);
        SaveGrants();
        SaveWithTray({});
        step.Commit();
    }
    UpdateText(txvCoinCount, spp.GetCoin());
    // The piece is on its way to the bin: it can no longer be dragged, and no tool or
    // grant acts on it; the tray counts as empty until the new piece comes.
    const engine::ObjectRef piece = _diceObg2;
    _diceObg2.Reset();
    if (engine::GameObject* p = piece.Get()) {
        if (auto* drag = p->GetComponent<DragDrop>()) drag->SetEnabled(false);
        if (auto* pair = p->GetComponent<DragDropTwo>()) pair->SetEnabled(false);
        std::vector<engine::Collider*> colliders;
        p->GetComponentsInChildren(colliders, true);
        for (engine::Collider* c : colliders) c->SetEnabled(false);
        engine::KillTweens(*p);
        if (btnRecycleBin) engine::MoveTo(*p, btnRecycleBin->gameObject().position(), 0.3f);
    }
    RefreshToolButtons();
    co_await engine::Wait(0.05);
    if (engine::GameObject* p = piece.Get()) engine::ScaleTo(*p, 0.f, 0.2f);
    co_await engine::Wait(0.25);
    if (engine::GameObject* p = piece.Get()) engine::Destroy(*p);
    if (SameGame(serial)) CreateNewDice();
}

// ------------------------------------------------------------------------------ grants

void GameManager::ShowPower(int powerIndex) {
    if (powerIndex < Power::kSeven || powerIndex > Power::kLastBoxChoice) return;
    // The box empties with the choice, even when the power has to wait for the tray, and
    // so do the marks of a merge still resolving, which it already counted. The emptied
    // box and the power it gave are stored as one step.
    SPP::Step step(Store());
    Store().SetRewardBoxCount(0);
    _game.rewardBox = _game.moveMarks = 0;
    UpdateRewardBoxTextNumber(txvRewardBoxCount, 0);
    Grant(powerIndex);
    step.Commit();
}

void GameManager::ShowPowerForBubble(int bubbleIndex) {
    if (bubbleIndex < 0 || bubbleIndex > kFreeHammer) return;
    Grant(bubbleIndex);
}

// A grant acts on the piece waiting in the tray. While none waits (a merge or a power
// resolving, the piece being thrown away, a guided move, the game over) it is kept and
// applied when the next piece is dealt, so it never lands on a die of the board.
void GameManager::Grant(int grant) { PlayDeal(Core::Grant(_game, grant, Rng())); }

// A grant took the tray: its piece goes, and a power takes its place (a 7 comes as the
// deal that follows).
void GameManager::PlayGrant(const Core::Event& e) {
    if (engine::GameObject* piece = _diceObg2.Get()) engine::Destroy(*piece);
    _diceObg2.Reset();
    const int grant = e.number;
    if (grant == Power::kSeven) return;
    const engine::ObjectTemplate& power = gobPowersTemplates[static_cast<size_t>(grant)];
    engine::GameObject* tray = createPositionTransform.Get();
    if (!power || !tray) {
        _game.trayPower = 0;
        CreateNewDice();
        return;
    }
    engine::GameObject& o = power(*tray);
    _diceObg2 = &o;
    if (auto* die = o.GetComponent<Dice>()) die->SetNumber(Power::DieOf(grant));
}

// ------------------------------------------------------------------- stored grants

void GameManager::SaveGrants() {
    if (!_grantsRestored) return;
    const int code = EncodeGrants(Core::GrantsOf(_game));
    if (code == _savedGrantsCode) return;
    Store().SetSavedGrants(code);
    _savedGrantsCode = code;
}

// A restored game gets back its hammer mode and the power that waited in its tray; the
// grants that waited for a piece come back with any game, as they would in the scene.
void GameManager::RestoreGrants(int code, bool gameRestored) {
    const Core::Events events = Core::RestoreGrants(_game, DecodeGrants(code), gameRestored, Rng());
    _grantsRestored = true;
    PlayDeal(events);  // stores the code
}

}  // namespace GamePlay
