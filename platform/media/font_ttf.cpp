#include "platform/media/font_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/text.h"

namespace zr {
namespace {

using namespace ttf;

constexpr int kDownsample = kRenderPixelsPerEm / kAtlasPixelsPerEm;
constexpr int kRenderPadding = kSpreadPixels * kDownsample;  // SDF margin around the ink, render px
constexpr int kGutter = 1;                                   // empty atlas pixels between cells
constexpr std::size_t kLayoutCacheSize = 256;
constexpr char32_t kReplacement = 0xFFFD;

static_assert(kRenderPixelsPerEm % kAtlasPixelsPerEm == 0, "the SDF downsamples by a whole factor");

// ---- SDL resources ----

// TTF_Init/TTF_Quit are reference counted, so each backend holds one.
class TtfLibrary {
public:
    TtfLibrary() : ok_(TTF_Init() == 0) {}
    ~TtfLibrary() {
        if (ok_) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// ---- UTF-8 ----

// The code point at pos, moving pos past it; a malformed sequence reads as
// U+FFFD and consumes one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const Utf8Decoded d = decodeUtf8At(s, pos);
    pos += d.length;
    return d.valid ? d.cp : kReplacement;
}

// ---- signed distance field ----

constexpr double kFar = 1e12;  // "no seed yet": larger than any squared distance here

// Squared Euclidean distance transform of one row or column (Felzenszwalb &
// Huttenlocher, lower envelope of parabolas): f holds 0 at seeds and kFar
// elsewhere; the result replaces f.
void distanceTransform1d(std::vector<double>& f, std::vector<double>& scratch, std::vector<int>& v,
                         std::vector<double>& z) {
    const int n = static_cast<int>(f.size());
    const double infinity = std::numeric_limits<double>::infinity();
    v.assign(n, 0);
    z.assign(n + 1, 0);
    const auto intersection = [&f](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    z[0] = -infinity;
    z[1] = infinity;
    for (int q = 1; q < n; ++q) {
        double s = intersection(q, v[k]);
        while (s <= z[k]) s = intersection(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = infinity;
    }
    scratch.resize(n);
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        const double d = q - v[k];
        scratch[q] = d * d + f[v[k]];
    }
    f.swap(scratch);
}

// Squared distance from every pixel to the nearest seed pixel's centre.
std::vector<double> squaredDistanceToSeeds(const std::vector<std::uint8_t>& seed, int w, int h) {
    std::vector<double> grid(seed.size());
    for (std::size_t i = 0; i < seed.size(); ++i) grid[i] = seed[i] ? 0 : kFar;
    std::vector<double> line, scratch, z;
    std::vector<int> v;
    for (int x = 0; x < w; ++x) {
        line.resize(h);
        for (int y = 0; y < h; ++y) line[y] = grid[y * w + x];
        distanceTransform1d(line, scratch, v, z);
        for (int y = 0; y < h; ++y) grid[y * w + x] = line[y];
    }
    for (int y = 0; y < h; ++y) {
        line.assign(grid.begin() + y * w, grid.begin() + (y + 1) * w);
        distanceTransform1d(line, scratch, v, z);
        std::copy(line.begin(), line.end(), grid.begin() + y * w);
    }
    return grid;
}

// Signed distance to the glyph edge in render pixels, positive inside, from
// an 8-bit coverage image thresholded at half coverage.
std::vector<float> signedDistances(const std::vector<std::uint8_t>& coverage, int w, int h) {
    std::vector<std::uint8_t> inside(coverage.size()), outside(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        inside[i] = coverage[i] >= 128;
        outside[i] = !inside[i];
    }
    const auto toInside = squaredDistanceToSeeds(inside, w, h);
    const auto toOutside = squaredDistanceToSeeds(outside, w, h);
    std::vector<float> d(coverage.size());
    // The edge lies half a pixel from the centre of the pixel across it.
    for (std::size_t i = 0; i < d.size(); ++i) {
        d[i] = inside[i] ? float(std::sqrt(toOutside[i]) - 0.5) : -float(std::sqrt(toInside[i]) - 0.5);
    }
    return d;
}

// Averages kDownsample x kDownsample blocks and encodes them as atlas bytes.
std::vector<std::uint8_t> encodeDownsampled(const std::vector<float>& d, int w, int h) {
    const int cw = w / kDownsample, ch = h / kDownsample;
    std::vector<std::uint8_t> cell(std::size_t(cw) * ch);
    for (int cy = 0; cy < ch; ++cy) {
        for (int cx = 0; cx < cw; ++cx) {
            float sum = 0;
            for (int dy = 0; dy < kDownsample; ++dy)
                for (int dx = 0; dx < kDownsample; ++dx)
                    sum += d[(cy * kDownsample + dy) * w + cx * kDownsample + dx];
            const float atlasPixels = sum / (kDownsample * kDownsample) / kDownsample;
            const float value = 127.5f + 127.5f * atlasPixels / kSpreadPixels;
            cell[cy * cw + cx] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
        }
    }
    return cell;
}

int roundUpToMultiple(int value, int step) { return (value + step - 1) / step * step; }

// ---- atlas packing ----

// Rows of cells, first fit; the atlas grows downwards, which keeps every
// placed cell at the same pixel position.
class ShelfPacker {
public:
    struct Spot {
        int x = 0, y = 0;
    };
    // Where a w x h cell goes, below maxHeight; the caller grows the atlas
    // when the spot reaches past its current height.
    std::optional<Spot> place(int w, int h, int width, int maxHeight) {
        for (auto& shelf : shelves_) {
            if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.x + w <= width) {
                const Spot spot{shelf.x, shelf.y};
                shelf.x += w + kGutter;
                return spot;
            }
        }
        if (w > width || top_ + h > maxHeight) return std::nullopt;
        shelves_.push_back({top_, h, w + kGutter});
        const Spot spot{0, top_};
        top_ += h + kGutter;
        return spot;
    }
private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    std::vector<Shelf> shelves_;
    int top_ = 0;
};

// ---- the backend ----

struct Glyph {
    char32_t drawn = 0;  // the code point rendered (the replacement for unknown ones)
    float advance = 0;   // em
    bool visible = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, em
    int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;
};

class TtfFontBackend final : public FontBackend {
public:
    TtfFontBackend(std::unique_ptr<TtfLibrary> library, FontPtr font)
        : library_(std::move(library)), font_(std::move(font)) {
        TTF_SetFontHinting(font_.get(), TTF_HINTING_NONE);  // outlines true to the design at any scale
        TTF_SetFontKerning(font_.get(), 1);
        ascentPixels_ = TTF_FontAscent(font_.get());
        ascent_ = float(ascentPixels_) / kRenderPixelsPerEm;
        descent_ = float(-TTF_FontDescent(font_.get())) / kRenderPixelsPerEm;
        atlas_.width = kAtlasWidth;
        atlas_.height = kAtlasWidth;
        atlas_.rgba.assign(std::size_t(atlas_.width) * atlas_.height, 0);
    }

