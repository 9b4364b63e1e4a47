#include "app/runner.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/content.h"
#include "app/fairness.h"
#include "app/picture.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/gl/renderer.h"
#include "platform/gl/screenshot.h"
#include "platform/gl/window.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/font_ttf.h"
#include "platform/media/image_sdl.h"
#include "platform/prefs/prefs.h"
#include "table/keys.h"
#include "platform/ui/ui.h"

namespace zr::app {
namespace {
constexpr float kFixedRunDpi = 96.0f;

// Changes reach the store this long after the first one, so a dragged slider
// writes a few times a second at most and a crash loses little.
constexpr std::chrono::milliseconds kSaveDelay{500};

// The window icon, one of the installed application icons' sizes.
constexpr std::string_view kWindowIcon = "icons/zarmasa-128.png";

// The stop signal that arrived, or 0. The handler only records it; the frame
// loop ends the run, which saves.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void recordStopSignal(int signal) { stopSignal = signal; }

// Without the icon file (or with one the codec refuses, which it reports)
// the desktop shows its generic icon.
void showWindowIcon(Window& window, Resources& resources, ImageCodec& images) {
    if (!resources.exists(kWindowIcon)) {
        log::warn("no window icon " + std::string(kWindowIcon) + " in the resources; the desktop shows its own");
        return;
    }
    const auto bytes = resources.bytes(kWindowIcon);
    if (const std::optional<Image> icon = bytes ? images.decode(*bytes) : std::nullopt) window.setIcon(*icon);
}
}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

App::App(Options options, Content content)
    : options_(std::move(options)),
      content_(content ? std::move(content) : Content(registerContent)),
      uiSource_(buildUiDrawList) {
    host_.resize = [this](int w, int h) { resizeScreen(w, h); };
    host_.screenshot = [this](const std::filesystem::path& f) { return screenshot(f); };
    host_.dump = [this](const std::filesystem::path& f) { return dump(f); };
}

App::~App() = default;

bool App::start() {
    if (started_) return exitCode_ == kExitOk;
    started_ = true;
    // A bad script stops the run before anything opens.
    if (!options_.script.empty()) {
        ParsedScript parsed = loadScript(options_.script);
        if (!parsed.script) {
            std::cerr << "zarmasa: " << parsed.error << "\n";
            exitCode_ = kExitBadInput;
            over_ = true;
            return false;
        }
        player_.emplace(std::move(*parsed.script));
    }

    // A run the player is meant to watch must not go on in a window nobody sees.
    const bool interactive = !options_.headless && !options_.fixedRun() && options_.screenshot.empty();
    if (interactive && !Window::displayFound()) {
        std::cerr << "zarmasa: no display found\n";
        exitCode_ = kExitFailure;
        over_ = true;
        return false;
    }

    resources_ = std::make_unique<Resources>(resourceDirFor(options_));
    prefs_ = std::make_unique<Prefs>(options_.prefs.empty() ? Prefs::defaultPath() : options_.prefs);

    const std::filesystem::path fontFile = findDejaVuSans();
    if (fontFile.empty()) log::warn("no DejaVu Sans font found; texts are measured with the fixed-width stand-in");
    font_ = fontFile.empty() ? makeNullFontBackend() : makeTtfFontBackend(fontFile);
    images_ = makeSdlImageCodec();
    audio_ = options_.headless ? makeNullAudioBackend() : makeMixerAudioBackend();

    if (!options_.headless) {
        WindowSettings ws;
        ws.width = options_.width;
        ws.height = options_.height;
        ws.fullscreen = options_.fullscreen;
        ws.vsync = !options_.fixedRun();  // fixed runs go as fast as they can
        recallWindow(ws);
        window_ = Window::open(ws);
        if (!window_) {
            std::cerr << "zarmasa: no window with OpenGL 3.3 could be opened (try --headless)\n";
            exitCode_ = kExitFailure;
            over_ = true;
            return false;
        }
        showWindowIcon(*window_, *resources_, *images_);
        renderer_ = std::make_unique<GlRenderer>();
        if (!renderer_->ok()) {
            std::cerr << "zarmasa: the renderer could not be set up\n";
            exitCode_ = kExitFailure;
            over_ = true;
            return false;
        }
    }

    Screen& screen = scene_.screen();
    if (options_.fixedRun() || !window_) {
        screen.width = options_.width;
        screen.height = options_.height;
        screen.dpi = kFixedRunDpi;
    } else {
        window_->updateScreen(screen);
    }
    if (options_.seed) {
        scene_.random().seed(*options_.seed);
        scene_.soundRandom().seed(*options_.seed);
    }
    scene_.setPrefs(prefs_.get());
    scene_.setResources(resources_.get());
    scene_.setFont(font_.get());
    scene_.setAudio(audio_.get());
    scene_.setImages(images_.get());
    content_(scene_);
    scene_.loadScene("main");
    return true;
}

bool App::wantFrame() {
    if (player_ && !player_->finished()) {
        if (player_->beforeFrame(scene_, host_)) return true;
    }
    if (options_.frames) return framesAfterScript_++ < *options_.frames;
    return !player_;  // real time: until the window closes
}

float App::frameSeconds() {
    if (options_.fixedRun()) return kFixedFrameSeconds;
    const auto now = std::chrono::steady_clock::now();
    float dt = kFixedFrameSeconds;
    if (lastFrame_) dt = std::chrono::duration<float>(now - *lastFrame_).count();
    lastFrame_ = now;
    return dt;
}

bool App::frame() {
    if (!started_ && !start()) return false;
    if (over_) return false;
    if (stopSignal != 0) {
        log::info("stopping on signal " + std::to_string(stopSignal) + "; saving the preferences");
        stoppedBySignal_ = true;
        over_ = true;
        return false;
    }
    if (window_) {
        // Scripted runs take their input from the script alone, and keep their own screen size.
        const bool fixed = options_.fixedRun();
        Input& events = player_ ? discardedInput_ : scene_.input();
        const bool open = window_->pumpEvents(events, fixed ? windowScreen_ : scene_.screen());
        eventsArrived_ = window_->eventsInLastPump() > 0;
        discardedInput_.endFrame();
        if (!open) {
            over_ = true;
            return false;
        }
        if (!window_->fullscreen()) windowedSize_ = window_->windowSize();
    }
    if (!wantFrame()) {
        over_ = true;
        return false;
    }
    const float dt = frameSeconds();
    scene_.step(dt);
    scene_.audio().advance(dt);
    savePrefsWhenDue();
    scene_.input().endFrame();
    followTextFocus();
    draw();
    return true;
}

// Interactive runs open the window as the last one closed, unless the command line says otherwise.
void App::recallWindow(WindowSettings& ws) const {
    if (options_.fixedRun()) return;
    const std::string stored = prefs_->get(table::keys::windowSize);
    if (!options_.sizeGiven && !stored.empty() && !parseSize(stored, ws.width, ws.height))
        log::warn("stored window size '" + stored + "' is not WxH; the default size is used");
    if (!options_.fullscreen) ws.fullscreen = prefs_->get(table::keys::fullscreen) == 1;
}

void App::rememberWindow() {
    if (!window_ || options_.fixedRun()) return;
    if (windowedSize_.x > 0 && windowedSize_.y > 0)
        prefs_->set(table::keys::windowSize, std::to_string(windowedSize_.x) + "x" + std::to_string(windowedSize_.y));
    prefs_->set(table::keys::fullscreen, window_->fullscreen() ? 1 : 0);
}

void App::followTextFocus() {
    if (!window_ || player_) return;
    const bool focused = focusedInputField(scene_) != nullptr;
    const UiRect r = focused ? focusedInputRect(scene_) : UiRect{};
    window_->setTextInput(focused, {r.x, r.y, r.w, r.h});
}

void App::draw() {
    if (!window_ || !renderer_) return;
    if (!window_->canDraw()) {
        // Minimised: nothing to swap, so no vsync to pace the loop.
        if (!options_.fixedRun()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        return;
    }
    const UiDrawList ui = uiList();
    if (!options_.fixedRun()) {
        // A frame that would look like the last one drawn is not drawn: the app rests.
        if (!picture_.changed(scene_, ui) && !eventsArrived_) {
            rest();
            return;
        }
        picture_.drawn();
        quietFrames_ = 0;
    }
    renderer_->render(scene_, ui);
    const glm::ivec2 d = window_->drawableSize();
    renderer_->present(d.x, d.y);
    const auto swapStart = std::chrono::steady_clock::now();
    window_->swap();
    ++framesDrawn_;
    if (!options_.fixedRun()) capFrameRate(std::chrono::steady_clock::now() - swapStart);
}

void App::rest() {
    // Soon after the last change a frame's time, later a tenth of a second: a press
    // or a key ends the wait at once, and timers (the delayed save) still run.
    ++quietFrames_;
    const auto wait = quietFrames_ > kQuietFramesBeforeDeepRest ? kDeepRestWait : kFrameWait;
    const auto spent = lastFrame_ ? std::chrono::steady_clock::now() - *lastFrame_ : std::chrono::steady_clock::duration{};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wait - spent);
    if (left.count() > 0) window_->waitForEvent(static_cast<int>(left.count()));
}

void App::capFrameRate(std::chrono::steady_clock::duration swapTime) {
    // A swap that returns at once did not wait for the display (no vsync, or a driver
    // that ignores it): then the frame waits out the rest of a 60 Hz frame itself.
    const bool waitedForDisplay = window_->vsync() && swapTime > std::chrono::milliseconds(2);
    if (waitedForDisplay || !lastFrame_) return;
    const auto spent = std::chrono::steady_clock::now() - *lastFrame_;
    if (spent < kFrameWait) std::this_thread::sleep_for(kFrameWait - spent);
}

UiDrawList App::uiList() { return uiSource_ ? uiSource_(scene_) : UiDrawList{}; }

void App::resizeScreen(int width, int height) {
    scene_.screen().width = std::max(width, 1);
    scene_.screen().height = std::max(height, 1);
    if (window_) window_->resizeDrawable(width, height);
}

bool App::screenshot(const std::filesystem::path& file) {
    if (!renderer_) {
        log::info("screenshot: nothing is drawn with --headless; " + file.string() + " not written");
        return false;
    }
    renderer_->render(scene_, uiList());
    return savePng(renderer_->readFrame(), file);
}

void App::savePrefsWhenDue() {
    if (!prefs_->hasUnsavedChanges() || !prefs_->keepsChanges()) {
        changedSince_.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!changedSince_) changedSince_ = now;
    if (now - *changedSince_ < kSaveDelay) return;
    prefs_->save();  // a failure keeps the changes for the next try, and says so once
    changedSince_.reset();
}

bool App::dump(const std::filesystem::path& file) { return writeDump(scene_, prefs_.get(), file, dumpHooks_); }

int App::finish() {
    if (!started_ || !prefs_) return exitCode_;
    // A stopped run only saves: the screenshot and dump are of a run that did not end.
    if (!options_.screenshot.empty() && !stoppedBySignal_) {
        if (options_.headless)
            log::info("--screenshot: nothing is drawn with --headless; " + options_.screenshot.string() +
                      " not written");
        else if (!screenshot(options_.screenshot))
            exitCode_ = kExitFailure;
    }
    if (!options_.dump.empty() && !stoppedBySignal_ && !dump(options_.dump)) exitCode_ = kExitFailure;
    rememberWindow();
    // A run whose changes could not be kept did not do all it was asked.
    if (!prefs_->save() || !prefs_->keepsChanges()) exitCode_ = kExitFailure;
    if (player_ && player_->failures() > 0 && exitCode_ == kExitOk) exitCode_ = kExitFailure;
    return exitCode_;
}

int App::run() {
    installStopSignals();
    if (!start()) return exitCode_;
    while (frame()) {
    }
    return finish();
}

int runMain(int argc, char** argv) {
    log::countRepeats(true);  // a crowded roll must not flood the terminal
    std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.ok()) {
        std::cerr << "zarmasa: " << parsed.error << "\nTry 'zarmasa --help' for more information.\n";
        return kExitBadInput;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << usageText();
        return kExitOk;
    }
    if (o.version) {
        std::cout << versionText();
        return kExitOk;
    }
    if (const std::string bad = checkPathOptions(o); !bad.empty()) {
        std::cerr << "zarmasa: " << bad << "\n";
        return kExitBadInput;
    }
    if (!o.fairnessKind.empty()) return runFairness(o.fairnessKind, o.fairnessThrows, o.seed.value_or(1), resourceDirFor(o));
    App app(o);
    return app.run();
}

}  // namespace zr::app
