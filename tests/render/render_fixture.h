// A real window (SDL's offscreen driver under ctest, Mesa's llvmpipe) with a
// GL 3.3 core context, the renderer and the TrueType font, shared by a test
// suite; each test builds its own small scene and reads the frame back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/gl/renderer.h"
#include "platform/gl/window.h"
#include "platform/media/font_ttf.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace zr::test {

inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 240;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A point outside the image reads the nearest edge pixel instead of failing, so a wrong coordinate
// can still return a plausible colour. The image must be at least 1 × 1, since std::clamp needs
// its upper bound not to lie below 0.
inline Rgb pixelAt(const Image& img, int x, int y) {  // image coordinates, top-left origin
    x = std::clamp(x, 0, img.width - 1);
    y = std::clamp(y, 0, img.height - 1);
    const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Euclidean distance in RGB, from 0 for equal colours to about 1.73 between black and white.
// Errors in several channels add up.
inline float distance(Rgb a, Rgb b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

inline std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

inline MaterialPtr makeMaterial(Shading shading, Colour colour, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->shading = shading;
    m->color = colour;
    m->transparent = transparent;
    return m;
}

class RenderTest : public ::testing::Test {
protected:
    // The window comes first because the renderer needs its GL context. If none opens, renderer_
    // stays null and SetUp reports it for each test.
    static void SetUpTestSuite() {
        window_ = Window::open({kFrameWidth, kFrameHeight, false, false, "zarmasa render test"});
        if (window_) renderer_ = std::make_unique<GlRenderer>();
        font_ = makeTtfFontBackend(findDejaVuSans());
    }
    // The renderer goes before the window, while the GL context that its objects live in still
    // exists.
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
        font_.reset();
    }

    // A fatal assertion here makes GoogleTest skip the test body, so no test runs with a null
    // window or renderer.
    void SetUp() override {
        ASSERT_TRUE(window_) << "no GL 3.3 window (SDL_VIDEODRIVER=offscreen with Mesa is expected)";
        ASSERT_TRUE(renderer_ && renderer_->ok());
        // The scene gets a plain pointer; font_ keeps ownership and outlives the scene of each
        // test.
        scene.setFont(font_.get());
        scene.screen() = Screen{kFrameWidth, kFrameHeight, 96};
        camera = addCamera();
    }

    // Looking straight down from y = 10 at a 10 × 7.5 unit view; x right, z up.
    ObjectRef addCamera(Colour background = Colour(0.1f, 0.2f, 0.3f)) {
        ObjectRef cam = scene.create("camera");
        cam->setPosition({0, 10, 0});
        cam->setRotation(quatFromEuler({90, 0, 0}));
        Camera& c = cam->add<Camera>();
        // Half the view height: 7.5 units over 240 pixels gives 32 pixels per unit, and 320 / 32
        // gives the 10 units across.
        c.orthographicSize = 3.75f;
        c.background = background;
        return cam;
    }
    // Dereferences without a check, so `camera` must still carry its Camera. imagePoint and
    // pixelOf depend on it too.
    Camera& cam() { return *camera->get<Camera>(); }

    ObjectRef addMesh(const std::string& name, MeshPtr mesh, MaterialPtr material, glm::vec3 position,
                      glm::vec3 euler = glm::vec3(0), glm::vec3 scale = glm::vec3(1)) {
        ObjectRef o = scene.create(name);
        o->setPosition(position);
        o->setRotation(quatFromEuler(euler));
        o->setLocalScale(scale);
        auto& r = o->add<MeshRenderer>();
        r.mesh = std::move(mesh);
        r.materials.push_back(std::move(material));
        return o;
    }

    // A text lying flat on the table, readable from above.
    TextRenderer& addText(const std::string& name, const std::string& text, glm::vec3 position, float size) {
        ObjectRef o = scene.create(name);
        o->setPosition(position);
        o->setRotation(quatFromEuler({90, 0, 0}));
        auto& t = o->add<TextRenderer>();
        t.text = text;
        t.size = size;
        return t;
    }

    // Flushing creations first lets a test add objects and render at once. Destroying is
    // different: tests call scene.step(0) themselves before the next frame.
    Image render(const UiDrawList& ui = {}) {
        scene.flushCreations();
        renderer_->render(scene, ui);
        return renderer_->readFrame();
    }

    // Image pixel (top-left origin) where a world point lands.
    glm::ivec2 imagePoint(glm::vec3 world) {
        // Screen y counts up from the bottom, image rows down from the top. The world origin lands
        // at screen (160, 120), which is image pixel (160, 119).
        const glm::vec3 s = cam().worldToScreen(world);
        return {static_cast<int>(std::floor(s.x)), scene.screen().height - 1 - static_cast<int>(std::floor(s.y))};
    }
    Rgb pixelOf(const Image& img, glm::vec3 world) {
        const glm::ivec2 p = imagePoint(world);
        return pixelAt(img, p.x, p.y);
    }

    // GoogleTest builds a new fixture object per test, so scene and camera start fresh, while the
    // static members below carry over, GPU caches included.
    Scene scene;
    ObjectRef camera;

    inline static std::unique_ptr<Window> window_;
    inline static std::unique_ptr<GlRenderer> renderer_;
    inline static std::unique_ptr<FontBackend> font_;
};

}  // namespace zr::test
