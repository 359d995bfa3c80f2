#pragma once
// The tournament's scene content in the menu: the waiting dialog `gobTournament` with
// its name dialog `gobNameDialog` (input `inpName`, confirm button `BtnSetName`), and the
// slide-in panel `pnlTournamentAnimated` with the prizes, the time left, the ranking in
// pages (`btnPrevPage`, `btnNextPage`) and the player's own rank and points.
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"

namespace engine {
class Text;
}

namespace Menu {
class MenuManager;
struct MenuScreen;
}  // namespace Menu
namespace Services {
struct Context;
}
namespace Localisation {
class LanguageManager;
}

namespace Tournament {

class TournamentSession;

// Rows of the ranking shown on one page of the panel.
inline constexpr int kRowsPerPage = 8;

// Makes the menus built with `menu` build the tournament screens (MenuScreen::tournament).
void RegisterTournamentScreen(Menu::MenuScreen& menu);

// The builder itself: makes the dialog and the panel under `parent` and wires the
// menu's gobTournament, pnlTournamentAnimated, onTournamentBack and onTournamentPanelBack.
// The exchanges of every screen built go through `session`.
void BuildTournamentScreen(engine::GameObject& parent, Menu::MenuManager& menu,
                           const std::shared_ptr<TournamentSession>& session);

// The waiting dialog with its name dialog (inactive), carrying the TournamentManager.
engine::GameObject& BuildTournamentDialog(engine::GameObject& parent, Services::Context& services);
// The panel (inactive), carrying the TournamentPanel.
engine::GameObject& BuildTournamentPanel(engine::GameObject& parent, Localisation::LanguageManager& words);
// The ranking row template: one row under `parent`, carrying a TournamentItem.
engine::GameObject& MakeTournamentItem(engine::GameObject& parent);

// How the name box shows what is typed: as the panel and its rows draw a name
// (UHindi::DetectLanguage: Arabic joined and right to left, Devanagari in the legacy
// font), with the caret at the text's logical end (the left of right-to-left text).
void ShowTypedName(const std::string& text, std::string_view caret, engine::Text& label);

}  // namespace Tournament
