/*
 * Filters log lines by level, can fold repeated warnings and errors into counts, and hands the
 * rest to a sink or to stderr. write() checks the threshold first, then the repeat table if
 * counting is on, then calls emit(). Threshold, sink and table are shared by the whole process,
 * and a Capture takes over that same sink while it lives.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>
#include <string>

namespace zr::log {
namespace {
Level threshold = Level::info;
Sink sink;
bool repeatsCounted = false;

const char* levelName(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warn: return "warn";
        case Level::error: return "error";
    }
    return "?";
}

void emit(Level level, std::string_view message) {
    if (sink) {
        sink(level, message);
        return;
    }
    // A string_view need not end in NUL, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

// Strips trailing zeros: 1000 ends at 1 and passes, 1200 ends at 12 and does not.
bool isPowerOfTen(long n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

// Warnings and errors written so far, with how often each came and at what level.
class Repeats {
public:
    // False when the line is a repeat that is only counted.
    bool admit(Level level, std::string_view message) {
        // Clearing comes before the lookup, so the line that finds the table full is admitted as
        // new, and counts not yet reported are dropped.
        if (seen_.size() >= kMaxTexts) seen_.clear();  // many different texts: start counting again
        // try_emplace leaves an existing entry alone, so a repeated text keeps its count and the
        // level it first came with.
        auto [it, first] = seen_.try_emplace(std::string(message), Seen{level, 0, 0});
        Seen& s = it->second;
        ++s.count;
        if (first) return true;
        if (isPowerOfTen(s.count)) {
            emit(level, it->first + " (" + std::to_string(s.count) + " times so far)");
            s.reported = s.count;
        }
        return false;
    }
    void clear() { seen_.clear(); }
    // A text seen 10 times was last reported at 10 and is skipped here; one seen 12 times gets a
    // closing line.
    ~Repeats() {
        for (const auto& [text, s] : seen_)
            if (s.count > 1 && s.count != s.reported)
                emit(s.level, text + " (" + std::to_string(s.count) + " times in all)");
    }

private:
    struct Seen {
        Level level;
        long count;
        long reported;  // the count last written
    };
    static constexpr std::size_t kMaxTexts = 1000;
    std::map<std::string, Seen, std::less<>> seen_;
};

Repeats& repeats() {
    static Repeats r;
    return r;
}
}  // namespace

void write(Level level, std::string_view message) {
    if (level < threshold) return;
    // The order of the tests matters: admit() counts as a side effect, so it must run only for
    // warnings and errors while counting is on.
    if (repeatsCounted && level >= Level::warn && !repeats().admit(level, message)) return;
    emit(level, message);
}

void setThreshold(Level level) { threshold = level; }
void countRepeats(bool on) { repeatsCounted = on; }
void setSink(Sink s) { sink = std::move(s); }

Capture::Capture(Level from) {
    repeats().clear();
    // The sink holds this object's address, so the destructor has to remove it before `lines` is
    // gone.
    setSink([this, from](Level level, std::string_view line) {
        if (level >= from) lines.emplace_back(line);
    });
}

Capture::~Capture() {
    setSink({});
    repeats().clear();  // what it counted is not reported to stderr later
}

int Capture::count(std::string_view text) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace zr::log
