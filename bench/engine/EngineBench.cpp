// The cost of one frame of a busy world against an empty one, and of one preference
// write against a bare prepared SQLite upsert with the same pragmas. Both pairs run in
// the same process and the ratios are printed at the end:
//   build/bench/engine/engine_bench [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/ui/Image.h"

namespace {
using namespace engine;
constexpr double kDt = 1.0 / 60.0;

class Host : public Component {};

Task Waiting(GameObject* o) {
    for (;;) {
        co_await Wait(0.1);
        o->localRotation += 1;
    }
}

Task Looping(GameObject* o) {
    for (;;) {
        co_await NextFrame();
        o->localPosition.x += 0.001f;
    }
}

// Keeps one tween running on the object for as long as the world lives.
void Bob(GameObject& o, float dir) {
    MoveBy(o, {0, 0.2f * dir}, 0.5f).SetEase(Ease::InOutQuad).OnComplete([&o, dir] { Bob(o, -dir); });
}

// 200 objects with images (20 panels of 10), 50 tasks (half waiting, half looping
// every frame) and 50 tweens.
void BuildBusyWorld() {
    World::Reset();
    Random::Seed(1);
    std::vector<GameObject*> all;
    for (int p = 0; p < 20; ++p) {
        GameObject& panel = CreateObject("panel" + std::to_string(p));
        panel.AddComponent<Image>("Sprites/UI/panel");
        all.push_back(&panel);
        for (int c = 0; c < 9; ++c) {
            GameObject& o = CreateObject("item", &panel);
            o.localPosition = {Random::Range(-2.f, 2.f), Random::Range(-4.f, 4.f)};
            o.AddComponent<Image>("Sprites/Dice/t0/3", Vec2{0.8f, 0.8f});
            all.push_back(&o);
        }
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* o = all[static_cast<size_t>(i * 4)];
        auto& host = o->AddComponent<Host>();
        (void)host.StartCoroutine(i % 2 ? Waiting(o) : Looping(o));
        Bob(*all[static_cast<size_t>(i * 4 + 1)], 1);
    }
    for (int i = 0; i < 10; ++i) World::Get().Step(kDt);  // past every Start
}

void BM_EmptyFrame(benchmark::State& state) {
    World::Reset();
    for (auto _ : state) World::Get().Step(kDt);
}
BENCHMARK(BM_EmptyFrame);

void BM_BusyFrame(benchmark::State& state) {
    BuildBusyWorld();
    for (auto _ : state) World::Get().Step(kDt);
    state.counters["tasks"] = 50;
    state.counters["tweens"] = World::Get().tweens().activeCount();
}
BENCHMARK(BM_BusyFrame);

// What a backend adds on top of the busy step: building the frame's draw list.
void BM_BusyDrawList(benchmark::State& state) {
    BuildBusyWorld();
    size_t commands = 0;
    for (auto _ : state) {
        DrawList list = World::Get().BuildDrawList();
        commands = list.commands.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BusyDrawList);

std::string TempDb(const char* name) {
    const auto p = std::filesystem::temp_directory_path() /
                   ("quorvel-bench-" + std::to_string(::getpid()) + "-" + name + ".db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p.string() + suffix);
    return p.string();
}

void RemoveDb(const std::string& p) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(p + suffix);
}

const std::string& KeyOf(std::int64_t i) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int j = 0; j < 64; ++j) k.push_back("key" + std::to_string(j));
        return k;
    }();
    return keys[static_cast<size_t>(i % 64)];
}

void BM_PrefWrite(benchmark::State& state) {
    const std::string path = TempDb("prefs");
    {
        auto store = OpenSqlitePrefStore(path);
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        std::int64_t i = 0;
        for (auto _ : state) {
            store->SetInt(KeyOf(i), static_cast<int>(i));
            ++i;
        }
    }
    RemoveDb(path);
}
BENCHMARK(BM_PrefWrite);

// The same upsert the store runs, prepared once, same table and pragmas: what SQLite
// itself costs per write.
void BM_BareSqliteUpsert(benchmark::State& state) {
    const std::string path = TempDb("bare");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                       "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL",
                       -1, &st, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::string& key = KeyOf(i);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, i);
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
        sqlite3_reset(st);
        ++i;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    RemoveDb(path);
}
BENCHMARK(BM_BareSqliteUpsert);

