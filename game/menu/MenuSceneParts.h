#pragma once
// The builders of the menu scene's parts, shared by the files that make them.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace Localisation {
class LanguageManager;
}

namespace Menu {

class MenuManager;

namespace Parts {

// Runs the button sound and then `action` on the live menu.
std::function<void()> OnMenu(MenuManager& menu, void (MenuManager::*action)());

// The slide-in theme shop `pnlTheme` with its ThemeManager and ten ThemeItems.
engine::GameObject& BuildThemePanel(engine::GameObject& parent, MenuManager& menu);
// The daily reward dialog `dialogDailyReward` with its DailyReward and eight cells.
engine::GameObject& BuildDailyRewardDialog(engine::GameObject& parent, MenuManager& menu);
// The smaller dialogs: settings, rating prompt, quit, privacy, not enough coins, coins
// granted, loading; each sets its field on the menu.
void BuildSettingsDialog(engine::GameObject& parent, MenuManager& menu);
void BuildRateUsDialog(engine::GameObject& parent, MenuManager& menu);
void BuildQuitDialog(engine::GameObject& parent, MenuManager& menu);
void BuildPrivacyDialog(engine::GameObject& parent, MenuManager& menu);
void BuildEnoughCoinsDialog(engine::GameObject& parent, MenuManager& menu);
void BuildCoinDialog(engine::GameObject& parent, MenuManager& menu);
void BuildLoadingDialog(engine::GameObject& parent, MenuManager& menu);
// A language list named `name` at `local` under `parent`; entries "<entryPrefix>0..3"
// (`entryHeight` reference pixels each) call `select(i)`, a tap beside the list closes it.
engine::GameObject& BuildLanguageDrop(Localisation::LanguageManager& words, engine::GameObject& parent,
                                      const std::string& name, const std::string& entryPrefix, engine::Vec2 local,
                                      std::function<void(int)> select, std::function<void()> close,
                                      float entryHeight = 96);

}  // namespace Parts
}  // namespace Menu
