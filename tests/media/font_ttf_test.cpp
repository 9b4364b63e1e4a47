#include "platform/media/font_ttf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/media/media_testing.h"

namespace zr {
namespace {

class TtfFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = findDejaVuSans();
        if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
        font = makeTtfFontBackend(path);
        // The null font's atlas is tiny; this one must be the real thing.
        ASSERT_EQ(font->atlas().width, ttf::kAtlasWidth);
    }

    // Atlas byte under a point of a quad given as fractions of its width and
    // height from its top-left corner.
    int sample(const GlyphQuad& q, float fx, float fy) const {
        const Image& a = font->atlas();
        const float u = q.u0 + (q.u1 - q.u0) * fx;
        const float v = q.v1 + (q.v0 - q.v1) * fy;
        const int x = std::clamp(int(u * a.width), 0, a.width - 1);
        const int y = std::clamp(int(v * a.height), 0, a.height - 1);
        return a.rgba[std::size_t(y) * a.width + x];
    }
    // Atlas bytes along the cell row through the quad at height fraction fy.
    std::vector<int> cellRow(const GlyphQuad& q, float fy) const {
        const Image& a = font->atlas();
        const int x0 = int(std::lround(q.u0 * a.width)), x1 = int(std::lround(q.u1 * a.width));
        const int y = int((q.v1 + (q.v0 - q.v1) * fy) * a.height);
        std::vector<int> row;
        for (int x = x0; x < x1; ++x) row.push_back(a.rgba[std::size_t(y) * a.width + x]);
        return row;
    }

    std::filesystem::path path;
    std::unique_ptr<FontBackend> font;
};

float height(const TextLayout& t) { return t.ascent + t.descent; }

void expectSamePlacement(const TextLayout& a, const TextLayout& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.ascent, b.ascent);
    EXPECT_EQ(a.descent, b.descent);
    EXPECT_EQ(a.lines, b.lines);
    ASSERT_EQ(a.quads.size(), b.quads.size());
    for (std::size_t i = 0; i < a.quads.size(); ++i) {
        EXPECT_EQ(a.quads[i].x0, b.quads[i].x0) << i;
        EXPECT_EQ(a.quads[i].x1, b.quads[i].x1) << i;
        EXPECT_EQ(a.quads[i].y0, b.quads[i].y0) << i;
        EXPECT_EQ(a.quads[i].y1, b.quads[i].y1) << i;
    }
}

TEST_F(TtfFontTest, LaysOutUtf8WithPositiveBoundsAndOneQuadPerVisibleCharacter) {
    struct Case {
        const char* text;
        std::size_t visible;  // code points with ink
    };
    const Case cases[] = {
        {"12", 2},
        {"İstanbul ğüşöç", 13},          // two-byte Turkish letters, one quad each
        {"ÇĞÖŞÜ ıİ", 7},
        {"\xE2\x98\x83", 1},             // three-byte code point (snowman)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout t = font->layout(c.text);
        EXPECT_GT(t.width, 0);
        EXPECT_GT(t.ascent, 0);
        EXPECT_GT(t.descent, 0);
        EXPECT_EQ(t.lines, 1);
        ASSERT_EQ(t.quads.size(), c.visible);
        for (const GlyphQuad& q : t.quads) {
            EXPECT_LT(q.x0, q.x1);
            EXPECT_LT(q.y0, q.y1);
            EXPECT_GT(q.v0, q.v1) << "v0 belongs to the bottom edge y0";
            EXPECT_LT(q.u0, q.u1);
            for (float uv : {q.u0, q.u1, q.v0, q.v1}) {
                EXPECT_GE(uv, 0);
                EXPECT_LE(uv, 1);
            }
        }
    }
}

TEST_F(TtfFontTest, EmptyTextHasNoLinesAndNoSize) {
    const TextLayout t = font->layout("");
    EXPECT_EQ(t.lines, 0);
    EXPECT_EQ(t.width, 0);
    EXPECT_TRUE(t.quads.empty());
}

TEST_F(TtfFontTest, PlacementIsTheSameForEveryInstanceAndHistory) {
    const auto other = makeTtfFontBackend(path);
    // A different history puts glyphs elsewhere in the atlas, never elsewhere on the page.
    other->layout("xyz ŞĞ 987");
    for (const char* text : {"12", "İstanbul ğüşöç", "6\n20"}) {
        SCOPED_TRACE(text);
        expectSamePlacement(font->layout(text), other->layout(text));
    }
}

