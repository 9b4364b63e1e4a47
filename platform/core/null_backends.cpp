// Null media backends: used headless and whenever a real device or font is
// missing, so the game runs the same logic and gets sensible sizes and times.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/core/backends.h"
#include "platform/core/log.h"

namespace zr {
namespace {

// ---- font ----

constexpr float kNullAdvance = 0.6f;
// In em units. Ascent and descent add up to 1, so the second line's baseline lies at -1.
constexpr float kNullAscent = 0.8f;
constexpr float kNullDescent = 0.2f;
constexpr int kNullAtlasSize = 4;

// Bytes of the form 10xxxxxx continue a code point. Skipping them makes a multi-byte character
// count once: the bytes C3 A9 give one cell.
bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Every code point is one 0.6 em cell; lines are ascent + descent apart,
// the same rule the real font uses.
class NullFontBackend final : public FontBackend {
public:
    NullFontBackend() {
        atlas_.width = kNullAtlasSize;
        atlas_.height = kNullAtlasSize;
        atlas_.rgba.assign(kNullAtlasSize * kNullAtlasSize, 0);
    }

    // Walks the text once with a pen and a baseline; y grows upwards, so a newline lowers the
    // baseline. "ab\nc" gives width 1.2, two lines and three quads, the last one from y = -1.2 to
    // -0.2.
    TextLayout layout(std::string_view utf8) override {
        TextLayout result;
        // Empty text has no lines at all, while a lone newline counts as two lines of width 0.
        if (utf8.empty()) return result;
        result.ascent = kNullAscent;
        result.descent = kNullDescent;
        result.lines = 1;
        const float lineAdvance = kNullAscent + kNullDescent;
        float pen = 0;
        float baseline = 0;
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n') {
                pen = 0;
                baseline -= lineAdvance;
                ++result.lines;
                continue;
            }
            // A carriage return takes no cell, so CRLF text lays out like LF text.
            if (isUtf8Continuation(byte) || byte == '\r') continue;
            // Blanks move the pen but produce no quad, so quads cannot be matched to characters by
            // index.
            if (byte != ' ' && byte != '\t') {
                result.quads.push_back({pen, baseline - kNullDescent, pen + kNullAdvance,
                                        baseline + kNullAscent, 0, 0, 0, 0});
            }
            pen += kNullAdvance;
            // The widest line so far, trailing blanks included.
            result.width = std::max(result.width, pen);
        }
        return result;
    }

    const Image& atlas() const override { return atlas_; }
    // The atlas is filled in the constructor and not touched again, so its version can stay fixed.
    std::uint64_t atlasVersion() const override { return 1; }
    float distanceRange() const override { return 0.25f; }

private:
    Image atlas_;
};

// ---- audio ----

constexpr double kUnknownClipLength = 1.0;

// Lowest byte first. The caller must have checked that four bytes exist at `at`. The top byte is
// made unsigned before the shift because 128 or more shifted by 24 does not fit an int.
std::uint32_t readLe32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
// The length test runs first, so a tag cut off by the end of the data counts as absent and nothing
// past the end is read.
bool tagAt(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

// Seconds of audio in a RIFF/WAVE file, from its fmt byte rate and data size;
// nullopt when the header cannot be read.
std::optional<double> wavLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) return std::nullopt;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    // Each chunk is a 4-byte tag, a 4-byte size and a body. The walk needs "fmt " before "data":
    // if data comes first, the byte rate is still 0 and the result is nullopt.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = readLe32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (tagAt(bytes, at, "fmt ") && size >= 16 && body + 16 <= bytes.size()) {
            byteRate = readLe32(bytes, body + 8);
        } else if (tagAt(bytes, at, "data")) {
            if (byteRate == 0) return std::nullopt;
            // Streamed files may leave the size at its maximum: trust the bytes present.
            const std::size_t present = std::min<std::size_t>(size, bytes.size() - body);
            // For example, 88200 bytes present at 44100 bytes per second give 2.0 seconds.
            return static_cast<double>(present) / byteRate;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

// Voices count down their clip's length as advance() is called.
class NullAudioBackend final : public AudioBackend {
public:
    // Ids are positions in clips_ plus one, which leaves 0 to mean failure. Entries are not
    // removed, so an id stays valid as long as the backend. Data whose header cannot be read still
    // loads, with a length of one second.
    int loadClip(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) {
            log::warn("audio: empty clip data");
            return 0;
        }
        clips_.push_back(wavLength(bytes).value_or(kUnknownClipLength));
        return static_cast<int>(clips_.size());
    }

    int play(int clip, float volume) override {
        if (clip <= 0 || clip > static_cast<int>(clips_.size())) {
            log::warn("audio: play of unknown clip " + std::to_string(clip));
            return 0;
        }
        // Ids count upwards instead of being reused when a voice ends, so an old id does not come
        // to mean a newer sound.
        const int voice = nextVoice_++;
        voices_[voice] = {clips_[clip - 1], volume};
        return voice;
    }

    // A clip of length 0 has a voice entry until the next advance(), yet the test on remaining
    // reports it as not playing.
    bool isPlaying(int voice) const override {
        const auto it = voices_.find(voice);
        return it != voices_.end() && it->second.remaining > 0;
    }

    void setVolume(int voice, float volume) override {
        const auto it = voices_.find(voice);
        if (it != voices_.end()) it->second.volume = volume;
    }

    // Erasing an id that is not there does nothing, so a finished voice may be stopped again.
    void stop(int voice) override { voices_.erase(voice); }

    double clipLength(int clip) const override {
        if (clip <= 0 || clip > static_cast<int>(clips_.size())) return 0;
        return clips_[clip - 1];
    }

    void advance(double seconds) override {
        // Written as a negation so that NaN is caught too, since its comparisons are false. NaN or
        // infinity would end every voice at once, and a negative length would make voices last
        // longer.
        if (!(seconds >= 0) || !std::isfinite(seconds)) {
            log::warn("audio: ignoring a frame length of " + std::to_string(seconds) + " s");
            return;
        }
        for (auto it = voices_.begin(); it != voices_.end();) {
            it->second.remaining -= seconds;
            // erase() returns the following iterator, so the loop header has no increment;
            // stepping past an erased entry would be invalid.
            it = it->second.remaining > 0 ? std::next(it) : voices_.erase(it);
        }
    }

    // The flag is only stored: voices count down at the same pace while muted.
    void setMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }

private:
    struct Voice {
        double remaining = 0;
        float volume = 1;
    };
    std::vector<double> clips_;  // length in seconds, clip id - 1
    std::unordered_map<int, Voice> voices_;
    int nextVoice_ = 1;
    bool muted_ = false;
};

// ---- images ----

class NullImageCodec final : public ImageCodec {
public:
    std::optional<Image> decode(std::span<const std::uint8_t> bytes) override {
        log::warn("image: no image codec installed; " + std::to_string(bytes.size()) + " bytes not decoded");
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<FontBackend> makeNullFontBackend() { return std::make_unique<NullFontBackend>(); }
std::unique_ptr<AudioBackend> makeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }
std::unique_ptr<ImageCodec> makeNullImageCodec() { return std::make_unique<NullImageCodec>(); }

}  // namespace zr
