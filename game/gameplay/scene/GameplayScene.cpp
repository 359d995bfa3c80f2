/*
 * Builds the gameplay screen as a tree of engine objects and stores pointers to its working parts
 * in one GameManager. BuildGameplayScene creates that controller first, gives it the services,
 * then calls one helper per region of the screen. The order of the calls is also the drawing
 * order, so backgrounds come before what lies on them. It matters for data too: HammerHint reads
 * the button that Tools stored and looks up nodes that Tools named. Taps go back to the
 * GameManager through listeners, and pieces and effects are stored as factories that build an
 * object when called.
 */
#include "game/gameplay/scene/GameplayScene.h"

#include <string>

#include "engine/Physics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HammerLook.h"
#include "game/gameplay/LoseDialog.h"
#include "game/gameplay/Powers.h"
#include "game/gameplay/RewardBoxPulse.h"
#include "game/gameplay/RewardDialog.h"
#include "game/gameplay/TintFollower.h"
#include "game/gameplay/scene/GameplayDialogs.h"
#include "game/gameplay/HelpPanel.h"
#include "game/gameplay/scene/GameplayHelp.h"
#include "game/gameplay/scene/GameplayLayout.h"
#include "game/gameplay/scene/GameplayParticles.h"
#include "game/gameplay/scene/GameplayPowerTemplates.h"
#include "game/gameplay/scene/GameplayTemplates.h"
#include "game/services/Services.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/Kit.h"

namespace GamePlay {
using namespace Kit;
namespace {
using namespace Layout;
using engine::Vec2;
using GamePlay::GameManager;

// The gameplay screen's words start bold (the language may change the style later).
engine::Text& MakeWord(Localisation::LanguageManager& words, engine::GameObject& parent, const std::string& name,
                       const std::string& key, Vec2 local, Vec2 box, float fontPx, engine::Color color) {
    return Kit::MakeWord(words, parent, name, key, local, box, fontPx, color, engine::FontStyle::Bold);
}

// Paths are built, not loaded, here. Face n goes to index n - 1, so for theme 3 the face 7 is
// "Sprites/Dice/t3/7" at index 6. Code that turns a die number into a face must subtract one in
// the same way.
GamePlay::SpriteSet ThemeFaces(int theme) {
    GamePlay::SpriteSet set;
    for (int n = 1; n <= 7; ++n)
        set[static_cast<size_t>(n - 1)] = "Sprites/Dice/t" + std::to_string(theme) + "/" + std::to_string(n);
    return set;
}

void WireThemes(GameManager& gm) {
    // The ten sets are separate fields, so a table of their addresses lets the loop reach them by
    // number. The position in this table has to equal the theme number, because sets[t] receives
    // the paths of folder "t" + t; swapping two entries would swap two themes.
    GamePlay::SpriteSet* sets[] = {&gm.diceSprites0, &gm.diceSprites1, &gm.diceSprites2, &gm.diceSprites3,
                                   &gm.diceSprites4, &gm.diceSprites5, &gm.diceSprites6, &gm.diceSprites7,
                                   &gm.diceSprites8, &gm.diceSprites9};
    // The bound must match the number of addresses in the table above: a new theme needs a field,
    // an entry there and a larger bound here.
    for (int t = 0; t < 10; ++t) *sets[t] = ThemeFaces(t);
    // Comes after the loop because theme 0 has no paths before it. The screen therefore starts
    // with theme 0 as the set in use.
    gm.diceSprites = gm.diceSprites0;
}

void Background(engine::GameObject& root) {
    // Wider and taller than the canvas so letter-box borders share the colour.
    MakeImage(root, "Background", "", {}, {engine::Px(engine::kCanvasWidth) * 3, 30}, ToColor(Palette::Ui::background));
    // The glows are made after the flat colour, so they lie over it. The one for the board takes
    // its height from kBoardCentreY, so it moves with the board when the layout constant changes.
    MakeDecor(root, "BackgroundGlow", "Sprites/UI/glow", CanvasPoint(540, 300), Size(2000, 1300),
              ToColor(Palette::Ui::backgroundTop, 0.9f));
    MakeDecor(root, "BoardGlow", "Sprites/UI/glow", CanvasPoint(540, kBoardCentreY), Size(1500, 1500),
              ToColor(Palette::Ui::accentBlue, 0.10f));
}

// Takes x in canvas pixels from the left edge and turns it into an offset from the bar, which
// stands at 540. The four callers mirror each other: 76 and 1004 are both 464 from the centre, 192
// and 888 both 348.
engine::Button& TopButton(engine::GameObject& bar, const char* name, const char* icon, float x) {
    engine::Button& b = MakeFlatRoundButton(bar, name, icon, {engine::Px(x - 540), 0}, engine::Px(kTopButton),
                                            ToColor(Palette::Ui::panel), 0.56f);
    return b;
}

void TopBar(engine::GameObject& root, GameManager& gm) {
    engine::GameObject& bar = MakeNode(root, "TopBar", CanvasPoint(540, kTopBarY));
    // The listeners run long after this function has returned, so they capture a copy of this
    // reference and not the parameter. Each one tests it first, and a tap with no controller
    // behind it does nothing.
    const engine::Ref<GameManager> g(&gm);
    TopButton(bar, "btnHome", "Sprites/UI/home", 76).AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->GoToHome();
        }
    });
    TopButton(bar, "btnSettings", "Sprites/UI/settings", 192).AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->ShowSettingsDialog();
        }
    });
    TopButton(bar, "btnShare", "Sprites/UI/share", 888).AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->BtnShare();
        }
    });
    TopButton(bar, "btnLeaderboard", "Sprites/UI/leaderboard", 1004).AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->ShowLeaderBoard();
        }
    });

    // The coin counter: a pill with the coin and the balance.
    engine::Image& pill =
        MakeDecor(bar, "CoinPill", "Sprites/UI/round", {0, 0}, Size(300, 88), ToColor(Palette::Ui::fillBarBack), 24);
    // Offsets are from the middle of the pill. The pill is 300 wide and reaches from -150 to 150;
    // the coin, 84 wide at -108, covers -150 to -66 and so sits flush with the left end.
    MakeDecor(pill.gameObject(), "CoinIcon", "Sprites/UI/coin", {engine::Px(-108), 0}, Size(84, 84),
              engine::Color::White());
    engine::Text& coins = MakeLabel(pill.gameObject(), "txvCoinCount", "0", {engine::Px(30), 0}, Size(200, 80), 50,
                                    ToColor(Palette::Ui::coinGold));
    // Keeps the address of a label owned by the scene tree, not a copy. The pointer is usable for
    // as long as that label exists, and the same holds for the other labels and images stored in
    // gm below.
    gm.txvCoinCount = &coins;
}

