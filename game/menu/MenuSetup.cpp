/*
 * Connects the menu scene to the rest of the program and lets the runner inspect it. One shared
 * MenuScreen ties the parts together: the scene builder hands it to BuildMenuScene, the message
 * handler raises its tournament flag, and the two commands look up the menu being shown through it
 * on each call. The commands fill a JSON object and return an error text, which is empty on
 * success.
 */
#include "game/menu/MenuSetup.h"

#include <nlohmann/json.hpp>

#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/localisation/LanguageManager.h"
#include "game/menu/DailyReward.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/ThemeManager.h"
#include "game/persistence/Spp.h"
#include "game/services/MessageServiceInit.h"
#include "game/services/Services.h"

namespace Menu {
namespace {

using nlohmann::json;

// A label that is gone gives an empty text, so its field still appears in the output.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text : std::string();
}

bool Active(const engine::GameObject* o) { return o && o->activeSelf(); }

// Without a menu this returns before writing anything to `out`. The stored coins and top score are
// put beside the label texts, so a label that has not been refreshed since a change shows up as a
// difference.
std::string MenuCommand(const MenuScreen& screen, json& out) {
    MenuManager* menu = screen.shown.Get();
    if (!menu) return "the menu scene is not loaded";
    SPP::Spp& spp = screen.services.spp;
    out["coins"] = spp.GetCoin();
    out["topScore"] = spp.GetScore();
    out["coinLabel"] = TextOf(menu->txvCoinCount);
    out["topScoreLabel"] = TextOf(menu->txvTopScoreCount);
    out["tournament"] = Active(menu->txvTournamentTimer.gameObject()) ? TextOf(menu->txvTournamentTimer) : "finished";
    out["language"] = static_cast<int>(screen.services.languages.GetLanguage());
    out["languageLabel"] = TextOf(menu->txvLanguageSelected);
    out["shareBadge"] = Active(menu->imgCoinInShare.Get());
    out["themePanel"] = menu->IsThemePanelShown();
    // The position in the array is the entry's place in the shop, so a missing entry is written as
    // -1 rather than skipped. The states are those of each entry's last refresh; nothing is
    // recomputed here.
    json themes = json::array();
    if (auto* shop = menu->themeManager.Get())
        for (const auto& item : shop->themeItems) themes.push_back(item ? item->stat() : -1);
    out["themes"] = themes;
    out["activeTheme"] = spp.GetActiveTheme();
    json scheduled = json::array();
    for (const char* name :
         {MenuManager::kShowRatingUsDialog, MenuManager::kOpenDailyRewardDialog, MenuManager::kCheckTournamentTime})
        if (menu->IsInvoking(name)) scheduled.push_back(name);
    out["scheduled"] = scheduled;
    return "";
}

const char* LookName(DailyRewardItem::Look look) {
    switch (look) {
        case DailyRewardItem::Look::Active: return "active";
        case DailyRewardItem::Look::DeActive: return "claimed";
        case DailyRewardItem::Look::Default: break;
    }
    // Reached by Default, which leaves the switch by its break, and by any value outside the
    // enumeration.
    return "plain";
}

// Unlike the menu command, this one succeeds without a menu: `due` and `index` come from the
// store, and the other fields are added only when the dialog and its DailyReward are found.
std::string DailyCommand(const MenuScreen& screen, json& out) {
    SPP::Spp& spp = screen.services.spp;
    out["due"] = spp.IsDailyRewardDate();
    out["index"] = spp.GetLastDailyRewardIndex();
    const MenuManager* menu = screen.shown.Get();
    const engine::GameObject* dialog = menu ? menu->dialogDailyReward.Get() : nullptr;
    if (auto* reward = dialog ? dialog->GetComponent<DailyReward>() : nullptr) {
        out["activeIndex"] = reward->activeIndex();
        out["claimable"] = reward->claimable();
        json cells = json::array();
        for (const auto& cell : reward->dailyRewardItems) cells.push_back(cell ? LookName(cell->look()) : "none");
        out["cells"] = cells;
    }
    return "";
}

}  // namespace

void RegisterMenuScene(engine::SceneManager& scenes, std::shared_ptr<MenuScreen> screen) {
    // A push message with "Tournament" opens the tournament at the menu's next refresh.
    screen->services.messages.SetTournamentHandler([screen] { screen->IsTournament = true; });
    // The move has to come after the handler above has taken its own copy, because `screen` is
    // empty from here on. Handler and builder each share ownership, so the MenuScreen outlives
    // this call.
    scenes.Register(kMenuSceneIndex, "Menu", [screen = std::move(screen)] { BuildMenuScene(screen); });
}

// Each command keeps its own shared pointer and reads `shown` when it runs, so it follows the menu
// from one scene load to the next.
void RegisterMenuCommands(std::shared_ptr<const MenuScreen> screen) {
    engine::CommandRegistry::Register(
        "menu", [screen](const engine::CommandArgs&, json& out) { return MenuCommand(*screen, out); },
        "menu: coins, top score, tournament time, language and shop states of the menu");
    engine::CommandRegistry::Register(
        "daily", [screen](const engine::CommandArgs&, json& out) { return DailyCommand(*screen, out); },
        "daily: the daily reward's state (due, day, cells)");
}

}  // namespace Menu