// One game step's writes, as a merge's end makes them: the coin and reward-box pairs, the
// board, the tray and the saved-game score pair, four integers and four texts.
constexpr int kStepWrites = 8;
const std::string kStepText = "1203400561230741052300120";

void StepWrites(PrefStore& store, std::int64_t i) {
    for (int k = 0; k < kStepWrites; ++k) {
        const std::string& key = KeyOf(i * kStepWrites + k);
        if (k % 2) store.SetString(key, kStepText);
        else store.SetInt(key, static_cast<int>(i));
    }
}

// The step as the game stores it: one batch of the store.
void BM_StepBatch(benchmark::State& state) {
    const std::string path = TempDb("step");
    {
        auto store = OpenSqlitePrefStore(path);
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        std::int64_t i = 0;
        for (auto _ : state) {
            store->BeginBatch();
            StepWrites(*store, i++);
            if (!store->CommitBatch()) state.SkipWithError("commit failed");
        }
    }
    RemoveDb(path);
}
BENCHMARK(BM_StepBatch);

// The same writes one transaction each, as before the batches.
void BM_StepUnbatched(benchmark::State& state) {
    const std::string path = TempDb("unbatched");
    {
        auto store = OpenSqlitePrefStore(path);
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        std::int64_t i = 0;
        for (auto _ : state) StepWrites(*store, i++);
    }
    RemoveDb(path);
}
BENCHMARK(BM_StepUnbatched);

// The same writes by bare SQLite in one transaction: prepared upserts between a prepared
// BEGIN and COMMIT, same table and pragmas.
void BM_StepBareSqlite(benchmark::State& state) {
    const std::string path = TempDb("barestep");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *setInt = nullptr, *setStr = nullptr, *begin = nullptr, *commit = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                       "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL",
                       -1, &setInt, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval",
                       -1, &setStr, nullptr);
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    auto run = [&](sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("statement failed");
        sqlite3_reset(st);
    };
    std::int64_t i = 0;
    for (auto _ : state) {
        run(begin);
        for (int k = 0; k < kStepWrites; ++k) {
            const std::string& key = KeyOf(i * kStepWrites + k);
            sqlite3_stmt* st = k % 2 ? setStr : setInt;
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (k % 2) sqlite3_bind_text(st, 2, kStepText.data(), static_cast<int>(kStepText.size()), SQLITE_STATIC);
            else sqlite3_bind_int64(st, 2, i);
            run(st);
        }
        run(commit);
        ++i;
    }
    for (sqlite3_stmt* st : {setInt, setStr, begin, commit}) sqlite3_finalize(st);
    sqlite3_close(db);
    RemoveDb(path);
}
BENCHMARK(BM_StepBareSqlite);

// Keeps the mean time per iteration of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
            auto& [sum, n] = seconds_[r.run_name.function_name];
            sum += r.real_accumulated_time / static_cast<double>(r.iterations);
            ++n;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* label, const std::string& busy, const std::string& base) const {
        auto b = seconds_.find(busy), e = seconds_.find(base);
        if (b == seconds_.end() || e == seconds_.end()) return;
        const double tb = b->second.first / b->second.second, te = e->second.first / e->second.second;
        std::printf("%-34s %8.2f  (%.2f us / %.2f us)\n", label, tb / te, tb * 1e6, te * 1e6);
    }

private:
    std::map<std::string, std::pair<double, int>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (same run)\n");
    reporter.PrintRatio("busy frame / empty frame", "BM_BusyFrame", "BM_EmptyFrame");
    reporter.PrintRatio("step batch / bare SQLite step", "BM_StepBatch", "BM_StepBareSqlite");
    reporter.PrintRatio("step unbatched / step batch", "BM_StepUnbatched", "BM_StepBatch");
    reporter.PrintRatio("busy draw list / empty frame", "BM_BusyDrawList", "BM_EmptyFrame");
    reporter.PrintRatio("pref write / bare sqlite upsert", "BM_PrefWrite", "BM_BareSqliteUpsert");
    benchmark::Shutdown();
    World::Reset();
    return 0;
}
