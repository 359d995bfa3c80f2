#pragma once
// The gameplay scene on a fresh world and an in-memory store, stepped at 60 frames per
// second, with helpers to store a position before the scene starts and to play moves
// through the runner's own commands (real pointer gestures).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/CommandRegistry.h"
#include "engine/Input.h"
#include "engine/MainThread.h"
#include "engine/Physics.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "game/gameplay/Cell.h"
#include "game/gameplay/Dice.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Spp.h"
#include "game/ui/DialogEvent.h"
#include "platform/ads/AdNetwork.h"
#include "support/Recorded.h"
#include "tests/fixture/GameFixture.h"

namespace gameplaytest {

inline constexpr double kDt = 1.0 / 60.0;

class GameplayTest : public ::testing::Test {
public:
    void SetUp() override {
        fixture::ResetServices();
        engine::Canvas::SetWindowSize(540, 960);
        engine::Random::Seed(20240611);
        fixture::DropRecorded();
        RegisterScene();
    }
    void TearDown() override { fixture::ResetServices(); }

    // The gameplay scene and the runner's commands on the world, as the game composes them
    // (again after a test resets the services).
    void RegisterScene() {
        screen_ = std::make_shared<GamePlay::GameScreen>(fixture::TheServices());
        GamePlay::RegisterGameplayScene(engine::World::Get().scenes(), screen_);
        GamePlay::RegisterGameplayCommands(screen_);
    }

    // The game started again on `store`: a new world and new services (nothing in memory
    // is kept), the scene and the commands registered again.
    void Relaunch(std::unique_ptr<engine::PrefStore> store = std::make_unique<engine::MemoryPrefStore>()) {
        fixture::ResetServices(std::move(store));
        engine::Canvas::SetWindowSize(540, 960);
        RegisterScene();
    }

    static SPP::Spp& spp() { return fixture::TheServices().spp; }
    static engine::PrefStore& prefs() { return fixture::Prefs(); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
    }
    static void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
    static double Now() { return engine::World::Get().time(); }

    // A stored game: 25 digits of board, 0..2 digits of tray piece, the saved score.
    static void StoreGame(const std::string& board, const std::string& tray = "", int score = 0) {
        spp().SetIsFirstGame(false);
        prefs().SetString(SPP::Keys::GameSaved, board);
        if (tray.empty()) prefs().DeleteKey(SPP::Keys::GameSavedDice);
        else prefs().SetString(SPP::Keys::GameSavedDice, tray);
        spp().SetGameScore(score);
    }

    // Loads the gameplay scene and runs past its 0.3 s start, into a game.
    GamePlay::GameManager& Start() {
        engine::World::Get().scenes().LoadSceneNow(GamePlay::kGamePlaySceneIndex);
        Seconds(0.4);
        GamePlay::GameManager* gm = screen_->shown.Get();
        EXPECT_NE(gm, nullptr);
        return *gm;
    }

    static nlohmann::json Run(const std::string& name, std::vector<std::string> words = {}) {
        const auto* handler = engine::CommandRegistry::Find(name);
        EXPECT_NE(handler, nullptr) << name;
        nlohmann::json out;
        engine::CommandArgs args;
        args.words = std::move(words);
        const std::string error = handler ? (*handler)(args, out) : "no handler";
        EXPECT_EQ(error, "") << name;
        return out;
    }
    static bool Drop(int i, int j) { return Run("drop", {std::to_string(i), std::to_string(j)})["placed"].get<bool>(); }
    // Drops the tray piece on the first square, in reading order, where it lands (a pair
    // turned once if it lands nowhere).
    static bool PlaceSomewhere(const GamePlay::GameManager& gm) {
        for (int turn = 0; turn < 2; ++turn) {
            for (int k = 0; k < 25; ++k) {
                if (gm.GetGameIntArr()[static_cast<size_t>(k)] != 0) continue;
                if (Drop(k / 5, k % 5)) return true;
            }
            if (gm.TrayNumbers().size() != 2) break;
            Run("turn");
        }
        return false;
    }

    static std::vector<int> Grid(const GamePlay::GameManager& gm) {
        const auto g = gm.GetGameIntArr();
        return {g.begin(), g.end()};
    }
    // The board in the 25-character stored form.
    static std::string GridText(const GamePlay::GameManager& gm) {
        std::string s;
        for (int n : gm.GetGameIntArr()) s += static_cast<char>('0' + n);
        return s;
    }
    static std::string StoredBoard() { return prefs().GetString(SPP::Keys::GameSaved, "<none>"); }
    static std::string StoredTray() {
        return prefs().HasKey(SPP::Keys::GameSavedDice) ? prefs().GetString(SPP::Keys::GameSavedDice) : "<none>";
    }

    // A dialog that is up (shown and not on its way out).
    static bool Shown(const engine::ObjectRef& dialog) {
        auto* d = dialog.Get();
        auto* ev = d ? d->GetComponent<Kit::DialogEvent>() : nullptr;
        return ev && ev->IsShown();
    }
    static bool IsActive(const char* name) {
        engine::GameObject* o = engine::World::Get().FindAny(name);
        return o && o->activeInHierarchy();
    }
    static int CountActive(const std::string& name) {
        int n = 0;
        engine::World::Get().ForEach([&](engine::GameObject& o) {
            if (o.name() == name && o.activeInHierarchy()) ++n;
        });
        return n;
    }
    static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

    // Runs `seconds` frame by frame and gives the game times at which `clip` played.
    static std::vector<double> StepRecording(double seconds, const std::string& clip) {
        std::vector<double> out;
        support::Recorded().TakePlayed();
        for (int f = 0, n = static_cast<int>(seconds * 60 + 0.5); f < n; ++f) {
            Step();
            for (auto& s : support::Recorded().TakePlayed())
                if (s.clip == clip) out.push_back(Now());
        }
        return out;
    }

private:
    // How the tests reach the game shown, as the runner's commands do.
    std::shared_ptr<GamePlay::GameScreen> screen_;
};

// A board text with the given squares set (index -> number) and the rest empty.
inline std::string BoardWith(std::initializer_list<std::pair<int, int>> squares, char fill = '0') {
    std::string s(25, fill);
    for (auto [k, n] : squares) s[static_cast<size_t>(k)] = static_cast<char>('0' + n);
    return s;
}
inline constexpr int Sq(int i, int j) { return i * 5 + j; }

}  // namespace gameplaytest
