// Diagnostic log: one line per event, levelled, to stderr (and a test sink).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::log {

enum class Level { debug, info, warn, error };

// Writes "[level] message" as one line. Lines below the threshold are dropped.
void write(Level level, std::string_view message);
inline void debug(std::string_view m) { write(Level::debug, m); }
inline void info(std::string_view m) { write(Level::info, m); }
inline void warn(std::string_view m) { write(Level::warn, m); }
inline void error(std::string_view m) { write(Level::error, m); }

void setThreshold(Level level);

// Replaces the output (tests capture lines); an empty function restores stderr.
using Sink = std::function<void(Level, std::string_view)>;
void setSink(Sink sink);

// Collects the lines at or above `from` while it lives (tests and tools count
// them) and restores stderr when it goes. Captures do not nest.
class Capture {
public:
    explicit Capture(Level from = Level::debug);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // How many captured lines contain `text`.
    int count(std::string_view text) const;

    std::vector<std::string> lines;
};

}  // namespace zr::log
