// The app as the benchmarks that drive a whole App start it: a 1280x720 screen,
// the packaged resources and a store of its own in the temporary folder, so a
// run neither reads nor changes the player's settings.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/options.h"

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

// The store and SQLite's files beside it.
inline void removeStore(const app::Options& options) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(options.prefs.string() + suffix, ec);
}

}  // namespace zr::bench
