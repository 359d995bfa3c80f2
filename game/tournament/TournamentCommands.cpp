/*
 * Lets the runner set the server address, store a tournament name and play one tournament exchange
 * from start to end. The tournament command finds or makes a dialog, opens it, which starts the
 * exchange, then drives frames until the task ends and turns the manager's result into JSON. A
 * handler returns an error text, or an empty string with its answer in `out`. The dialog made for
 * the runner is remembered between calls in state shared by the handler's copies.
 */
#include "game/tournament/TournamentCommands.h"

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/MainThread.h"
#include "engine/ScriptHost.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuSetup.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/Settings.h"
#include "game/tournament/TournamentManager.h"
#include "game/tournament/TournamentPanel.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"

namespace Tournament {
namespace {

using engine::CommandArgs;
using nlohmann::json;

std::string Server(Services::Settings& settings, const CommandArgs& args, json& out) {
    if (args.words.size() > 1) return "usage: server [URL]";
    if (args.words.size() == 1) {
        if (auto error = SetServerAddress(settings, args.words[0])) return *error;
    }
    out["server"] = settings.ServerAddress();
    return "";
}

json PanelJson(const TournamentPanel& panel) {
    json users = json::array();
    for (const auto& user : panel.Users().users) users.push_back({{"name", user.name}, {"score", user.score}});
    const TournamentOtherDate& other = panel.OtherData();
    return {{"users", std::move(users)},
            {"rank", other.GetMyRank()},
            {"points", other.GetPoints()},
            {"reward", other.GetReward()},
            {"seconds", other.GetTournamentTime()},
            {"prizes", json::array({other.GetL1Coins(), other.GetL2Coins(), other.GetL3Coins()})},
            {"rows", panel.Rows().size()},
            {"myRow", panel.MyRow()},
            {"pages", panel.PageCount()}};
}

// What the tournament command keeps between calls.
struct TournamentReach {
    // Not owned: the context has to outlive the registered commands.
    Services::Context* services;
    // Shared, so the screen record lives as long as the command; its `shown` menu is looked up
    // again on each call.
    std::shared_ptr<const Menu::MenuScreen> menu;
    engine::Ref<TournamentManager> made;
};

std::string RunTournament(TournamentReach& reach, const CommandArgs& args, json& out) {
    if (!args.words.empty()) return "usage: tournament";
    TournamentManager& manager = FindOrMakeTournamentDialog(*reach.services, reach.menu.get(), reach.made);
    // An exchange already on the wire (a pressed button) is awaited, not restarted: a
    // restart would drop its reply, and with it a reward the server has paid.
    if (!manager.IsExchangeRunning() && !OpenTournamentDialog(manager))
        return "tournament: the dialog's parent is hidden";
    if (!RunExchangeToEnd(manager)) return "tournament: no reply within 15 s";
    switch (manager.LastResult()) {
        // The toast is there only for a name with refused characters. A short or absent name opens
        // the dialog with an empty toast, so the key is left out.
        case ExchangeResult::NameDialog:
            out["nameDialog"] = true;
            if (!manager.LastToast().empty()) out["toast"] = manager.LastToast();
            return "";
        case ExchangeResult::NameRefused:
            out["nameDialog"] = true;
            out["nameRefused"] = true;
            out["toast"] = manager.LastToast();
            return "";
        // A failed exchange still answers the command: the toast goes into `out` and the error
        // text stays empty.
        case ExchangeResult::ConnectionError:
        case ExchangeResult::ReplyError: out["toast"] = manager.LastToast(); return "";
        case ExchangeResult::Shown: break;
        // Reached for instance with Stopped, when the dialog was switched off before its task got
        // to an outcome.
        default: return "tournament: the exchange ended without a result";
    }
    // Shown does not prove that a panel exists: the manager sets it after merely logging a missing
    // one.
    const TournamentPanel* panel = manager.tournamentPanel.Get();
    if (!panel) return "tournament: the dialog has no panel";
    out.update(PanelJson(*panel));
    return "";
}

std::string TournamentName(SPP::Spp& spp, const CommandArgs& args, json& out) {
    // `rest` rather than `words`, so blanks inside the name survive. Nothing is checked here; the
    // next exchange trims and checks the name before it posts.
    spp.SetTournamentName(args.rest);
    out["name"] = spp.GetTournamentName();
    return "";
}

}  // namespace

std::optional<std::string> SetServerAddress(Services::Settings& settings, const std::string& url) {
    const bool web = url.starts_with("http://") || url.starts_with("https://");
    const auto scheme = url.find("://");
    bool plain = web && url.size() < 1024 && url.size() > scheme + 3;
    // Refuses blanks and control characters. The unsigned type matters: as negative chars, bytes
    // from 0x80 up would fail the first comparison.
    for (const unsigned char c : url) plain = plain && c > 0x20 && c != 0x7f;
    if (!plain) return "server: '" + url + "' is not an http:// or https:// address";
    // One source for every user of the address (the tournament, the advertising-id
    // fetch, the privacy page).
    if (!settings.SetServerAddress(url)) return "server: '" + url + "' was not accepted";
    return std::nullopt;
}

TournamentManager& FindOrMakeTournamentDialog(Services::Context& services, const Menu::MenuScreen* menu,
                                              engine::Ref<TournamentManager>& made) {
    // Each link may be absent (no menu given, none shown, no dialog in it); a null then falls
    // through to the next choice.
    const Menu::MenuManager* shown = menu ? menu->shown.Get() : nullptr;
    const engine::GameObject* menuDialog = shown ? shown->gobTournament.Get() : nullptr;
    if (auto* own = menuDialog ? menuDialog->GetComponent<TournamentManager>() : nullptr) return *own;
    if (auto* earlier = made.Get()) return *earlier;

    // Made without the dialog as parent, because the dialog leaves once the reply is shown and the
    // panel is read after that.
    engine::GameObject& panelObject = engine::CreateObject("pnlTournamentAnimated");
    auto& panel = panelObject.AddComponent<TournamentPanel>();

    engine::GameObject& dialog = engine::CreateObject("gobTournament");
    dialog.SetActive(false);  // activation starts the exchange, so wire first
    Kit::AddDialogBehaviour(dialog);
    engine::GameObject& nameDialog = engine::CreateObject("gobNameDialog", &dialog);
    nameDialog.SetActive(false);
    auto& manager = dialog.AddComponent<TournamentManager>();
    // The exchange reads `services` as soon as it starts, so this must be set before the first
    // activation. The name field, waiting content and animator stay unset; the manager tests each
    // before use.
    manager.services = &services;
    panel.services = &services;
    manager.gobNameDialog = &nameDialog;
    manager.tournamentPanel = &panel;
    made = &manager;
    return manager;
}

bool OpenTournamentDialog(TournamentManager& manager) {
    engine::GameObject& dialog = manager.gameObject();
    if (dialog.activeSelf()) {
        auto* behaviour = dialog.GetComponent<Kit::DialogEvent>();
        // Without the dialog behaviour there is no exit animation to wait for, so the dialog
        // counts as staying.
        if (!behaviour || !behaviour->IsLeaving()) {
            if (!dialog.activeInHierarchy()) return false;
            // The dialog is already active, so no activation will start the exchange; it is
            // started directly.
            manager.StartExchange();
            return true;
        }
        behaviour->DeactivateDialog();
    }
    dialog.SetActive(true);  // showing the dialog starts the exchange
    return dialog.activeInHierarchy();
}

bool RunExchangeToEnd(TournamentManager& manager, double timeoutSeconds) {
    // Hold the task's handle, not the manager: a step may destroy the dialog.
    engine::TaskHandle exchange = manager.ExchangeHandle();
    // A steady clock, so neither a change of the system time nor the game's own clock moves the
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Tested before the deadline, so an exchange that has ended gives true even if time ran out
    // meanwhile. True means only that the task ended; the outcome is in LastResult.
    while (exchange.IsRunning()) {
        const engine::ScriptHost* host = engine::ScriptHost::Current();
        // A closed window runs no more frames: nothing can move the exchange on.
        if (std::chrono::steady_clock::now() > deadline || (host && host->Closing())) {
            exchange.Stop();
            return false;
        }
        // In the window the frames go on at real time while the request is on the wire.
        // Headless, only a completion can move the exchange on; stepping without one
        // would just run the game's clock ahead.
        if ((host && host->RealTime()) || engine::MainThread::HasPending()) engine::StepFrames(1);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RegisterTournamentCommands(Services::Context& services, std::shared_ptr<const Menu::MenuScreen> menu) {
    // Shared, because the handler outlives this function and its copies must see the same `made`;
    // otherwise a later call could build a second dialog.
    auto reach =
        std::make_shared<TournamentReach>(TournamentReach{.services = &services, .menu = std::move(menu), .made = {}});
    // The settings here, and the store in tournament-name below, are captured by reference and
    // must outlive the registry's handlers.
    engine::CommandRegistry::Register(
        "server",
        [&settings = services.settings](const CommandArgs& args, json& out) { return Server(settings, args, out); },
        "server [URL]: the game's web server address");
    engine::CommandRegistry::Register(
        "tournament", [reach](const CommandArgs& args, json& out) { return RunTournament(*reach, args, out); },
        "tournament: runs the tournament exchange to its end and gives the panel");
    engine::CommandRegistry::Register(
        "tournament-name",
        [&spp = services.spp](const CommandArgs& args, json& out) { return TournamentName(spp, args, out); },
        "tournament-name TEXT: stores the tournament name");
}

}  // namespace Tournament
