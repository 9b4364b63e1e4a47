// Base64 as theme files carry their images: any text either decodes or is
// refused, and what decodes is no longer than the text allows.
#include "fuzz/fuzz_target.h"
#include "platform/core/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = zr::decodeBase64(zr::fuzz::asText(data, size));
    if (bytes) ZR_FUZZ_CHECK(bytes->size() <= size / 4 * 3);
    return 0;
}
