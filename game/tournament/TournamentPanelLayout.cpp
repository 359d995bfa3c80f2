// The tournament panel's scene content: it slides in over the menu's main screen and
// leaves the menu's top bar (coins) in sight above it.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/Services.h"
#include "game/services/SoundManager.h"
#include "game/tournament/TournamentItem.h"
#include "game/tournament/TournamentLook.h"
#include "game/tournament/TournamentPanel.h"
#include "game/tournament/TournamentScreen.h"
#include "game/ui/Kit.h"

namespace Tournament {
namespace {
using namespace Kit;
using engine::Vec2;
namespace Ui = Palette::Ui;

// Rows of the reference canvas (pixels from the top).
constexpr float kTitleY = 282;
constexpr float kPodiumY = 520;
constexpr float kTimeY = 712;
constexpr float kListTop = 784, kListBottom = 1604;
constexpr float kListHeaderY = 836;
constexpr float kFirstRowY = 906;
// Rows are 70 px high, so 78 leaves 8 px between them. Eight rows end at 906 + 7 * 78 + 35 = 1487,
// above the pager; a ninth would be centred on 1530, over the pager at 1548. A change to the
// pitch, the first row or kRowsPerPage has to keep this sum in order.
constexpr float kRowPitch = 78;
constexpr float kRowW = 960, kRowH = 70;
constexpr float kPagerY = 1548;
// The standing card is 184 px high with its rim, so it starts at 1626, 22 px below the list's end
// at 1604.
constexpr float kMineY = 1718;

// The services are set only after the panel is built, so they are looked up at the click, and a
// panel without them is silent.
void PlayClick(const TournamentPanel& panel) {
    if (panel.services) panel.services->sound.PlayBtn();
}

// A medal: a darker ring and the coloured disc, with the place on it.
engine::Image& Medal(engine::GameObject& parent, const std::string& name, Vec2 at, float side,
                     const Palette::Rgba& colour, int place, float fontPx) {
    // Made before the disc so that it lies under it; being 10 px wider, it shows as a 5 px rim all
    // round.
    MakeDecor(parent, name + "Ring", "Sprites/UI/circle", at, Size(side + 10, side + 10),
              engine::Color(0, 0, 0, 0.28f));
    engine::Image& disc = MakeDecor(parent, name, "Sprites/UI/circle", at, Size(side, side), ToColor(colour));
    // Place 0 leaves the disc blank: the ranking rows ask for that and lay a label of their own on
    // it, which changes with the row.
    if (place > 0)
        MakeLabel(disc.gameObject(), "Place", std::to_string(place), {}, Size(side, side), fontPx,
                  ToColor(Ui::textDark));
    return disc;
}

// One podium card with the prize of a place.
engine::Text& PrizeCard(engine::GameObject& panel, int place, float x, float w, float h, float rise) {
    const Palette::Rgba colour = Look::MedalColour(place);
    // Canvas y counts downwards, so the rise is subtracted to lift the card.
    engine::GameObject& card = MakeNode(panel, "Prize" + std::to_string(place), CanvasPoint(x, kPodiumY - rise));
    MakeShadow(card, "Shadow", {}, Size(w, h));
    MakeDecor(card, "Rim", "Sprites/UI/round", {}, Size(w + 8, h + 8), ToColor(colour, 0.9f), 24);
    MakeDecor(card, "Body", "Sprites/UI/round", {}, Size(w, h), ToColor(Ui::board), 24);
    if (place == 1) {
        MakeDecor(card, "Glow", "Sprites/UI/glow", Offset(0, 10), Size(w * 1.2f, h), ToColor(Ui::coinGold, 0.25f));
        MakeDecor(card, "Cup", "Sprites/UI/tournament", Offset(0, 22), Size(120, 120));
    } else {
        MakeDecor(card, "Star", "Sprites/UI/star", Offset(0, 18), Size(84, 84));
    }
    Medal(card, "Medal", Offset(0, h / 2), place == 1 ? 84 : 72, colour, place, place == 1 ? 46 : 40);

    const float prizeY = -h / 2 + 44;
    MakeDecor(card, "Coin", "Sprites/UI/coin", Offset(-w / 2 + 48, prizeY), Size(52, 52));
    // The label starts where the coin ends, whatever the width: at w = 290 the coin covers -123 to
    // -71 and the label -71 to 119. The text stays empty until UpdateUi writes the prize.
    engine::Text& prize = MakeLabel(card, "txv" + std::to_string(place) + "User", "", Offset(24, prizeY),
                                    Size(w - 100, 56), place == 1 ? 44 : 38, ToColor(Ui::coinGold));
    return prize;
}

void Podium(engine::GameObject& panel, TournamentPanel& tp) {
    // Second on the left, first raised in the middle, third on the right.
    tp.txv2User = &PrizeCard(panel, 2, 205, 290, 214, 0);
    tp.txv3User = &PrizeCard(panel, 3, 875, 290, 214, 0);
    // The rise of 24 is half the difference in height, (262 - 214) / 2, so all three cards stand
    // on the same line: 496 + 131 and 520 + 107 are both 627. Sideways they leave 30 px between
    // them, at 350 to 380 and 700 to 730.
    tp.txv1User = &PrizeCard(panel, 1, 540, 320, 262, 24);
}

void TimeLeft(engine::GameObject& panel, TournamentPanel& tp) {
    engine::GameObject& pill = MakeImage(panel, "TimeLeft", "Sprites/UI/round", CanvasPoint(540, kTimeY), Size(620, 84),
                                         ToColor(Ui::board), 24)
                                   .gameObject();
    MakeDecor(pill, "Icon", "Sprites/UI/calendar", Offset(-262, 0), Size(60, 60));
    tp.txvTime = &MakeLabel(pill, "txvTime", "", Offset(30, 0), Size(520, 76), 42, ToColor(Ui::coinGold));
}

void PageButton(engine::GameObject& pager, const std::string& name, float x, bool next, TournamentPanel& tp) {
    engine::Button& b =
        MakeRoundButton(pager, name, "Sprites/UI/arrow_back", Offset(x, 0), engine::Px(92), ToColor(Ui::accentBlue));
    // The back arrow turned round points to the next page.
    if (next)
        if (auto* icon = b.gameObject().Find("Icon")) icon->localRotation = 180;
    // Holds a Ref rather than the reference tp, so a click after the panel is gone does nothing. A
    // step past either end stays on the same page, because ShowPage clamps it.
    b.AddListener([p = engine::Ref<TournamentPanel>(&tp), next] {
        if (!p) return;
        PlayClick(*p);
        next ? p->BtnNextPage() : p->BtnPrevPage();
    });
    (next ? tp.btnNextPage : tp.btnPrevPage) = &b;
}

void Ranking(engine::GameObject& panel, TournamentPanel& tp, Localisation::LanguageManager& words) {
    const float height = kListBottom - kListTop;
    const Vec2 centre = CanvasPoint(540, (kListTop + kListBottom) / 2);
    MakeShadow(panel, "RankingShadow", centre, Size(1010, height));
    MakeImage(panel, "Ranking", "Sprites/UI/round", centre, Size(1010, height), ToColor(Ui::board), 24);

    engine::GameObject& header = MakeNode(panel, "RankingHeader", CanvasPoint(540, kListHeaderY));
    MakeDecor(header, "Icon", "Sprites/UI/leaderboard", Offset(-432, 0), Size(56, 56), ToColor(Ui::textMuted));
    engine::Text& title =
        MakeWord(words, header, "txvRankingTitle", "rank", Offset(-108, 0), Size(560, 64), 40, ToColor(Ui::textMuted));
    title.alignment = engine::TextAlign::Left;
    MakeDecor(header, "PointsIcon", "Sprites/UI/star", Offset(448, 0), Size(48, 48));

    // The origin of this node is the centre of the first row; ShowPage places the others below it
    // in steps of rowPitch.
    engine::GameObject& content = MakeNode(panel, "scrContent", CanvasPoint(540, kFirstRowY));
    tp.scrContent = &content;
    // Called by BuildRows once for each user; it must hand back a root that carries a
    // TournamentItem, or the row is left out of the paging.
    tp.tournamentItemTemplate = [](engine::GameObject& parent) -> engine::GameObject& {
        return MakeTournamentItem(parent);
    };
    tp.rowsPerPage = kRowsPerPage;
    // The panel works in world units, the constants here in canvas pixels.
    tp.rowPitch = engine::Px(kRowPitch);

    // Nobody has played this week yet.
    engine::GameObject& empty = MakeNode(panel, "gobEmpty", CanvasPoint(540, (kFirstRowY + kPagerY) / 2));
    MakeDecor(empty, "Icon", "Sprites/UI/leaderboard", {}, Size(220, 220), ToColor(Ui::textMuted, 0.35f));
    // ShowPage turns it on only when a result has come and has no rows.
    empty.SetActive(false);
    tp.gobEmpty = &empty;

    engine::GameObject& pager = MakeNode(panel, "gobPager", CanvasPoint(540, kPagerY));
    PageButton(pager, "btnPrevPage", -170, false, tp);
    PageButton(pager, "btnNextPage", 170, true, tp);
    tp.txvPage = &MakeLabel(pager, "txvPage", "1 / 1", {}, Size(220, 70), 38, ToColor(Ui::text));
    pager.SetActive(false);
    tp.gobPager = &pager;
}

// The player's own standing, always in sight under the list.
void Mine(engine::GameObject& panel, TournamentPanel& tp) {
    engine::GameObject& card = MakeNode(panel, "MyStanding", CanvasPoint(540, kMineY));
    MakeShadow(card, "Shadow", {}, Size(1010, 176));
    MakeDecor(card, "Rim", "Sprites/UI/round", {}, Size(1018, 184), ToColor(Ui::accent), 24);
    MakeDecor(card, "Body", "Sprites/UI/round", {}, Size(1010, 176), ToColor(Look::myRow), 24);

    engine::Image& rank =
        MakeDecor(card, "RankPill", "Sprites/UI/round", Offset(-380, 0), Size(200, 124), ToColor(Ui::coinGold), 24);
    // A label of its own, so UpdateUi can write the bare rank beside it.
    MakeLabel(rank.gameObject(), "Hash", "#", Offset(-62, 2), Size(50, 90), 44, ToColor(Ui::textDark));
    tp.txvMyRank =
        &MakeLabel(rank.gameObject(), "txvMyRank", "", Offset(16, 0), Size(140, 110), 56, ToColor(Ui::textDark));

    engine::Text& name = MakeLabel(card, "txvMyName", "", Offset(0, 0), Size(480, 130), 46, ToColor(Ui::text));
    name.alignment = engine::TextAlign::Left;
    tp.txvMyName = &name;

    MakeDecor(card, "PointsIcon", "Sprites/UI/star", Offset(440, 0), Size(70, 70));
    engine::Text& points =
        MakeLabel(card, "txvMyPoints", "", Offset(300, 0), Size(200, 110), 50, ToColor(Ui::coinGold));
    // Right-aligned, so that the number ends at 400, next to the star that starts at 405, however
    // many digits it has.
    points.alignment = engine::TextAlign::Right;
    tp.txvMyPoints = &points;
}

}  // namespace

// Builds an empty row; BuildRows fills it through SetParams right after. From the centre, the
// medal's ring covers -473 to -407, the name -388 to 212, the points 222 to 422 and the star 427
// to 469, inside the row's edges at -480 and 480. Widening one column means moving its neighbours.
engine::GameObject& MakeTournamentItem(engine::GameObject& parent) {
    engine::GameObject& row = MakeNode(parent, "TournamentItem", {});
    auto& item = row.AddComponent<TournamentItem>();
    item.imgBody = &MakeDecor(row, "Body", "Sprites/UI/round", {}, Size(kRowW, kRowH), ToColor(Look::row), 24);
    item.imgMedal = &Medal(row, "imgMedal", Offset(-kRowW / 2 + 40, 0), 56, Look::plainMedal, 0, 0);
    // Needs imgMedal set just before, since the number is a child of the medal.
    item.txvNumber = &MakeLabel(item.imgMedal->gameObject(), "txvNumber", "", {}, Size(64, 56), 30, ToColor(Ui::text));
    engine::Text& name =
        MakeLabel(row, "txvName", "", Offset(-88, 0), Size(600, kRowH), TournamentItem::kNamePx, ToColor(Ui::text));
    name.alignment = engine::TextAlign::Left;
    item.txvName = &name;
    engine::Text& points = MakeLabel(row, "txvPoint", "", Offset(322, 0), Size(200, kRowH), 38, ToColor(Ui::coinGold));
    points.alignment = engine::TextAlign::Right;
    item.txvPoint = &points;
    MakeDecor(row, "Star", "Sprites/UI/star", Offset(448, 0), Size(42, 42));
    return row;
}

// Builds the panel hidden and wires the labels, rows and pager into its component. The menu and
// services are left unset: the caller sets them, and until then the back button just hides the
// panel and clicks make no sound.
engine::GameObject& BuildTournamentPanel(engine::GameObject& parent, Localisation::LanguageManager& words) {
    engine::GameObject& panel = MakeNode(parent, "pnlTournamentAnimated", {});
    panel.SetActive(false);
    auto& tp = panel.AddComponent<TournamentPanel>();
    // Opaque and taller than the canvas: the main screen stays hidden behind it.
    MakeImage(panel, "Background", "", {}, {engine::Px(engine::kCanvasWidth) * 3, 30}, ToColor(Ui::background));
    MakeDecor(panel, "Glow", "Sprites/UI/glow", CanvasPoint(540, 420), Size(1900, 1100), ToColor(Ui::backgroundTop));
    MakeRoundButton(panel, "btnTournamentBack", "Sprites/UI/arrow_back", CanvasPoint(86, kTitleY), engine::Px(104),
                    ToColor(Ui::panel))
        .AddListener([p = engine::Ref<TournamentPanel>(&tp)] {
            if (!p) return;
            PlayClick(*p);
            p->OnBackPress();
        });
    MakeWord(words, panel, "txvTournamentTitle", "tour", CanvasPoint(540, kTitleY), Size(620, 90), 66,
             ToColor(Ui::text))
        .fontStyle = engine::FontStyle::Bold;
    MakeDecor(panel, "TitleCup", "Sprites/UI/tournament", CanvasPoint(994, kTitleY), Size(100, 100));

    Podium(panel, tp);
    TimeLeft(panel, tp);
    Ranking(panel, tp, words);
    Mine(panel, tp);
    return panel;
}

}  // namespace Tournament
