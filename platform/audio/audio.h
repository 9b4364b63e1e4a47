// Sound: clips (resources), one source per object playing one clip at a time,
// and the listener on the camera that mutes everything when switched off.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace zr {

class AudioBackend;

// Encoded clip bytes; decoded by the audio backend on first play.
struct AudioClip {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int backendId = 0;  // 0 until loaded
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource : public Cloneable<AudioSource> {
public:
    float volume = 1;           // 0-1
    bool playOnCreate = false;
    AudioClipPtr clip;

    void play();                // restarts the clip once at the current volume
    void playOneShot(const AudioClipPtr& c, float vol);
    void setVolume(float v);
    bool isPlaying() const;
    void stop();
    void onCreated() override;
    void onDestroyed() override;
    AudioSource() = default;
    AudioSource(const AudioSource& o) : Cloneable(o), volume(o.volume), playOnCreate(o.playOnCreate), clip(o.clip) {}

private:
    int voice_ = 0;
};

// On the camera object. Switched off (enabled = false or inactive), everything is muted.
class AudioListener : public Cloneable<AudioListener> {
public:
    void onFrame() override;
    void onCreated() override { onFrame(); }
    void onDestroyed() override;
    void onActiveChanged(bool active) override;
    void setEnabled(bool on);
};

}  // namespace zr
