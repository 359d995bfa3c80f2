// The theme shop: a panel that slides in over the main screen, ten theme cards in a
// grid of two columns and five rows.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/Word.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuSceneParts.h"
#include "game/menu/ThemeManager.h"
#include "game/services/Services.h"
#include "game/ui/Kit.h"

namespace Menu::Parts {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

constexpr float kCardW = 500, kCardH = 290;
constexpr float kGridTop = 505, kRowPitch = 308;
constexpr float kColumnX[2] = {280, 800};
// The caption's base size is 28; the label is drawn larger so it reads on a phone.
constexpr float kCaptionScale = 1.45f;
// The caption runs between the button's rounded corners (250 wide, corners of 24), so
// the Arabic "buy this" holds on one line at the readable floor.
constexpr float kCaptionWidth = 240;
// The theme name: from the preview's clear margin to 18 from the card's edge, two lines high.
constexpr float kNameWidth = 252, kTwoLines = 84;

// The ten theme names are drawn at one size: the largest at which every name fits its
// box (on one line or two), so a short name is not bigger than its neighbours and a long
// one is not smaller. Looked at again when a text (a language switch), a font or the
// screen changes; each name's own size is the one its language gives it.
class UniformThemeNames : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> labels;

    void Update() override {
        std::string key = std::to_string(engine::Canvas::scaleFactor());
        for (const auto& l : labels) {
            if (!l) continue;
            // A name's own size is its Word's to set: wait until every one has started.
            const auto* word = l->gameObject().GetComponent<Localisation::Word>();
            if (word && !word->started()) return;
            key += "\n" + l->text + "\t" + l->font;
        }
        if (key == key_) return;
        key_ = key;
        float shared = 0;
        for (const auto& l : labels) {
            if (!l) continue;
            // Each name fitted from its language's own size (Word sets it at every switch).
            const std::string own = l->text + "\t" + l->font;
            auto it = ownSize_.find(own);
            if (it == ownSize_.end()) it = ownSize_.emplace(own, l->fontSize).first;
            l->fontSize = it->second;
            const float shown = l->shownFontSize();
            shared = shared == 0 ? shown : std::min(shared, shown);
        }
        if (shared <= 0) return;
        for (const auto& l : labels)
            if (l) l->fontSize = shared;
    }

private:
    std::string key_;
    std::map<std::string, float> ownSize_;  // the language's size of each name
};

ThemeItem& Card(Localisation::LanguageManager& words, engine::GameObject& grid, int theme) {
    const float x = kColumnX[theme % 2];
    // NOLINTNEXTLINE(bugprone-integer-division): the row, a whole number
    const float y = kGridTop + kRowPitch * static_cast<float>(theme / 2);
    const std::string n = std::to_string(theme);
    engine::GameObject& card = MakeNode(grid, "ThemeItem" + n, CanvasPoint(x, y));
    MakeShadow(card, "Shadow", {}, Size(kCardW, kCardH));
    MakeImage(card, "Body", "Sprites/UI/round", {}, Size(kCardW, kCardH), ToColor(Ui::panel), 24);
    MakeDecor(card, "PreviewGlow", "Sprites/UI/glow", Offset(-128, 6), Size(280, 280), engine::Color(1, 1, 1, 0.12f));
    MakeDecor(card, "imgPreview", "Sprites/Dice/shop/t" + n, Offset(-128, 6), Size(226, 226));
    engine::Text& name =
        MakeWord(words, card, "txvThemeName", std::string(Palette::themeKeys[static_cast<size_t>(theme)]),
                 Offset(106, 86), Size(kNameWidth, kTwoLines), 38, ToColor(Ui::text));
    if (auto* names = grid.GetComponent<UniformThemeNames>()) names->labels.emplace_back(&name);

    auto& item = card.AddComponent<ThemeItem>();
    item.themeIndex = theme;

    engine::Text& price = MakeLabel(card, "txvCoinCount", std::to_string(kThemePrices[static_cast<size_t>(theme)]),
                                    Offset(140, 8), Size(170, 60), 44, ToColor(Ui::text));
    price.alignment = engine::TextAlign::Left;
    MakeDecor(price.gameObject(), "Coin", "Sprites/UI/coin", Offset(-114, 0), Size(52, 52));
    item.txvCoinCount = &price;

    engine::Button& button =
        MakePillButton(words, card, "btnSelect" + n, "", "", Offset(112, -80), Size(250, 88), ToColor(Ui::accent));
    engine::Text& caption =
        MakeLabel(button.gameObject(), "txvButton", "buyt", {}, Size(kCaptionWidth / kCaptionScale, 84 / kCaptionScale),
                  ThemeItem::kCaptionSize, ToColor(Ui::text));
    caption.gameObject().localScale = {kCaptionScale, kCaptionScale};
    Embolden(caption, 0.5f);
    Translate(words, caption);
    item.btnSelect = &button.gameObject();
    item.txvButton = &caption;

    engine::GameObject& tick = MakeNode(card, "gobTick", Offset(112, -46));
    MakeDecor(tick, "Ring", "Sprites/UI/circle", {}, Size(126, 126), ToColor(Ui::accent, 0.35f));
    MakeDecor(tick, "Disc", "Sprites/UI/circle", {}, Size(104, 104), ToColor(Ui::accent));
    MakeDecor(tick, "Icon", "Sprites/UI/tick", {}, Size(64, 64));
    tick.SetActive(false);
    item.gobTick = &tick;
    return item;
}

}  // namespace

engine::GameObject& BuildThemePanel(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    engine::GameObject& panel = MakeNode(parent, "pnlTheme", {});
    panel.SetActive(false);
    // Opaque and taller than the canvas: the main screen stays hidden behind it.
    MakeImage(panel, "Background", "", {}, {engine::Px(engine::kCanvasWidth) * 3, 30}, ToColor(Ui::background));
    MakeDecor(panel, "Glow", "Sprites/UI/glow", CanvasPoint(540, 300), Size(1900, 1100), ToColor(Ui::backgroundTop));
    MakeRoundButton(panel, "btnThemesBack", "Sprites/UI/arrow_back", CanvasPoint(86, 282), engine::Px(104),
                    ToColor(Ui::panel))
        .AddListener([m = engine::Ref<MenuManager>(&menu)] {
            if (!m) return;
            m->BtnSoundPlay();
            m->OnBackPress();
        });
    Embolden(
        MakeWord(words, panel, "txvThemesTitle", "thm", CanvasPoint(540, 282), Size(620, 90), 66, ToColor(Ui::text)));

    engine::GameObject& grid = MakeNode(panel, "Grid", {});
    grid.AddComponent<UniformThemeNames>();
    auto& manager = panel.AddComponent<ThemeManager>();
    for (int t = 0; t < static_cast<int>(kThemePrices.size()); ++t) {
        ThemeItem& item = Card(words, grid, t);
        item.menu = &menu;
        item.themes = &manager;
        item.services = &menu.screen->services;
        manager.themeItems.emplace_back(&item);
    }
    menu.pnlTheme = &panel;
    menu.themeManager = &manager;
    return panel;
}

}  // namespace Menu::Parts
