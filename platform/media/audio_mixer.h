// Sound playback with SDL_mixer: WAV and OGG clips played once on one of
// 32 mixing channels. Needs the audio subsystem only, never a window.
// Clips are told by their signatures and nothing else reaches a decoder; a
// WAV whose chunks declare more bytes than it holds is refused before
// decoding. A refused or unreadable clip loads as 0 with one log line.
#pragma once
#include <memory>

#include "platform/core/backends.h"

namespace zr {

// Opens the audio device at 44.1 kHz. Voice ids are never reused, so a voice
// whose channel went on to play something else reads as stopped.
// Only one mixer backend may exist at a time (SDL_mixer is global). When the
// device cannot open, or one is already open, returns the null backend and
// logs one line, so callers always get a working AudioBackend.
std::unique_ptr<AudioBackend> makeMixerAudioBackend();

}  // namespace zr
