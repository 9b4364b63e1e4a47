/*
 * Turns raw 32-bit engine draws into uniform integers and floats. Both integer ranges go through
 * below(), while the float functions scale a single draw. All share one engine, so the order and
 * kind of calls decide which values a seed yields.
 */
#include "platform/core/random.h"

#include <limits>

namespace zr {

Random::Random() : engine_(std::random_device{}()) {}

Random::Random(uint32_t seed) : engine_(seed) {}

void Random::seed(uint32_t seed) { engine_.seed(seed); }

uint64_t Random::below(uint64_t bound) {
    // Two 32-bit draws make a 64-bit one; reject the top partial copy of the
    // range so every value is equally likely.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % bound;
    while (true) {
        const uint64_t draw = (static_cast<uint64_t>(engine_()) << 32) | engine_();
        if (draw < limit) return draw % bound;
    }
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the distance between two ints can exceed an int.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(below(span)));
}

int Random::rangeInclusive(int lo, int hi) {
    if (hi < lo) return lo;
    // The extra 1 counts hi itself: 1 to 6 gives a span of 6.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(below(span)));
}

float Random::unit() {
    // Dividing by the engine's maximum, not by one more, makes 1 reachable.
    return static_cast<float>(static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max()));
}

float Random::range(float lo, float hi) {
    const double t = static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

}  // namespace zr
