/*
 * Opens an SDL window with an OpenGL 3.3 core context and translates SDL's events into calls on
 * Input and Screen. Window::open must succeed first; pumpEvents then drains the queue through
 * handleEvent, whose false result means that the window should close. SDL reports mouse positions
 * in window units and touches as fractions, both from the top left, while the engine gets drawable
 * pixels from the bottom left; windowToScreen and touchToScreen convert between them. updateScreen
 * copies the drawable's size and density into Screen whenever an event may have changed them. The
 * destructor also cleans up after an open that stopped halfway.
 */
#include "platform/gl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/backends.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace zr {
namespace {

// Used by dpi() when SDL gives no usable density for the display.
constexpr float kDefaultDpi = 96.0f;

// Matches keycodes, which follow the keyboard layout, and not physical key positions. For an
// unlisted key it returns false and leaves key untouched, so the caller must not read it then.
bool keyFromSdl(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_SPACE: key = Key::Space; return true;
        case SDLK_ESCAPE: key = Key::Escape; return true;
        case SDLK_s: key = Key::S; return true;
        case SDLK_h: key = Key::H; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Enter; return true;
        case SDLK_BACKSPACE: key = Key::Backspace; return true;
        case SDLK_DELETE: key = Key::Delete; return true;
        case SDLK_LEFT: key = Key::Left; return true;
        case SDLK_RIGHT: key = Key::Right; return true;
        case SDLK_UP: key = Key::Up; return true;
        case SDLK_DOWN: key = Key::Down; return true;
        case SDLK_HOME: key = Key::Home; return true;
        case SDLK_END: key = Key::End; return true;
        case SDLK_TAB: key = Key::Tab; return true;
        case SDLK_F11: key = Key::F11; return true;
        default: return false;
    }
}

// Other buttons, such as the side buttons of a mouse, return false and leave button unset.
bool buttonFromSdl(Uint8 sdlButton, Button& button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: button = Button::Primary; return true;
        case SDL_BUTTON_RIGHT: button = Button::Secondary; return true;
        case SDL_BUTTON_MIDDLE: button = Button::Middle; return true;
        default: return false;
    }
}

// SDL finger ids are 64-bit; the engine's touch ids are ints.
int touchId(SDL_FingerID finger) { return static_cast<int>(finger & 0x7fffffff); }

// Must run before SDL_CreateWindow, because SDL picks the window's pixel format from these values,
// and before the context is created, which takes its version and profile from them.
void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The renderer antialiases in its own multisampled framebuffer.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

// Scales window units to pixels, then flips y. With an 800 × 600 window and a 1600 × 1200
// drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window side of zero falls back to
// a scale of 1 instead of dividing by it.
glm::vec2 windowToScreen(glm::vec2 p, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const float sx = windowSize.x > 0 ? static_cast<float>(drawableSize.x) / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / windowSize.y : 1.0f;
    return {p.x * sx, static_cast<float>(drawableSize.y) - p.y * sy};
}

// n runs from 0 to 1 across the window, so no window size is needed: (0.25, 0.25) on a 1600 × 1200
// drawable gives (400, 900).
glm::vec2 touchToScreen(glm::vec2 n, glm::ivec2 drawableSize) {
    return {n.x * static_cast<float>(drawableSize.x), (1.0f - n.y) * static_cast<float>(drawableSize.y)};
}

