/*
 * Converts between colour text and Colour. Parsing branches on a leading '#': hex digits go to
 * parseHex, anything else is looked up in the name table. Formatting goes the other way and writes
 * eight hex digits.
 */
#include "platform/core/html_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/text.h"

namespace zr {
namespace {

struct NamedColour {
    std::string_view name;
    int r, g, b;
};

// Names must be lower case here, since the text is lowered before it is compared.
constexpr std::array kNamedColours = {
    NamedColour{"black", 0, 0, 0},         NamedColour{"silver", 192, 192, 192},
    NamedColour{"gray", 128, 128, 128},    NamedColour{"grey", 128, 128, 128},
    NamedColour{"white", 255, 255, 255},   NamedColour{"maroon", 128, 0, 0},
    NamedColour{"red", 255, 0, 0},         NamedColour{"purple", 128, 0, 128},
    NamedColour{"fuchsia", 255, 0, 255},   NamedColour{"magenta", 255, 0, 255},
    NamedColour{"green", 0, 128, 0},       NamedColour{"lime", 0, 255, 0},
    NamedColour{"olive", 128, 128, 0},     NamedColour{"yellow", 255, 255, 0},
    NamedColour{"navy", 0, 0, 128},        NamedColour{"blue", 0, 0, 255},
    NamedColour{"teal", 0, 128, 128},      NamedColour{"aqua", 0, 255, 255},
    NamedColour{"cyan", 0, 255, 255},      NamedColour{"orange", 255, 165, 0},
    NamedColour{"brown", 165, 42, 42},     NamedColour{"darkblue", 0, 0, 139},
    NamedColour{"lightblue", 173, 216, 230},
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits after '#'. One digit per channel is multiplied by 17, which doubles it: "f80"
// gives 255, 136, 0, the same as "ff8800".
std::optional<Colour> parseHex(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const std::size_t width = n <= 4 ? 1 : 2;
    // Alpha starts at 255, so three or six digits give an opaque colour.
    std::array<int, 4> channel{0, 0, 0, 255};
    for (std::size_t c = 0; c < n / width; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int digit = hexValue(digits[c * width + k]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        channel[c] = width == 1 ? value * 17 : value;
    }
    return Colour(channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f);
}

// NaN is caught first because it has no integer value to round to. Channels outside 0 to 1 end at
// 0 or 255.
int channelByte(float value) {
    if (std::isnan(value)) return 0;
    return std::clamp(roundHalfEven(static_cast<double>(value) * 255.0), 0, 255);
}

}  // namespace

// Names match in any letter case but nothing is trimmed, so " red" yields nullopt.
std::optional<Colour> parseHtmlColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') return parseHex(text.substr(1));
    std::string lower;
    for (char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const NamedColour& named : kNamedColours)
        if (named.name == lower) return Colour::fromBytes(named.r, named.g, named.b);
    return std::nullopt;
}

// The result has no '#', so a caller must add one before parseHtmlColour can read it back.
std::string toHtmlStringRGBA(const Colour& colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (float channel : {colour.r, colour.g, colour.b, colour.a}) {
        const int byte = channelByte(channel);
        // High digit first: 165 gives 10 and 5, written "A5".
        out += kDigits[byte / 16];
        out += kDigits[byte % 16];
    }
    return out;
}

}  // namespace zr
