/*
 * Drives the SDL image codec with images encoded through SDL_image and with bytes built by hand,
 * then compares what comes back. Pixels go from an Image to a surface, through the encoder into a
 * memory buffer, and from there into decode. A refusal is checked on two sides: the optional is
 * empty, and one line was logged at warn level or above. The log capture therefore has to be alive
 * before decode is called.
 */
#include "platform/media/image_sdl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/media/hostile_images.h"
#include "tests/media/media_testing.h"

namespace zr {
namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// An RGBA32 surface holding the given pixels, rows top to bottom.
SurfacePtr makeSurface(const Image& image) {
    // RGBA32 names a byte order, not a bit layout, so the bytes lie in memory as R, G, B, A on
    // either endianness, matching Image::rgba.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    // Rows are copied one by one because the surface's pitch may include padding, while image.rgba
    // is tightly packed: at width 3, row 1 starts at source byte 12 but at destination byte
    // s->pitch.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, image.rgba.data() + y * image.width * 4,
                    image.width * 4);
    return s;
}

enum class Format { png, jpeg };

// Encodes through SDL_image into memory.
std::vector<std::uint8_t> encode(const Image& image, Format format) {
    // The memory stream cannot grow, so the encoded image has to fit in these 65536 bytes; a 32 x
    // 32 image is 4096 bytes even before compression.
    std::vector<std::uint8_t> buffer(1 << 16);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    const SurfacePtr surface = makeSurface(image);
    const int failed = format == Format::png ? IMG_SavePNG_RW(surface.get(), out, 0)
                                             : IMG_SaveJPG_RW(surface.get(), out, 0, 100);
    // The write position is the encoded length. It has to be read before the close, which is why
    // the save calls get 0 as their "free the stream" argument.
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    // The stream is already closed on this path too. Callers recognise the failure by the empty
    // vector.
    if (failed != 0) return {};
    buffer.resize(std::size_t(size));
    return buffer;
}

// 3 x 2 pixels, each different, with partial alpha, so a flip, a channel swap
// or a dropped alpha all show.
Image asymmetricImage() {
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba = {
        255, 0,   0,   255, /**/ 0,  255, 0,  128, /**/ 0,   0,  255, 0,
        10,  20,  30,  40,  /**/ 50, 60,  70, 80,  /**/ 255, 255, 255, 255,
    };
    return image;
}

// A square of one colour.
Image flatImage(int side, std::array<std::uint8_t, 4> colour) {
    Image image;
    image.width = image.height = side;
    for (int i = 0; i < side * side; ++i) image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
    return image;
}

TEST(SdlImageCodec, DecodesPngToRgbaRowsTopToBottom) {
    const Image original = asymmetricImage();
    const auto png = encode(original, Format::png);
    ASSERT_FALSE(png.empty()) << IMG_GetError();
    const auto decoded = makeSdlImageCodec()->decode(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // PNG is lossless, so the bytes must match exactly, including the blue under alpha 0:
    // premultiplying by alpha would turn it black.
    EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(SdlImageCodec, DecodesJpegToOpaqueRgba) {
    // A theme face is 32 x 32; JPEG is lossy, so a flat colour is compared loosely.
    const Image flat = flatImage(32, {200, 100, 50, 255});
    const auto jpeg = encode(flat, Format::jpeg);
    ASSERT_FALSE(jpeg.empty()) << IMG_GetError();
    const auto decoded = makeSdlImageCodec()->decode(jpeg);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width, 32);
    ASSERT_EQ(decoded->height, 32);
    ASSERT_EQ(decoded->rgba.size(), flat.rgba.size());
    for (std::size_t i = 0; i < flat.rgba.size(); ++i)
        ASSERT_NEAR(decoded->rgba[i], flat.rgba[i], 4) << "byte " << i;
}

TEST(SdlImageCodec, BadBytesGiveNulloptAndOneWarning) {
    const auto png = encode(asymmetricImage(), Format::png);
    // Guards the fixed offsets used below, 30 for the truncated case and 33 for the corrupt one.
    ASSERT_GT(png.size(), 40u);
    std::vector<std::uint8_t> corrupt = png;
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: 4 length, 4 type, 13
    // data, 4 checksum.
    for (std::size_t i = 33; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;  // header fine, data not
    const std::string text = "definitely not an image";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"truncated PNG", {png.begin(), png.begin() + 30}},
        {"corrupt PNG data", corrupt},
    };
    const auto codec = makeSdlImageCodec();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count below belongs to this decode alone.
        testing::LogCapture capture;
        EXPECT_FALSE(codec->decode(c.bytes).has_value());
        EXPECT_EQ(capture.lines.size(), 1u);
    }
}

