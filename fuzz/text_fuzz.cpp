// Integers and texts: the integer reader, case mapping, splitting, UTF-8
// decoding, locale names and the number formats, on any bytes.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/core/text.h"

namespace {

void integers(std::string_view text) {
    // Values are compared, not spellings: if "007" is accepted as 7, only "7" has to read back as
    // 7.
    const auto value = zr::parseInt(text);
    if (value) ZR_FUZZ_CHECK(zr::parseInt(std::to_string(*value)) == value);
}

void utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const zr::Utf8Decoded d = zr::decodeUtf8At(text, at);
        // A length of at least 1 keeps the loop moving, and the upper bound keeps `at` from
        // passing the end, so the subtraction cannot wrap.
        ZR_FUZZ_CHECK(d.length >= 1 && d.length <= text.size() - at);
        ZR_FUZZ_CHECK(d.valid || d.length == 1);
        at += d.length;
    }
}

void splitting(std::string_view text) {
    // Using the first byte guarantees that non-empty input contains its separator.
    const char separator = text.empty() ? ',' : text[0];
    std::size_t joined = 0;
    const auto pieces = zr::split(text, separator);
    for (const auto& piece : pieces) joined += piece.size();
    // Pieces have one separator fewer than their count: "abca" split at 'a' gives "", "bc" and "",
    // so 2 + 3 - 1 = 4. Empty text must give one empty piece.
    ZR_FUZZ_CHECK(joined + pieces.size() - 1 == text.size());
    const std::string_view several = text.substr(0, std::min<std::size_t>(2, text.size()));
    (void)zr::split(text.substr(several.size()), several);
}

void numbers(std::string_view text) {
    if (text.size() < sizeof(float)) return;
    float value = 0;
    // Copied rather than cast, since the input need not be aligned for a float.
    std::memcpy(&value, text.data(), sizeof value);
    const std::string shortest = zr::formatShortest(value);
    // NaN is left out because it never equals itself.
    if (std::isfinite(value)) ZR_FUZZ_CHECK(std::strtof(shortest.c_str(), nullptr) == value);
    (void)zr::formatF1(value);
    double wide = 0;
    if (text.size() >= sizeof wide) std::memcpy(&wide, text.data(), sizeof wide);
    (void)zr::roundHalfEven(wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = zr::fuzz::asText(data, size);
    integers(text);
    utf8(text);
    splitting(text);
    numbers(text);
    (void)zr::toTitleCase(text);
    (void)zr::toLower(text);
    (void)zr::toUpper(text);
    (void)zr::languageNameFromLocale(text);
    return 0;
}
