// What a frame would show, compared with the last frame drawn, so a frame that
// would look the same need not be drawn and the app can rest.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/scene.h"
#include "platform/ui/ui_draw.h"

namespace zr {
class Renderer;
}

namespace zr::app {

class PictureWatch {
public:
    // True when this frame would look different from the last one drawn (always
    // before the first): a world renderer appeared or went, changed its text,
    // colours, materials or visibility, or its box on screen moved by a pixel or
    // more since it was drawn; or the view, the screen size or the interface
    // draw list changed. Slower motion waits until it adds up to a pixel.
    bool changed(Scene& scene, const UiDrawList& ui);
    // The frame last passed to changed() was drawn.
    void drawn() { drawn_ = current_; }

private:
    struct Shown {
        const Renderer* renderer = nullptr;
        std::uint64_t content = 0;        // everything but where it is
        std::array<float, 4> box{};       // on screen, pixels: x0, y0, x1, y1
    };
    struct Picture {
        bool valid = false;
        std::uint64_t view = 0;  // the camera, the screen and the interface
        std::vector<Shown> shown;
    };
    Picture current_, drawn_;
};

}  // namespace zr::app