TEST_F(TtfFontTest, WidthFollowsAdvancesAndKerning) {
    const float w1 = font->layout("1").width;
    const float w12 = font->layout("12").width;
    const float w123 = font->layout("123").width;
    EXPECT_LT(w1, w12);
    EXPECT_LT(w12, w123);
    // Digits share one advance, about 0.64 em in DejaVu Sans.
    EXPECT_NEAR(w12, 2 * w1, 1e-6);
    EXPECT_NEAR(w1, 0.64f, 0.02f);
    // "AV" is kerned tighter than its letters side by side.
    EXPECT_LT(font->layout("AV").width, font->layout("A").width + font->layout("V").width - 0.03f);
}

TEST_F(TtfFontTest, NewlinesStackLinesOneLineHeightApart) {
    const TextLayout one = font->layout("12");
    const TextLayout two = font->layout("12\n12");
    EXPECT_EQ(two.lines, 2);
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(font->layout("1\n1234").width, font->layout("1234").width);
    ASSERT_EQ(two.quads.size(), 4u);
    const float lineAdvance = height(one);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(two.quads[i + 2].x0, two.quads[i].x0);
        EXPECT_FLOAT_EQ(two.quads[i + 2].y0, two.quads[i].y0 - lineAdvance);
        EXPECT_FLOAT_EQ(two.quads[i + 2].y1, two.quads[i].y1 - lineAdvance);
    }
    EXPECT_EQ(font->layout("a\n").lines, 2) << "a trailing newline starts an empty line";
}

TEST_F(TtfFontTest, TurkishLettersAreTheirOwnGlyphs) {
    // The dot of i and İ reaches higher than the dotless ı and I.
    const auto top = [&](const char* text) { return font->layout(text).quads.at(0).y1; };
    EXPECT_GT(top("i"), top("ı") + 0.05f);
    EXPECT_GT(top("İ"), top("I") + 0.05f);
    // Cedilla and ogonek-like marks hang below the baseline.
    const auto bottom = [&](const char* text) { return font->layout(text).quads.at(0).y0; };
    EXPECT_LT(bottom("ş"), bottom("s") - 0.05f);
    EXPECT_LT(bottom("Ç"), bottom("C") - 0.05f);
}

TEST_F(TtfFontTest, UnknownAndMalformedCharactersShowTheReplacementGlyph) {
    const TextLayout replacement = font->layout("\xEF\xBF\xBD");  // U+FFFD
    ASSERT_EQ(replacement.quads.size(), 1u);
    const char* const cases[] = {
        "\xF4\x8F\xBF\xBD",  // U+10FFFD, a private-use code point the font lacks
        "\xFF",              // not UTF-8 at all
        "\xC3",              // truncated two-byte sequence
        "\xED\xA0\x80",      // a UTF-16 surrogate: one replacement per byte
    };
    for (const char* text : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        const TextLayout t = font->layout(text);
        ASSERT_GE(t.quads.size(), 1u);
        EXPECT_FLOAT_EQ(t.quads[0].x1 - t.quads[0].x0, replacement.quads[0].x1 - replacement.quads[0].x0);
        EXPECT_FLOAT_EQ(t.width / t.quads.size(), replacement.width);
    }
}

TEST_F(TtfFontTest, AtlasHoldsSignedDistancesAroundTheInk) {
    const TextLayout i = font->layout("I");
    ASSERT_EQ(i.quads.size(), 1u);
    const GlyphQuad& stem = i.quads[0];
    EXPECT_GT(sample(stem, 0.5f, 0.5f), 128);
    EXPECT_LT(sample(stem, 0.02f, 0.02f), 20) << "the padding corner is far outside";

    // Across the stem's left edge the value falls by 127.5 per spread of atlas pixels.
    const std::vector<int> row = cellRow(stem, 0.5f);
    const auto edge = std::find_if(row.begin(), row.end(), [](int v) { return v >= 128; });
    ASSERT_NE(edge, row.end());
    const auto edgeAt = int(edge - row.begin());
    ASSERT_GE(edgeAt, 4);
    const float perPixel = 127.5f / ttf::kSpreadPixels;
    EXPECT_NEAR(row[edgeAt - 3], 128 - 2.5f * perPixel, perPixel);
    // The outermost pixel centre lies half a pixel short of the spread.
    EXPECT_NEAR(row[0], 127.5f * (1 - (ttf::kSpreadPixels - 0.5f) / ttf::kSpreadPixels), perPixel / 2);
    EXPECT_FLOAT_EQ(font->distanceRange(), 2.0f * ttf::kSpreadPixels / ttf::kAtlasPixelsPerEm);

    // The hole of an O is outside: the middle row crosses the edge four times.
    const TextLayout o = font->layout("O");
    const std::vector<int> middle = cellRow(o.quads.at(0), 0.5f);
    int crossings = 0;
    for (std::size_t x = 1; x < middle.size(); ++x) crossings += (middle[x - 1] >= 128) != (middle[x] >= 128);
    EXPECT_EQ(crossings, 4);
    EXPECT_LT(sample(o.quads[0], 0.5f, 0.5f), 128);
}

