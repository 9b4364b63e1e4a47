/*
 * Drives the SDL_mixer audio backend through its public interface and checks that clips decode,
 * play, stop and mute as voices on a real, headless device. Each test starts with a fresh backend
 * holding one short and one long clip. Loading gives a clip number, playing gives a voice number,
 * and 0 stands for failure in both. Time passes for real here, so tests that need a clip to end
 * wait on the SDL clock.
 */
#include "platform/media/audio_mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/media/media_testing.h"
#include "tests/media/wav_bytes.h"

namespace zr {
namespace {

// In seconds; the tests multiply by 1000 where SDL wants milliseconds.
constexpr double kShortClip = 0.05;

class MixerAudioTest : public ::testing::Test {
protected:
    // The drivers are chosen before the backend exists, because SDL picks its audio driver when
    // the device is opened. The assertions are fatal, so a test body does not run without an open
    // device and two loaded clips.
    void SetUp() override {
        testing::useHeadlessSdlDrivers();
        audio = makeMixerAudioBackend();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device did not open";
        shortClip = audio->loadClip(testing::makeWav(kShortClip));
        longClip = audio->loadClip(testing::makeWav(2.0));
        ASSERT_GT(shortClip, 0);
        ASSERT_GT(longClip, 0);
    }

    // Waits (real time: the dummy driver mixes at the device rate) until the
    // voice stops; false if it is still playing after the timeout.
    bool waitUntilStopped(int voice, Uint32 timeoutMs = 1000) {
        // Polls every 5 ms. The 1000 ms default leaves ample room for the 50 ms clip, but would
        // run out on the 2 s one.
        const Uint64 start = SDL_GetTicks64();
        while (audio->isPlaying(voice)) {
            if (SDL_GetTicks64() - start > timeoutMs) return false;
            SDL_Delay(5);
        }
        return true;
    }

    std::unique_ptr<AudioBackend> audio;
    int shortClip = 0, longClip = 0;
};

TEST_F(MixerAudioTest, ClipsPlayForTheirLengthThenStop) {
    EXPECT_NEAR(audio->clipLength(shortClip), kShortClip, 1e-3);
    EXPECT_NEAR(audio->clipLength(longClip), 2.0, 1e-3);
    const Uint64 start = SDL_GetTicks64();
    const int voice = audio->play(shortClip, 1.0f);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    SDL_Delay(Uint32(kShortClip * 1000) + 100);
    EXPECT_TRUE(waitUntilStopped(voice));
    EXPECT_GE(SDL_GetTicks64() - start, Uint64(kShortClip * 1000 * 0.5));
    // A voice that has ended must stay ended once the backend is advanced.
    audio->advance(0.016);
    EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(MixerAudioTest, AVoiceWhoseChannelWasReusedReadsAsStopped) {
    const int first = audio->play(shortClip, 1.0f);
    ASSERT_TRUE(waitUntilStopped(first));
    // The next voice takes the freed channel; the finished one must stay finished.
    const int second = audio->play(longClip, 1.0f);
    // Voice numbers grow instead of repeating, which lets an old number be told from the voice now
    // on the same channel.
    ASSERT_GT(second, first);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));
    audio->stop(first);
    audio->setVolume(first, 0.0f);
    EXPECT_TRUE(audio->isPlaying(second)) << "stopping a stale voice must not touch the channel's new one";
    audio->stop(second);
    EXPECT_FALSE(audio->isPlaying(second));
}

TEST_F(MixerAudioTest, MutingSilencesChannelsButKeepsThemPlaying) {
    audio->setMuted(true);
    EXPECT_TRUE(audio->muted());
    const int voice = audio->play(longClip, 0.8f);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(audio->isPlaying(voice));
    // Passing -1 twice asks without setting: SDL_mixer answers with the average volume over all
    // channels.
    EXPECT_EQ(Mix_Volume(-1, -1), 0) << "every channel is silent";
    audio->setVolume(voice, 1.0f);
    EXPECT_EQ(Mix_Volume(-1, -1), 0) << "a volume change while muted stays silent";
    audio->setMuted(false);
    EXPECT_GT(Mix_Volume(-1, -1), 0);
    EXPECT_TRUE(audio->isPlaying(voice));
}

TEST_F(MixerAudioTest, OnlyWavAndOggWhoseChunksFitAreDecoded) {
    const auto wav = testing::makeWav(kShortClip);
    // Copies the first `keep` bytes of the good clip and overwrites the four at `at` with a
    // little-endian length, so 0xE0C0C028 is stored as 28 C0 C0 E0. Offset 16 is the fmt chunk's
    // length and 40 the data chunk's; samples start at 44.
    const auto withLength = [&](std::size_t at, std::uint32_t length, std::size_t keep) {
        std::vector<std::uint8_t> clip(wav.begin(), wav.begin() + std::ptrdiff_t(keep));
        for (int i = 0; i < 4; ++i) clip[at + std::size_t(i)] = std::uint8_t(length >> (8 * i));
        return clip;
    };
    const std::vector<std::uint8_t> aiff = {'F', 'O', 'R', 'M', 0, 0, 0, 0x20, 'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M',
                                            0, 0, 0, 0x12, 0, 1, 0, 0, 0, 0x10, 0, 0x10, 0x40, 0x0D, 0xAC, 0x44,
                                            0, 0, 0, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        // 53 bytes whose data chunk declared 3.7 GB, which the decoder allocated.
        {"data chunk declaring 3.7 GB", withLength(40, 0xE0C0C028u, 53)},
        {"fmt chunk declaring 4 GB", withLength(16, 0xFFFFFFF0u, wav.size())},
        {"data chunk one byte longer than the clip", withLength(40, std::uint32_t(wav.size() - 44 + 1), wav.size())},
        {"AIFF", aiff},
        {"RIFF that is not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // A new capture for each clip makes the count its own.
        testing::LogCapture capture;
        EXPECT_EQ(audio->loadClip(c.bytes), 0);
        EXPECT_EQ(capture.lines.size(), 1u);
    }
    // The counterpart of the one-byte-too-long case: the same patch with the true length must
    // load, so the limit is exact.
    EXPECT_GT(audio->loadClip(withLength(40, std::uint32_t(wav.size() - 44), wav.size())), 0) << "exactly fits";
}

TEST_F(MixerAudioTest, BadDataAndUnknownClipsFailWithOneWarningEach) {
    testing::LogCapture capture;
    const std::string text = "this is not a sound";
    EXPECT_EQ(audio->loadClip(std::vector<std::uint8_t>(text.begin(), text.end())), 0);
    EXPECT_EQ(audio->loadClip({}), 0);
    EXPECT_EQ(audio->play(0, 1.0f), 0);
    EXPECT_EQ(audio->play(12345, 1.0f), 0);
    // Two failed loads and two failed plays give four lines. The queries below come after the
    // count, so it says nothing about them.
    EXPECT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(audio->clipLength(12345), 0);
    EXPECT_FALSE(audio->isPlaying(0));
}

TEST_F(MixerAudioTest, ASecondBackendIsSilentAndLeavesTheDeviceOpen) {
    {
        testing::LogCapture capture;
        const auto second = makeMixerAudioBackend();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(capture.lines.size(), 1u);
    }
    // The second backend has been destroyed by now, so this also shows that its destructor left
    // the shared device open.
    const int voice = audio->play(shortClip, 1.0f);
    EXPECT_TRUE(audio->isPlaying(voice)) << "the first backend still owns a working device";
}

}  // namespace
}  // namespace zr
