#pragma once
// The runner's tournament commands and the helpers behind them:
//   server [URL]          sets the game's web server address; {"server": address}
//   tournament            runs the exchange to its end (one already running is awaited); {"toast"} on failure,
//   {"nameDialog": true}
//                         without a usable name (with its "toast" when it has refused characters;
//                         with "nameRefused": true when the server refused it), else the panel's {"users": [{name,
//                         score}], "rank", "points", "reward", "seconds", "prizes", "rows", "myRow", "pages"}
//   tournament-name TEXT  stores the tournament name (any text, blanks kept)
#include <memory>
#include <optional>
#include <string>

#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace Menu {
struct MenuScreen;
}
namespace Services {
struct Context;
class Settings;
}  // namespace Services

namespace Tournament {

class TournamentManager;

// Registers the commands (the menu's tournament screens are RegisterTournamentScreen's);
// `menu`, when given, is where the shown menu's own tournament dialog is found.
void RegisterTournamentCommands(Services::Context& services, std::shared_ptr<const Menu::MenuScreen> menu = nullptr);

// Points the game at another web server (http:// or https://, no blanks). The error text
// when the address is not usable; the address in use is then unchanged.
std::optional<std::string> SetServerAddress(Services::Settings& settings, const std::string& url);

// The shown menu's tournament dialog, else the one made before into `made` while it
// lives, else a minimal one made for the runner (kept in `made`): "gobTournament"
// (inactive, with the dialog behaviour and a TournamentManager) holding "gobNameDialog",
// and the panel "pnlTournamentAnimated" with a TournamentPanel.
TournamentManager& FindOrMakeTournamentDialog(Services::Context& services, const Menu::MenuScreen* menu,
                                              engine::Ref<TournamentManager>& made);

// Shows the tournament dialog so that a new exchange starts (a dialog still on screen,
// waiting for a name, starts it again; one in its exit animation is switched off first,
// since the animation's end would stop the new exchange). False when the dialog cannot
// be shown because a parent is hidden.
bool OpenTournamentDialog(TournamentManager& manager);

// Runs frames (headless: only when a completion is waiting), until the exchange
// ends or `timeoutSeconds` of real time have passed. False on the time-out, after which
// the exchange is stopped so that a late reply is not handled.
bool RunExchangeToEnd(TournamentManager& manager, double timeoutSeconds = 15);

}  // namespace Tournament
