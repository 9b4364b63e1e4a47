// The window's event pump (real SDL events pushed onto SDL's queue) and the
// App run with and without a window: same physics, same text layout.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/gl/renderer.h"
#include "platform/gl/window.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

using namespace zr;

namespace {

// Each test opens its own window and starts with a fresh Input, so no held button or key is left
// from the test before.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        window = Window::open({400, 300, false, false, "events"});
        ASSERT_TRUE(window) << "no window";
        // The screen's size must be known before the first pump, which uses it to turn event
        // positions into screen pixels.
        window->updateScreen(screen);
        // Opening a window queues events of its own. They are gathered and dropped, so that a pump
        // sees what the test pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL copies the event into its queue, so a local one will do. The result is the pump's own:
    // true to go on, false when the program should end.
    bool push(SDL_Event e) {
        SDL_PushEvent(&e);
        return window->pumpEvents(input, screen);
    }
    static SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
        // Fields that are not set here stay zero.
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        // Only the key code is filled in; the modifiers stay zero unless the caller sets them, as
        // the Ctrl+Q test does.
        e.key.keysym.sym = code;
        return e;
    }

    std::unique_ptr<Window> window;
    Input input;
    Screen screen;
};

TEST_F(WindowEvents, PointerComesInDrawablePixelsFromTheBottomLeft) {
    ASSERT_EQ(screen.width, 400);
    ASSERT_EQ(screen.height, 300);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    EXPECT_TRUE(push(motion));
    // SDL counts y from the top and the input from the bottom: 300 - 20 = 280.
    EXPECT_EQ(input.pointer(), glm::vec2(10, 280));

    // Under HiDPI a window unit covers several pixels.
    EXPECT_EQ(windowToScreen({10, 10}, {100, 50}, {200, 100}), glm::vec2(20, 80));
    // A finger's position is a fraction of the window: 0.25 * 400 = 100 across, and 300 - 0.75 *
    // 300 = 75 from the bottom.
    EXPECT_EQ(touchToScreen({0.25f, 0.75f}, {400, 300}), glm::vec2(100, 75));
}

TEST_F(WindowEvents, ButtonsKeysWheelAndTextReachTheInput) {
    struct ButtonCase {
        Uint8 sdl;
        Button button;
    };
    for (ButtonCase c : {ButtonCase{SDL_BUTTON_LEFT, Button::Primary}, {SDL_BUTTON_RIGHT, Button::Secondary},
                         {SDL_BUTTON_MIDDLE, Button::Middle}}) {
        push(mouseButton(SDL_MOUSEBUTTONDOWN, c.sdl, 50, 100));
        EXPECT_TRUE(input.buttonDown(c.button) && input.button(c.button));
        EXPECT_EQ(input.pointer(), glm::vec2(50, 200)) << "a press also places the pointer";
        // Down and up are reported for one frame only. Ending the frame clears the press, so the
        // next check sees the release alone.
        input.endFrame();
        push(mouseButton(SDL_MOUSEBUTTONUP, c.sdl, 50, 100));
        EXPECT_TRUE(input.buttonUp(c.button) && !input.button(c.button));
        input.endFrame();
    }

    struct KeyCase {
        SDL_Keycode sdl;
        Key key;
    };
    // Keys go through the same press, end of frame, release cycle as the buttons above.
    for (KeyCase c : {KeyCase{SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Escape}, {SDLK_s, Key::S},
                      {SDLK_h, Key::H}, {SDLK_RETURN, Key::Enter}, {SDLK_BACKSPACE, Key::Backspace},
                      {SDLK_DELETE, Key::Delete}, {SDLK_LEFT, Key::Left}, {SDLK_HOME, Key::Home},
                      {SDLK_END, Key::End}, {SDLK_TAB, Key::Tab}}) {
        push(key(SDL_KEYDOWN, c.sdl));
        EXPECT_TRUE(input.keyDown(c.key)) << SDL_GetKeyName(c.sdl);
        input.endFrame();
        push(key(SDL_KEYUP, c.sdl));
        EXPECT_TRUE(input.keyUp(c.key)) << SDL_GetKeyName(c.sdl);
        input.endFrame();
    }

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    push(wheel);
    EXPECT_EQ(input.wheel(), 2);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is an array inside the event, so it is copied with a bound. The letter takes two
    // bytes in UTF-8, which shows that text passes through as more than ASCII.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ğ");
    push(text);
    EXPECT_EQ(input.textInput(), "ğ");
}

TEST_F(WindowEvents, FingersBecomeTouchesAndTheFirstDrivesThePointer) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.5f;
    push(f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].id, 7);
    // 0.25 * 400 = 100 and 300 - 0.5 * 300 = 150.
    EXPECT_EQ(input.touches()[0].position, glm::vec2(100, 150));
    EXPECT_TRUE(input.buttonDown(Button::Primary));
    // The same event is sent again with only its type changed, so the finger id matches the press.
    // No frame ends in between: the release must show even in the frame of the press.
    f.type = SDL_FINGERUP;
    push(f);
    EXPECT_TRUE(input.buttonUp(Button::Primary));
}