    TextLayout layout(std::string_view utf8) override {
        const std::string key(utf8);
        if (const auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
        std::vector<char32_t> text = codePoints(utf8);
        // Add every glyph first: the atlas may grow, which changes all uv.
        for (const char32_t cp : text)
            if (cp != '\n') glyph(cp);
        TextLayout result = place(text);
        if (cache_.size() >= kLayoutCacheSize) cache_.clear();
        cache_.emplace(key, result);
        return result;
    }

    const Image& atlas() const override { return atlas_; }
    std::uint64_t atlasVersion() const override { return version_; }
    float distanceRange() const override { return 2.0f * kSpreadPixels / kAtlasPixelsPerEm; }

private:
    // Code points to lay out: tabs read as spaces, other control characters drop.
    static std::vector<char32_t> codePoints(std::string_view utf8) {
        std::vector<char32_t> out;
        for (std::size_t pos = 0; pos < utf8.size();) {
            char32_t cp = nextCodePoint(utf8, pos);
            if (cp == '\t') cp = ' ';
            if ((cp == '\n' || cp >= 0x20) && cp != 0x7F) out.push_back(cp);
        }
        return out;
    }

    TextLayout place(const std::vector<char32_t>& text) const {
        TextLayout result;
        if (text.empty()) return result;
        result.ascent = ascent_;
        result.descent = descent_;
        result.lines = 1;
        const float lineAdvance = ascent_ + descent_;
        float pen = 0, baseline = 0;
        char32_t previous = 0;
        for (const char32_t cp : text) {
            if (cp == '\n') {
                pen = 0;
                baseline -= lineAdvance;
                previous = 0;
                ++result.lines;
                continue;
            }
            const Glyph& g = glyphs_.at(cp);
            if (previous != 0) pen += kerning(previous, g.drawn);
            if (g.visible) result.quads.push_back(quad(g, pen, baseline));
            pen += g.advance;
            previous = g.drawn;
            result.width = std::max(result.width, pen);
        }
        return result;
    }

    float kerning(char32_t left, char32_t right) const {
        return float(TTF_GetFontKerningSizeGlyphs32(font_.get(), left, right)) / kRenderPixelsPerEm;
    }

    GlyphQuad quad(const Glyph& g, float pen, float baseline) const {
        const float w = float(atlas_.width), h = float(atlas_.height);
        GlyphQuad q;
        q.x0 = pen + g.x0;
        q.x1 = pen + g.x1;
        q.y0 = baseline + g.y0;
        q.y1 = baseline + g.y1;
        q.u0 = g.atlasX / w;
        q.u1 = (g.atlasX + g.atlasW) / w;
        q.v0 = (g.atlasY + g.atlasH) / h;  // bottom of the glyph: the cell's last row
        q.v1 = g.atlasY / h;
        return q;
    }

    const Glyph& glyph(char32_t cp) {
        if (const auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
        const char32_t drawn = drawable(cp);
        // Unknown characters share the replacement's atlas cell.
        Glyph g = drawn == cp ? makeGlyph(cp) : glyph(drawn);
        return glyphs_.emplace(cp, g).first->second;
    }

    char32_t drawable(char32_t cp) const {
        if (TTF_GlyphIsProvided32(font_.get(), cp)) return cp;
        if (TTF_GlyphIsProvided32(font_.get(), kReplacement)) return kReplacement;
        return cp;  // the font's own missing-glyph shape
    }

    Glyph makeGlyph(char32_t cp) {
        Glyph g;
        g.drawn = cp;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font_.get(), g.drawn, &minX, &maxX, &minY, &maxY, &advance) != 0) {
            log::warn("font: no metrics for U+" + hex(cp) + ": " + TTF_GetError());
            return g;
        }
        g.advance = float(advance) / kRenderPixelsPerEm;
        if (maxX <= minX || maxY <= minY) return g;  // blank, like a space

        const int w = roundUpToMultiple(maxX - minX + 2 * kRenderPadding, kDownsample);
        const int h = roundUpToMultiple(maxY - minY + 2 * kRenderPadding, kDownsample);
        const auto coverage = renderCoverage(g.drawn, minX, maxY, w, h);
        if (coverage.empty()) return g;
        const auto cell = encodeDownsampled(signedDistances(coverage, w, h), w, h);
        const int cw = w / kDownsample, ch = h / kDownsample;
        const auto spot = reserve(cw, ch);
        if (!spot) return g;
        for (int y = 0; y < ch; ++y) {
            std::copy_n(cell.begin() + y * cw, cw,
                        atlas_.rgba.begin() + std::size_t(spot->y + y) * atlas_.width + spot->x);
        }
        ++version_;

        g.visible = true;
        g.atlasX = spot->x;
        g.atlasY = spot->y;
        g.atlasW = cw;
        g.atlasH = ch;
        g.x0 = float(minX - kRenderPadding) / kRenderPixelsPerEm;
        g.x1 = g.x0 + float(w) / kRenderPixelsPerEm;
        g.y1 = float(maxY + kRenderPadding) / kRenderPixelsPerEm;
        g.y0 = g.y1 - float(h) / kRenderPixelsPerEm;
        return g;
    }

