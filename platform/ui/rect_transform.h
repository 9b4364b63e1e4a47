// Layout rectangles of the screen-space interface. Every object under a
// Canvas is laid out inside its parent's rectangle, in canvas units with the
// origin at the canvas's bottom-left corner and y up.
//
// - With a RectTransform, an object's rectangle comes from its anchors in the
//   parent rectangle, its pivot, anchoredPosition and sizeDelta, the way the
//   common engines do it; its local position (x, y) is added on top, so code
//   that places rows by local position moves them in canvas units.
// - Without one (a panel root instantiated at (0, 1, 0) and parented keeping
//   its local values), the object takes its parent's rectangle moved by its
//   local position, i.e. it is placed relative to the parent's centre.
// In both cases the object's local scale (x, y) scales it and its children
// about its pivot (the centre without a RectTransform). Rotation is ignored.
#pragma once
#include <glm/vec2.hpp>

#include "platform/core/component.h"

namespace zr {

class GameObject;
class Canvas;

// Axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + w, y + h}; }
    glm::vec2 size() const { return {w, h}; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Edges included; an empty or negative rectangle contains nothing.
    bool contains(glm::vec2 p) const { return w > 0 && h > 0 && p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    // The overlap (size 0 when there is none).
    UiRect intersect(const UiRect& o) const;
    // Shrunk by an inset on every side (never below size 0).
    UiRect inset(float by) const;
};

// An object's placement: its rectangle in its own local units, and the map
// from those units to canvas units (canvas = origin + scale * local).
struct UiFrame {
    glm::vec2 origin{0};
    glm::vec2 scale{1};
    UiRect rect;

    UiRect toCanvas(const UiRect& local) const;
    UiRect canvasRect() const { return toCanvas(rect); }
    glm::vec2 toLocal(glm::vec2 canvasPoint) const;
};

class RectTransform : public Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};  // 0-1 of the parent rectangle
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};      // 0-1 of the own rectangle
    glm::vec2 anchoredPosition{0};    // pivot from the anchors' reference point, canvas units
    glm::vec2 sizeDelta{100, 100};    // size beyond the anchors' span, canvas units

    // The rectangle in the parent's units (own scale not applied).
    UiRect localRect() const;
    // The rectangle on the canvas, every scale up to the canvas applied.
    UiRect canvasRect() const;
    float width() const { return localRect().w; }
    float height() const { return localRect().h; }
    // Changes sizeDelta so the rectangle gets this height; the width is kept.
    void setHeight(float height);

    // Presets. anchorAt: a fixed size at one point of the parent (anchors and
    // pivot all at `anchor`, e.g. (0.5, 1) for the top centre).
    void anchorAt(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Stretches over the parent with insets from its left, bottom, right and top edges.
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

// The Canvas an object belongs to (itself or its nearest ancestor with one), or nullptr.
Canvas* canvasOf(const GameObject& object);
// Where an object is laid out. Outside any Canvas the root is the screen at scale 1.
UiFrame frameOf(const GameObject& object);
// The frame of a child laid out in its parent's frame; `root` is the canvas's
// own frame (full-screen elements such as ModalDim take it).
UiFrame childFrame(const UiFrame& parent, const GameObject& child, const UiFrame& root);

}  // namespace zr
