#include "platform/media/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace zr {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kMixingChannels = 32;

bool deviceInUse = false;  // SDL_mixer's channels are global: one backend at a time

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// Why a WAV's chunks cannot be right, or nullopt. The decoder allocates what
// a chunk declares before reading it, so a few bytes declaring gigabytes
// would cost gigabytes; chunks up to the sound data must fit in the clip.
std::optional<std::string> wavChunkFault(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::uint64_t length = littleEndian32(bytes, at + 4);
        const std::size_t room = bytes.size() - at - 8;
        if (length > room)
            return "its \"" + id + "\" chunk declares " + std::to_string(length) + " bytes, " +
                   std::to_string(room) + " follow";
        if (id == "data") return std::nullopt;
        at += 8 + std::size_t(length) + (length & 1);  // chunks are padded to even lengths
    }
    return std::nullopt;  // no sound data: the decoder says so
}

// WAV and OGG, told by their signatures; the decoder is handed nothing else.
std::optional<std::string> clipFault(std::span<const std::uint8_t> bytes) {
    const auto startsWith = [&](std::size_t at, const char* tag) {
        return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
    };
    if (startsWith(0, "RIFF") && startsWith(8, "WAVE")) return wavChunkFault(bytes);
    if (startsWith(0, "OggS")) return std::nullopt;
    return "neither WAV nor OGG";
}

// The audio subsystem, the decoders and the open device, released in reverse.
class AudioDevice {
public:
    // nullptr (with the reason in error) when any step fails.
    static std::unique_ptr<AudioDevice> open(std::string& error) {
        std::unique_ptr<AudioDevice> device(new AudioDevice);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        device->subsystem_ = true;
        Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; a missing OGG one shows when a clip fails
        device->decoders_ = true;
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
            error = Mix_GetError();
            return nullptr;
        }
        device->opened_ = true;
        device->channels_ = Mix_AllocateChannels(kMixingChannels);
        Uint16 format = 0;
        int frequency = 0, channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || device->channels_ <= 0) {
            error = Mix_GetError();
            return nullptr;
        }
        device->bytesPerSecond_ = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        deviceInUse = true;
        return device;
    }

    ~AudioDevice() {
        if (opened_) {
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
        }
        if (decoders_) Mix_Quit();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (opened_) deviceInUse = false;
    }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int channels() const { return channels_; }
    double bytesPerSecond() const { return bytesPerSecond_; }

private:
    AudioDevice() = default;
    bool subsystem_ = false, decoders_ = false, opened_ = false;
    int channels_ = 0;
    double bytesPerSecond_ = 0;
};

struct ChunkFreer {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFreer>;

// 0-1 to SDL_mixer's 0-128; out-of-range volumes clamp with a log line.
int mixerVolume(float volume) {
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        log::warn("audio: volume " + std::to_string(volume) + " is outside 0-1; clamped");
        volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    }
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class MixerAudioBackend final : public AudioBackend {
public:
    explicit MixerAudioBackend(std::unique_ptr<AudioDevice> device)
        : device_(std::move(device)), channels_(device_->channels()) {
        for (int c = 0; c < int(channels_.size()); ++c) Mix_Volume(c, MIX_MAX_VOLUME);
    }
    ~MixerAudioBackend() override { Mix_HaltChannel(-1); }

    int loadClip(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) {
            log::warn("audio: cannot load a clip of " + std::to_string(bytes.size()) + " bytes");
            return 0;
        }
        if (const auto fault = clipFault(bytes)) {
            log::warn("audio: refused a clip of " + std::to_string(bytes.size()) + " bytes: " + *fault);
            return 0;
        }
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // Closed here: the mixer leaves it open when an OGG clip fails to decode.
        ChunkPtr chunk(source ? Mix_LoadWAV_RW(source, 0) : nullptr);
        if (source) SDL_RWclose(source);
        if (!chunk) {
            log::warn(std::string("audio: not a readable WAV or OGG clip: ") + Mix_GetError());
            return 0;
        }
        clips_.push_back(std::move(chunk));
        return static_cast<int>(clips_.size());
    }

    int play(int clip, float volume) override {
        if (clip <= 0 || clip > int(clips_.size())) {
            log::warn("audio: play of unknown clip " + std::to_string(clip));
            return 0;
        }
        // Pick the channel ourselves so its volume is set before the first sample.
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0 || channel >= int(channels_.size())) {
            log::warn("audio: all " + std::to_string(channels_.size()) + " channels are busy; a clip is not played");
            return 0;
        }
        const int voice = nextVoice_++;
        channels_[channel] = {voice, mixerVolume(volume)};
        applyVolume(channel);
        if (Mix_PlayChannel(channel, clips_[clip - 1].get(), 0) < 0) {
            log::warn(std::string("audio: cannot play clip: ") + Mix_GetError());
            channels_[channel].voice = 0;
            return 0;
        }
        voiceChannel_[voice] = channel;
        return voice;
    }

    bool isPlaying(int voice) const override {
        const int channel = channelOf(voice);
        return channel >= 0 && Mix_Playing(channel) != 0;
    }

    void setVolume(int voice, float volume) override {
        const int channel = channelOf(voice);
        if (channel < 0) return;
        channels_[channel].volume = mixerVolume(volume);
        applyVolume(channel);
    }

    void stop(int voice) override {
        const int channel = channelOf(voice);
        if (channel >= 0) {
            Mix_HaltChannel(channel);
            channels_[channel].voice = 0;
        }
        voiceChannel_.erase(voice);
    }

    double clipLength(int clip) const override {
        if (clip <= 0 || clip > int(clips_.size())) return 0;
        return clips_[clip - 1]->alen / device_->bytesPerSecond();
    }

    // Forgets voices that have finished, so the map stays small.
    void advance(double) override {
        std::erase_if(voiceChannel_, [this](const auto& entry) { return !isPlaying(entry.first); });
    }

    // Silences the channels but leaves them playing, so isPlaying is unchanged.
    void setMuted(bool muted) override {
        muted_ = muted;
        for (int c = 0; c < int(channels_.size()); ++c) applyVolume(c);
    }
    bool muted() const override { return muted_; }

private:
    struct Channel {
        int voice = 0;               // the voice that last started here; 0 for none
        int volume = MIX_MAX_VOLUME;  // 0-128, before muting
    };

    // The channel the voice still owns, or -1 once it stopped or was reused.
    int channelOf(int voice) const {
        const auto it = voiceChannel_.find(voice);
        if (it == voiceChannel_.end() || channels_[it->second].voice != voice) return -1;
        return it->second;
    }

    void applyVolume(int channel) { Mix_Volume(channel, muted_ ? 0 : channels_[channel].volume); }

    std::unique_ptr<AudioDevice> device_;  // released last, after the chunks
    std::vector<ChunkPtr> clips_;          // clip id - 1
    std::vector<Channel> channels_;
    std::unordered_map<int, int> voiceChannel_;
    int nextVoice_ = 1;
    bool muted_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudioBackend() {
    if (deviceInUse) {
        log::warn("audio: the sound device is already open; this backend is silent");
        return makeNullAudioBackend();
    }
    std::string error;
    auto device = AudioDevice::open(error);
    if (!device) {
        log::warn("audio: cannot open the sound device (" + error + "); sounds are silent");
        return makeNullAudioBackend();
    }
    return std::make_unique<MixerAudioBackend>(std::move(device));
}

}  // namespace zr
