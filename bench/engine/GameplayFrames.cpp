/*
 * Builds the repeatable gameplay scenes that the benchmarks step and draw. BuildFullBoard resets
 * the process, fills a new in-memory store and loads the scene from it; DropSeven then starts the
 * blast through the command registry, so it has to come second. The recorders run both, step the
 * world one frame at a time and keep the draw lists around the largest one. All of them share the
 * one global world, so each build discards the scene before it.
 */
#include "bench/engine/GameplayFrames.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "engine/CommandRegistry.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TestReset.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/GameplaySetup.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Spp.h"
#include "game/services/Services.h"

namespace bench {
namespace {
// No two equal neighbours; the centre is free and touches two 7s.
constexpr const char* kBoard =
    "12345"
    "34751"
    "56072"
    "21364"
    "45123";

void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine::World::Get().Step(kDt);
}
}  // namespace

void BuildFullBoard(bool newBest) {
    // The services of the world about to be torn down go first.
    static std::unique_ptr<Services::ServiceSet> services;
    static std::unique_ptr<engine::PrefStore> store;
    services.reset();
    engine::ResetProcessForTests();
    engine::Canvas::SetWindowSize(1080, 1920);
    // The services are built on this store, so the old one may only be replaced once they have
    // been reset above.
    store = std::make_unique<engine::MemoryPrefStore>();
    // The fixed seed repeats the same random sequence after each build, which keeps separate
    // recordings comparable.
    engine::Random::Seed(20240611);
    services = std::make_unique<Services::ServiceSet>(*store);
    const auto screen = std::make_shared<GamePlay::GameScreen>(services->context());
    GamePlay::RegisterGameplayCommands(screen);
    GamePlay::RegisterGameplayScene(engine::World::Get().scenes(), screen);
    SPP::Spp& spp = services->context().spp;
    spp.SetIsFirstGame(false);
    spp.SetCoin(300);
    store->SetString(SPP::Keys::GameSaved, kBoard);
    store->SetString(SPP::Keys::GameSavedDice, "7");
    spp.SetGameScore(1650);
    if (!newBest) spp.SetScore(1'000'000'000);
    engine::World::Get().scenes().LoadSceneNow(GamePlay::kGamePlaySceneIndex);
    Steps(60);
}

void DropSeven() {
    const auto* drop = engine::CommandRegistry::Find("drop");
    if (!drop) return;
    engine::CommandArgs args;
    // Row and column are both 2, counted from 0: character 2 * 5 + 2 = 12 of the board string, its
    // only 0.
    args.words = {"2", "2"};
    nlohmann::json out;
    (*drop)(args, out);
}

void BuildStillBoard() {
    BuildFullBoard();
    Steps(120);
}

engine::DrawList RecordBusiestFrame(bool newBest) {
    BuildFullBoard(newBest);
    DropSeven();
    engine::DrawList busiest;
    for (int i = 0; i < kBlastFrames; ++i) {
        Steps(1);
        engine::DrawList list = engine::World::Get().BuildDrawList();
        // The strict comparison keeps the earliest of equally large frames.
        if (list.commands.size() > busiest.commands.size()) busiest = std::move(list);
    }
    return busiest;
}

std::vector<engine::DrawList> RecordBlastAround(bool newBest, int before, int after) {
    BuildFullBoard(newBest);
    DropSeven();
    std::vector<engine::DrawList> frames;
    size_t busiest = 0;
    for (int i = 0; i < kBlastFrames; ++i) {
        Steps(1);
        frames.push_back(engine::World::Get().BuildDrawList());
        if (frames.back().commands.size() > frames[busiest].commands.size()) busiest = frames.size() - 1;
    }
    const size_t from = busiest >= static_cast<size_t>(before) ? busiest - static_cast<size_t>(before) : 0;
    // The end is exclusive, hence the 1: with the busiest at 50, 2 before and 24 after give frames
    // 48 to 74, 27 in all.
    const size_t to = std::min(frames.size(), busiest + static_cast<size_t>(after) + 1);
    return {std::make_move_iterator(frames.begin() + static_cast<std::ptrdiff_t>(from)),
            std::make_move_iterator(frames.begin() + static_cast<std::ptrdiff_t>(to))};
}

}  // namespace bench
