// One input state per frame, filled by a source (the SDL event pump or a
// script) before Scene::step and read by components during the frame.
// Screen coordinates: pixels, origin at the bottom-left, y up.
#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

enum class Key { Space, Escape, S, H, Enter, Backspace, Delete, Left, Right, Up, Down, Home, End, Tab, F11, Count };
enum class Button { Primary, Secondary, Middle, Count };
enum class TouchPhase { Began, Moved, Stationary, Ended };

// "space", "escape", "s", "h", "enter", "backspace", "left", ... ; false when unknown.
bool keyFromName(std::string_view name, Key& key);

struct Touch {
    int id = 0;
    glm::vec2 position{0};  // pixels, bottom-left origin
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Held now / went down this frame / went up this frame.
    bool button(Button b) const { return buttons_[index(b)].held; }
    bool buttonDown(Button b) const { return buttons_[index(b)].down; }
    bool buttonUp(Button b) const { return buttons_[index(b)].up; }
    bool key(Key k) const { return keys_[index(k)].held; }
    bool keyDown(Key k) const { return keys_[index(k)].down; }
    bool keyUp(Key k) const { return keys_[index(k)].up; }

    glm::vec2 pointer() const { return pointer_; }
    float wheel() const { return wheel_; }  // positive: away from the user (zoom in)
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const std::string& textInput() const { return text_; }  // UTF-8 typed this frame

    // Sources call these between frames. A press and its release that both
    // arrive before the next frame count as held for that frame (and as went
    // down and went up), so a quick tap is never missed.
    void pressButton(Button b);
    void releaseButton(Button b);
    void pressKey(Key k);
    void releaseKey(Key k);
    void movePointer(glm::vec2 screen) { pointer_ = screen; }
    void addWheel(float dy) { wheel_ += dy; }
    void addText(std::string_view utf8) { text_ += utf8; }
    // A single touch also drives the pointer and the primary button.
    void touchDown(int id, glm::vec2 screen);
    void touchMove(int id, glm::vec2 screen);
    void touchUp(int id, glm::vec2 screen);

    // After Scene::step: clears the per-frame edges, the wheel, typed text and ended touches.
    void endFrame();

private:
    struct State {
        bool held = false, down = false, up = false;
        bool releaseAtEndOfFrame = false;  // released in the frame it went down
    };
    static void press(State& s);
    static void release(State& s);
    static void settle(State& s);  // end of frame
    template <class E>
    static std::size_t index(E e) { return static_cast<std::size_t>(e); }
    std::array<State, static_cast<std::size_t>(Button::Count)> buttons_{};
    std::array<State, static_cast<std::size_t>(Key::Count)> keys_{};
    glm::vec2 pointer_{0};
    float wheel_ = 0;
    std::string text_;
    std::vector<Touch> touches_;
};

}  // namespace zr
