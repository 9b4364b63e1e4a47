/*
 * Reads the bound framebuffer into an upright RGBA image and writes such an image to a PNG through
 * an SDL surface. Both halves share one layout: four bytes a pixel, rows top to bottom, no
 * padding. Reading needs a current GL context; saving does not, and it reports failure by logging
 * and returning false.
 */
#include "platform/gl/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/log.h"

namespace zr {
namespace {
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
}  // namespace

Image readFramebufferPixels(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // The row arithmetic below relies on rows without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's first row is the bottom one.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> scratch(row);
    // Swaps rows from the outside in; with height 5, rows 0 and 4 and rows 1 and 3 change places
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + y * row;
        std::uint8_t* bottom = image.rgba.data() + (height - 1 - y) * row;
        std::memcpy(scratch.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, scratch.data(), row);
    }
    return image;
}

bool savePng(const Image& image, const std::filesystem::path& file) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        log::warn("screenshot: nothing to save to " + file.string());
        return false;
    }
    // RGBA32 names the byte order in memory on any endianness, so rows can be copied unchanged.
    std::unique_ptr<SDL_Surface, FreeSurface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        log::warn(std::string("screenshot: no surface: ") + SDL_GetError());
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    // Copied row by row because the surface's pitch may exceed the row size.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * surface->pitch, image.rgba.data() + y * row, row);
    // A directory error is not reported here; the save below then fails and logs.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
        log::warn("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace zr
