// What a frame costs, measured on real gameplay scenes and against a real baseline, in
// one run:
//   - one headless World::Step of the full board during its blast (every frame from the
//     drop until the board settles) and of the same board with nothing moving;
//   - the busiest frame of that blast, recorded as a draw list and drawn at 1080 by 1920
//     through the engine's renderer and through a plain SDL program that draws the same
//     sprites one by one (SDL_RenderCopyExF), on llvmpipe (SDL's opengl renderer on Mesa)
//     and on SDL's software renderer, each pair on one renderer;
//   - one preference write against a bare prepared SQLite upsert with the same pragmas.
// The figures and ratios are printed at the end:
//   build/bench/engine/engine_bench [--benchmark_repetitions=3]
// llvmpipe renders on the calling thread (LP_NUM_THREADS=0 unless set), so that its time
// is the benchmark's own and a busy machine does not scatter it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/engine/GameplayFrames.h"
#include "bench/engine/RawSdlFrame.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "engine/sdl/SdlRenderer.h"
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

// A synthetic world that keeps the task and tween phases busy.
void BM_TasksAndTweens(benchmark::State& state) {
    BuildBusyWorld();
    for (auto _ : state) World::Get().Step(kDt);
    state.counters["tasks"] = 50;
    state.counters["tweens"] = World::Get().tweens().activeCount();
}
BENCHMARK(BM_TasksAndTweens);

// What a backend adds on top of the step: building the full board's draw list.
void BM_BoardDrawList(benchmark::State& state) {
    bench::BuildStillBoard();
    size_t commands = 0;
    for (auto _ : state) {
        DrawList list = World::Get().BuildDrawList();
        commands = list.commands.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BoardDrawList);

// The headless frames of the full board during its blast: every frame from the drop until
// the board settles, timed without the scene's building (the summary gives one frame).
void BM_BlastStep(benchmark::State& state) {
    for (auto _ : state) {
        bench::BuildFullBoard();
        bench::DropSeven();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < bench::kBlastFrames; ++i) World::Get().Step(kDt);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        state.SetIterationTime(took.count());
    }
    state.counters["frames"] = bench::kBlastFrames;
}
BENCHMARK(BM_BlastStep)->UseManualTime();

// One headless frame of the same board with nothing moving.
void BM_StillStep(benchmark::State& state) {
    bench::BuildStillBoard();
    int frames = 0;
    for (auto _ : state) {
        World::Get().Step(kDt);
        // Every minute of game time the board starts over, before a bubble comes up.
        if (++frames == 3600) {
            state.PauseTiming();
            bench::BuildStillBoard();
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StillStep);

// The busiest frame of the blast, recorded once and drawn at 1080 by 1920, through the
// engine's renderer and through the plain SDL program, on one renderer in the same run.
// The blast's frames as they come, from two before its busiest frame (so that what stood
// still is in the engine's background cache, as it is in the game) to 24 after it: with
// the new-best-score dialog, and the same blast where it pops none (the whole board in view).
constexpr int kWarmFrames = 2, kTimedFrames = 25;
const std::vector<DrawList>& BlastFrames(bool withDialog) {
    static const std::vector<DrawList> dialog = bench::RecordBlastAround(true, kWarmFrames, kTimedFrames - 1);
    static const std::vector<DrawList> open = bench::RecordBlastAround(false, kWarmFrames, kTimedFrames - 1);
    return withDialog ? dialog : open;
}

SdlRenderer* RendererFor(const std::string& driver) {
    static std::map<std::string, std::unique_ptr<SdlRenderer>> renderers;
    auto& r = renderers[driver];
    if (!r) {
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
        r = SdlRenderer::Create(1080, 1920, false, "bench");
    }
    return r.get();
}

// How far two pictures of one size are apart: the largest difference of any channel, and
// the share of pixels more than two levels apart in some channel.
struct PictureDifference {
    int worst = 0;
    double shareOff = 0;
};
PictureDifference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    PictureDifference d;
    if (a.size() != b.size() || a.empty()) return {255, 1};
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(
                most, std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff)));
        d.worst = std::max(d.worst, most);
        if (most > 2) ++off;
    }
    d.shareOff = static_cast<double>(off) / static_cast<double>(a.size());
    return d;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The three programs drawing the busiest frame in turns, each frame timed on its own, so
