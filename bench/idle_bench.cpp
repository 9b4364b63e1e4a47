// The app at rest: a real window (run it under a display, e.g. xvfb-run), three
// dice thrown and left to settle, then 20 s of the frame loop with nothing
// happening. Reports the CPU the process used in that time as a share of one
// core, and how many frames it stepped and drew. At rest the app should draw
// almost nothing and stay well under 2 % of a core.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/runner.h"
#include "bench_app.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "table/contract.h"
#include "table/dice_templates.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs frames for the given wall-clock time; false when the app ended.
bool runFor(zr::app::App& app, double seconds, long& frames) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (!app.frame()) return false;
        ++frames;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::stod(argv[1]) : 20.0;
    zr::log::setThreshold(zr::log::Level::warn);
    const zr::app::Options options = zr::bench::appOptions("idle");
    zr::app::App app(options);
    if (!app.start()) {
        std::fprintf(stderr, "idle_bench: the app did not start (a display is needed)\n");
        return 1;
    }
    zr::Scene& scene = app.scene();
    long frames = 0;
    runFor(app, 0.5, frames);
    for (const char* kind : {"d6", "d20", "d12"}) {
        zr::ObjectRef die = scene.instantiate(zr::TemplateRef{zr::table::templatePathFor(kind)}, {0, 1, 0});
        die->tag = std::string(zr::table::tags::die);
    }
    scene.flushCreations();
    // Hold the table for half a second, then let go, as a press on the floor does.
    if (auto* holder = scene.find(zr::table::names::itemdetection)->get<zr::table::itemdetection>())
        holder->item = scene.find("yer");
    scene.input().pressButton(zr::Button::Primary);
    runFor(app, 0.5, frames);
    scene.input().releaseButton(zr::Button::Primary);
    runFor(app, 8.0, frames);  // the dice land and fall asleep
    int awake = 0;
    for (zr::ObjectRef die : scene.findAllWithTag(zr::table::tags::die))
        if (auto* rb = die->get<zr::RigidBody>(); rb && !rb->isSleeping()) ++awake;
    std::printf("dice still awake after the throw: %d\n", awake);
    if (getenv("IDLEDEBUG")) setenv("PICDEBUG", "1", 1);
    const double cpuBefore = cpuSeconds();
    const long drawnBefore = app.framesDrawn();
    long stepped = 0;
    const auto start = Clock::now();
    runFor(app, seconds, stepped);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("at rest for %.1f s: CPU %.2f %% of one core, %ld frames stepped (%.1f a second), %ld drawn\n", wall,
                100.0 * cpu / wall, stepped, static_cast<double>(stepped) / wall, app.framesDrawn() - drawnBefore);
    app.finish();
    zr::bench::removeStore(options);
    return 0;
}
