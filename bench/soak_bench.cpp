// The app played for many cycles, to show memory that grows with use: each
// cycle opens the spawn bar, spawns four dice, throws them, opens and closes
// the settings, help and dice-set panels, and clears the table. Prints the
// resident memory after the first cycle (the start, once every lazily made
// resource exists), at each tenth of the run and at the end. A real window
// draws every frame (run it under a display, e.g. xvfb-run); --headless skips
// the drawing. Not part of the test run: it takes minutes, and its figures
// are read by a person.
//
//   soak_bench [CYCLES] [--headless]      (default 300 cycles)
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "bench_app.h"
#include "platform/core/log.h"

namespace {

// One cycle, in the script language the app's --script takes.
constexpr const char* kCycle =
    "click bar\nframes 2\n"
    "click d6button\nframes 2\nclick d20button\nframes 2\nclick d8button\nframes 2\nclick d12button\nframes 2\n"
    "mouse 1000 600\npress\nframes 20\nmouse 700 400\nframes 10\nrelease\nframes 40\n"
    "click settings\nframes 3\nkey tap escape\nframes 2\n"
    "click info\nframes 3\nkey tap escape\nframes 2\n"
    "click sets\nframes 3\nkey tap escape\nframes 2\n"
    "click bar\nframes 2\nclick fircabutton\nframes 3\nclick bar\nframes 2\n";

// Resident memory in MiB, from /proc/self/statm.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plays one cycle into the running app; false when the app ended.
bool playCycle(zr::app::App& app, const zr::app::Script& cycle, int& failures) {
    zr::app::ScriptPlayer player(cycle);
    const zr::app::ScriptHost host;
    while (player.beforeFrame(app.scene(), host))
        if (!app.frame()) return false;
    failures += player.failures();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int cycles = 300;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else
            cycles = std::max(1, std::atoi(argv[i]));
    }
    zr::log::setThreshold(zr::log::Level::warn);
    const zr::app::ParsedScript parsed = zr::app::parseScript(kCycle, "cycle");
    if (!parsed.script) {
        std::fprintf(stderr, "soak_bench: %s\n", parsed.error.c_str());
        return 2;
    }
    zr::app::Options options = zr::bench::appOptions("soak");
    options.headless = headless;
    options.frames = 100'000'000;  // a fixed frame time, every frame drawn; the cycles end the run
    options.seed = 7;
    zr::app::App app(options);
    if (!app.start()) {
        std::fprintf(stderr, "soak_bench: the app did not start (a display is needed, or --headless)\n");
        return 1;
    }
    // The first frames lay the table out; a click before them finds nothing where it aims.
    bool ran = true;
    for (int i = 0; ran && i < 3; ++i) ran = app.frame();
    int failures = 0;
    ran = ran && playCycle(app, *parsed.script, failures);
    const double start = residentMiB();
    std::printf("%s, %d cycles; resident memory after cycle 1: %.1f MiB\n", headless ? "headless" : "drawn", cycles,
                start);
    for (int cycle = 2; ran && cycle <= cycles; ++cycle) {
        ran = playCycle(app, *parsed.script, failures);
        if (cycle % std::max(1, cycles / 10) == 0 || cycle == cycles)
            std::printf("  after cycle %d: %.1f MiB\n", cycle, residentMiB());
    }
    const double end = residentMiB();
    std::printf("end: %.1f MiB, %+.1f MiB since cycle 1 (%+.1f KiB a cycle); %d script steps failed\n", end,
                end - start, cycles > 1 ? (end - start) * 1024.0 / (cycles - 1) : 0.0, failures);
    app.finish();
    zr::bench::removeStore(options);
    return ran && failures == 0 ? 0 : 1;
}
