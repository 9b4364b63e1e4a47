// The SDL window with its OpenGL 3.3 core context, and the event pump that
// turns SDL's events into zr::Input. Sizes the engine sees are drawable
// pixels (HiDPI aware) with the origin at the bottom-left.
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace zr {

class Input;
struct Image;
struct Screen;

// The smallest window the player can drag it to, in desktop units.
inline constexpr int kMinimumWidth = 360;
inline constexpr int kMinimumHeight = 300;

struct WindowSettings {
    int width = 1280;  // window size in the desktop's units (pixels unless HiDPI scales)
    int height = 720;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;        // swap interval 1, falling back to 0
    std::string title = "Zarmasa";
};

class Window {
public:
    // Starts SDL video, opens a resizable HiDPI window and makes a GL 3.3 core
    // context current. nullptr (and one log line) when either cannot be had.
    static std::unique_ptr<Window> open(const WindowSettings& settings);
    // False when SDL's video comes up only on its offscreen or dummy driver,
    // whose windows nobody sees (or does not come up at all).
    static bool displayFound();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains pending events into input (see pumpEvents below) and keeps screen
    // at the drawable size. False once the user asked to close the window (its
    // close button, the desktop's quit, or Ctrl+Q).
    bool pumpEvents(Input& input, Screen& screen);
    // How many events the last pumpEvents drained.
    int eventsInLastPump() const { return eventsInLastPump_; }
    // Waits until an event is pending or timeoutMs have passed, leaving the event queued.
    void waitForEvent(int timeoutMs);
    // Feeds one event; false when it asks to close. Exposed so tests can push events.
    bool handleEvent(const SDL_Event& event, Input& input, Screen& screen);

    // Screen width and height from the drawable (at least 1 × 1), dpi from the display.
    void updateScreen(Screen& screen);
    // False while the drawable has no area (minimised or resized to nothing): skip drawing.
    bool canDraw() const;

    // The picture the desktop shows for the window (title bar, task switcher).
    // An empty or malformed image leaves the desktop's own and logs one line.
    void setIcon(const Image& image);

    void swap();
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Resizes so that the drawable is as close to width × height pixels as the platform allows.
    void resizeDrawable(int width, int height);

    // Text input (and an on-screen keyboard where there is one) while an input
    // field has the focus; rect is the field in screen pixels (x, y, w, h) for the input method.
    void setTextInput(bool active, glm::vec4 rect = glm::vec4(0));
    bool textInputActive() const { return textInput_; }

    glm::ivec2 windowSize() const;    // desktop units
    glm::ivec2 drawableSize() const;  // pixels
    float dpi() const;
    bool vsync() const { return vsync_; }

private:
    Window() = default;
    glm::vec2 toScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool fullscreen_ = false;
    bool vsync_ = false;
    int eventsInLastPump_ = 0;
    bool loggedEmpty_ = false;
    bool textInput_ = false;
};

// Window coordinates (top-left origin, desktop units) to engine screen
// coordinates (bottom-left origin, drawable pixels).
glm::vec2 windowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize);
// Normalised touch coordinates (0..1 from the top-left) to screen pixels.
glm::vec2 touchToScreen(glm::vec2 normalised, glm::ivec2 drawableSize);

}  // namespace zr
