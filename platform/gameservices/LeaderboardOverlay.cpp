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

LeaderboardOverlay* g_current = nullptr;

const engine::Color kBackdrop = engine::Color::Hex(0x0b0d18, 0.9f);
const engine::Color kCard = engine::Color::Hex(0x35397a);
const engine::Color kRow = engine::Color::Hex(0x262a5e);
const engine::Color kGold = engine::Color::Hex(0xffc833);
const engine::Color kMuted = engine::Color::Hex(0xb0b5db);

// A label showing one of the screen's words.
engine::Text& AddWord(engine::GameObject& parent, const std::string& name, std::string_view key,
                      std::string_view english, float px, engine::Vec2 pos, engine::Vec2 box, engine::Color color,
                      bool bold = false) {
    engine::Text& t = AddOverlayText(parent, name, std::string(english), px, pos, box, color, bold);
    ShowOverlayWord(t, key, english, px);
    return t;
}

constexpr int kMaxRows = 5;
constexpr float kHeader = 250, kRowStep = 150, kFooter = 230;  // reference pixels

void AddRow(engine::GameObject& card, float top, int index, const LeaderboardEntry& entry) {
    const float y = engine::Px(top - kHeader - kRowStep * (static_cast<float>(index) + 0.5f));
    engine::GameObject& row =
        AddOverlayImage(card, "Row" + std::to_string(index), "Sprites/UI/round", {0, y}, engine::Px(760, 120), kRow, 24)
            .gameObject();
    AddOverlayText(row, "Rank", std::to_string(entry.rank), 54, engine::Px(-300, 0), engine::Px(120, 100), kGold, true);
    AddOverlayText(row, "Name", entry.userName, 48, engine::Px(-60, 0), engine::Px(340, 100), engine::Color::White(),
                   true, engine::TextAlign::Left);
    AddOverlayText(row, "Score", entry.formattedValue, 54, engine::Px(220, 0), engine::Px(260, 100), kGold, true,
                   engine::TextAlign::Right);
}

}  // namespace

LeaderboardOverlay& LeaderboardOverlay::Open(const std::string& /*leaderboardId*/,
                                             const std::vector<LeaderboardEntry>& rows) {
    if (g_current) g_current->Close();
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
    AddWord(card, "Title", "lbtl", "Leaderboard", 76, engine::Px(0, top - 95), engine::Px(800, 110),
            engine::Color::White(), true);
    AddWord(card, "Span", "lbsp", "All-time scores on this computer", 38, engine::Px(0, top - 170), engine::Px(800, 60),
            kMuted);
    if (shown == 0)
        AddWord(card, "Empty", "lbno", "No scores yet", 44, engine::Px(0, top - kHeader - kRowStep / 2),
                engine::Px(760, 100), kMuted);
    for (int i = 0; i < shown; ++i) AddRow(card, top, i, rows[static_cast<std::size_t>(i)]);
    engine::GameObject& close =
        AddOverlayImage(card, "LeaderboardClose", "Sprites/UI/round", engine::Px(0, -top + kFooter / 2 + 10),
                        engine::Px(420, 130), engine::Color::Hex(0x2ecc98), 24)
            .gameObject();
    AddWord(close, "Label", "lbcl", "Close", 54, {0, 0}, engine::Px(400, 110), engine::Color::White(), true);
    auto& overlay = root.AddComponent<LeaderboardOverlay>();
    close.AddComponent<engine::Button>().AddListener([ref = engine::Ref<LeaderboardOverlay>(overlay)] {
        if (auto* o = ref.Get()) o->Close();
    });
    g_current = &overlay;
    return overlay;
}

LeaderboardOverlay* LeaderboardOverlay::Current() { return g_current; }

void LeaderboardOverlay::Close() {
    if (g_current == this) g_current = nullptr;
    if (!gameObject().destroyed()) engine::Destroy(gameObject());
}

void LeaderboardOverlay::Update() { gameObject().SetAsLastSibling(); }

LeaderboardOverlay::~LeaderboardOverlay() {
    if (g_current == this) g_current = nullptr;
}

}  // namespace platform
