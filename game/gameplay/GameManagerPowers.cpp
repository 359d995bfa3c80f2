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
#include "game/services/SoundManager.h"

namespace GamePlay {
namespace {
using Power::kFreeHammer;
using Power::kHammerPrice;
using Power::kRecyclePrice;
constexpr const char* kLaunchClip = "launch";

SPP::Spp& Store() { return SPP::Spp::Instance(); }
}  // namespace

// ----------------------------------------------------------------------------- powers

void GameManager::StartRunPower(int powerIndex, int i, int j) {
    _resolution = StartCoroutine(RunPower(powerIndex, i, j));
}

void GameManager::MarkLeaving(Dice* die) {
    if (die) die->MarkLeaving();
}

engine::Task GameManager::RunPower(int powerIndex, int i, int j) {
    const int serial = _gameSerial;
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
        if (dynamite) fx.AddComponent<BombEffect>();
        else fx.AddComponent<JetEffect>();
        fx.SetPosition(po.position());
        if (!dynamite)
            if (auto* jet = fx.GetComponent<JetBomb>()) {
                const Cell* middle = powerIndex == Power::kRocketRow ? CellAt(i, 2) : CellAt(2, j);
                if (middle) jet->SetSmokePos(middle->gameObject().position());
            }
    }
    engine::ScaleTo(po, 1.5f, 2.f);
    engine::ShakePosition(po, 2.f, 0.05f);

