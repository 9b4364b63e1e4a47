// A seedable uniform random source (Mersenne Twister). The same seed gives
// the same sequence on every platform: the draws below use no
// library-defined distributions.
#pragma once
#include <cstdint>
#include <random>

namespace zr {

class Random {
public:
    // Seeded from the operating system's entropy.
    Random();
    explicit Random(uint32_t seed);

    void seed(uint32_t seed);

    // An integer with minInclusive <= n < maxExclusive; minInclusive when the
    // range is empty (maxExclusive <= minInclusive).
    int range(int minInclusive, int maxExclusive);

    // An integer with lo <= n <= hi, both bounds included; lo when hi < lo.
    int rangeInclusive(int lo, int hi);

    // A float with lo <= x <= hi, both bounds reachable; with hi < lo the
    // value still lies between the two.
    float range(float lo, float hi);

    // A float with 0 <= x <= 1, both bounds included.
    float unit();

private:
    // Uniform in 0 to bound - 1 (bound >= 1), unbiased by rejection.
    uint64_t below(uint64_t bound);

    std::mt19937 engine_;
};

}  // namespace zr
