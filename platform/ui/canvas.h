// The root of a screen-space interface (the scene object named "Canvas").
// Its rectangle is the whole screen, measured in canvas units: screen pixels
// divided by the scaler's factor, so panels keep their proportions on any
// window. While a Canvas exists the interface router takes the pointer
// before the table (see platform/ui/ui.h).
#pragma once
#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace zr {

// Scales with the screen against a reference resolution. Pixels per canvas unit:
//   exp2(lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight))
// so 0 follows the width, 1 the height and 0.5 their geometric mean. High-DPI
// screens have more pixels and therefore a larger factor; no separate DPI term.
struct CanvasScaler {
    glm::vec2 referenceResolution{1280, 720};  // canvas units; both must be > 0
    float matchWidthOrHeight = 0.5f;           // 0-1; out of range is clamped

    // Pixels per canvas unit for a screen size; 1 (with one log line) for a
    // non-positive screen or reference size.
    float scaleFactor(glm::vec2 screenPixels) const;
};

class Canvas : public Cloneable<Canvas> {
public:
    CanvasScaler scaler;
    int sortOrder = 0;  // canvases with a higher order draw above and get the pointer first

    // Pixels per canvas unit for the scene's current screen.
    float scaleFactor() const;
    // The canvas rectangle in canvas units: (0, 0, screen / scaleFactor).
    UiRect rect() const;
    // The frame children are laid out in.
    UiFrame frame() const;

    // Installs the interface router on the scene; the last Canvas to go removes it.
    void onCreated() override;
    void onDestroyed() override;
};

}  // namespace zr
