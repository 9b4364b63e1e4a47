// Internal to platform/ui: the flattened interface tree and the painter that
// widgets draw through. Widgets work in canvas units; the painter converts to
// pixels, applies clipping, fading and the disabled look.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/colour.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"

namespace zr {

class Scene;
class Canvas;
class GameObject;
class FontBackend;

// One object of a canvas, in draw order.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    float pixelsPerUnit = 1;   // the canvas's scale factor
    UiFrame frame;
    UiRect rect;               // canvas units
    bool clipped = false;
    UiRect clip;               // canvas units, when clipped
    float alpha = 1;           // product of fades (disabled widgets) up the tree
    bool disabled = false;     // inside a widget that is not interactable
};

// Every active canvas's objects, canvases in sortOrder, each in hierarchy order.
std::vector<UiNode> collectUiNodes(Scene& scene);

// Text measuring and wrapping with a font; sizes in the caller's units.
float measureText(FontBackend& font, std::string_view text, float fontSize);
std::vector<std::string> wrapText(FontBackend& font, std::string_view text, float fontSize, float width, bool wrap);
// The largest size, from fontSize down to fontSize * minScale, at which text
// fits a width x height box: no word (no line, without wrapping) wider than
// the box and the lines no taller than it (a height <= 0 does not limit).
// Below the floor the text is drawn at the floor and may be clipped.
float fitTextSize(FontBackend& font, std::string_view text, float fontSize, float width, float height, bool wrap,
                  float lineSpacing, float minScale);
// `text` as one line no wider than `width`: itself when it fits, else its
// longest leading run of whole characters that fits with "…" after it (trailing
// spaces dropped), or "…" alone.
std::string ellipsize(FontBackend& font, std::string_view text, float fontSize, float width);
// Byte offsets of the character boundaries of UTF-8 text, 0 and size() included.
std::vector<std::size_t> characterBoundaries(std::string_view text);

class UiPainter {
public:
    UiPainter(Scene& scene, UiDrawList& out);

    FontBackend& font() { return font_; }
    double time() const { return time_; }

    // Rectangles in canvas units; colours before the node's fade.
    void rect(const UiNode& node, const UiRect& r, Colour color, float radius = 0, float borderWidth = 0,
              Colour borderColor = {}, float shadow = 0);
    void image(const UiNode& node, const UiRect& r, const TexturePtr& texture, Colour tint, float radius = 0);
    // Lines of text laid out in a rectangle (wrapped when asked); one command per line.
    void text(const UiNode& node, const UiRect& r, std::string_view text, Colour color, float fontSize,
              UiAlign align, UiVAlign valign, bool wrap, bool bold, float lineSpacing);
    // A single line, left-aligned from x, vertically centred in r, clipped to `clip` as well.
    void textLine(const UiNode& node, float x, const UiRect& r, std::string_view text, Colour color, float fontSize,
                  bool bold, const UiRect& clip);

private:
    Colour faded(const UiNode& node, Colour c) const;
    Colour textColour(const UiNode& node, Colour c) const;
    UiDrawList& out_;
    FontBackend& font_;
    double time_;
};

}  // namespace zr
