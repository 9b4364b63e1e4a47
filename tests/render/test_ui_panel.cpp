// A sample settings-like panel drawn by the GL renderer at two window sizes:
// the PNGs land in the build directory for a look, and a few pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/gl/renderer.h"
#include "platform/gl/screenshot.h"
#include "platform/gl/window.h"
#include "platform/media/font_ttf.h"
#include "platform/render/camera.h"
#include "platform/ui/builders.h"
#include "platform/ui/ui.h"

using namespace zr;

namespace {

constexpr Colour kTable{0.16f, 0.22f, 0.20f, 1};  // a felt-like table behind the panel

// Shared by buildSamplePanel's call to makePanel and by its sum for the bottom button row: 458 -
// 24 - 44 = 390, which is 20 units under the separator at 370. A new row means raising this by the
// row's step as well.
constexpr float kPanelHeight = 458;

// Handles to the elements that the tests focus, open or sample later. They stay empty until
// buildSamplePanel fills them, so SetUp must run first.
struct SamplePanel {
    ObjectRef panel, field, dropdown, slider, save, reset;
};

// Places an element with its top-left corner at (x, y) below the panel's top-left, in canvas units.
void at(ObjectRef o, float x, float y) {
    // The builder must have set the size already, since it is carried over unchanged.
    auto* rt = o->get<RectTransform>();
    const glm::vec2 size = rt->sizeDelta;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    // Canvas y grows upward from the bottom, so a distance down from the top is negated: (24, 68)
    // becomes the offset (24, -68) from the top-left anchor.
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = size;
}

// Lays the controls out on a fixed grid: rows start at 132, 190, 248 and 306, a step of 58 that
// leaves 14 units between controls 44 high. The colour checks sample points inside this layout, so
// moving or resizing an element can put a sample on text or on another element.
SamplePanel buildSamplePanel(Scene& scene, ObjectRef canvas) {
    SamplePanel s;
    const float w = 480, pad = 24;
    s.panel = makePanel(scene, canvas, {w, kPanelHeight}, "Settings");
    // Relies on makePanel having given the panel its first child, before any control is added
    // here. Its size is set after at(), which would otherwise keep the old one.
    at(s.panel->child(0), pad, pad);
    s.panel->child(0)->get<RectTransform>()->sizeDelta = {w - 2 * pad, 36};

    ObjectRef body = makeLabel(scene, s.panel, "Choose how the table looks and sounds. Changes apply at once.",
                               {w - 2 * pad, 48});
    at(body, pad, 68);
    body->get<UiText>()->color = style::kMutedText;
    body->get<UiText>()->valign = UiVAlign::Top;

    // Labels take 24 to 174 and controls 174 to 456, so controlW is 480 - 174 - 24 = 282.
    const float labelW = 150, controlX = pad + labelW, controlW = w - controlX - pad;
    auto row = [&](const std::string& text, float y) { at(makeLabel(scene, s.panel, text, {labelW, 44}), pad, y); };

    row("Modifier", 132);
    s.field = makeInputField(scene, s.panel, "0", ContentType::Integer, {controlW, 44});
    at(s.field, controlX, 132);
    s.field->get<InputField>()->text = "12";

    row("Language", 190);
    s.dropdown = makeDropdown(scene, s.panel, {"english", "turkish", "deutsch", "français"}, {controlW, 44});
    at(s.dropdown, controlX, 190);

    row("Dice scale", 248);
    // The slider gives up 56 of its 282 units: it ends at 400, and the 48 wide value label takes
    // 408 to 456 after a gap of 8.
    s.slider = makeSlider(scene, s.panel, 0.5f, 3, 1.3f, false, {controlW - 56, 44});
    at(s.slider, controlX, 248);
    ObjectRef value = makeLabel(scene, s.panel, "1.3", {48, 44});
    at(value, w - pad - 48, 248);
    value->get<UiText>()->align = UiAlign::Right;

    // A toggle pair: the button for the state in force is not interactable.
    row("Sound", 306);
    // (282 - 12) / 2 = 135, so the pair fills 174 to 309 and 321 to 456.
    const float half = (controlW - 12) / 2;
    ObjectRef on = makeButton(scene, s.panel, "On", [] {}, false, {half, 44});
    at(on, controlX, 306);
    on->get<UiButton>()->interactable = false;
    at(makeButton(scene, s.panel, "Off", [] {}, false, {half, 44}), controlX + half + 12, 306);

    ObjectRef line = makeSeparator(scene, s.panel, w - 2 * pad);
    at(line, pad, 370);

    const float bottom = kPanelHeight - pad - 44;
    s.reset = makeButton(scene, s.panel, "Reset", [] {}, false, {130, 44});
    at(s.reset, pad, bottom);
    // checkColours expects the faded colour here, so this button has to stay disabled in every
    // test.
    s.reset->get<UiButton>()->interactable = false;
    s.save = makeButton(scene, s.panel, "Save", [] {}, true, {150, 44});
    at(s.save, w - pad - 150, bottom);
    // Placed from the right edge: 480 - 24 - 150 - 12 - 120 = 174, which leaves 12 units before
    // Save at 306.
    at(makeButton(scene, s.panel, "Close", [] {}, false, {120, 44}), w - pad - 150 - 12 - 120, bottom);
    return s;
}

// The window, the renderer and the font are made once for the suite, while each test gets its own
// scene, canvas and panel, so focus or an open list does not carry over to the next test.
class UiPanelRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both variables must be set before the window opens, as SDL and Mesa read them while
        // starting. The last argument 0 keeps a value that the environment already has.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        window = Window::open({320, 200, false, false, "ui panel test"});
        // The renderer needs the window's GL context, so it is only made when a window opened;
        // SetUp then tests for null before it asks ok().
        if (window) renderer = std::make_unique<GlRenderer>();
        font = makeTtfFontBackend(findDejaVuSans());
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the context it was made with still exists.
        renderer.reset();
        window.reset();
        font.reset();
    }
    void SetUp() override {
        // Skips instead of failing on a machine without GL. The skip also leaves SetUp, so neither
        // the rest of it nor the test body runs.
        if (!window || !renderer || !renderer->ok()) GTEST_SKIP() << "no GL context here";
        // The scene gets a plain pointer; the suite owns the font and releases it only after the
        // last test's scene is gone.
        scene.setFont(font.get());
        ObjectRef cam = scene.create("camera");
        cam->setPosition({0, 10, 0});
        cam->setEulerAngles({90, 0, 0});
        cam->add<Camera>().background = kTable;
        canvas = makeCanvas(scene);
        sample = buildSamplePanel(scene, canvas);
        // These tests never step the scene, so pending creations are settled by hand before the
        // first render.
        scene.flushCreations();
    }

    // Renders at a screen size and saves the frame as ui_panel_<name>.png in the build directory.
    Image render(int width, int height, const std::string& name) {
        // The size is set before the draw list is built, because the canvas scale follows from it.
        scene.screen() = {width, height, 96};
        renderer->render(scene, buildUiDrawList(scene));
        Image frame = renderer->readFrame();
        EXPECT_TRUE(savePng(frame, std::filesystem::path(ZARMASA_BINARY_DIR) / ("ui_panel_" + name + ".png")));
        return frame;
    }
    // Pixel at a canvas point (bottom-left origin) of a frame rendered at the canvas's current scale.
    Colour pixelAt(const Image& frame, glm::vec2 canvasPoint) const {
        // At scale 2 in a frame 1440 high, canvas point (4, 4) becomes pixel (8, 8) from the
        // bottom, which is row 1440 - 1 - 8 = 1431 of the top-first image. The point must lie
        // inside the frame.
        const glm::vec2 p = canvasPoint * canvas->get<Canvas>()->scaleFactor();
        const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
        const std::uint8_t* px = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
    }
    glm::vec2 cornerOf(ObjectRef o, glm::vec2 fromBottomLeft) const {
        return o->get<RectTransform>()->canvasRect().min() + fromBottomLeft;
    }
    // Blends one colour over an opaque one. The result has alpha 1, so calls can be nested to
    // stack layers, as the open list test does.
    static Colour over(Colour top, Colour under) {
        const float a = top.a;
        return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
    }
    static void expectNear(Colour actual, Colour expected, const char* what) {
        // Three steps of an 8-bit channel, room for rounding in the blend and in the frame's
        // bytes.
        const float tolerance = 3.0f / 255.0f;
        EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    }
    void checkColours(const Image& frame) {
        const Colour panel = over(style::kPanel, kTable);
        expectNear(pixelAt(frame, {4, 4}), kTable, "table outside the panel");
        // 8 units in lies within the 24 unit margin, where no control covers the panel.
        expectNear(pixelAt(frame, cornerOf(sample.panel, {8, 140})), panel, "panel background");
        // 22 is half the button's height of 44, and 10 from the left keeps clear of the short
        // caption in the middle.
        expectNear(pixelAt(frame, cornerOf(sample.save, {10, 22})), style::kAccent, "primary button");
        const Colour disabled = over({style::kSecondary.r, style::kSecondary.g, style::kSecondary.b, style::kDisabledAlpha}, panel);
        expectNear(pixelAt(frame, cornerOf(sample.reset, {10, 22})), disabled, "disabled secondary button");
        expectNear(pixelAt(frame, cornerOf(sample.field, {5, 22})), style::kFieldBackground, "input field");
    }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<GlRenderer> renderer;
    static inline std::unique_ptr<FontBackend> font;
    Scene scene;
    ObjectRef canvas;
    SamplePanel sample;
};

