/*
 * Keeps a cube texture's six faces as RGBA byte arrays and counts changes to them. Pixel writes
 * alter only the bytes; a face's version moves only in apply(), so several writes can be finished
 * before one apply() announces them.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace zr {

CubeTexture::CubeTexture(int size) : size_(std::max(size, 1)) {
    for (auto& f : faces_) f.assign(static_cast<std::size_t>(size_ * size_ * 4), 255);
}

void CubeTexture::setPixelBytes(CubeFace face, int x, int y, const std::uint8_t rgba[4]) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    auto& f = faces_[index(face)];
    const std::size_t o = (static_cast<std::size_t>(y) * size_ + x) * 4;
    std::copy(rgba, rgba + 4, f.begin() + static_cast<std::ptrdiff_t>(o));
}

void CubeTexture::setPixel(CubeFace face, int x, int y, Colour c) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, where plain
    // truncation would give 127.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const std::uint8_t rgba[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    setPixelBytes(face, x, y, rgba);
}

Colour CubeTexture::pixel(CubeFace face, int x, int y) const {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return {};
    const auto& f = faces_[index(face)];
    const std::size_t o = (static_cast<std::size_t>(y) * size_ + x) * 4;
    return {f[o] / 255.0f, f[o + 1] / 255.0f, f[o + 2] / 255.0f, f[o + 3] / 255.0f};
}

void CubeTexture::apply(CubeFace face) {
    ++versions_[index(face)];
    ++uploads_;
}

}  // namespace zr