// that a machine whose load changes during the run weighs on all three alike: the
// engine's renderer as it draws on this renderer (batched on llvmpipe, copies on the
// software one), its reference mode (every sprite copied from its own file, nothing
// spared), and the plain SDL program. The figures are the medians of the frames.
void BM_DrawPaired(benchmark::State& state, const std::string& driver, bool withDialog) {
    const std::vector<DrawList>& frames = BlastFrames(withDialog);
    SdlRenderer* r = RendererFor(driver);
    if (!r || driver != r->rendererName()) {
        state.SkipWithError(("no " + driver + " renderer").c_str());
        return;
    }
    if (frames.size() < static_cast<size_t>(kWarmFrames + 1)) {
        state.SkipWithError("the blast has too few frames");
        return;
    }
    SDL_Renderer* sdl = SDL_GetRenderer(r->window());
    std::vector<std::unique_ptr<bench::RawSdlFrame>> raws;
    for (const DrawList& f : frames) raws.push_back(std::make_unique<bench::RawSdlFrame>(sdl, f));
    const SdlRenderer::Mode usual = r->mode();
    enum Program { kEngine, kReference, kRaw };
    int calls[3] = {0, 0, 0};
    auto draw = [&](int program, size_t frame) {
        if (program == kRaw) {
            raws[frame]->Draw();
            calls[kRaw] = raws[frame]->calls();
        } else {
            r->SetMode(program == kEngine ? usual : SdlRenderer::Mode::Reference);
            r->Draw(frames[frame]);
            calls[program] = r->drawCalls();
        }
        bench::FinishFrame(sdl);
    };
    // Everything loaded before timing; the pictures of the busiest frame kept to compare,
    // the engine's drawn after the frames before it, as in the game.
    std::vector<std::uint32_t> pictures[3];
    const auto busiest = static_cast<size_t>(kWarmFrames);
    for (size_t f = 0; f < busiest; ++f) draw(kEngine, f);
    for (int p = 0; p < 3; ++p) {
        draw(p, busiest);
        int w = 0, h = 0;
        if (!r->ReadPixels(pictures[p], w, h)) pictures[p].clear();
    }
    // The engine's frame must show what the reference mode and the plain program show,
    // within the bound the renderer's picture test holds (at most 24 levels apart, fewer
    // than 0.2 % of pixels more than 2 apart).
    const PictureDifference same = Compare(pictures[kEngine], pictures[kReference]);
    const PictureDifference plainSame = Compare(pictures[kEngine], pictures[kRaw]);
    for (const auto& [d, other] : {std::pair{same, "the reference mode"}, std::pair{plainSame, "the plain program"}}) {
        if (d.worst > 24 || d.shareOff >= 0.002) {
            state.SkipWithError(("the engine's picture differs from " + std::string(other) +
                                 "'s: " + std::to_string(d.worst) + " levels at most, " +
                                 std::to_string(d.shareOff * 100) + " % of pixels more than 2")
                                    .c_str());
            return;
        }
    }
    std::vector<double> seconds[3];
    int turn = 0;
    int cachedFrames = 0;
    for (auto _ : state) {
        // The blast goes on frame by frame from the busiest; each program draws the same one.
        const size_t frame = busiest + static_cast<size_t>(turn) % (frames.size() - busiest);
        double total = 0;
        for (int k = 0; k < 3; ++k) {
            const int p = (turn + k) % 3;  // each program goes first in turn
            const auto t0 = std::chrono::steady_clock::now();
            draw(p, frame);
            if (p == kEngine) cachedFrames += r->drewFromCache() ? 1 : 0;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
            seconds[p].push_back(took.count());
            total += took.count();
        }
        ++turn;
        state.SetIterationTime(total);
    }
    r->SetMode(usual);
    const double engine = Median(seconds[kEngine]), reference = Median(seconds[kReference]),
                 plain = Median(seconds[kRaw]);
    state.counters["engine_ms"] = engine * 1e3;
    state.counters["reference_ms"] = reference * 1e3;
    state.counters["raw_ms"] = plain * 1e3;
    state.counters["engine/raw"] = plain > 0 ? engine / plain : 0;
    state.counters["reference/raw"] = plain > 0 ? reference / plain : 0;
    state.counters["engine_calls"] = calls[kEngine];
    state.counters["cached_frames"] = cachedFrames;
    state.counters["commands"] = static_cast<double>(frames[busiest].commands.size());
    int sprites = 0, texts = 0;
    for (const DrawCmd& c : frames[busiest].commands) (c.kind == DrawCmd::Kind::Text ? texts : sprites) += 1;
    state.counters["texts"] = texts;
    state.counters["raw_calls"] = calls[kRaw];
    state.counters["worst_vs_reference"] = same.worst;
    state.counters["off_vs_reference_%"] = same.shareOff * 100;
    state.counters["worst_vs_raw"] = plainSame.worst;
    state.counters["off_vs_raw_%"] = plainSame.shareOff * 100;
}
BENCHMARK_CAPTURE(BM_DrawPaired, opengl, std::string("opengl"), true)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawPaired, software, std::string("software"), true)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawPaired, opengl_blast, std::string("opengl"), false)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawPaired, software_blast, std::string("software"), false)
    ->UseManualTime()
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMillisecond);