// Each failure logs one error and returns null. The steps build on one another: SDL video, context
// attributes, window, context, then the checks that need a current context.
std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("window: SDL video cannot start: ") + SDL_GetError());
        return nullptr;
    }
    // Created only after SDL video has started, since the destructor always quits the subsystem;
    // from here on every early return undoes exactly what was done.
    std::unique_ptr<Window> w(new Window());
    setContextAttributes();
    // With the high-DPI flag the drawable may have more pixels than the window has units, which is
    // why windowSize and drawableSize are kept apart. Desktop fullscreen keeps the display's
    // current resolution instead of switching modes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::max(settings.width, 1), height = std::max(settings.height, 1);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (!w->window_) {
        log::error(std::string("window: cannot open a window: ") + SDL_GetError());
        return nullptr;  // the destructor stops SDL video again
    }
    // Smaller than this the table has no room to throw on between its controls.
    SDL_SetWindowMinimumSize(w->window_, kMinimumWidth, kMinimumHeight);
    w->fullscreen_ = settings.fullscreen;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    // epoxy encodes the version as major × 10 + minor, so 3.3 is 33 and a driver with 2.1 gives
    // 21, logged as "2.1". The query needs the context that SDL_GL_CreateContext has just made
    // current.
    if (epoxy_gl_version() < 33) {
        log::error("window: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    // A driver may refuse the swap interval, so vsync_ is set only when the request succeeds, not
    // merely when the settings ask for it.
    if (settings.vsync && SDL_GL_SetSwapInterval(1) == 0) {
        w->vsync_ = true;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // Typed text flows only while an input field asks for it.
    SDL_StopTextInput();
    log::info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" + SDL_GetCurrentVideoDriver() + ")");
    return w;
}

// Goes backwards through open: the context before the window it draws to, and SDL video last. The
// null tests cover an open that failed before either existed. SDL counts subsystem starts, so this
// takes back only the one made in open.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// In window units, the scale of SDL's mouse positions; under high DPI this is not the pixel count.
glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// In pixels, the scale used for Screen and for positions given to Input.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// Asks on each call, so the value follows the window to another display. A missing display, a
// failed query and a zero, negative or non-finite answer all lead to the default.
float Window::dpi() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && std::isfinite(ddpi) && ddpi > 0)
        return ddpi;
    return kDefaultDpi;
}

void Window::setIcon(const Image& image) {
    // Negative sides count as zero and are refused with the empty picture. The sides are widened
    // before multiplying, so the product is not computed in int. A 64 × 64 icon must hold exactly
    // 16384 bytes; a shorter buffer would let SDL read past its end.
    const std::size_t expected = std::size_t(std::max(image.width, 0)) * std::size_t(std::max(image.height, 0)) * 4;
    if (expected == 0 || image.rgba.size() != expected) {
        log::warn("window: the icon is not a whole RGBA picture; the desktop's own is shown");
        return;
    }
    // SDL only reads the pixels while setting the icon, so the surface may borrow them.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!surface) {
        log::warn(std::string("window: cannot set the icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface.get());
}

// Starts SDL video briefly to see which driver it picks. The offscreen and dummy drivers start
// without a display, so a successful start alone proves nothing. The quit balances the start, and
// SDL's counting leaves video running if it was already in use.
bool Window::displayFound() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    const bool found = !name.empty() && name != "offscreen" && name != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found;
}

// A minimized window can still report its old size, so the flag is tested besides the area.
bool Window::canDraw() const {
    const glm::ivec2 d = drawableSize();
    return d.x > 0 && d.y > 0 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED);
}

void Window::updateScreen(Screen& screen) {
    const glm::ivec2 d = drawableSize();
    // loggedEmpty_ limits the message to one per stretch without area; it is cleared as soon as
    // the drawable has area again.
    if ((d.x <= 0 || d.y <= 0) && !loggedEmpty_) {
        log::info("window: the drawable has no area; drawing pauses until it has");
        loggedEmpty_ = true;
    }
    if (d.x > 0 && d.y > 0) loggedEmpty_ = false;
    // Never below 1, so that code dividing by the screen's sides stays defined; canDraw is what
    // tells that there is no area.
    screen.width = std::max(d.x, 1);
    screen.height = std::max(d.y, 1);
    screen.dpi = dpi();
}

glm::vec2 Window::toScreen(float x, float y) const { return windowToScreen({x, y}, windowSize(), drawableSize()); }

