// Bad input is expected to log, and a fuzz run that printed every line would
// spend its time writing. Targets call countLogLines() once; it swallows the
// lines and counts the warnings, so a target can check that a refusal says
// so exactly once.
#pragma once
#include <cstddef>

#include "platform/core/log.h"

namespace zr::fuzz {

inline std::size_t& warningsLogged() {
    static std::size_t count = 0;
    return count;
}

inline void countLogLines() {
    static const bool once = [] {
        log::setSink([](log::Level level, std::string_view) {
            if (level >= log::Level::warn) ++warningsLogged();
        });
        return true;
    }();
    (void)once;
}

}  // namespace zr::fuzz
