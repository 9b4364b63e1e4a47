// HTML colour text: whatever reads as a colour writes back as the same colour.
#include "fuzz/fuzz_target.h"
#include "platform/core/html_colour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto colour = zr::parseHtmlColour(zr::fuzz::asText(data, size));
    if (!colour) return 0;
    const std::string written = zr::toHtmlStringRGBA(*colour);
    ZR_FUZZ_CHECK(written.size() == 8);
    ZR_FUZZ_CHECK(zr::parseHtmlColour("#" + written) == colour);
    return 0;
}
