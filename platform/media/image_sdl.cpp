/*
 * Turns PNG or JPEG bytes into tightly packed RGBA in two stages. The first reads only the bytes:
 * the signature picks the format, and the declared size must pass the limits before SDL_image sees
 * anything. The second runs that format's loader, checks the size again, converts to RGBA32 and
 * copies the rows out. A refusal at either stage logs a line and gives nullopt. Codec objects hold
 * no state of their own; they share one process-wide start of SDL_image.
 */
#include "platform/media/image_sdl.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <new>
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
        // IMG_Init answers with the codecs that are running, so a missing one shows as an unset
        // bit. This only logs: the other format can still decode.
        if ((started & wanted) != wanted)
            log::warn(std::string("image: SDL_image lacks PNG or JPEG support: ") + IMG_GetError());
    }
    ~ImageLibrary() { IMG_Quit(); }
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;
};

// The first call builds the static, even when several threads race to it; later calls do nothing.
void startImageLibrary() { static const ImageLibrary library; }

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

enum class Format { png, jpeg };

struct Header {
    Format format;
    std::uint32_t width = 0, height = 0;
};

// The caller makes sure at + count stays inside bytes. Each round shifts in one byte: 0x02, 0x80
// gives 2, then 2 * 256 + 128 = 640.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + std::size_t(i)];
    return value;
}

// PNG: the signature, then IHDR as the first chunk.
std::optional<Header> pngHeader(std::span<const std::uint8_t> bytes, std::string& why) {
    static constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
    // Eight signature bytes and a four-byte chunk length put the chunk type at 12, the width at 16
    // and the height at 20, so 24 bytes cover every read here.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, kIhdr, 4) != 0) {
        why = "PNG without its header chunk";
        return std::nullopt;
    }
    return Header{Format::png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
}

// JPEG: markers up to the first start of frame, which holds the size.
std::optional<Header> jpegHeader(std::span<const std::uint8_t> bytes, std::string& why) {
    // Skips the start-of-image marker, which readHeader has already matched.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) break;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        // C4, C8 and CC fall inside the range but start no frame, so their bytes must not be read
        // as a size.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // The length counts its own two bytes, then one of precision, two of height and two of
            // width: at least 7. Height comes first, so width is read at + 7 and ends at + 9.
            if (length < 7 || at + 9 > bytes.size()) break;
            return Header{Format::jpeg, bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        if (marker == 0xDA || marker == 0xD9 || length < 2) break;  // scan data or end before any frame
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // marker at 20.
        at += 2 + length;
    }
    why = "JPEG without a readable frame header";
    return std::nullopt;
}

// The format by its signature and the size its header declares; nothing else
// is handed to a decoder.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes, std::string& why) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return pngHeader(bytes, why);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return jpegHeader(bytes, why);
    why = "neither PNG nor JPEG";
    return std::nullopt;
}

// Signed 64-bit parameters hold both the header's unsigned sizes and a surface's int sizes. Both
// limits matter: 2048 x 2048 needs exactly 16 MiB and passes, while 4096 x 4096 keeps to the side
// limit but needs 64 MiB.
bool withinLimits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           std::uint64_t(width) * std::uint64_t(height) * 4 <= kMaxImageBytes;
}

Image copyRgba(const SDL_Surface& surface) {
    Image image;
    image.width = surface.w;
    image.height = surface.h;
    const std::size_t rowBytes = std::size_t(surface.w) * 4;
    image.rgba.resize(rowBytes * surface.h);
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    // A surface row may end in padding, so the source advances by pitch and the target by
    // rowBytes; one copy of the whole block would skew the picture.
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(image.rgba.data() + y * rowBytes, pixels + std::size_t(y) * surface.pitch, rowBytes);
    return image;
}

class SdlImageCodec final : public ImageCodec {
public:
    SdlImageCodec() { startImageLibrary(); }

    std::optional<Image> decode(std::span<const std::uint8_t> bytes) override {
        // SDL_RWFromConstMem takes its size as an int, so a larger span could not be passed on.
        if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
            log::warn("image: cannot decode " + std::to_string(bytes.size()) + " bytes");
            return std::nullopt;
        }
        std::string why;
        const std::optional<Header> header = readHeader(bytes, why);
        if (!header) {
            log::warn("image: refused (" + std::to_string(bytes.size()) + " bytes): " + why);
            return std::nullopt;
        }
        if (!withinLimits(header->width, header->height)) {
            log::warn("image: refused: its header declares " + std::to_string(header->width) + " x " +
                      std::to_string(header->height) + " pixels, more than " + std::to_string(kMaxImageSide) +
                      " a side or " + std::to_string(kMaxImageBytes >> 20) + " MiB decoded");
            return std::nullopt;
        }
        // Sizing the pixel vector in copyRgba can throw; the surfaces are freed as the exception
        // unwinds.
        try {
            return decodeChecked(bytes, header->format);
        } catch (const std::bad_alloc&) {
            log::warn("image: out of memory decoding " + std::to_string(header->width) + " x " +
                      std::to_string(header->height) + " pixels");
            return std::nullopt;
        }
    }

private:
    static std::optional<Image> decodeChecked(std::span<const std::uint8_t> bytes, Format format) {
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!source) {
            log::warn(std::string("image: cannot read the bytes: ") + SDL_GetError());
            return std::nullopt;
        }
        SurfacePtr loaded(format == Format::png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source));
        // The loaders leave the stream open, so it is closed here, before the null check, to cover
        // success and failure alike.
        SDL_RWclose(source);
        if (!loaded) {
            log::warn(std::string("image: not a readable image (") + std::to_string(bytes.size()) +
                      " bytes): " + IMG_GetError());
            return std::nullopt;
        }
        // The decoder's own size must be within the limits too, whatever the header said.
        if (!withinLimits(loaded->w, loaded->h)) {
            log::warn("image: decoded to " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) +
                      " pixels, over the limits");
            return std::nullopt;
        }
        // RGBA32 is R, G, B, A in memory whatever the machine's byte order.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba || rgba->w != loaded->w || rgba->h != loaded->h) {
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
