/*
 * Plays clips through the scene's audio backend and mutes it as a whole. A source loads its clip
 * on first play, then keeps the voice id, where 0 means none, for later volume changes and stops.
 * The listener reapplies its enabled flag every frame, so writing the field directly also takes
 * effect.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/backends.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace zr {

namespace {
int ensureLoaded(AudioBackend& audio, AudioClip& clip) {
    if (clip.backendId == 0 && !clip.bytes.empty()) clip.backendId = audio.loadClip(clip.bytes);
    return clip.backendId;
}
}  // namespace

void AudioSource::play() {
    if (!clip) return;
    AudioBackend& audio = scene().audio();
    // Loading comes before the stop, so a clip that can't be loaded leaves the current voice
    // playing.
    const int id = ensureLoaded(audio, *clip);
    if (id == 0) return;
    if (voice_) audio.stop(voice_);
    voice_ = audio.play(id, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::playOneShot(const AudioClipPtr& c, float vol) {
    clip = c;
    volume = vol;
    play();
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_) scene().audio().setVolume(voice_, std::clamp(v, 0.0f, 1.0f));
}

bool AudioSource::isPlaying() const { return voice_ != 0 && scene().audio().isPlaying(voice_); }

void AudioSource::stop() {
    if (voice_) scene().audio().stop(voice_);
    voice_ = 0;
}

void AudioSource::onCreated() {
    if (playOnCreate) play();
}

void AudioSource::onDestroyed() { stop(); }

void AudioListener::onFrame() { setEnabled(enabled); }

void AudioListener::setEnabled(bool on) {
    enabled = on;
    scene().audio().setMuted(!on);
}

void AudioListener::onDestroyed() { scene().audio().setMuted(false); }

// Needed because an inactive object gets no onFrame.
void AudioListener::onActiveChanged(bool active) { scene().audio().setMuted(!(active && enabled)); }

}  // namespace zr
