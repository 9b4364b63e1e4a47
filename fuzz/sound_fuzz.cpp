// Sound clips as the audio folders hold them: any bytes load as a clip or
// are refused with one log line. Runs on SDL's dummy audio driver.
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_log.h"
#include "platform/core/backends.h"
#include "platform/media/audio_mixer.h"

namespace {

// The backend keeps every clip it loads for the whole run, as the game
// wants; a long fuzz run starts a fresh one now and then so memory stays flat.
zr::AudioBackend& backend() {
    static std::unique_ptr<zr::AudioBackend> mixer;
    static int loads = 0;
    if (!mixer || ++loads % 1000 == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        mixer.reset();  // one mixer at a time
        mixer = zr::makeMixerAudioBackend();
    }
    return *mixer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::fuzz::countLogLines();
    zr::AudioBackend& audio = backend();
    const std::size_t before = zr::fuzz::warningsLogged();
    const int clip = audio.loadClip({data, size});
    if (clip == 0) ZR_FUZZ_CHECK(zr::fuzz::warningsLogged() == before + 1);
    return 0;
}
