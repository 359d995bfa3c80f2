#include "platform/gameservices/LeaderboardOverlay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/words/OverlayParts.h"
#include "platform/words/OverlayWords.h"

namespace platform {
namespace {

const engine::Color kBackdrop = engine::Color::Hex(0x0b0d18, 0.9f);
const engine::Color kCard = engine::Color::Hex(0x35397a);
const engine::Color kRow = engine::Color::Hex(0x262a5e);
const engine::Color kGold = engine::Color::Hex(0xffc833);
const engine::Color kMuted = engine::Color::Hex(0xb0b5db);

// A label showing one of the screen's words.
engine::Text& AddWord(const OverlayLanguage& words, engine::GameObject& parent, const std::string& name,
                      std::string_view key, std::string_view english, float px, engine::Vec2 pos, engine::Vec2 box,
                      engine::Color color, bool bold = false) {
    engine::Text& t = AddOverlayText(parent, name, std::string(english), px, pos, box, color, bold);
    ShowOverlayWord(words, t, key, english, px);
    return t;
}

constexpr int kMaxRows = 5;
// Reference pixels: the title, the subtitle under it and the column captions, a row per
// entry, the close button.
constexpr float kHeader = 330, kRowStep = 140, kFooter = 230;
constexpr float kRankX = -300, kNameX = -200, kScoreX = 350;

// The first three ranks wear gold, silver and bronze discs; the rest a plain one.
engine::Color RankColor(int rank) {
    switch (rank) {
        case 1: return kGold;
        case 2: return engine::Color::Hex(0xc9d1e8);
        case 3: return engine::Color::Hex(0xd99152);
        default: return engine::Color::Hex(0x4a4f96);
    }
}

// Right-to-left languages read the columns from the right: rank, name, score mirrored.
struct Columns {
    bool mirrored = false;
    float X(float x) const { return mirrored ? -x : x; }
    engine::TextAlign Start() const { return mirrored ? engine::TextAlign::Right : engine::TextAlign::Left; }
    engine::TextAlign End() const { return mirrored ? engine::TextAlign::Left : engine::TextAlign::Right; }
};

void AddRow(const OverlayLanguage& words, engine::GameObject& card, float top, int index, const LeaderboardEntry& entry,
            const Columns& col) {
    const float y = engine::Px(top - kHeader - kRowStep * (static_cast<float>(index) + 0.5f));
    // The player's own row stands out: a lighter row in a gold frame.
    if (entry.isLocalPlayer)
        AddOverlayImage(card, "Mine" + std::to_string(index), "Sprites/UI/round", {0, y}, engine::Px(784, 132), kGold,
                        28);
    engine::GameObject& row =
        AddOverlayImage(card, "Row" + std::to_string(index), "Sprites/UI/round", {0, y}, engine::Px(772, 120),
                        entry.isLocalPlayer ? engine::Color::Hex(0x4b4fa8) : kRow, 24)
            .gameObject();
    const bool medal = entry.rank >= 1 && entry.rank <= 3;
    AddOverlayImage(row, "RankDisc", "Sprites/UI/circle", engine::Px(col.X(kRankX), 0), engine::Px(88, 88),
                    RankColor(entry.rank));
    AddOverlayText(row, "Rank", std::to_string(entry.rank), entry.rank < 100 ? 46 : 34, engine::Px(col.X(kRankX), 0),
                   engine::Px(84, 80), medal ? engine::Color::Hex(0x262a5e) : engine::Color::White(), true);
    engine::Text& name = AddOverlayText(row, "Name", entry.userName, 46, engine::Px(col.X(kNameX + 170), 0),
                                        engine::Px(340, 100), engine::Color::White(), true, col.Start());
    // The stand-in knows its player only as "you": said in the player's language.
    if (entry.isLocalPlayer) ShowOverlayWord(words, name, "lbme", entry.userName, 46);
    AddOverlayText(row, "Score", entry.formattedValue, 52, engine::Px(col.X(kScoreX - 110), 0), engine::Px(220, 100),
                   kGold, true, col.End());
}

}  // namespace

LeaderboardOverlay& LeaderboardOverlay::Open(const OverlayLanguage& words, const std::string& /*leaderboardId*/,
                                             const std::vector<LeaderboardEntry>& rows) {
    engine::GameObject& root = engine::CreateObject("Leaderboard");
    engine::DontDestroyOnLoad(root);
    // Wider than the canvas so the letter-box borders are covered; a raycast target
    // without a handler, so taps never reach the game behind it.
    AddOverlayImage(root, "Backdrop", "", {0, 0}, {engine::kCanvasWidth / engine::kPixelsPerUnit * 3, 30}, kBackdrop);
    // The card grows with its rows; an empty board has room for one line of text.
    const int shown = std::min(static_cast<int>(rows.size()), kMaxRows);
    const float height = kHeader + kRowStep * static_cast<float>(std::max(shown, 1)) + kFooter;
    const float top = height / 2;
    engine::GameObject& card =
        AddOverlayImage(root, "Card", "Sprites/UI/round", {0, 0}, engine::Px(880, height), kCard, 24).gameObject();
    AddOverlayImage(card, "Icon", "Sprites/UI/leaderboard", engine::Px(0, top), engine::Px(120, 120), kGold);
    const engine::Text& title = AddWord(words, card, "Title", "lbtl", "Leaderboard", 72, engine::Px(0, top - 115),
                                        engine::Px(800, 96), engine::Color::White(), true);
    // Clear of the title's lowest tails (ر و in Arabic reach a third of its size below the line).
    AddWord(words, card, "Span", "lbsp", "All-time scores on this computer", 36, engine::Px(0, top - 210),
            engine::Px(800, 52), kMuted);
    const Columns col{title.rightToLeft};
    if (shown > 0) {
        const float y = top - kHeader + 38;
        AddWord(words, card, "ColumnRank", "lbrk", "Rank", 30, engine::Px(col.X(kRankX), y), engine::Px(150, 44),
                kMuted);
        AddWord(words, card, "ColumnName", "lbpl", "Player", 30, engine::Px(col.X(kNameX + 170), y),
                engine::Px(340, 44), kMuted)
            .alignment = col.Start();
        AddWord(words, card, "ColumnScore", "lbsc", "Score", 30, engine::Px(col.X(kScoreX - 110), y),
                engine::Px(220, 44), kMuted)
            .alignment = col.End();
    }
    if (shown == 0)
        AddWord(words, card, "Empty", "lbno", "No scores yet", 44, engine::Px(0, top - kHeader - kRowStep / 2),
                engine::Px(760, 100), kMuted);
    for (int i = 0; i < shown; ++i) AddRow(words, card, top, i, rows[static_cast<std::size_t>(i)], col);
    engine::GameObject& close =
        AddOverlayImage(card, "LeaderboardClose", "Sprites/UI/round", engine::Px(0, -top + kFooter / 2 + 10),
                        engine::Px(420, 130), engine::Color::Hex(0x2ecc98), 24)
            .gameObject();
    AddWord(words, close, "Label", "lbcl", "Close", 54, {0, 0}, engine::Px(400, 110), engine::Color::White(), true);
    auto& overlay = root.AddComponent<LeaderboardOverlay>();
    close.AddComponent<engine::Button>().AddListener([ref = engine::Ref<LeaderboardOverlay>(overlay)] {
        if (auto* o = ref.Get()) o->Close();
    });
    return overlay;
}

void LeaderboardOverlay::Close() {
    if (!gameObject().destroyed()) engine::Destroy(gameObject());
}

// Repeated on each update, because objects created later would otherwise be placed in front of the
// board.
void LeaderboardOverlay::Update() { gameObject().SetAsLastSibling(); }

}  // namespace platform
