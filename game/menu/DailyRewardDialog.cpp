// The daily reward dialog: eight day cells in two rows of four, claim and x4 below.
#include <cmath>
#include <numbers>
#include <string>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/DailyReward.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/menu/MenuSceneParts.h"
#include "game/services/Services.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/Kit.h"

namespace Menu::Parts {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

// Sizes in canvas pixels. Four cells and three gaps take 4 * 212 + 3 * 20 = 908, and the dialog's
// width is worked out from the same constants, so a change here resizes the panel too.
constexpr float kCellW = 212, kCellH = 262, kGap = 20;

// The claimable day's header breathes and glows gold.
engine::AnimClip HeaderPulse() {
    engine::AnimClip clip;
    clip.duration = 1.2f;
    clip.loop = true;
    clip.sample = [](engine::GameObject& header, float t) {
        // The wave is 0 at t = 0, 1 at t = 0.5 and 0 again at t = 1. At its peak the header is
        // 1.07 times its size and fully coin gold; at 0 it is white at scale 1.
        const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * t);
        const float s = 1 + 0.07f * wave;
        header.localScale = {s, s};
        if (auto* img = header.GetComponent<engine::Image>()) {
            const Palette::Rgba& g = Ui::coinGold;
            img->color = {1 + (g.r - 1) * wave, 1 + (g.g - 1) * wave, 1 + (g.b - 1) * wave, 1};
        }
    };
    return clip;
}

DailyRewardItem& Cell(Localisation::LanguageManager& words, engine::GameObject& grid, int day) {
    // Days fill the upper row first, and offsets are measured from the grid's centre. Index 5
    // gives column 1, row 1, so x = -0.5 * 232 = -116 and y = -0.5 * 282 = -141.
    const int column = day % 4, row = day / 4;
    const float x = (static_cast<float>(column) - 1.5f) * (kCellW + kGap);
    const float y = (row == 0 ? 0.5f : -0.5f) * (kCellH + kGap);
    engine::GameObject& cell = MakeNode(grid, "day" + std::to_string(day + 1), Offset(x, y));
    auto& item = cell.AddComponent<DailyRewardItem>();

    // Made before the body, which covers its middle: the frame is 14 larger each way, leaving a
    // gold rim of 7 on each side.
    engine::GameObject& active = MakeNode(cell, "gobActive", {});
    MakeDecor(active, "Glow", "Sprites/UI/glow", {}, Size(kCellW * 1.7f, kCellH * 1.6f), ToColor(Ui::coinGold, 0.55f));
    MakeDecor(active, "Frame", "Sprites/UI/round", {}, Size(kCellW + 14, kCellH + 14), ToColor(Ui::coinGold), 24);
    item.gobActive = &active;

    MakeDecor(cell, "Body", "Sprites/UI/round", {}, Size(kCellW, kCellH), ToColor(Ui::board), 24);
    engine::Image& header = MakeDecor(cell, "imgHeader", "Sprites/UI/round", Offset(0, kCellH / 2 - 40),
                                      Size(kCellW - 20, 62), engine::Color::White(), 24);
    header.sliceScale = 0.7f;
    auto& anim = header.gameObject().AddComponent<engine::Animator>();
    // Registered under the constant the item class declares, so code that plays the header's clip
    // must ask for it by that name.
    anim.AddClip(DailyRewardItem::kHeaderClip, HeaderPulse());
    engine::Text& dayWord =
        MakeWord(words, header.gameObject(), "txvDay", "day", Offset(-44, 0), Size(120, 56), 36, ToColor(Ui::textDark));
    dayWord.alignment = engine::TextAlign::Right;
    engine::Text& number = MakeLabel(header.gameObject(), "txvDayNumber", std::to_string(day + 1), Offset(58, 0),
                                     Size(64, 56), 38, ToColor(Ui::textDark));
    number.alignment = engine::TextAlign::Left;
    item.imgHeader = &header;

    const bool last = day == DailyReward::kDays - 1;
    MakeDecor(cell, "Icon", last ? "Sprites/UI/gift" : "Sprites/UI/coin", Offset(0, -10),
              Size(last ? 120 : 100, last ? 120 : 100));
    MakeLabel(cell, "txvCoins", std::to_string(DailyReward::kCoinCounts[static_cast<size_t>(day)]), Offset(0, -96),
              Size(kCellW, 56), 44, ToColor(Ui::coinGold));

    // Made last so that the dimming plate, disc and tick lie over the icon and the amount.
    engine::GameObject& claimed = MakeNode(cell, "gobDeActive", {});
    MakeDecor(claimed, "Dim", "Sprites/UI/round", {}, Size(kCellW, kCellH), engine::Color(0.05f, 0.06f, 0.14f, 0.62f),
              24);
    MakeDecor(claimed, "Disc", "Sprites/UI/circle", Offset(0, -20), Size(110, 110), ToColor(Ui::accent));
    MakeDecor(claimed, "Tick", "Sprites/UI/tick", Offset(0, -20), Size(68, 68));
    // Both overlays start off, matching the Look::Default a new DailyRewardItem begins with.
    claimed.SetActive(false);
    item.gobDeActive = &claimed;
    active.SetActive(false);
    return item;
}

}  // namespace

