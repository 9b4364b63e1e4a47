// What the engine core needs from the media libraries, as interfaces.
// The core links no SDL: the app and the tests install real backends
// (platform/media) or the null ones below, with the same results for layout.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zr {

// An 8-bit RGBA image, rows top to bottom, pixel (x, y) at (y * width + x) * 4.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Decodes PNG or JPEG bytes. Returns nullopt (and logs one line) on bad data.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual std::optional<Image> decode(std::span<const std::uint8_t> bytes) = 0;
};

// One glyph of laid-out text, in em units (font size 1), x to the right,
// y up, baseline of the first line at y = 0. uv are atlas coordinates 0-1
// with v = 0 at the atlas's first row.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    float width = 0;    // advance width of the longest line, em
    float ascent = 0;   // above the baseline of the first line, em (positive)
    float descent = 0;  // below the baseline of the last line, em (positive)
    int lines = 0;
};

// Lays out UTF-8 text with one font and keeps a signed-distance-field atlas
// of the glyphs it has seen. Layout never depends on a window or a GL context.
class FontBackend {
public:
    virtual ~FontBackend() = default;
    // Newlines start new lines; unknown characters lay out as the font's fallback.
    virtual TextLayout layout(std::string_view utf8) = 0;
    // Single-channel atlas: 0.5 (128) on the glyph edge, more inside.
    virtual const Image& atlas() const = 0;  // rgba holds one byte per pixel here
    // Grows whenever glyphs are added, so renderers know to upload again.
    virtual std::uint64_t atlasVersion() const = 0;
    // Distance in em that the atlas's 0..1 range spans (for antialiasing).
    virtual float distanceRange() const = 0;
};

// Plays decoded clips once. Clip ids are positive; 0 is "no clip".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Decodes WAV or OGG bytes; 0 (and one log line) on bad data.
    virtual int loadClip(std::span<const std::uint8_t> bytes) = 0;
    // Starts the clip at a volume 0-1; returns a voice id (> 0) or 0 when it could not play.
    virtual int play(int clip, float volume) = 0;
    virtual bool isPlaying(int voice) const = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void stop(int voice) = 0;
    // Length of a clip in seconds (0 for an unknown clip).
    virtual double clipLength(int clip) const = 0;
    // Called once a frame with the frame's length in seconds.
    virtual void advance(double seconds) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

// Null backends: same answers where answers matter, no output.
std::unique_ptr<FontBackend> makeNullFontBackend();    // fixed-width 0.6 em glyphs
std::unique_ptr<AudioBackend> makeNullAudioBackend();  // clips "play" for their length (1 s if unknown)
std::unique_ptr<ImageCodec> makeNullImageCodec();      // decodes nothing

}  // namespace zr