void ScoreBlock(engine::GameObject& root, GameManager& gm) {
    Localisation::LanguageManager& words = gm.Languages();
    engine::GameObject& block = MakeNode(root, "ScoreBlock", CanvasPoint(540, kScoreY));
    // The fourth argument is a key of the language table, not a text: "yrsc" is "your score" in
    // English. The offset is kScoreY minus the label's own canvas height because canvas y grows
    // downwards and local y upwards, so a smaller canvas y gives a positive offset and a place
    // above the number.
    MakeWord(words, block, "lblScore", "yrsc", {0, engine::Px(kScoreY - kScoreLabelY)}, Size(600, 50), 34,
             ToColor(Palette::Ui::textMuted));
    engine::Text& score = MakeLabel(block, "txvScoreCount", "0", {}, Size(700, 120), 108, ToColor(Palette::Ui::text));
    score.outlineColor = engine::Color(0, 0, 0, 0.25f);
    score.outlineWidth = 3;
    gm.txvScoreCount = &score;

    // The same conversion as for the label, written with the sign in front: a kBestY larger than
    // kScoreY gives a negative offset, which puts the pill below the score.
    engine::Image& best = MakeDecor(block, "BestPill", "Sprites/UI/round", {0, -engine::Px(kBestY - kScoreY)},
                                    Size(300, 66), ToColor(Palette::Ui::fillBarBack), 24);
    MakeDecor(best.gameObject(), "BestIcon", "Sprites/UI/star", {engine::Px(-112), 0}, Size(58, 58),
              engine::Color::White());
    engine::Text& top = MakeLabel(best.gameObject(), "txvTopScoreCount", "0", {engine::Px(26), 0}, Size(220, 60), 42,
                                  ToColor(Palette::Ui::coinGold));
    gm.txvTopScoreCount = &top;
}

