// PNG and JPEG decoding with SDL_image, to 8-bit RGBA. Needs no window.
#pragma once
#include <memory>

#include "platform/core/backends.h"

namespace zr {

// Decodes anything SDL_image recognises from its bytes (PNG and JPEG at
// least) into RGBA, rows top to bottom. Bad or empty data: nullopt and one log line.
std::unique_ptr<ImageCodec> makeSdlImageCodec();

}  // namespace zr
