// Helpers shared by the media tests.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace zr::testing {

// Collects warnings and errors while alive, so a test can count them.
class LogCapture {
public:
    LogCapture() {
        log::setSink([this](log::Level level, std::string_view line) {
            if (level >= log::Level::warn) lines.emplace_back(line);
        });
    }
    ~LogCapture() { log::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

// ctest sets these; running the binary by hand should behave the same.
inline void useHeadlessSdlDrivers() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

}  // namespace zr::testing