// Makes the plate and its 25 squares, and fills gm.cells, the array through which the controller
// reaches a square by row and column.
void Board(engine::GameObject& root, GameManager& gm) {
    engine::GameObject& board = MakeNode(root, "Board", CanvasPoint(540, kBoardCentreY));
    // Made before the plate so that the plate covers it. Being 8 pixels larger and shifted down by
    // 0.05 units, it shows as a soft rim, mostly along the lower edge.
    MakeDecor(board, "BoardShadow", "Sprites/UI/round", {0, -0.05f}, Size(kPlate + 8, kPlate + 8),
              engine::Color(0, 0, 0, 0.28f), 24);
    MakeDecor(board, "BoardPlate", "Sprites/UI/round", {}, Size(kPlate, kPlate), ToColor(Palette::Ui::board), 24);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // Row i counts from the top and column j from the left, both relative to the centre
            // square. Square (2, 2) lands on {0, 0}, and (0, 0) on minus two pitches in x and plus
            // two in y, which is the upper left corner.
            const Vec2 at{engine::Px((static_cast<float>(j) - 2) * kPitch),
                          engine::Px((2 - static_cast<float>(i)) * kPitch)};
            const std::string name = "cell_" + std::to_string(i) + "_" + std::to_string(j);
            engine::Image& img =
                MakeDecor(board, name, "Sprites/UI/cell", at, Size(kSquare, kSquare), GamePlay::Cell::kNormal);
            engine::GameObject& o = img.gameObject();
            // The collider has the size of the picture, kSquare, while the squares are kPitch
            // apart. Change the two sizes together, or the area that reacts no longer matches the
            // square that is seen.
            o.AddComponent<engine::Collider>(Size(kSquare, kSquare));
            auto& cell = o.AddComponent<GamePlay::Cell>();
            // The cell carries its own row and column, and the same pair gives its slot in
            // gm.cells as i * 5 + j: square (3, 1) is number 16. The two must agree, since code
            // may go from a cell to its neighbours or from an index to a cell.
            cell.i = i;
            cell.j = j;
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): a square index, 0 to 24
            gm.cells[static_cast<size_t>(i * 5 + j)] = &cell;
        }
    // The reward box's mark on the centre square.
    engine::GameObject& centre = *board.Find("cell_2_2");
    // The mark is a child of the centre square, which was found by the name the loop gave it and
    // dereferenced at once. The naming pattern "cell_i_j" and that lookup have to change together.
    engine::Image& icon =
        MakeDecor(centre, "imgRewardBoxInCell22", "Sprites/UI/gift", {}, Size(104, 104), engine::Color(1, 1, 1, 0.5f));
    gm.imgRewardBoxInCell22 = &icon;
    gm.gobRewardBoxPosAndScale = engine::ObjectRef(&MakeNode(centre, "gobRewardBoxPosAndScale", {}));
    // The closed picture is the one the mark was created with, so the starting look and the "off"
    // state agree. Change both places when the sprite is replaced.
    gm.rewardBoxOff = "Sprites/UI/gift";
    gm.rewardBoxOn = "Sprites/UI/gift_open";
}

// A price tag under a tool: a pill with a coin and the price.
void PriceTag(engine::GameObject& tool, int price) {
    // Half a tile plus 4 pixels below the middle of the tool puts the centre of the tag just under
    // the tile's lower edge. With a height of 50, the tag overlaps the tile by 21 pixels and hangs
    // out by 29.
    engine::Image& tag = MakeDecor(tool, "Price", "Sprites/UI/round", {0, -engine::Px(kToolTile / 2 + 4)},
                                   Size(136, 50), ToColor(Palette::Ui::fillBarBack), 24);
    tag.sliceScale = 0.8f;
    tag.gameObject().AddComponent<TintFollower>();
    MakeDecor(tag.gameObject(), "Coin", "Sprites/UI/coin", {engine::Px(-40), 0}, Size(40, 40), engine::Color::White());
    engine::Text& t = MakeLabel(tag.gameObject(), "Amount", std::to_string(price), {engine::Px(18), 0}, Size(84, 44),
                                34, ToColor(Palette::Ui::coinGold));
    (void)t;
}

