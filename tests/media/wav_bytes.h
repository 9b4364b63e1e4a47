// Builds small WAV files in memory for the audio tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zr::testing {

inline void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}
inline void putTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// A mono 16-bit PCM tone of the given length.
inline std::vector<std::uint8_t> makeWav(double seconds, int rate = 22050) {
    const auto frames = std::uint32_t(std::lround(seconds * rate));
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    putLe(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe(out, 16, 4);        // fmt chunk size
    putLe(out, 1, 2);         // PCM
    putLe(out, 1, 2);         // mono
    putLe(out, rate, 4);      // frames per second
    putLe(out, rate * 2, 4);  // bytes per second
    putLe(out, 2, 2);         // bytes per frame
    putLe(out, 16, 2);        // bits per sample
    putTag(out, "data");
    putLe(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        putLe(out, std::uint16_t(std::int16_t(8000 * std::sin(i * 0.1))), 2);
    return out;
}

}  // namespace zr::testing