TEST(SdlImageCodec, OnlyPngAndJpegWithinTheSizeLimitsAreDecoded) {
    using namespace zr::testing;
    const auto codec = makeSdlImageCodec();
    // Only the width is at its limit here: 4096 x 16 x 4 is 256 KiB decoded.
    const auto fine = codec->decode(greyPng(kMaxImageSide, 16, 77));
    ASSERT_TRUE(fine.has_value()) << "the limit itself is fine";
    EXPECT_EQ(fine->width, int(kMaxImageSide));
    EXPECT_EQ(fine->rgba[0], 77);
    // 2048 x 2048 x 4 = 16,777,216 bytes. One more row, as in the refused list, adds 8192 bytes
    // and breaks the total limit while both sides stay within theirs.
    EXPECT_TRUE(codec->decode(greyPng(2048, 2048)).has_value()) << "exactly 16 MiB decoded";

    // The size cases break one limit at a time where they can: 200000 x 1 is only 800,000 bytes
    // decoded, so the side limit alone has to catch it.
    const struct {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"XPM", tinyXpm()},
        {"XCF declaring 34603060 x 17", hugeXcf()},
        {"PNG 200000 x 1", greyPng(200000, 1)},
        {"PNG 1 x 4097", greyPng(1, kMaxImageSide + 1)},
        {"PNG over 16 MiB decoded", greyPng(2048, 2049)},
        {"PNG declaring 0 x 0", greyPng(0, 0)},
        {"JPEG declaring 60000 x 60000", jpegHeaderOnly(60000, 60000)},
        {"BMP", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        testing::LogCapture capture;
        EXPECT_FALSE(codec->decode(c.bytes).has_value());
        EXPECT_EQ(capture.lines.size(), 1u);
    }
}

TEST(SdlImageCodec, CutImagesAreRefusedOrDecodedWhole) {
    // A cut anywhere must neither crash nor read past the bytes; a decoder may
    // refuse the image or give it whole at its declared size.
    const Image flat = flatImage(32, {30, 160, 90, 255});
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } wholes[] = {
        {"PNG", encode(flat, Format::png)},
        {"JPEG", encode(flat, Format::jpeg)},
        {"stored PNG", zr::testing::greyPng(64, 64)},
    };
    const auto codec = makeSdlImageCodec();
    for (const auto& whole : wholes) {
        // Also catches an encode that failed, since its empty vector would make the loop below
        // pass without a single cut.
        ASSERT_GT(whole.bytes.size(), 64u) << whole.name;
        // The step grows with the position: 1, 2, 3 up to 8, then 10, 12, 14, 16, 19. Headers are
        // cut at nearly each byte and pixel data more sparsely, which keeps the number of decodes
        // low.
        for (std::size_t cut = 1; cut < whole.bytes.size(); cut += 1 + cut / 8) {
            SCOPED_TRACE(std::string(whole.name) + " cut to " + std::to_string(cut) + " bytes");
            testing::LogCapture capture;
            // A copy of its own, so a read past the cut is a read past the buffer.
            const std::vector<std::uint8_t> part(whole.bytes.begin(), whole.bytes.begin() + std::ptrdiff_t(cut));
            const auto image = codec->decode(part);
            if (image) {
                EXPECT_EQ(image->rgba.size(), std::size_t(image->width) * std::size_t(image->height) * 4);
            } else {
                // The warning count is checked only for a refusal; a decoder that fills in missing
                // data may log or stay silent.
                EXPECT_EQ(capture.lines.size(), 1u);
            }
        }
    }
}

}  // namespace
}  // namespace zr
