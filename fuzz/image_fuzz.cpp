// Images as theme pieces and pictures arrive: any bytes are refused with one
// log line or decode to RGBA within the size limits.
#include <memory>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_log.h"
#include "platform/media/image_sdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::fuzz::countLogLines();
    static const std::unique_ptr<zr::ImageCodec> codec = zr::makeSdlImageCodec();
    const std::size_t before = zr::fuzz::warningsLogged();
    const auto image = codec->decode({data, size});
    if (!image) {
        ZR_FUZZ_CHECK(zr::fuzz::warningsLogged() == before + 1);
        return 0;
    }
    ZR_FUZZ_CHECK(image->width > 0 && image->height > 0);
    ZR_FUZZ_CHECK(image->width <= int(zr::kMaxImageSide) && image->height <= int(zr::kMaxImageSide));
    ZR_FUZZ_CHECK(image->rgba.size() == std::size_t(image->width) * std::size_t(image->height) * 4);
    return 0;
}
