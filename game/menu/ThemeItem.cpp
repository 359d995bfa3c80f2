/*
 * Runs one shop entry: works out its state from the stored coins, owned themes and active theme,
 * draws that state, and carries out a press on its button. UpdateUi sets `_stat` and the look
 * together, and BtnOnClick then acts on the `_stat` that was drawn. After a selection or a
 * purchase the whole shop is refreshed, since one entry's change affects the others. `services`
 * must be set before the first refresh, as it is used without a check.
 */
#include "game/menu/ThemeItem.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "game/localisation/Word.h"
#include "game/menu/MenuManager.h"
#include "game/menu/ThemeManager.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"
#include "game/services/G.h"
#include "game/services/SoundManager.h"
#include "game/ui/DicePalette.h"
#include "platform/analytics/Analytics.h"

namespace Menu {
namespace {

void SetShown(const engine::ObjectRef& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

engine::Color PriceColor(bool affordable) {
    const Palette::Rgba& c = affordable ? Palette::Ui::text : Palette::Ui::priceRed;
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

void ThemeItem::OnEnable() { UpdateUi(); }

// Unreadable prices become the largest int. "750" gives 750, while an empty text, "-5" or "1,000"
// gives the maximum.
int ThemeItem::Price() const {
    const engine::Text* label = txvCoinCount.Get();
    if (!label) return std::numeric_limits<int>::max();
    const std::string& text = label->text;
    int price = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
    // Checking `end` matters as much as the error code: "1,000" parses without error as 1 and
    // stops at the comma, which would sell the theme for one coin.
    if (ec != std::errc() || end != text.data() + text.size() || price < 0) return std::numeric_limits<int>::max();
    return price;
}

// The English text stays only on a label without a Word; otherwise the Word is given the key and
// the base size to translate with.
void ThemeItem::Caption(const char* english, const char* key) {
    engine::Text* label = txvButton.Get();
    if (!label) return;
    label->text = english;
    if (auto* word = label->gameObject().GetComponent<Localisation::Word>()) word->TranslateThis(key, kCaptionSize);
}

void ThemeItem::ShowInUse() {
    SetShown(btnSelect, false);
    SetShown(gobTick, true);
    SetShown(txvCoinCount.gameObject(), false);
    _stat = kInUse;
}

// The order of the cases matters: the active theme counts as in use before ownership is looked at.
// With 500 coins, an unowned theme at 500 is affordable and one at 750 is too expensive.
void ThemeItem::UpdateUi() {
    SPP::Spp& spp = services->spp;
    const int coins = spp.GetCoin();
    const int price = Price();
    const SPP::Spp::Themes owned = spp.GetThemes();
    const int active = spp.GetActiveTheme();
    // The range check comes first, so an index outside the table counts as not owned and never
    // reaches the array.
    const bool isOwned = themeIndex >= 0 && themeIndex < SPP::Spp::ThemeCount && owned[static_cast<size_t>(themeIndex)];

    engine::Button* button = btnSelect ? btnSelect->GetComponent<engine::Button>() : nullptr;
    if (active == themeIndex) {
        ShowInUse();
    } else if (isOwned) {
        Caption("select", "selc");
        SetShown(btnSelect, true);
        SetShown(gobTick, false);
        SetShown(txvCoinCount.gameObject(), false);
        if (button) button->SetInteractable(true);
        _stat = kOwned;
    } else {
        Caption("buy this", "buyt");
        SetShown(btnSelect, true);
        SetShown(gobTick, false);
        SetShown(txvCoinCount.gameObject(), true);
        const bool affordable = coins >= price;
        if (auto* label = txvCoinCount.Get()) label->color = PriceColor(affordable);
        // The button stays pressable even when the price is too high, because that press opens the
        // not enough coins dialog.
        if (button) button->SetInteractable(true);
        _stat = affordable ? kNotOwned : kTooExpensive;
    }
    if (button) {
        // UpdateUi runs many times on the same button; without clearing first, listeners would
        // pile up and one press would run BtnOnClick several times.
        button->RemoveAllListeners();
        button->AddListener([self = engine::Ref<ThemeItem>(this)] {
            if (self) self->BtnOnClick();
        });
    }
}

void ThemeItem::BtnOnClick() {
    services->sound.PlayBtn();
    MenuManager* shown = menu.Get();
    SPP::Spp& spp = services->spp;

    // The balance may have dropped since the entry was drawn: never sell below the price.
    const bool dropped = _stat == kNotOwned && spp.GetCoin() < Price();
    // If the entry was drawn with 800 coins for a price of 750 and 600 are left, nothing is sold:
    // the dialog opens and the redraw turns the price red.
    if (_stat == kTooExpensive || dropped) {
        if (shown) shown->ShowEnoughCoinsDialog();
        if (dropped) UpdateUi();
        return;
    }
    if (_stat == kOwned || _stat == kInUse) {
        spp.SetActiveTheme(themeIndex);
        // The menu shows the chosen theme at once, not at its next visit.
        if (shown) shown->ShowActiveTheme();
    } else {
        // The theme and its price in one step: neither a free theme nor coins for nothing.
        SPP::Step step(spp);
        // Both numbers are read before the store changes. With 1000 coins and a price of 750, 250
        // are written back.
        const int coins = spp.GetCoin();
        const int price = Price();
        spp.ShopTheme(themeIndex);
        spp.SetCoin(std::max(0, coins - price));
        step.Commit();
        ShowInUse();
        if (shown) shown->UpdateUi();
        Services::G::LogEvent(services->analytics, Services::AnalyticsEvents::Buy_Themes);
        // No per-theme names exist among the enumerated events: this one names the index.
        services->analytics.LogEvent("Buy_Theme_" + std::to_string(themeIndex));
    }
    // Reached after selecting and after buying: the theme used before must lose its tick, and a
    // smaller balance can make other entries too expensive.
    if (auto* shop = themes.Get()) shop->UpdateUi();
}

}  // namespace Menu
