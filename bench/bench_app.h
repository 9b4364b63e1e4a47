// The app as the benchmarks that drive a whole App start it: a 1280x720 screen,
// the packaged resources and a store of its own in the temporary folder, so a
// run neither reads nor changes the player's settings.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "platform/core/log.h"

#include <benchmark/benchmark.h>

namespace zr::bench {

inline app::Options appOptions(const std::string& benchName) {
    app::Options options;
    options.width = 1280;
    options.height = 720;
    options.sizeGiven = true;
    options.prefs = std::filesystem::temp_directory_path() /
                    ("zarmasa-" + benchName + "-" + std::to_string(::getpid()) + ".sqlite3");
    options.resources = ZARMASA_DEFAULT_RESOURCES;
    return options;
}

// main() of a benchmark that opens a window: offscreen and silent unless the
// caller chose drivers, warnings only.
inline int runWindowedBenchmarks(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    log::setThreshold(log::Level::warn);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The store and SQLite's files beside it.
inline void removeStore(const app::Options& options) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(options.prefs.string() + suffix, ec);
}

}  // namespace zr::bench