    // The glyph's coverage in a w x h canvas whose top-left pixel sits at
    // (minX - padding, maxY + padding) from the pen, y up; empty on failure.
    std::vector<std::uint8_t> renderCoverage(char32_t cp, int minX, int maxY, int w, int h) const {
        SurfacePtr rendered(TTF_RenderGlyph32_Blended(font_.get(), cp, SDL_Color{255, 255, 255, 255}));
        SurfacePtr rgba(rendered ? SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
        if (!rgba) {
            log::warn("font: cannot render U+" + hex(cp) + ": " + SDL_GetError());
            return {};
        }
        // SDL_ttf puts the pen at x = max(0, -minX) and the baseline at row
        // max(ascent, maxY) of the surface.
        const int originX = std::max(0, -minX);
        const int originY = std::max(ascentPixels_, maxY);
        const int offsetX = originX + minX - kRenderPadding;
        const int offsetY = originY - maxY - kRenderPadding;
        std::vector<std::uint8_t> coverage(std::size_t(w) * h, 0);
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int y = 0; y < h; ++y) {
            const int sy = y + offsetY;
            if (sy < 0 || sy >= rgba->h) continue;
            for (int x = 0; x < w; ++x) {
                const int sx = x + offsetX;
                if (sx < 0 || sx >= rgba->w) continue;
                coverage[y * w + x] = pixels[sy * rgba->pitch + sx * 4 + 3];
            }
        }
        return coverage;
    }

