#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace zr {
namespace {

struct Seen {
    bool held, down, up;
};

Seen keySeen(const Input& in) { return {in.key(Key::Escape), in.keyDown(Key::Escape), in.keyUp(Key::Escape)}; }

void expectSeen(const Seen& s, bool held, bool down, bool up) {
    EXPECT_EQ(s.held, held);
    EXPECT_EQ(s.down, down);
    EXPECT_EQ(s.up, up);
}

// A tap whose press and release both arrive between two frames is seen as a
// whole press by that frame, and is over by the next.
TEST(Input, AQuickTapCountsAsHeldForItsFrame) {
    Input in;
    in.pressKey(Key::Escape);
    in.releaseKey(Key::Escape);
    expectSeen(keySeen(in), true, true, true);
    in.endFrame();
    expectSeen(keySeen(in), false, false, false);

    in.pressButton(Button::Primary);
    in.releaseButton(Button::Primary);
    EXPECT_TRUE(in.button(Button::Primary));
    EXPECT_TRUE(in.buttonDown(Button::Primary));
    EXPECT_TRUE(in.buttonUp(Button::Primary));
    in.endFrame();
    EXPECT_FALSE(in.button(Button::Primary));
}

TEST(Input, PressesAndReleasesOverSeveralFrames) {
    Input in;
    in.pressKey(Key::Escape);
    expectSeen(keySeen(in), true, true, false);
    in.endFrame();
    expectSeen(keySeen(in), true, false, false);  // still held
    in.releaseKey(Key::Escape);
    expectSeen(keySeen(in), false, false, true);  // released in a later frame: up at once
    in.endFrame();
    // Tap, then a new press before the frame: held, and stays held afterwards.
    in.pressKey(Key::Escape);
    in.releaseKey(Key::Escape);
    in.pressKey(Key::Escape);
    expectSeen(keySeen(in), true, true, true);
    in.endFrame();
    expectSeen(keySeen(in), true, false, false);
    // A release with nothing held is not an edge.
    in.releaseKey(Key::Escape);
    in.endFrame();
    in.releaseKey(Key::Escape);
    expectSeen(keySeen(in), false, false, false);
}

TEST(Input, AQuickTouchTapPressesThePrimaryButtonForOneFrame) {
    Input in;
    in.touchDown(3, {10, 20});
    in.touchUp(3, {10, 20});
    EXPECT_TRUE(in.button(Button::Primary));
    EXPECT_TRUE(in.buttonUp(Button::Primary));
    in.endFrame();
    EXPECT_FALSE(in.button(Button::Primary));
    EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
}  // namespace zr
