/*
 * Pins down what the null backends do in place of real ones: the font lays text out in fixed
 * cells, audio tracks playing time without a device, and the image codec refuses its input. Audio
 * time moves through advance, so the tests step past a clip's end without waiting.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/backends.h"
#include "tests/media/media_testing.h"
#include "tests/media/wav_bytes.h"

namespace zr {
namespace {

TEST(NullFont, FixedWidthCellsPerCodePoint) {
    const auto font = makeNullFontBackend();
    // A cell is 0.6 wide and the widest line sets the width: "12\n3" measures 2 x 0.6 = 1.2
    // although it has three quads.
    const struct {
        const char* text;
        float width;
        int lines;
        std::size_t quads;
    } cases[] = {
        {"12", 1.2f, 1, 2},
        {"İstanbul ğüşöç", 14 * 0.6f, 1, 13},  // code points, not bytes; the space has no quad
        {"12\n3", 1.2f, 2, 3},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout t = font->layout(c.text);
        EXPECT_NEAR(t.width, c.width, 1e-5);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.quads.size(), c.quads);
    }
    // The second baseline is 0.8 + 0.2 = 1 below the first, so a quad there reaches down to -1 -
    // 0.2 = -1.2.
    const TextLayout two = font->layout("1\n2");
    EXPECT_FLOAT_EQ(two.ascent, 0.8f);
    EXPECT_FLOAT_EQ(two.descent, 0.2f);
    ASSERT_EQ(two.quads.size(), 2u);
    EXPECT_FLOAT_EQ(two.quads[0].y1, 0.8f);
    EXPECT_FLOAT_EQ(two.quads[1].y0, -1.2f) << "lines are ascent + descent apart";
    EXPECT_GT(font->atlas().width, 0);
    // The atlas holds one byte per pixel, although the field is called rgba.
    EXPECT_EQ(font->atlas().rgba.size(), std::size_t(font->atlas().width) * font->atlas().height);
}

TEST(NullAudio, ClipsPlayForTheirWavLength) {
    const auto audio = makeNullAudioBackend();
    const int clip = audio->loadClip(testing::makeWav(0.05));
    ASSERT_GT(clip, 0);
    // 0.05 s at 22050 Hz is 1102.5 frames, rounded to 1103, which lasts 0.050023 s; the tolerance
    // covers that.
    EXPECT_NEAR(audio->clipLength(clip), 0.05, 1e-4);
    const int voice = audio->play(clip, 1.0f);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->advance(0.03);
    EXPECT_TRUE(audio->isPlaying(voice));
    // Steps add up: 0.03 + 0.03 passes the clip's 0.05 seconds.
    audio->advance(0.03);
    EXPECT_FALSE(audio->isPlaying(voice));

    const int second = audio->play(clip, 0.5f);
    EXPECT_GT(second, voice) << "voice ids are not reused";
    audio->stop(second);
    EXPECT_FALSE(audio->isPlaying(second));
}

TEST(NullAudio, UnreadableHeadersLastOneSecondAndEmptyDataFails) {
    const auto audio = makeNullAudioBackend();
    const std::string ogg = "OggS and then some bytes";
    const int clip = audio->loadClip(std::vector<std::uint8_t>(ogg.begin(), ogg.end()));
    ASSERT_GT(clip, 0);
    EXPECT_DOUBLE_EQ(audio->clipLength(clip), 1.0);
    auto truncated = testing::makeWav(0.05);
    // Twenty bytes are the 12-byte RIFF header plus the fmt tag and size, so neither the rate nor
    // the data length is left to read.
    truncated.resize(20);  // inside the fmt chunk
    EXPECT_DOUBLE_EQ(audio->clipLength(audio->loadClip(truncated)), 1.0);

    // Starts after the loads above, so only the three calls below are counted; together they give
    // two lines.
    testing::LogCapture capture;
    EXPECT_EQ(audio->loadClip({}), 0);
    EXPECT_EQ(audio->play(99, 1.0f), 0);
    EXPECT_EQ(audio->clipLength(99), 0);
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST(NullAudio, MutingKeepsVoicesPlaying) {
    const auto audio = makeNullAudioBackend();
    const int clip = audio->loadClip(testing::makeWav(0.05));
    audio->setMuted(true);
    EXPECT_TRUE(audio->muted());
    const int voice = audio->play(clip, 1.0f);
    EXPECT_TRUE(audio->isPlaying(voice));
    audio->advance(0.06);
    EXPECT_FALSE(audio->isPlaying(voice));
}

TEST(NullImageCodec, DecodesNothingAndSaysSo) {
    testing::LogCapture capture;
    const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(makeNullImageCodec()->decode(bytes).has_value());
    EXPECT_EQ(capture.lines.size(), 1u);
}

}  // namespace
}  // namespace zr