    auto hit = [&](int r, int c) {
        Dice* d = DiceAt(r, c);
        // A die already on its way off (blasted, struck) is left to that removal.
        if (!d || d->IsLeaving()) return;
        MarkLeaving(d);
        const engine::ObjectRef gob(&d->gameObject());
        if (r == i && c == j) {
            StartCoroutine(DestroyDice(r, c, gob, 2.1));
        } else {
            engine::ShakePosition(d->gameObject(), 2.f, 0.05f);
            StartCoroutine(DestroyDiceAfterShake(r, c, gob, 2.1));
        }
    };
    for (const BoardPos p : BoardModel::PowerArea(powerIndex, {i, j})) hit(p.i, p.j);
    // The power is spent when it lands: its square's dice are stored as gone and the
    // power as used, in one step, so leaving during its flight neither brings it back nor
    // loses what it blew away. The next piece is dealt (and saved) when it is done.
    {
        SPP::Step step;
        _trayPower = 0;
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
    if (!CanUseTools() || spp.GetCoin() < kHammerPrice) return;
    SPP::Step step;  // the price and the hammer mode it buys
    spp.SetCoin(spp.GetCoin() - kHammerPrice);
    const int coins = spp.GetCoin();
    if (txvCoinCount) StartCoroutine(UpdateTextNumber(txvCoinCount, coins, 0.2));
    ArmHammer();
    SaveGrants();
    step.Commit();
    Services::G::LogEvent(Services::AnalyticsEvents::Use_Hammer);
    if (btnChakosh) btnChakosh->SetInteractable(false);
    if (btnRecycleBin) btnRecycleBin->SetInteractable(CanUseTools() && coins >= kRecyclePrice);
}

// Every die on the board except 7s, and except dice already on their way off.
void GameManager::ArmHammer() {
    for (int i = 0; i < kBoardSide; ++i)
        for (int j = 0; j < kBoardSide; ++j)
            if (Dice* d = DiceAt(i, j); d && d->Number() != 7 && !d->IsLeaving()) d->ActiveChakosh(i, j);
    _hammerArmed = true;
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
    if (Dice* struck = DiceAt(i, j); struck && &struck->gameObject() == gob.Get()) MarkLeaving(struck);
    SPP::Step step;
    _hammerArmed = false;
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
    Services::SoundManager::Instance().PlayJet();
    if (chakoshDestroyParticleTemplate && createPositionTransform) {
        engine::GameObject& fx = chakoshDestroyParticleTemplate(*createPositionTransform.Get());
        fx.SetPosition(o->position());
        auto* die = o->GetComponent<Dice>();
        if (auto* particle = fx.GetComponent<DestroyParticle>()) particle->SetColor(die ? die->Number() : 1);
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
    if (!CanUseTools() || Store().GetCoin() < kRecyclePrice) return;
    StartCoroutine(RecycleBinIe());
    Services::G::LogEvent(Services::AnalyticsEvents::Use_Recycle_Bin);
}

engine::Task GameManager::RecycleBinIe() {
    const int serial = _gameSerial;
    SPP::Spp& spp = Store();
    // The price and the piece it throws away, in one step: coming back finds the new
    // piece dealt in place of the old one (a power in the tray is gone with it).
    {
        SPP::Step step;
        spp.SetCoin(spp.GetCoin() - kRecyclePrice);
        _trayPower = 0;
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
    SPP::Step step;
    Store().SetRewardBoxCount(0);
    _resolutionBoxMarks = 0;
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
void GameManager::Grant(int grant) {
    _pendingGrants.push_back(grant);
    ApplyPendingGrants();
}

void GameManager::ApplyPendingGrants() {
    if (_applyingGrant) return;
    _applyingGrant = true;
    // One tray piece per deal: a power or a 7 after the first waits for the piece after
    // it; free hammers on the way need no tray and come at once.
    bool trayTaken = false, hammer = false;
    while (!_pendingGrants.empty() && CanUseTools()) {
        const int grant = _pendingGrants.front();
        if (grant != kFreeHammer && trayTaken) break;
        _pendingGrants.pop_front();
        hammer = hammer || grant == kFreeHammer;
        trayTaken = ApplyGrant(grant) || trayTaken;
    }
    _applyingGrant = false;
    // A free hammer keeps the hammer button off, also past a 7 dealt after it.
    if (hammer && btnChakosh) btnChakosh->SetInteractable(false);
    SaveGrants();
}

// Applies one grant to the waiting piece; true when it took the tray.
bool GameManager::ApplyGrant(int grant) {
    if (grant == kFreeHammer) {
        ArmHammer();
        if (btnChakosh) btnChakosh->SetInteractable(false);
        return false;
    }
    if (engine::GameObject* piece = _diceObg2.Get()) engine::Destroy(*piece);
    _diceObg2.Reset();
    if (grant == Power::kSeven) {
        CreateNewDice(std::vector<int>{7});
        return true;
    }
    const engine::ObjectTemplate& power = gobPowersTemplates[static_cast<size_t>(grant)];
    engine::GameObject* tray = createPositionTransform.Get();
    if (!power || !tray) {
        CreateNewDice();
        return true;
    }
    engine::GameObject& o = power(*tray);
    _diceObg2 = &o;
    _trayPower = grant;
    if (auto* die = o.GetComponent<Dice>()) die->SetNumber(grant + 7);
    return true;
}

// ------------------------------------------------------------------- stored grants

void GameManager::SaveGrants() {
    if (!_grantsRestored) return;
    SavedGrants g;
    g.hammer = _hammerArmed;
    g.trayPower = _trayPower;
    g.waiting.assign(_pendingGrants.begin(), _pendingGrants.end());
    const int code = EncodeGrants(g);
    if (code == _savedGrantsCode) return;
    Store().SetSavedGrants(code);
    _savedGrantsCode = code;
}

// A restored game gets back its hammer mode and the power that waited in its tray; the
// grants that waited for a piece come back with any game, as they would in the scene.
void GameManager::RestoreGrants(int code, bool gameRestored) {
    const SavedGrants g = DecodeGrants(code);
    if (gameRestored && g.hammer) {
        ArmHammer();
        if (btnChakosh) btnChakosh->SetInteractable(false);
    }
    if (gameRestored && g.trayPower > 0) {
        if (CanUseTools()) ApplyGrant(g.trayPower);
        else _pendingGrants.push_front(g.trayPower);
    }
    for (int grant : g.waiting) _pendingGrants.push_back(grant);
    _grantsRestored = true;
    ApplyPendingGrants();  // stores the code
}

}  // namespace GamePlay
