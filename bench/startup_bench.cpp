// From nothing to the first frame drawn: the app as `zarmasa` starts it (resources,
// preferences, font, window and renderer, every feature registered, the main scene
// built), then one frame stepped and drawn into a 1280 × 720 offscreen window.
// Each iteration starts a fresh app and closes it again.
//
//   SDL_VIDEODRIVER=offscreen ./build-test/bench/startup_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench_app.h"
#include "app/options.h"
#include "app/runner.h"
#include "platform/core/log.h"

namespace {

void StartToFirstFrame(benchmark::State& state) {
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "zarmasa-startup-bench.sqlite3";
    for (auto _ : state) {
        zr::app::Options options;
        options.prefs = prefs;
        options.frames = 1;
        options.resources = ZARMASA_DEFAULT_RESOURCES;
        auto app = std::make_unique<zr::app::App>(options);
        const bool drawn = app->frame();
        state.PauseTiming();
        (void)app->finish();
        app.reset();  // closing is not starting
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("the app did not start (run with SDL_VIDEODRIVER=offscreen)");
            break;
        }
    }
    std::filesystem::remove(prefs);
}

}  // namespace

BENCHMARK(StartToFirstFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return zr::bench::runWindowedBenchmarks(argc, argv); }