void Tools(engine::GameObject& root, GameManager& gm) {
    engine::GameObject& row = MakeNode(root, "Tools", CanvasPoint(540, kToolsY));
    // Hammer mode lights the button: a glow behind it (drawn first) and brackets around it.
    MakeDecor(row, "gobHammerGlow", "Sprites/UI/glow", {engine::Px(-390), 0}, Size(kToolTile * 2.2f, kToolTile * 2.2f),
              ToColor(Palette::Ui::coinGold, 0.f));
    engine::Button& hammer = MakeTileButton(row, "btnChakosh", "Sprites/UI/hammer", {engine::Px(-390), 0},
                                            Size(kToolTile, kToolTile), ToColor(Palette::Ui::panel));
    // Under the price tag, so the price stays readable while the frame shows.
    MakeDecor(hammer.gameObject(), "gobHammerFrame", "Sprites/UI/target", {}, Size(kToolTile + 22, kToolTile + 22),
              ToColor(Palette::Ui::coinGold, 0.f));
    // The tag shows the constant from Power itself, so changing the price there changes the label
    // as well, with no second number to keep in step.
    PriceTag(hammer.gameObject(), GamePlay::Power::kHammerPrice);
    engine::Button& bin = MakeTileButton(row, "btnRecycleBin", "Sprites/UI/recycle", {engine::Px(-210), 0},
                                         Size(kToolTile, kToolTile), ToColor(Palette::Ui::panel));
    PriceTag(bin.gameObject(), GamePlay::Power::kRecyclePrice);
    for (engine::Button* b : {&hammer, &bin})
        if (engine::GameObject* icon = b->gameObject().Find("Icon")) icon->AddComponent<TintFollower>();
    // Must be stored before HammerHint runs, because that helper copies this pointer into its own
    // component.
    gm.btnChakosh = &hammer;
    gm.btnRecycleBin = &bin;
    const engine::Ref<GameManager> g(&gm);
    hammer.AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->BtnChakosh();
        }
    });
    bin.AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->RecycleBin();
        }
    });

    // The reward box: the box button, its counter and fill bar, and the video badge.
    engine::Image& card = MakeDecor(row, "RewardBox", "Sprites/UI/round", {engine::Px(250), 0}, Size(400, kToolTile),
                                    ToColor(Palette::Ui::panel), 24);
    engine::GameObject& c = card.gameObject();
    // The tile is given a fully transparent colour because the card behind it already supplies the
    // panel; the gift icon is what remains visible of the button.
    engine::Button& box = MakeTileButton(c, "btnRewardBox", "Sprites/UI/gift", {engine::Px(-122), 0}, Size(130, 130),
                                         engine::Color(1, 1, 1, 0), 0.9f);
    // The box starts closed to taps. The listener is attached all the same, so enabling the button
    // later is enough to make it work.
    box.SetInteractable(false);
    gm.btnRewardBox = &box;
    box.AddListener([g] {
        if (g) {
            g->BtnSoundPlay();
            g->BtnOpenRewardBoxOnClick();
        }
    });
    engine::ParticleSystem& stars = MakeBurst(box.gameObject(), "starsInRewardBox", {},
                                              {.sprite = "Sprites/UI/star",
                                               .color = ToColor(Palette::Ui::coinGold),
                                               .count = 12,
                                               .lifetime = 0.9f,
                                               .speedMin = 1.2f,
                                               .speedMax = 2.6f,
                                               .sizeMin = 0.1f,
                                               .sizeMax = 0.22f,
                                               .gravity = 1.5f});
    gm.starsInRewardBox = &stars;
    // The pulse component gets the very particle system stored in gm.starsInRewardBox, so both
    // drive one set of stars. The burst has to exist before this line.
    box.gameObject().AddComponent<RewardBoxPulse>().stars = &stars;
    engine::Image& badge = MakeDecor(box.gameObject(), "gobRewardBoxVideoIcon", "Sprites/UI/video",
                                     {engine::Px(44), engine::Px(-40)}, Size(62, 62), engine::Color::White());
    badge.gameObject().SetActive(false);
    gm.gobRewardBoxVideoIcon = engine::ObjectRef(&badge.gameObject());
    engine::Text& count = MakeLabel(c, "txvRewardBoxCount", "0/8", {engine::Px(70), engine::Px(26)}, Size(220, 60), 46,
                                    ToColor(Palette::Ui::text));
    gm.txvRewardBoxCount = &count;
    MakeDecor(c, "RewardBarBack", "Sprites/UI/bar", {engine::Px(70), engine::Px(-36)}, Size(210, 28),
              ToColor(Palette::Ui::fillBarBack));
    // Same place and size as the back bar and made after it, so the fill covers the back exactly.
    // It starts with a fill amount of 0, in line with the "0/8" of the counter.
    engine::Image& fill = MakeDecor(c, "imgRewardBoxSikBar", "Sprites/UI/bar", {engine::Px(70), engine::Px(-36)},
                                    Size(210, 28), ToColor(Palette::Ui::fillBar));
    fill.fillAmount = 0;
    gm.imgRewardBoxSikBar = &fill;
}

