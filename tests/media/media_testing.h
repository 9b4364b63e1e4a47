// Helpers shared by the media tests.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace zr::testing {

// Collects warnings and errors while alive, so a test can count them.
struct LogCapture : log::Capture {
    LogCapture() : log::Capture(log::Level::warn) {}
};

// ctest sets these; running the binary by hand should behave the same.
inline void useHeadlessSdlDrivers() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

}  // namespace zr::testing