TEST_F(WindowEvents, ClosingTheWindowOrCtrlQEndsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false result only reports the wish to end; the window stays open, so the further events
    // can still be pumped.
    EXPECT_FALSE(push(quit));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(push(close));

    struct Case {
        SDL_Keycode sdl;
        Uint16 mod;
        bool ends;
    };
    // Either Ctrl key counts and an added Shift does not matter, while Q alone, Q with Alt, and
    // Ctrl with another letter let the pump go on.
    for (Case c : {Case{SDLK_q, KMOD_LCTRL, true}, {SDLK_q, KMOD_RCTRL | KMOD_SHIFT, true}, {SDLK_q, KMOD_NONE, false},
                   {SDLK_q, KMOD_LALT, false}, {SDLK_w, KMOD_LCTRL, false}}) {
        SDL_Event e = key(SDL_KEYDOWN, c.sdl);
        e.key.keysym.mod = c.mod;
        EXPECT_EQ(push(e), !c.ends) << SDL_GetKeyName(c.sdl) << " with modifiers " << c.mod;
    }
}

// ---- the App with and without a window ----

// A die falling onto the floor, a text laid out with the TrueType font.
void parityContent(Scene& scene) {
    // Only registers the builder; the objects are made when the app loads the scene.
    scene.registerSceneBuilder("main", [](Scene& s) {
        ObjectRef cam = s.create("camera");
        cam->setPosition({0, 10, 0});
        cam->setRotation(quatFromEuler({90, 0, 0}));
        cam->add<Camera>().orthographicSize = 4;
        ObjectRef floor = s.create("floor");
        auto& box = floor->add<BoxCollider>();
        box.setSize({20, 1, 20});
        // A box 1 high centred at -0.5 puts the floor's upper face at y = 0.
        box.setCenter({0, -0.5f, 0});
        ObjectRef die = s.create("die");
        die->setPosition({0.2f, 3, -0.1f});
        // Tilted on all three axes and set off centre, so the landing turns the die and a small
        // difference in the simulation would show in its position.
        die->setRotation(quatFromEuler({30, 20, 45}));
        auto& mesh = die->add<MeshRenderer>();
        mesh.mesh = cubeMesh();
        mesh.materials.push_back(std::make_shared<Material>());
        addBoxCollider(*die);
        die->add<RigidBody>();
        // As a child of the die the label moves with it, so its world bounds depend on both the
        // physics and the font's layout.
        ObjectRef label = s.create("label", die);
        label->setLocalPosition({0, 0.51f, 0});
        label->setLocalRotation(quatFromEuler({90, 0, 0}));
        auto& text = label->add<TextRenderer>();
        text.text = "Zar İğüşçö 12";
        text.size = 0.3f;
    });
}

// Positions are stored in the order camera, floor, die, label; the parity test reads the die as
// index 2.
struct Snapshot {
    std::vector<glm::vec3> positions;
    Bounds textBounds;
};

// Runs the app for 45 frames and copies out what the two modes must agree on. Seed, size and frame
// count are the same for both, leaving the window and the preference file as the only differences.
Snapshot runApp(bool headless, const std::filesystem::path& prefs) {
    app::Options o;
    o.headless = headless;
    o.frames = 45;
    o.width = 320;
    o.height = 240;
    o.seed = 7;
    o.prefs = prefs;
    app::App a(o, parityContent);
    EXPECT_TRUE(a.start());
    // A renderer must exist exactly when there is a window; otherwise the test might compare two
    // headless runs.
    EXPECT_EQ(a.renderer() == nullptr, headless);
    // frame() returns false once the frame limit is reached; the count is checked below.
    while (a.frame()) {
    }
    Snapshot s;
    for (const char* name : {"camera", "floor", "die", "label"}) {
        ObjectRef obj = a.scene().find(name);
        EXPECT_TRUE(obj) << name;
        if (obj) s.positions.push_back(obj->position());
    }
    // Read before finish(), while the scene is still in use.
    s.textBounds = a.scene().find("label")->get<TextRenderer>()->worldBounds();
    EXPECT_EQ(a.scene().time().frameCount, 45u);
    EXPECT_EQ(a.finish(), app::kExitOk);
    return s;
}

TEST(AppParity, WindowedAndHeadlessRunsComputeTheSame) {
    // The process id keeps test runs at the same time apart, and each app run gets its own file so
    // that the second starts without the first one's preferences.
    const auto dir = std::filesystem::temp_directory_path() / ("zarmasa_parity_" + std::to_string(::getpid()));
    const Snapshot headless = runApp(true, dir / "a.sqlite");
    const Snapshot windowed = runApp(false, dir / "b.sqlite");
    // Stops on a difference in length, so the loop cannot index past the end.
    ASSERT_EQ(headless.positions.size(), windowed.positions.size());
    for (std::size_t i = 0; i < headless.positions.size(); ++i)
        EXPECT_EQ(headless.positions[i], windowed.positions[i]) << "object " << i;
    // Guards against two runs that agree only because nothing moved: the die starts at y = 3.
    EXPECT_LT(headless.positions[2].y, 1.0f) << "the die fell";
    EXPECT_EQ(headless.textBounds.min, windowed.textBounds.min);
    EXPECT_EQ(headless.textBounds.max, windowed.textBounds.max);
    // Likewise, two empty texts would have equal bounds.
    EXPECT_GT(headless.textBounds.size().x, 1.0f);
    std::filesystem::remove_all(dir);
}

}  // namespace