void Tray(engine::GameObject& root, GameManager& gm) {
    MakeDecor(root, "TraySlot", "Sprites/UI/round", CanvasPoint(540, kTrayY), Size(420, 376),
              ToColor(Palette::Ui::board, 0.55f), 24);
    // A bare node at the same point as the slot picture, but a sibling of it and not a child.
    // Whatever is put under the node is thus independent of the picture, and is drawn over it
    // because the node comes later.
    engine::GameObject& tray = MakeNode(root, "createPositionTransform", CanvasPoint(540, kTrayY));
    gm.createPositionTransform = engine::ObjectRef(&tray);
}

// What hammer mode wants, on a card beside the tray under the hammer button: the one
// place clear of the board, the tools row and the piece, shown while the hammer waits.
void HammerHint(engine::GameObject& root, GameManager& gm) {
    Localisation::LanguageManager& words = gm.Languages();
    constexpr float kX = 165;
    engine::Image& pill = MakeDecor(root, "pnlHammerHint", "Sprites/UI/round", CanvasPoint(kX, kTrayY), Size(290, 250),
                                    ToColor(Palette::Ui::fillBarBack, 0.94f), 24);
    MakeDecor(pill.gameObject(), "Icon", "Sprites/UI/hammer", {0, engine::Px(66)}, Size(84, 84),
              engine::Color::White());
    MakeWord(words, pill.gameObject(), "txvHammerHint", "hmrt", {0, engine::Px(-40)}, Size(260, 140), 36,
             ToColor(Palette::Ui::coinGold));
    // The card starts hidden. The component that refers to it is therefore added to root and not
    // to the card itself.
    pill.gameObject().SetActive(false);
    auto& look = root.AddComponent<GamePlay::HammerModeLook>();
    look.game = &gm;
    look.button = gm.btnChakosh;
    look.hint = engine::ObjectRef(&pill.gameObject());
    // The glow is a direct child of the row, while the frame lies inside the button, hence the
    // path with a slash. When a node is not found, the matching field keeps its default, so
    // renaming one in Tools has to be repeated here.
    if (engine::GameObject* tools = root.Find("Tools")) {
        if (engine::GameObject* g = tools->Find("gobHammerGlow")) look.glow = g->GetComponent<engine::Image>();
        if (engine::GameObject* f = tools->Find("btnChakosh/gobHammerFrame"))
            look.brackets = f->GetComponent<engine::Image>();
    }
}

// Stores factories and creates no piece yet: each call of a factory builds a fresh object under
// the parent it is given.
void Templates(GameManager& gm) {
    const engine::Ref<GameManager> owner(&gm);
    // Pieces need the controller, so their factories carry this reference and dereference it at
    // the moment of the call. The GameManager must still exist then. The effect factories below
    // take no controller and capture nothing.
    gm.diceTemplate = [owner](engine::GameObject& p) -> engine::GameObject& { return MakeSingleDie(p, *owner.Get()); };
    gm.twoDicesTemplate = [owner](engine::GameObject& p) -> engine::GameObject& {
        return MakeDicePair(p, *owner.Get());
    };
    gm.coinTextTemplate = [](engine::GameObject& p) -> engine::GameObject& { return MakeCoinText(p); };
    gm.coinParticleTemplate = [](engine::GameObject& p) -> engine::GameObject& { return MakeCoinSparks(p); };
    gm.diceParticleTemplate = [](engine::GameObject& p) -> engine::GameObject& { return MakeBlast(p); };
    gm.gobTemplateNiceTextEffect = {MakePraiseTemplate("Sprites/UI/praise_nice")};
    gm.gobTemplateBravoTextEffect = MakePraiseTemplate("Sprites/UI/praise_bravo");
    gm.gobTemplateAmazingTextEffect = {MakePraiseTemplate("Sprites/UI/praise_amazing")};
    // Slot p holds the die with the number p + 7: 1 gives 8, the dynamite, 2 gives 9, the
    // horizontal rocket, and 3 gives 10, the vertical one. Slot 0 is not filled here.
    for (int p = 1; p <= 3; ++p) gm.gobPowersTemplates[static_cast<size_t>(p)] = MakePowerDieTemplate(p + 7, gm);
    gm.diceParticleTemplateHorizontal = [](engine::GameObject& p) -> engine::GameObject& {
        return MakeRocketBlast(p, false);
    };
    gm.diceParticleTemplateVertical = [](engine::GameObject& p) -> engine::GameObject& {
        return MakeRocketBlast(p, true);
    };
    gm.chakoshDestroyParticleTemplate = [](engine::GameObject& p) -> engine::GameObject& { return MakeHammerHit(p); };
    // Unlike the power dice above, the bubbles start at slot 0, and slot and template number are
    // the same.
    for (int b = 0; b < 5; ++b) gm.bubblePowersTemplates[static_cast<size_t>(b)] = MakeBubbleTemplate(b, gm);
}