TEST_F(UiPanelRender, SamplePanelAtOneTimesWithAFocusedField) {
    sample.field->get<InputField>()->focus();
    const Image frame = render(1280, 720, "1x");
    // Stops here on a wrong size, before pixelAt indexes into the frame.
    ASSERT_EQ(frame.width, 1280);
    checkColours(frame);
    // The focused field's border is amber (an antialiased 1.5 px line: judged by its hue).
    const Colour border = pixelAt(frame, cornerOf(sample.field, {0.6f, 22}));
    EXPECT_GT(border.r, 0.6f);
    EXPECT_LT(border.b, 0.4f);
}

TEST_F(UiPanelRender, SamplePanelAtTwoTimesWithTheDropdownOpen) {
    sample.dropdown->get<Dropdown>()->show();
    sample.dropdown->get<Dropdown>()->setValueWithoutNotify(1);
    const Image frame = render(2560, 1440, "2x");
    ASSERT_EQ(frame.width, 2560);
    EXPECT_FLOAT_EQ(canvas->get<Canvas>()->scaleFactor(), 2.0f);
    // The sample below is 3 units in from the list's right edge, at the height of the last row
    // shown, first + count - 1.
    const Dropdown::ListLayout list = sample.dropdown->get<Dropdown>()->listLayout();
    // The list lies over the panel's buttons; its background shows there.
    const glm::vec2 inList{list.panel.x + list.panel.w - 3, list.item(list.first + list.count - 1).center().y};
    expectNear(pixelAt(frame, inList), over(style::kListBackground, over(style::kPanel, kTable)), "open list");
    // The list covers the buttons that checkColours samples, so it must be hidden and the panel
    // drawn again first.
    sample.dropdown->get<Dropdown>()->hide();
    checkColours(render(2560, 1440, "2x_closed"));
}

TEST_F(UiPanelRender, SamplePanelOnATallPhoneScreen) {
    // Matching half way, a 720 x 1280 screen keeps scale 1: the panel fits its width.
    const Image frame = render(720, 1280, "portrait");
    // Against 1280 x 720 the width ratio is 720 / 1280 = 0.5625 and the height ratio 1280 / 720 =
    // 1.78; their product is 1, so blending them evenly gives 1.
    EXPECT_FLOAT_EQ(canvas->get<Canvas>()->scaleFactor(), 1.0f);
    checkColours(frame);
}

}  // namespace
