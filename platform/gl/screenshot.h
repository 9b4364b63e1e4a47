// Reading rendered pixels back and saving them as PNG files.
#pragma once
#include <filesystem>

#include "platform/core/backends.h"

namespace zr {

// Reads width × height pixels of the framebuffer bound for reading (GL's rows
// run bottom to top; the image's rows run top to bottom). Needs a current context.
Image readFramebufferPixels(int width, int height);

// Writes an RGBA image as PNG (SDL_image). False and one log line on failure.
bool savePng(const Image& image, const std::filesystem::path& file);

}  // namespace zr