    // A free spot for a cell, growing the atlas downwards when it is full.
    std::optional<ShelfPacker::Spot> reserve(int w, int h) {
        const auto spot = packer_.place(w, h, atlas_.width, kMaxAtlasHeight);
        if (!spot) {
            if (!atlasFullLogged_) log::warn("font: glyph atlas is full; further new glyphs are not drawn");
            atlasFullLogged_ = true;
            return std::nullopt;
        }
        if (spot->y + h > atlas_.height) {
            atlas_.height = std::min(kMaxAtlasHeight, std::max(atlas_.height * 2, spot->y + h));
            atlas_.rgba.resize(std::size_t(atlas_.width) * atlas_.height, 0);
            cache_.clear();  // cached uv were relative to the old height
        }
        return spot;
    }

    static std::string hex(char32_t cp) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", unsigned(cp));
        return text;
    }

    std::unique_ptr<TtfLibrary> library_;  // outlives the font
    FontPtr font_;
    int ascentPixels_ = 0;
    float ascent_ = 0, descent_ = 0;
    Image atlas_;
    std::uint64_t version_ = 1;
    ShelfPacker packer_;
    bool atlasFullLogged_ = false;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::string, TextLayout> cache_;
};

}  // namespace

std::unique_ptr<FontBackend> makeTtfFontBackend(const std::filesystem::path& ttf) {
    if (ttf.empty()) {
        log::warn("font: no font file; using the fixed-width fallback");
        return makeNullFontBackend();
    }
    auto library = std::make_unique<TtfLibrary>();
    if (!library->ok()) {
        log::warn(std::string("font: SDL_ttf failed to start: ") + TTF_GetError() + "; using the fixed-width fallback");
        return makeNullFontBackend();
    }
    FontPtr font(TTF_OpenFont(ttf.c_str(), kRenderPixelsPerEm));
    if (!font) {
        log::warn("font: cannot open " + ttf.string() + ": " + TTF_GetError() + "; using the fixed-width fallback");
        return makeNullFontBackend();
    }
    return std::make_unique<TtfFontBackend>(std::move(library), std::move(font));
}

namespace {
struct FcConfigDestroyer {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternDestroyer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDestroyer>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDestroyer>;

bool hasFamily(FcPattern& font, std::string_view wanted) {
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(&font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (wanted == reinterpret_cast<const char*>(family)) return true;
    return false;
}
}  // namespace

std::filesystem::path findDejaVuSans() {
    constexpr std::string_view kFamily = "DejaVu Sans";
    // A configuration of our own (the system's, or FONTCONFIG_FILE's), freed
    // with this call, so no fontconfig state outlives it.
    const FcConfigPtr config(FcInitLoadConfigAndFonts());
    const FcPatternPtr wanted(FcPatternCreate());
    if (!config || !wanted) return {};
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily.data()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(wanted.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const FcPatternPtr match(FcFontMatch(config.get(), wanted.get(), &result));
    FcChar8* file = nullptr;
    // fontconfig always offers something; another family has other metrics, so
    // only DejaVu Sans itself is taken.
    if (!match || !hasFamily(*match, kFamily) || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return {};
    std::error_code error;
    const std::filesystem::path path(reinterpret_cast<const char*>(file));
    return std::filesystem::is_regular_file(path, error) ? path : std::filesystem::path();
}

}  // namespace zr
