#include "platform/media/image_sdl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace zr {
namespace {

// IMG_Init does not stack, so the process starts the codecs once and stops
// them at exit.
class ImageLibrary {
public:
    ImageLibrary() {
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        const int started = IMG_Init(wanted);
        if ((started & wanted) != wanted)
            log::warn(std::string("image: SDL_image lacks PNG or JPEG support: ") + IMG_GetError());
    }
    ~ImageLibrary() { IMG_Quit(); }
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;
};

void startImageLibrary() { static const ImageLibrary library; }

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

Image copyRgba(const SDL_Surface& surface) {
    Image image;
    image.width = surface.w;
    image.height = surface.h;
    const std::size_t rowBytes = std::size_t(surface.w) * 4;
    image.rgba.resize(rowBytes * surface.h);
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(image.rgba.data() + y * rowBytes, pixels + std::size_t(y) * surface.pitch, rowBytes);
    return image;
}

class SdlImageCodec final : public ImageCodec {
public:
    SdlImageCodec() { startImageLibrary(); }

    std::optional<Image> decode(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
            log::warn("image: cannot decode " + std::to_string(bytes.size()) + " bytes");
            return std::nullopt;
        }
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SurfacePtr loaded(source ? IMG_Load_RW(source, 1) : nullptr);
        if (!loaded) {
            log::warn(std::string("image: not a readable image (") + std::to_string(bytes.size()) +
                      " bytes): " + IMG_GetError());
            return std::nullopt;
        }
        // RGBA32 is R, G, B, A in memory whatever the machine's byte order.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba || rgba->w <= 0 || rgba->h <= 0) {
            log::warn(std::string("image: cannot convert to RGBA: ") + SDL_GetError());
            return std::nullopt;
        }
        if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) {
            log::warn(std::string("image: cannot read pixels: ") + SDL_GetError());
            return std::nullopt;
        }
        Image image = copyRgba(*rgba);
        if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
        return image;
    }
};

}  // namespace

std::unique_ptr<ImageCodec> makeSdlImageCodec() { return std::make_unique<SdlImageCodec>(); }

}  // namespace zr
