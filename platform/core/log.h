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

// With repeats counted (the program turns it on; off by default, so tests see
// every line), a warning or error whose text was written before is counted
// instead: the count is written when it reaches 10, 100, 1000, ... and when
// the program ends, so a flood costs a handful of lines.
void countRepeats(bool on);

// Replaces the output (tests capture lines); an empty function restores stderr.
using Sink = std::function<void(Level, std::string_view)>;
void setSink(Sink sink);

// Collects the lines at or above `from` while it lives (tests and tools count
// them) and restores stderr when it goes. Captures do not nest. A capture
// starts with no repeats counted, so what it sees does not depend on earlier lines.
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
