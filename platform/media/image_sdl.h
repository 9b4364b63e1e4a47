// PNG and JPEG decoding with SDL_image, to 8-bit RGBA. Needs no window.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/backends.h"

namespace zr {

// The largest image decoded: a side, and the decoded RGBA bytes.
inline constexpr std::uint32_t kMaxImageSide = 4096;
inline constexpr std::uint64_t kMaxImageBytes = 16u << 20;

// Decodes PNG and JPEG, told apart by their signatures and read by their own
// decoders, into RGBA, rows top to bottom. Anything else, an image whose
// header declares more than kMaxImageSide a side or kMaxImageBytes decoded
// (refused before decoding), bad data and a failed allocation: nullopt and
// one log line.
std::unique_ptr<ImageCodec> makeSdlImageCodec();

}  // namespace zr
