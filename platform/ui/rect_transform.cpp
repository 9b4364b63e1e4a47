/*
 * Computes where interface objects lie by walking from a root frame down the parent chain.
 * frameOf() gathers the ancestors up to the nearest Canvas and applies childFrame() from the top
 * down; each step places a rectangle in the parent's units and folds the child's scale into the
 * map to canvas units. Rectangles are worked out anew at each call, so the setters only store
 * anchors, pivot and offsets.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace zr {

UiRect UiRect::intersect(const UiRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiRect UiRect::inset(float by) const {
    // Capped at half of each side: a width of 10 inset by 8 collapses to 0 at the centre instead
    // of turning inside out.
    const float ix = std::min(by, w * 0.5f), iy = std::min(by, h * 0.5f);
    return {x + ix, y + iy, std::max(0.0f, w - 2 * ix), std::max(0.0f, h - 2 * iy)};
}

UiRect UiFrame::toCanvas(const UiRect& local) const {
    const glm::vec2 p = origin + scale * local.min();
    const glm::vec2 s = scale * local.size();
    // A negative scale mirrors; keep the rectangle's corner at its minimum.
    return {std::min(p.x, p.x + s.x), std::min(p.y, p.y + s.y), std::abs(s.x), std::abs(s.y)};
}

glm::vec2 UiFrame::toLocal(glm::vec2 canvasPoint) const {
    // A zero scale has no inverse, so that axis counts as 1 to avoid a division by zero.
    const glm::vec2 s(scale.x != 0 ? scale.x : 1, scale.y != 0 ? scale.y : 1);
    return (canvasPoint - origin) / s;
}

Canvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent().get())
        if (Canvas* c = o->get<Canvas>()) return c;
    return nullptr;
}

namespace {

UiFrame screenFrame(const GameObject& object) {
    const Screen& s = object.scene().screen();
    UiFrame f;
    f.rect = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    return f;
}

}  // namespace

UiFrame childFrame(const UiFrame& parent, const GameObject& child, const UiFrame& root) {
    if (child.get<ModalDim>()) return root;
    const glm::vec3 lp3 = child.localPosition();
    const glm::vec2 lp(lp3.x, lp3.y);
    UiRect r;
    glm::vec2 pivotPoint;
    if (const RectTransform* rt = child.get<RectTransform>()) {
        const UiRect& p = parent.rect;
        const glm::vec2 aMin = p.min() + rt->anchorMin * p.size();
        const glm::vec2 aMax = p.min() + rt->anchorMax * p.size();
        // Anchors 0 and 1 in a 300-wide parent span 300, so a sizeDelta.x of -20 gives 280; equal
        // anchors span 0 and sizeDelta is the size itself.
        const glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
        pivotPoint = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition + lp;
        r = {pivotPoint.x - size.x * rt->pivot.x, pivotPoint.y - size.y * rt->pivot.y, size.x, size.y};
    } else {
        r = {parent.rect.x + lp.x, parent.rect.y + lp.y, parent.rect.w, parent.rect.h};
        pivotPoint = r.center();
    }
    const glm::vec3 s3 = child.localScale();
    const glm::vec2 s(s3.x, s3.y);
    UiFrame f;
    f.rect = r;
    f.scale = parent.scale * s;
    // Child-local p sits at pivot + s * (p - pivot) in the parent's units.
    f.origin = parent.origin + parent.scale * (pivotPoint - s * pivotPoint);
    return f;
}

UiFrame frameOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    const GameObject* o = &object;
    const Canvas* canvas = nullptr;
    for (; o; o = o->parent().get()) {
        // The canvas stays out of the chain: its own frame is the root, so its object's position
        // and scale are not applied.
        if ((canvas = o->get<Canvas>())) break;
        chain.push_back(o);
    }
    const UiFrame root = canvas ? canvas->frame() : screenFrame(object);
    UiFrame f = root;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it, root);
    return f;
}

UiRect RectTransform::localRect() const { return frameOf(gameObject()).rect; }

UiRect RectTransform::canvasRect() const { return frameOf(gameObject()).canvasRect(); }

void RectTransform::setHeight(float height) {
    const GameObject* parent = gameObject().parent().get();
    const float parentHeight = parent ? frameOf(*parent).rect.h : 0;
    // With anchors 0 and 1 in a 200-high parent, a height of 50 needs a sizeDelta.y of -150.
    sizeDelta.y = height - (anchorMax.y - anchorMin.y) * parentHeight;
}

void RectTransform::anchorAt(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Insets of 10 left and 30 right in a 200-wide parent give width 160 and an offset of -10, so
    // the rectangle runs from 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace zr