TEST_F(TtfFontTest, AtlasVersionMovesOnOnlyForNewGlyphs) {
    const std::uint64_t start = font->atlasVersion();
    font->layout("42");
    const std::uint64_t after = font->atlasVersion();
    EXPECT_GT(after, start);
    font->layout("42");
    font->layout("24 ");  // same glyphs, and a space has no ink
    EXPECT_EQ(font->atlasVersion(), after);
}

TEST_F(TtfFontTest, GrowingTheAtlasKeepsGlyphsAndRefreshesTheirUv) {
    const TextLayout before = font->layout("O");
    const std::vector<int> rowBefore = cellRow(before.quads.at(0), 0.5f);
    // Enough distinct glyphs (Latin, Greek, Cyrillic, ...) to overflow 1024 x 1024.
    std::string many;
    for (char32_t cp = 0x100; cp < 0x800; ++cp) {
        many += char(0xC0 | (cp >> 6));
        many += char(0x80 | (cp & 0x3F));
    }
    font->layout(many);
    ASSERT_GT(font->atlas().height, ttf::kAtlasWidth);
    EXPECT_EQ(font->atlas().rgba.size(), std::size_t(font->atlas().width) * font->atlas().height);
    const TextLayout after = font->layout("O");
    expectSamePlacement(before, after);
    EXPECT_LT(after.quads[0].v0, before.quads[0].v0) << "v shrinks as the atlas gets taller";
    EXPECT_EQ(cellRow(after.quads[0], 0.5f), rowBefore);
}

TEST(TtfFontFallback, MissingFontFileGivesTheNullFontWithOneWarning) {
    testing::LogCapture capture;
    const auto font = makeTtfFontBackend("/nonexistent/font.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(capture.lines.size(), 1u);
    EXPECT_NEAR(font->layout("12").width, 1.2f, 1e-6);
}

TEST(TtfFontFallback, FindsDejaVuSansWhenInstalled) {
    const auto path = findDejaVuSans();
    if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(path.filename(), "DejaVuSans.ttf") << "the regular face, not a bold or condensed one";
}

// Fonts where fontconfig says they are, as on a system with another layout;
// a family that is only a substitute is not taken.
TEST(TtfFontFallback, FontconfigFindsTheFontInAnotherLayout) {
    namespace fs = std::filesystem;
    const fs::path installed = findDejaVuSans();
    if (installed.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    const fs::path root = fs::temp_directory_path() / ("zarmasa_fonts_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto useFonts = [&](const std::vector<fs::path>& files) {
        fs::remove_all(root / "fonts");
        fs::create_directories(root / "fonts" / "TTF");
        for (const fs::path& f : files) fs::copy_file(f, root / "fonts" / "TTF" / f.filename());
        std::ofstream(root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (root / "fonts").string()
                                           << "</dir><cachedir>" << (root / "cache").string()
                                           << "</cachedir></fontconfig>\n";
    };
    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);

    useFonts({installed, installed.parent_path() / "DejaVuSans-Bold.ttf"});
    EXPECT_EQ(findDejaVuSans(), root / "fonts" / "TTF" / "DejaVuSans.ttf");
    if (fs::exists(installed.parent_path() / "DejaVuSerif.ttf")) {
        useFonts({installed.parent_path() / "DejaVuSerif.ttf"});
        EXPECT_EQ(findDejaVuSans(), fs::path()) << "DejaVu Serif only stands in for it";
    }

    saved ? setenv("FONTCONFIG_FILE", saved->c_str(), 1) : unsetenv("FONTCONFIG_FILE");
    fs::remove_all(root);
}

}  // namespace
}  // namespace zr
