/*
 * Decodes base64 in stages: whitespace is dropped, length and padding are checked on what remains,
 * then six-bit values are packed into bytes. A failure at any stage returns nullopt, never partial
 * output.
 */
#include "platform/core/base64.h"

#include <string>

namespace zr {
namespace {

constexpr int kPadding = -2;
constexpr int kInvalid = -1;

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return kPadding;
    return kInvalid;
}

bool isSkippedWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text)
        if (!isSkippedWhite(c)) symbols += c;
    if (symbols.size() % 4 != 0) return std::nullopt;

    // Counting goes up to three, just enough to tell too much padding from the permitted two.
    std::size_t padding = 0;
    while (padding < symbols.size() && padding < 3 && symbols[symbols.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(symbols.size() / 4 * 3);
    const std::size_t dataLength = symbols.size() - padding;
    uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const int value = sextet(symbols[i]);
        if (value < 0) return std::nullopt;  // an invalid character, or '=' before the end
        // For "TW", 19 and 22 give 19 * 64 + 22 = 1238 with 12 bits held; shifting right by 4
        // yields byte 77. Bits already written drop off the top harmlessly.
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace zr
