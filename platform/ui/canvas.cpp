/*
 * Turns the scene's pixel size into a canvas-unit rectangle and ties the pointer router's lifetime
 * to the canvases. The scaler's factor divides the screen in rect(), and frame() wraps the result
 * as the root from which layout starts. Nothing is cached, so a resized screen shows at the next
 * call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace zr {

float CanvasScaler::scaleFactor(glm::vec2 screen) const {
    // Written as a negation so that a NaN size is caught here too.
    if (!(screen.x > 0 && screen.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) {
        log::warn("canvas scaler: screen " + std::to_string(screen.x) + "x" + std::to_string(screen.y) +
                  " or reference " + std::to_string(referenceResolution.x) + "x" +
                  std::to_string(referenceResolution.y) + " is not positive; using scale 1");
        return 1;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // At 2560x720 against 1280x720 the logs are 1 and 0, so a match of 0.5 gives exp2(0.5), about
    // 1.41.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const {
    const Screen& s = scene().screen();
    return scaler.scaleFactor({static_cast<float>(s.width), static_cast<float>(s.height)});
}

UiRect Canvas::rect() const {
    const Screen& s = scene().screen();
    const float k = scaleFactor();
    return {0, 0, s.width / k, s.height / k};
}

UiFrame Canvas::frame() const {
    UiFrame f;
    f.rect = rect();
    return f;
}

void Canvas::onCreated() { installInterfaceRouter(scene()); }

void Canvas::onDestroyed() {
    for (const Canvas* other : scene().findComponents<Canvas>(true))
        if (other != this && !other->gameObject().destroyed()) return;
    removeInterfaceRouter(scene());
}

}  // namespace zr
