// Whole frames of the real table as the app draws them: the main scene with its
// skins, face numbers, value labels, shadows and interface, stepped and drawn
// through the OpenGL renderer into a 1280 × 720 offscreen window, with N d6 (or
// d20) on the table. Each case reports the median and 95th-percentile frame time
// (frame_p50_ms, frame_p95_ms) and the share of it spent outside the renderer
// (logic_p50_ms: the scene step, physics included).
//
//   Held:    the table held, every die shaken every frame.
//   Rolling: the first 150 frames after a release, thrown again and again.
//   Resting: every die asleep (after up to 20 s of settling), nothing moving.
//
// Mesa's llvmpipe draws with LP_NUM_THREADS threads (default: one per core):
//   SDL_VIDEODRIVER=offscreen ./build-test/bench/render_bench
//   LP_NUM_THREADS=1 SDL_VIDEODRIVER=offscreen ./build-test/bench/render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_app.h"
#include "app/table_world.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/gl/renderer.h"
#include "platform/gl/window.h"
#include "platform/media/font_ttf.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kHoldFrames = 30;
constexpr int kRollFrames = 150;
constexpr int kSettleFrames = 1200;

// One window, renderer, font and image codec for the whole run, as the app has.
struct Gpu {
    std::unique_ptr<zr::Window> window;
    std::unique_ptr<zr::GlRenderer> renderer;
    std::unique_ptr<zr::FontBackend> font;
    std::unique_ptr<zr::ImageCodec> images;

    static Gpu& get() {
        static Gpu gpu = [] {
            Gpu g;
            g.window = zr::Window::open({kWidth, kHeight, false, false, "zarmasa render bench"});
            if (g.window) g.renderer = std::make_unique<zr::GlRenderer>();
            g.font = zr::makeTtfFontBackend(zr::findDejaVuSans());
            g.images = zr::makeSdlImageCodec();
            return g;
        }();
        return gpu;
    }
    bool ok() const { return window && renderer && renderer->ok(); }
};

// Die i's place on a grid inside the view, clear of its walls, at the hold height.
glm::vec3 gridPoint(int i) {
    return {static_cast<float>(i % 25) * 0.13f - 1.56f, 1.0f, static_cast<float>((i / 25) % 20) * 0.09f - 0.85f};
}

struct Table {
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};
    Gpu& gpu = Gpu::get();
    std::vector<double> frameMs, logicMs;

    Table(const std::string& kind, int dice) {
        world.scene.setFont(gpu.font.get());
        world.load(gpu.images.get(), {kWidth, kHeight, 96}, 7);
        for (int i = 0; i < dice; ++i) world.spawn(kind, gridPoint(i));
        world.frames(1);
    }

    // One frame as the app runs it: step, interface, draw, present, and wait for the rasteriser.
    void frame(bool timed) {
        const Clock::time_point start = Clock::now();
        world.frames(1);
        const Clock::time_point stepped = Clock::now();
        gpu.renderer->render(world.scene, zr::buildUiDrawList(world.scene));
        gpu.renderer->present(kWidth, kHeight);
        gpu.renderer->finish();
        if (!timed) return;
        const Clock::time_point end = Clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        logicMs.push_back(std::chrono::duration<double, std::milli>(stepped - start).count());
    }

    bool asleep() {
        for (zr::RigidBody* rb : world.scene.findComponents<zr::RigidBody>())
            if (!rb->isKinematic && !rb->isSleeping()) return false;
        return true;
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void report(benchmark::State& state, const Table& t, int dice) {
    state.counters["dice"] = dice;
    state.counters["frame_p50_ms"] = percentile(t.frameMs, 0.5);
    state.counters["frame_p95_ms"] = percentile(t.frameMs, 0.95);
    state.counters["logic_p50_ms"] = percentile(t.logicMs, 0.5);
}

enum class Mode { Held, Rolling, Resting };

void Frames(benchmark::State& state, const std::string& kind, Mode mode) {
    if (!Gpu::get().ok()) {
        state.SkipWithError("no GL 3.3 window (run with SDL_VIDEODRIVER=offscreen)");
        return;
    }
    const int dice = static_cast<int>(state.range(0));
    Table t(kind, dice);
    if (mode != Mode::Rolling) t.world.holdTable();
    if (mode == Mode::Resting) {
        for (int i = 0; i < kHoldFrames; ++i) t.world.frames(1);
        t.world.releaseTable();
        for (int i = 0; i < kSettleFrames && !t.asleep(); ++i) t.world.frames(1);
    }
    int frame = 0;
    for (auto _ : state) {
        if (mode == Mode::Rolling && frame % (kHoldFrames + kRollFrames) == 0) {
            state.PauseTiming();
            t.world.holdTable();
            for (int i = 0; i < kHoldFrames; ++i) t.frame(false);
            t.world.releaseTable();
            state.ResumeTiming();
            frame += kHoldFrames;
        }
        t.frame(true);
        ++frame;
    }
    report(state, t, dice);
}

void Held(benchmark::State& s, const std::string& kind) { Frames(s, kind, Mode::Held); }
void Rolling(benchmark::State& s, const std::string& kind) { Frames(s, kind, Mode::Rolling); }
void Resting(benchmark::State& s, const std::string& kind) { Frames(s, kind, Mode::Resting); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {10, 50, 100, 200, 500}) b->Arg(n);
    b->Iterations(kRollFrames)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(Rolling, d6, std::string("d6"))->Apply(sizes);
BENCHMARK_CAPTURE(Resting, d6, std::string("d6"))->Apply(sizes);
BENCHMARK_CAPTURE(Held, d6, std::string("d6"))->Apply(sizes);
BENCHMARK_CAPTURE(Rolling, d20, std::string("d20"))->Arg(10)->Iterations(kRollFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resting, d20, std::string("d20"))->Arg(10)->Iterations(kRollFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return zr::bench::runWindowedBenchmarks(argc, argv); }
