// The zarmasa program around the scene: sets up resources, preferences and
// backends, opens the window (unless headless), and runs frames one at a
// time so a browser build can drive frame() from its own loop.
//
// A fixed run (--frames or --script) steps 1/60 s per frame with the screen
// at exactly --size pixels and 96 dpi, with or without a window, so headless
// and windowed runs compute the same. Otherwise the screen follows the
// window's drawable and frames take their measured time.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/dump.h"
#include "app/options.h"
#include "app/picture.h"
#include "app/script.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_draw.h"

namespace zr {
class GlRenderer;
class Prefs;
class Resources;
class Window;
struct WindowSettings;
}  // namespace zr

namespace zr::app {

inline constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// Pacing of real-time runs: a frame lasts at least kFrameWait when the display
// does not pace it, and after kQuietFramesBeforeDeepRest frames without a change
// the app waits up to kDeepRestWait for an event between frames.
inline constexpr std::chrono::milliseconds kFrameWait{16};
inline constexpr std::chrono::milliseconds kDeepRestWait{100};
inline constexpr int kQuietFramesBeforeDeepRest = 60;

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // a part failed at run time (window, a screenshot, a dump, the store)
inline constexpr int kExitBadInput = 2;   // bad arguments or script

class App {
public:
    using Content = std::function<void(Scene&)>;
    using UiSource = std::function<UiDrawList(Scene&)>;

    // content registers the scenes ("main" is loaded) and templates; the game's by default.
    explicit App(Options options, Content content = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Reads the script, makes the store, backends, window and renderer, and
    // loads "main". False when something required failed; exitCode() says why.
    bool start();
    // One frame: events or the script's commands, Scene::step, Input::endFrame,
    // render and swap. False (and no frame run) once the run is over.
    bool frame();
    // After the last frame: --screenshot, --dump, saving the preferences.
    // Returns the exit code. Frames between save changed preferences shortly
    // after they change.
    int finish();
    // installStopSignals(), start(), frames until the end or a stop signal, finish().
    int run();

    int exitCode() const { return exitCode_; }
    // Frames drawn and swapped so far; a resting app steps frames without drawing them.
    long framesDrawn() const { return framesDrawn_; }
    Scene& scene() { return scene_; }
    Prefs* prefs() { return prefs_.get(); }
    Window* window() { return window_.get(); }      // nullptr headless
    GlRenderer* renderer() { return renderer_.get(); }  // nullptr headless
    const Options& options() const { return options_; }

    // The frame's interface draw list (buildUiDrawList by default).
    void setUiSource(UiSource source) { uiSource_ = std::move(source); }
    DumpHooks& dumpHooks() { return dumpHooks_; }

    // The scene as it stands, drawn and saved as PNG. False when it could not be (headless included).
    bool screenshot(const std::filesystem::path& file);
    bool dump(const std::filesystem::path& file);

private:
    bool wantFrame();
    float frameSeconds();
    void resizeScreen(int width, int height);
    void draw();
    void rest();
    void capFrameRate(std::chrono::steady_clock::duration swapTime);
    void followTextFocus();
    void recallWindow(WindowSettings& settings) const;
    void rememberWindow();
    UiDrawList uiList();
    void savePrefsWhenDue();

    Options options_;
    Content content_;
    UiSource uiSource_;
    DumpHooks dumpHooks_;
    int exitCode_ = kExitOk;
    bool started_ = false;
    bool over_ = false;
    bool stoppedBySignal_ = false;
    std::optional<std::chrono::steady_clock::time_point> changedSince_;  // first unsaved change seen
    int framesAfterScript_ = 0;
    std::optional<ScriptPlayer> player_;
    ScriptHost host_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
    Input discardedInput_;  // window events during scripted runs go here
    bool eventsArrived_ = false;  // the window had events this frame
    PictureWatch picture_;        // what the last frame drawn showed
    int quietFrames_ = 0;         // frames since the last one drawn
    long framesDrawn_ = 0;
    Screen windowScreen_;   // the window's own size during fixed runs
    glm::ivec2 windowedSize_{0, 0};  // the window's last size when not fullscreen, desktop units

    // Declared before the scene, so they outlive it.
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<FontBackend> font_;
    std::unique_ptr<ImageCodec> images_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;  // goes before the window's context
    Scene scene_;
};

// SIGTERM, SIGHUP and SIGINT end the run after the current frame, which
// saves the preferences, instead of killing the process.
void installStopSignals();

// The whole program: parses argv, handles --help, --version and --fairness,
// runs the App. Returns the exit code.
int runMain(int argc, char** argv);

}  // namespace zr::app
