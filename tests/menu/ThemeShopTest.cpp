// The theme shop: states and price colours from the balance, purchases charged on the
// press, refusals that change nothing, selection of owned themes.
#include <algorithm>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/ui/TextFit.h"
#include "game/menu/ThemeItem.h"
#include "game/menu/ThemeManager.h"
#include "game/ui/DicePalette.h"

namespace menutest {
namespace {

using Menu::ThemeItem;

class ThemeShopTest : public MenuTest {
protected:
    Menu::ThemeManager& Shop() { return *engine::World::Get().FindObjectOfType<Menu::ThemeManager>(true); }
    ThemeItem& Item(int t) { return *Shop().themeItems[static_cast<size_t>(t)]; }
    std::vector<int> States() {
        std::vector<int> out;
        for (const auto& item : Shop().themeItems) out.push_back(item->stat());
        return out;
    }
    static bool IsRed(const ThemeItem& item) {
        const engine::Color c = item.txvCoinCount->color;
        return c.r > 0.9f && c.g < 0.3f && c.b < 0.3f;
    }
    void OpenShop() {
        Press("btnThemes");
        Run(0.5);
    }
};

TEST_F(ThemeShopTest, FreshInstallTicksThemeZeroAndColoursPricesByBalance) {
    Returning();
    spp().SetCoin(500);
    Enter();
    OpenShop();
    EXPECT_TRUE(menu().IsThemePanelShown());
    // Prices 0, 300, 500, 750, ...: with 500 coins the first two for sale are affordable,
    // equal to the price included.
    EXPECT_EQ(States(), (std::vector<int>{3, 0, 0, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(Item(0).gobTick->activeSelf());
    EXPECT_FALSE(Item(0).btnSelect->activeSelf());
    EXPECT_FALSE(IsRed(Item(1)));
    EXPECT_FALSE(IsRed(Item(2)));
    EXPECT_TRUE(IsRed(Item(3)));
    EXPECT_TRUE(Item(3).btnSelect->GetComponent<engine::Button>()->interactable());
    EXPECT_EQ(Item(1).txvButton->text, "buy this");
    EXPECT_TRUE(Has(Events(), "Open_Themes"));
}

TEST_F(ThemeShopTest, PurchaseIsChargedOnThePressAndActivatesTheTheme) {
    Returning();
    spp().SetCoin(750);
    Enter();
    OpenShop();
    Events();
    Press("btnSelect3");
    EXPECT_EQ(spp().GetCoin(), 0);  // 750 - 750: all of it, never below 0
    EXPECT_EQ(spp().GetActiveTheme(), 3);
    EXPECT_TRUE(spp().GetThemes()[3]);
    // The tick moved; theme 0 is now an owned entry; everything else turned red.
    EXPECT_EQ(States(), (std::vector<int>{1, 2, 2, 3, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(Item(0).txvButton->text, "select");
    EXPECT_FALSE(Item(0).txvCoinCount.gameObject()->activeSelf());
    EXPECT_EQ(Events(), (std::vector<std::string>{"Buy_Themes", "Buy_Theme_3"}));
    // The menu's counter runs to the new balance and its pictures follow the theme.
    Run(0.5);
    EXPECT_EQ(menu().txvCoinCount->text, "0");
    EXPECT_EQ(menu().imgThemePreview->sprite, "Sprites/Dice/shop/t3");
}

TEST_F(ThemeShopTest, TooFewCoinsShowTheNoticeAndChangeNothing) {
    Returning();
    spp().SetCoin(200);
    Enter();
    OpenShop();
    Events();
    Press("btnSelect1");
    Run(0.5);
    EXPECT_TRUE(Shown("dialogEnoughCoins"));
    EXPECT_EQ(spp().GetCoin(), 200);
    EXPECT_FALSE(spp().GetThemes()[1]);
    EXPECT_EQ(spp().GetActiveTheme(), 0);
    EXPECT_EQ(Item(1).stat(), ThemeItem::kTooExpensive);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ThemeShopTest, BalanceThatDroppedSinceTheEntryWasDrawnIsRefused) {
    Returning();
    spp().SetCoin(300);
    Enter();
    OpenShop();
    ASSERT_EQ(Item(1).stat(), ThemeItem::kNotOwned);
    spp().SetCoin(100);  // spent elsewhere, the entry not redrawn yet
    Press("btnSelect1");
    EXPECT_TRUE(Active("dialogEnoughCoins"));
    EXPECT_EQ(spp().GetCoin(), 100);
    EXPECT_FALSE(spp().GetThemes()[1]);
    EXPECT_EQ(Item(1).stat(), ThemeItem::kTooExpensive);
    EXPECT_TRUE(IsRed(Item(1)));
}

TEST_F(ThemeShopTest, SelectingAnOwnedThemeCostsNothingAndLogsNothing) {
    Returning();
    spp().SetCoin(40);
    spp().ShopTheme(5);
    spp().SetActiveTheme(0);
    Enter();
    OpenShop();
    ASSERT_EQ(Item(5).stat(), ThemeItem::kOwned);
    Events();
    Press("btnSelect5");
    EXPECT_EQ(spp().GetActiveTheme(), 5);
    EXPECT_EQ(spp().GetCoin(), 40);
    EXPECT_EQ(Item(5).stat(), ThemeItem::kInUse);
    EXPECT_EQ(Item(0).stat(), ThemeItem::kOwned);
    EXPECT_TRUE(Events().empty());
    // The menu's pictures (the themes tile, the floating dice of the title) follow at once.
    EXPECT_EQ(menu().imgThemePreview->sprite, "Sprites/Dice/shop/t5");
    ASSERT_FALSE(menu().imgTitleDice.empty());
    for (const auto& [image, face] : menu().imgTitleDice)
        EXPECT_EQ(image->sprite, "Sprites/Dice/t5/" + std::to_string(face));
}

TEST_F(ThemeShopTest, ClosingTheCoinsDialogRecoloursThePrices) {
    Returning();
    spp().SetCoin(200);
    Enter();
    OpenShop();
    ASSERT_TRUE(IsRed(Item(1)));
    spp().AddCoin(200);
    menu().ShowDialogCoin(200);
    Run(0.5);
    EXPECT_EQ(Find("dialogCoin")->Find("Panel/txvCoinCount")->GetComponent<engine::Text>()->text, "200");
    Press("btnCoinClaim");
    Run(0.5);
    EXPECT_FALSE(Active("dialogCoin"));
    EXPECT_FALSE(IsRed(Item(1)));
    EXPECT_EQ(Item(1).stat(), ThemeItem::kNotOwned);
    EXPECT_EQ(menu().txvCoinCount->text, "400");
}

TEST_F(ThemeShopTest, BackSlidesThePanelOut) {
    Returning();
    Enter();
    OpenShop();
    Back();
    EXPECT_FALSE(menu().IsThemePanelShown());
    Run(0.5);
    EXPECT_FALSE(Active("pnlTheme"));
    // A second back on the bare menu asks before leaving.
    Back();
    EXPECT_TRUE(Active("dialogQuit"));
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

// Half an em a byte, whatever the font: enough to make some names wrap and others not.
class HalfEmMeasure : public engine::TextMeasure {
public:
    int LineWidth(const std::string&, int px, engine::FontStyle, const std::string& line) override {
        return px * static_cast<int>(line.size()) / 2;
    }
    int LineSkip(const std::string&, int px, engine::FontStyle) override { return px * 5 / 4; }
};

// The ten theme names come at one size in every language, a short name no larger than a
// long one beside it, each within its box.
TEST_F(ThemeShopTest, TheTenThemeNamesShareOneSizeInEveryLanguage) {
    HalfEmMeasure measure;
    engine::SetTextMeasure(&measure);
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        Fresh();
        engine::SetTextMeasure(&measure);
        Returning();
        spp().SetLanguage(language);
        Enter();
        OpenShop();
        std::vector<float> sizes;
        for (const engine::Text* t : engine::World::Get().FindObjectsOfType<engine::Text>())
            if (t->gameObject().name() == "txvThemeName") sizes.push_back(t->shownFontSize());
        ASSERT_EQ(sizes.size(), 10U);
        EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()), *std::max_element(sizes.begin(), sizes.end()))
            << ::testing::PrintToString(sizes);
    }
    engine::SetTextMeasure(nullptr);
}

}  // namespace
}  // namespace menutest
