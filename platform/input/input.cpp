/*
 * Folds source events into the state one frame reads. Buttons and keys share the press, release
 * and settle transitions, and touches reach the primary button through those same calls. endFrame
 * must follow the frame's readers, since it wipes what they look at.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <utility>

namespace zr {

// Matching is exact and case-sensitive, and key is left untouched when the name is unknown.
bool keyFromName(std::string_view name, Key& key) {
    static const std::pair<std::string_view, Key> names[] = {
        {"space", Key::Space}, {"escape", Key::Escape}, {"esc", Key::Escape}, {"s", Key::S}, {"h", Key::H},
        {"enter", Key::Enter}, {"return", Key::Enter}, {"backspace", Key::Backspace}, {"delete", Key::Delete},
        {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down}, {"home", Key::Home},
        {"end", Key::End}, {"tab", Key::Tab}, {"f11", Key::F11},
    };
    for (const auto& [n, k] : names) {
        if (n == name) {
            key = k;
            return true;
        }
    }
    return false;
}

void Input::press(State& s) {
    // A repeated press while already held raises no second down edge.
    if (!s.held) s.down = true;
    s.held = true;
    // Press, release, press within one frame ends held, so the pending release is cancelled.
    s.releaseAtEndOfFrame = false;
}

void Input::release(State& s) {
    // A release with no press before it leaves no up edge.
    if (!s.held) return;
    s.up = true;
    // A press this frame has not been seen yet: it stays held until the frame ends.
    if (s.down)
        s.releaseAtEndOfFrame = true;
    else
        s.held = false;
}

void Input::settle(State& s) {
    // Reads the flag before the next line clears it.
    if (s.releaseAtEndOfFrame) s.held = false;
    s.down = s.up = s.releaseAtEndOfFrame = false;
}

void Input::pressButton(Button b) { press(buttons_[index(b)]); }
void Input::releaseButton(Button b) { release(buttons_[index(b)]); }
void Input::pressKey(Key k) { press(keys_[index(k)]); }
void Input::releaseKey(Key k) { release(keys_[index(k)]); }

void Input::touchDown(int id, glm::vec2 screen) {
    touches_.push_back({id, screen, TouchPhase::Began});
    if (touches_.size() == 1) {
        movePointer(screen);
        pressButton(Button::Primary);
    }
}

void Input::touchMove(int id, glm::vec2 screen) {
    for (auto& t : touches_) {
        if (t.id != id) continue;
        t.position = screen;
        t.phase = TouchPhase::Moved;
        if (&t == &touches_.front()) movePointer(screen);
    }
}

void Input::touchUp(int id, glm::vec2 screen) {
    for (auto& t : touches_) {
        if (t.id != id) continue;
        t.position = screen;
        // The entry stays listed until endFrame, so the frame can still see the Ended phase.
        t.phase = TouchPhase::Ended;
        if (&t == &touches_.front()) {
            movePointer(screen);
            releaseButton(Button::Primary);
        }
    }
}

void Input::endFrame() {
    for (State& s : buttons_) settle(s);
    for (State& s : keys_) settle(s);
    wheel_ = 0;
    text_.clear();
    // Must precede the phase reset, which would turn Ended into Stationary and keep lifted touches
    // listed.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace zr