void Dialogs(GameManager& gm, engine::GameObject& helpBoardLayer) {
    Localisation::LanguageManager& words = gm.Languages();
    engine::GameObject& layer = engine::CreateObject("Dialogs");
    // The help dialog has its panel in the dialog layer but draws on the board through
    // helpBoardLayer, which lies in the scene beneath the dice. That is why the layer is passed in
    // from outside.
    gm.dialogHelp = engine::ObjectRef(&MakeHelpDialog(layer, helpBoardLayer, words));
    gm.dialogContinue = engine::ObjectRef(&MakeContinueDialog(layer, words));
    gm.dialogLose = engine::ObjectRef(&MakeLoseDialog(layer, gm));
    gm.dialogNewScore = engine::ObjectRef(&MakeNewScoreDialog(layer, gm.Store(), words));
    gm.dialogSettings = engine::ObjectRef(&MakeSettingsDialog(layer, gm));
    gm.dialogSureReset = engine::ObjectRef(&MakeSureResetDialog(layer, gm));
    gm.dialogRewardBox = engine::ObjectRef(&MakeRewardDialog(layer, gm.Store(), words));
    gm.dialogLoadingAd = engine::ObjectRef(&MakeLoadingAdDialog(words, layer));
    // The dialogs act on this screen's controller.
    for (const engine::ObjectRef& d : {gm.dialogContinue, gm.dialogLose})
        if (auto* lose = d ? d->GetComponent<LoseDialog>() : nullptr) lose->gameManager = &gm;
    // The dialog is made without a link to the controller, as its maker gets just the store and
    // the words, so the link is set afterwards. A missing dialog or component is skipped without a
    // message.
    if (auto* choice = gm.dialogRewardBox ? gm.dialogRewardBox->GetComponent<RewardDialog>() : nullptr)
        choice->gameManager = &gm;
    if (auto* help = gm.dialogHelp ? gm.dialogHelp->GetComponent<HelpPanel>() : nullptr) help->gameManager = &gm;
}
}  // namespace

GameManager& BuildGameplayScene(Services::Context& services) {
    engine::GameObject& controller = engine::CreateObject("GameManager");
    auto& gm = controller.AddComponent<GameManager>();
    // Set before the helpers run, since several of them ask gm for Languages() and Store() while
    // they build.
    gm.services = &services;
    engine::GameObject& root = engine::CreateObject("GamePlay");
    Background(root);
    TopBar(root, gm);
    ScoreBlock(root, gm);
    Board(root, gm);
    Tools(root, gm);
    // The guided moves' target lights and line: over the board and the tools, under every
    // die, so a dragged piece keeps its own colour over them.
    engine::GameObject& helpBoardLayer = MakeNode(root, "dialogHelpBoard", {});
    Tray(root, gm);
    HammerHint(root, gm);
    // Effects and bubbles get top-level objects of their own, made after the board, the tools and
    // the tray, and not children of the "GamePlay" root.
    gm.gobEffectsLayer = engine::ObjectRef(&engine::CreateObject("Effects"));
    gm.gobBubbleParent = engine::ObjectRef(&engine::CreateObject("gobBubbleParent"));
    Templates(gm);
    WireThemes(gm);
    // Runs last because it needs the help layer made above and a controller that already has its
    // services.
    Dialogs(gm, helpBoardLayer);
    return gm;
}

}  // namespace GamePlay