// The rectangle is passed on at every active call, even when input is already on, so the input
// method's window can follow a moving field. Starting and stopping happen only on a change. For a
// 1600 × 1200 drawable in an 800 × 600 window, (200, 300, 400, 60) has its top at 1200 - 300 - 60
// = 840 and reaches SDL as (100, 420, 200, 30).
void Window::setTextInput(bool active, glm::vec4 rect) {
    if (active) {
        const glm::ivec2 win = windowSize(), draw = drawableSize();
        const float sx = draw.x > 0 ? static_cast<float>(win.x) / draw.x : 1.0f;
        const float sy = draw.y > 0 ? static_cast<float>(win.y) / draw.y : 1.0f;
        // rect is (x, y, width, height) from the bottom-left; SDL counts from the top-left.
        const float top = static_cast<float>(draw.y) - rect.y - rect.w;
        SDL_Rect r{static_cast<int>(rect.x * sx), static_cast<int>(top * sy), static_cast<int>(rect.z * sx),
                   static_cast<int>(rect.w * sy)};
        SDL_SetTextInputRect(&r);
    }
    if (active == textInput_) return;
    textInput_ = active;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// The flag flips only after SDL has agreed, so after a refusal it still matches the window and the
// next call tries the same switch again.
void Window::toggleFullscreen() {
    const Uint32 mode = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        log::warn(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = !fullscreen_;
}

// Takes pixels, but SDL sizes windows in window units. At two pixels per unit, 1280 × 720 asks for
// a 640 × 360 window. Screen is not touched here; it follows with the size event in handleEvent.
void Window::resizeDrawable(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const glm::ivec2 win = windowSize(), draw = drawableSize();
    // Under HiDPI one window unit covers several pixels.
    const float sx = win.x > 0 && draw.x > 0 ? static_cast<float>(draw.x) / win.x : 1.0f;
    const float sy = win.y > 0 && draw.y > 0 ? static_cast<float>(draw.y) / win.y : 1.0f;
    SDL_SetWindowSize(window_, std::max(1, static_cast<int>(std::lround(width / sx))),
                      std::max(1, static_cast<int>(std::lround(height / sy))));
}

// Keeps draining after a request to close, so the events behind it still reach Input. The count
// includes events that handleEvent ignores.
bool Window::pumpEvents(Input& input, Screen& screen) {
    bool open = true;
    SDL_Event event;
    eventsInLastPump_ = 0;
    while (SDL_PollEvent(&event)) {
        ++eventsInLastPump_;
        if (!handleEvent(event, input, screen)) open = false;
    }
    return open;
}

// With a null event pointer SDL leaves the event in the queue, where pumpEvents finds it. Zero or
// a negative timeout returns at once; passed on, -1 would make SDL wait without limit.
void Window::waitForEvent(int timeoutMs) {
    if (timeoutMs > 0) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// False is returned only for a quit, a close or Ctrl+Q; ignored events return true.
bool Window::handleEvent(const SDL_Event& event, Input& input, Screen& screen) {
    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return false;
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: updateScreen(screen); break;
                default: break;
            }
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches drive the pointer themselves
            input.movePointer(toScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            Button b;
            if (!buttonFromSdl(event.button.button, b)) return true;
            // The pointer moves first, so the press or release counts at the event's own position
            // even if no motion event came before it.
            input.movePointer(toScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.pressButton(b);
            else
                input.releaseButton(b);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float dy = static_cast<float>(event.wheel.y);
            // With flipped (natural) scrolling SDL reports the opposite sign; negating it gives
            // Input one direction under either setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            input.addWheel(dy);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Ctrl+Q is the desktop's quit shortcut: it closes like the window's close button.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL))
                return false;
            Key k;
            if (!keyFromSdl(event.key.keysym.sym, k)) return true;
            if (event.type == SDL_KEYDOWN) {
                // Auto-repeat is dropped, so a held key is pressed once and holding F11 does not
                // flip the window back and forth.
                if (event.key.repeat) return true;
                input.pressKey(k);
                if (k == Key::F11) {
                    toggleFullscreen();
                    // Reads the size right after the switch instead of waiting for the window
                    // event, which updates it again if the size settles later.
                    updateScreen(screen);
                }
            } else {
                input.releaseKey(k);
            }
            return true;
        }
        case SDL_TEXTINPUT: input.addText(event.text.text); return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // A finger keeps its SDL id from down to up, so the id made from it ties the three
            // kinds of event together in Input.
            const glm::vec2 p = touchToScreen({event.tfinger.x, event.tfinger.y}, drawableSize());
            const int id = touchId(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN)
                input.touchDown(id, p);
            else if (event.type == SDL_FINGERMOTION)
                input.touchMove(id, p);
            else
                input.touchUp(id, p);
            return true;
        }
        default: return true;
    }
}

}  // namespace zr