// Returns the dialog instead of storing it in the menu, as the builders of the smaller dialogs do.
// The menu's screen must already be set, since both the words and the services are reached through
// it.
engine::GameObject& BuildDailyRewardDialog(engine::GameObject& parent, MenuManager& menu) {
    Localisation::LanguageManager& words = menu.Languages();
    const Vec2 size{engine::Px(4 * kCellW + 3 * kGap + 70), 5.5f};
    engine::GameObject& dialog = MakeDialogShell(parent, "dialogDailyReward", size);
    engine::GameObject& panel = DialogPanel(dialog);
    MakeDecor(panel, "BadgeShadow", "Sprites/UI/circle", {0, size.y / 2 - 0.04f}, {1.2f, 1.2f},
              engine::Color(0, 0, 0, 0.3f));
    engine::Image& badge =
        MakeDecor(panel, "Badge", "Sprites/UI/circle", {0, size.y / 2}, {1.2f, 1.2f}, ToColor(Ui::accentPink));
    MakeDecor(badge.gameObject(), "Icon", "Sprites/UI/calendar", {}, {0.74f, 0.74f});
    Embolden(MakeWord(words, panel, "Title", "drew", {0, size.y / 2 - 0.92f}, {4.6f, 0.7f}, 58, ToColor(Ui::text)));

    auto& reward = dialog.AddComponent<DailyReward>();
    reward.menu = &menu;
    reward.services = &menu.screen->services;
    engine::GameObject& grid = MakeNode(panel, "Days", {0, -0.06f});
    for (int d = 0; d < DailyReward::kDays; ++d)
        reward.dailyRewardItems[static_cast<size_t>(d)] = &Cell(words, grid, d);

    engine::Button& claim = MakePillButton(words, panel, "claim", "cl", "Sprites/UI/coin", {-1.22f, -2.2f},
                                           {2.3f, 0.82f}, ToColor(Ui::accent));
    // The word key is empty because "x4" is a fixed label added below, not a translated word; the
    // icon is then moved left to make room for it.
    engine::Button& x4 = MakePillButton(words, panel, "x4Reward", "", "Sprites/UI/video", {1.22f, -2.2f}, {2.3f, 0.82f},
                                        ToColor(Ui::accentPink));
    if (auto* icon = x4.gameObject().Find("Icon")) icon->localPosition = {-0.5f, 0};
    MakeLabel(x4.gameObject(), "Label", "x4", {0.3f, 0.01f}, {1.2f, 0.8f}, 56, ToColor(Ui::text));
    // No listener is added to either button here; the component receives them and needs both
    // references to drive them.
    reward.claim = &claim;
    reward.x4Reward = &x4;
    // The listener keeps checked references, so a press after the menu is gone skips the sound
    // instead of reaching a dead object.
    AddCloseButton(panel, "btnDailyRewardClose", size,
                   [d = engine::ObjectRef(&dialog), m = engine::Ref<MenuManager>(&menu)] {
                       if (m) m->BtnSoundPlay();
                       LeaveDialog(d);
                   });
    return dialog;
}

}  // namespace Menu::Parts
