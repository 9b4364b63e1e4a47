#include "platform/core/log.h"

#include <cstdio>

namespace zr::log {
namespace {
Level threshold = Level::info;
Sink sink;

const char* levelName(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warn: return "warn";
        case Level::error: return "error";
    }
    return "?";
}
}  // namespace

void write(Level level, std::string_view message) {
    if (level < threshold) return;
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

void setThreshold(Level level) { threshold = level; }
void setSink(Sink s) { sink = std::move(s); }

Capture::Capture(Level from) {
    setSink([this, from](Level level, std::string_view line) {
        if (level >= from) lines.emplace_back(line);
    });
}

Capture::~Capture() { setSink({}); }

int Capture::count(std::string_view text) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace zr::log
