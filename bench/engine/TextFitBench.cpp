// What fitting labels into their boxes costs a frame, against the same labels drawn at
// their own size, in one run: 48 labels of the game's four languages (a menu's worth)
// turned into a draw list
//   - with their fits kept (the usual frame),
//   - with one label's text changing every frame (a counter that ticks, fitted anew),
//   - and the baseline, fitting off.
// The ratios are printed at the end:   build/bench/engine/text_fit_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/World.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {
using namespace engine;

// Texts as the labels get them: English, French, Arabic after the fixer, Hindi in the
// legacy font's codes.
const char* const kTexts[][2] = {
    {"daily reward", "Fonts/en"},
    {"récompense quotidienne", "Fonts/fr"},
    {"\uFEBA\uFEE3\uFEAE\uFEE0\uFEDF\uFE8D", "Fonts/ar"},
    {"nSfud bZuke", "Fonts/hi"},
    {"you do not have enough coins to buy this item", "Fonts/en"},
    {"vous n'avez pas assez de pièces pour acheter cet article", "Fonts/fr"},
};

std::vector<Text*> Labels(bool fit) {
    World::Reset();
    Canvas::SetWindowSize(540, 960);
    std::vector<Text*> labels;
    for (int i = 0; i < 48; ++i) {
        auto& t = CreateObject("label" + std::to_string(i)).AddComponent<Text>(kTexts[i % 6][0], 46);
        t.font = kTexts[i % 6][1];
        t.fontStyle = i % 6 == 2 || i % 6 == 3 ? FontStyle::Bold : FontStyle::Normal;
        t.size = Px(232, 84);
        t.shrinkToFit = fit;
        labels.push_back(&t);
    }
    return labels;
}

void Frames(benchmark::State& state, bool fit, bool ticking) {
    std::vector<Text*> labels = Labels(fit);
    int tick = 0;
    for (auto _ : state) {
        if (ticking) labels[0]->text = "score " + std::to_string(++tick % 1000);
        DrawList list = World::Get().BuildDrawList();
        benchmark::DoNotOptimize(list);
    }
    World::Reset();
}

void BM_LabelsFitted(benchmark::State& state) { Frames(state, true, false); }
void BM_LabelsFittedOneTicking(benchmark::State& state) { Frames(state, true, true); }
void BM_LabelsUnfitted(benchmark::State& state) { Frames(state, false, false); }
void BM_LabelsUnfittedOneTicking(benchmark::State& state) { Frames(state, false, true); }
BENCHMARK(BM_LabelsUnfitted);
BENCHMARK(BM_LabelsFitted);
BENCHMARK(BM_LabelsUnfittedOneTicking);
BENCHMARK(BM_LabelsFittedOneTicking);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                mean_[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio(const char* what, const char* name, const char* baseline) {
        if (mean_.count(name) && mean_.count(baseline) && mean_[baseline] > 0)
            std::printf("%-44s %.2fx the baseline (%.1f us against %.1f us)\n", what, mean_[name] / mean_[baseline],
                        mean_[name] * 1e6, mean_[baseline] * 1e6);
    }

private:
    std::map<std::string, double> mean_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!TtfTextMeasure::Install()) {
        std::fprintf(stderr, "SDL_ttf did not start\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.Ratio("48 labels, fits kept:", "BM_LabelsFitted", "BM_LabelsUnfitted");
    reporter.Ratio("48 labels, one text changing every frame:", "BM_LabelsFittedOneTicking",
                   "BM_LabelsUnfittedOneTicking");
    benchmark::Shutdown();
    return 0;
}
