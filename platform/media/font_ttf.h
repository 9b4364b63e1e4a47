// Text layout and a signed-distance-field glyph atlas from a TrueType font
// (SDL_ttf). Needs no window or GL context: layout is the same headless.
#pragma once
#include <filesystem>
#include <memory>

#include "platform/core/backends.h"

namespace zr {

// Atlas parameters, for renderers and tests.
namespace ttf {
inline constexpr int kRenderPixelsPerEm = 64;  // glyphs are measured and rendered at this size
inline constexpr int kAtlasPixelsPerEm = 32;   // the SDF is downsampled to this size
inline constexpr int kSpreadPixels = 6;        // atlas pixels from the edge to 0 or 255
inline constexpr int kAtlasWidth = 1024;       // the atlas starts 1024 x 1024 and grows
inline constexpr int kMaxAtlasHeight = 4096;   // in height, up to this
}  // namespace ttf

// Lays out with the font's own advances and pair kerning, in em. Lines are
// ascent + descent apart, so a text's full height is lines * (ascent + descent).
// Quads span the glyph's ink plus the SDF padding; for each quad y0 < y1 and
// (u0, v0) is the corner at (x0, y0), so v0 > v1 (the atlas's first row is v = 0
// and holds the glyph's top). Atlas byte = 255 * (0.5 + d / distanceRange())
// clamped, d the signed distance in em, positive inside.
// Glyph uv stay valid while the atlas keeps its size; when it grows (rare, and
// atlasVersion() moves on as for any addition) lay the text out again.
// Unknown characters show U+FFFD (or the font's missing glyph).
// Returns the null font (and logs one line) when the file cannot be opened.
std::unique_ptr<FontBackend> makeTtfFontBackend(const std::filesystem::path& ttf);

// The regular DejaVu Sans file as fontconfig finds it (what `fc-match
// "DejaVu Sans"` answers), wherever the system keeps its fonts; empty when
// fontconfig offers only another family.
std::filesystem::path findDejaVuSans();

}  // namespace zr