std::string TempDb(const char* name) {
    const auto p =
        std::filesystem::temp_directory_path() / ("quorvel-bench-" + std::to_string(::getpid()) + "-" + name + ".db");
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

// Runs `loop` on a new store in a file of its own, removed afterwards.
template <class Loop>
void OnNewStore(benchmark::State& state, const char* name, Loop&& loop) {
    const std::string path = TempDb(name);
    {
        auto store = OpenSqlitePrefStore(path);
        if (!store) {
            state.SkipWithError("cannot open the store");
            return;
        }
        loop(*store);
    }
    RemoveDb(path);
}

void BM_PrefWrite(benchmark::State& state) {
    OnNewStore(state, "prefs", [&](PrefStore& store) {
        std::int64_t i = 0;
        for (auto _ : state) {
            store.SetInt(KeyOf(i), static_cast<int>(i));
            ++i;
        }
    });
}
BENCHMARK(BM_PrefWrite);

// A bare SQLite file with the store's table and pragmas and its two upserts prepared once:
// what SQLite itself costs per write. Removed when done.
class BareDb {
public:
    BareDb(benchmark::State& state, const char* name) : state_(state), path_(TempDb(name)) {
        sqlite3_open(path_.c_str(), &db_);
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)",
                     nullptr, nullptr, nullptr);
        setInt_ = Prepare(
            "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
            "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL");
        setString_ = Prepare(
            "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
            "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval");
    }
    ~BareDb() {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
        RemoveDb(path_);
    }
    BareDb(const BareDb&) = delete;
    BareDb& operator=(const BareDb&) = delete;

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        statements_.push_back(st);
        return st;
    }
    void Run(sqlite3_stmt* st) {
        if (sqlite3_step(st) != SQLITE_DONE) state_.SkipWithError("statement failed");
        sqlite3_reset(st);
    }
    void SetInt(const std::string& key, std::int64_t value) {
        sqlite3_bind_text(setInt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(setInt_, 2, value);
        Run(setInt_);
    }
    void SetString(const std::string& key, const std::string& value) {
        sqlite3_bind_text(setString_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(setString_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Run(setString_);
    }

private:
    benchmark::State& state_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    sqlite3_stmt* setInt_ = nullptr;
    sqlite3_stmt* setString_ = nullptr;
};

// The same upsert the store runs, by bare SQLite.
void BM_BareSqliteUpsert(benchmark::State& state) {
    BareDb db(state, "bare");
    std::int64_t i = 0;
    for (auto _ : state) {
        db.SetInt(KeyOf(i), i);
        ++i;
    }
}
BENCHMARK(BM_BareSqliteUpsert);

// One game step's writes, as a merge's end makes them: the coin and reward-box pairs, the
// board, the tray and the saved-game score pair, four integers and four texts.
constexpr int kStepWrites = 8;
const std::string kStepText = "1203400561230741052300120";

template <class Store>
void StepWrites(Store& store, std::int64_t i) {
    for (int k = 0; k < kStepWrites; ++k) {
        const std::string& key = KeyOf(i * kStepWrites + k);
        if (k % 2) store.SetString(key, kStepText);
        else store.SetInt(key, static_cast<int>(i));
    }
}

// The step as the game stores it: one batch of the store.
void BM_StepBatch(benchmark::State& state) {
    OnNewStore(state, "step", [&](PrefStore& store) {
        std::int64_t i = 0;
        for (auto _ : state) {
            store.BeginBatch();
            StepWrites(store, i++);
            if (!store.CommitBatch()) state.SkipWithError("commit failed");
        }
    });
}
BENCHMARK(BM_StepBatch);

// The same writes one transaction each, as before the batches.
void BM_StepUnbatched(benchmark::State& state) {
    OnNewStore(state, "unbatched", [&](PrefStore& store) {
        std::int64_t i = 0;
        for (auto _ : state) StepWrites(store, i++);
    });
}
BENCHMARK(BM_StepUnbatched);

// The same writes by bare SQLite in one transaction: the upserts between a prepared BEGIN
// and COMMIT.
void BM_StepBareSqlite(benchmark::State& state) {
    BareDb db(state, "barestep");
    sqlite3_stmt* begin = db.Prepare("BEGIN");
    sqlite3_stmt* commit = db.Prepare("COMMIT");
    std::int64_t i = 0;
    for (auto _ : state) {
        db.Run(begin);
        StepWrites(db, i++);
        db.Run(commit);
    }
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
            for (const auto& [key, counter] : r.counters)
                counters_[r.run_name.function_name][key].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The mean seconds of one iteration, or a negative number when it did not run.
    double Mean(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? -1 : it->second.first / it->second.second;
    }
    void PrintFrame(const char* label, const std::string& name, double perIteration, double goalUs) const {
        const double t = Mean(name);
        if (t < 0) return;
        const double us = t / perIteration * 1e6;
        std::printf("%-40s %8.2f us   (goal <= %.0f us: %s)\n", label, us, goalUs, us <= goalUs ? "met" : "NOT met");
    }
    void PrintRatio(const char* label, const std::string& busy, const std::string& base, double goal = 0) const {
        const double tb = Mean(busy), te = Mean(base);
        if (tb < 0 || te < 0) return;
        std::printf("%-40s %8.2f    (%.0f us / %.0f us)", label, tb / te, tb * 1e6, te * 1e6);
        if (goal > 0) std::printf("   (goal <= %.2f: %s)", goal, tb / te <= goal ? "met" : "NOT met");
        std::printf("\n");
    }

    // A counter of a benchmark, the median over its repetitions; negative when absent.
    double CounterOf(const std::string& name, const std::string& key) const {
        auto it = counters_.find(name);
        if (it == counters_.end()) return -1;
        auto k = it->second.find(key);
        return k == it->second.end() ? -1 : Median(k->second);
    }
    void PrintPaired(const char* label, const std::string& name, double goal) const {
        const double ratio = CounterOf(name, "engine/raw");
        if (ratio < 0) return;
        std::printf("%-40s %8.0f    commands (%.0f texts), %.0f of %d timed frames from the background cache\n", label,
                    CounterOf(name, "commands"), CounterOf(name, "texts"), CounterOf(name, "cached_frames"),
                    kTimedFrames);
        std::printf("%-40s %8.2f    (%.1f ms / %.1f ms; reference mode %.2f; %.0f calls / %.0f)   (goal <= %.2f: %s)\n",
                    label, ratio, CounterOf(name, "engine_ms"), CounterOf(name, "raw_ms"),
                    CounterOf(name, "reference/raw"), CounterOf(name, "engine_calls"), CounterOf(name, "raw_calls"),
                    goal, ratio <= goal ? "met" : "NOT met");
        std::printf(
            "%-40s %8.0f    levels at most, %.3f %% of pixels more than 2 apart (against raw SDL: %.0f, %.3f %%)\n",
            "  its picture against the reference", CounterOf(name, "worst_vs_reference"),
            CounterOf(name, "off_vs_reference_%"), CounterOf(name, "worst_vs_raw"), CounterOf(name, "off_vs_raw_%"));
    }

private:
    std::map<std::string, std::pair<double, int>> seconds_;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    // Before SDL or any thread starts.
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (same run)\n");
    reporter.PrintFrame("headless step, full board in its blast", "BM_BlastStep", bench::kBlastFrames, 5);
    reporter.PrintFrame("headless step, still full board", "BM_StillStep", 1, 2);
    reporter.PrintPaired("busiest frame, llvmpipe: engine / raw SDL", "BM_DrawPaired/opengl", 0.6);
    reporter.PrintPaired("busiest frame, software: engine / raw SDL", "BM_DrawPaired/software", 0.6);
    reporter.PrintPaired("blast, no dialog, llvmpipe: engine / raw", "BM_DrawPaired/opengl_blast", 0.6);
    reporter.PrintPaired("blast, no dialog, software: engine / raw", "BM_DrawPaired/software_blast", 0.6);
    reporter.PrintRatio("step batch / bare SQLite step", "BM_StepBatch", "BM_StepBareSqlite");
    reporter.PrintRatio("step unbatched / step batch", "BM_StepUnbatched", "BM_StepBatch");
    reporter.PrintRatio("pref write / bare sqlite upsert", "BM_PrefWrite", "BM_BareSqliteUpsert");
    benchmark::Shutdown();
    World::Reset();
    return 0;
}
