// Renderer components: meshes with materials, and world-space text.
// Every renderer has world-space bounds that work without a window: the dice
// read their result from their face texts' bounds.
#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/colour.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace zr {

class Renderer : public Component {
public:
    // Axis-aligned box in world space around what is drawn.
    virtual Bounds worldBounds() const = 0;
    int sortingOrder = 0;  // among transparent objects: higher draws later
    // A transparent layer over the world beyond it, such as a dimming veil under a
    // dialog: drawn after the world texts that lie beyond it (which would otherwise
    // shine through it); what lies nearer is drawn after it and stays bright.
    bool drawnOverTexts = false;
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    MeshPtr mesh;
    std::vector<MaterialPtr> materials;  // shared until written through material()

    Bounds worldBounds() const override;
    // The first material as this renderer's own copy, made on first use.
    Material* material();
    const Material* sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
    void setSharedMaterial(MaterialPtr m);  // replaces the first material; no copy

private:
    bool ownsFirst_ = false;
};

enum class TextAnchor {
    MiddleCenter, MiddleLeft, MiddleRight, UpperCenter, LowerCenter, UpperLeft, LowerLeft, UpperRight, LowerRight
};

// Where a laid-out text sits relative to its anchor, in em: add the offset to
// the layout's coordinates to put the anchor point at the origin. Drawing and
// TextRenderer::localBounds() both use it, so what is drawn matches the bounds.
glm::vec2 textAnchorOffset(const TextLayout& layout, TextAnchor anchor);
// Lines of a centred anchor are centred in the block, of a right anchor right-aligned:
// 0 = left, 0.5 = centre, 1 = right.
float textLineAlignment(TextAnchor anchor);
// The text block in em before the offset: x from 0 to width, y from the last
// line's descent (negative) to the first line's ascent.
Bounds textBlockBounds(const TextLayout& layout);

// Text in its local x-y plane, read along +x with +y up, seen from its local -z side.
class TextRenderer : public Cloneable<TextRenderer, Renderer> {
public:
    std::string text;
    Colour color{0, 0, 0, 1};
    float size = 0.1f;  // height of one em, in local units
    TextAnchor anchor = TextAnchor::MiddleCenter;
    bool overlay = false;       // drawn over the geometry instead of depth-tested
    float depthOffset = 0;      // world units towards the camera it is drawn at, still depth-tested:
                                // it stays above nearby geometry but under anything nearer than that
    bool bold = false;          // drawn with a heavier edge
    float outline = 0;          // 0-0.3 em of dark outline, for text over busy backgrounds
    Colour outlineColor{0, 0, 0, 0.85f};
    bool underline = false;     // a bar under the text (tells 6 from 9)
    float wrapWidth = 0;        // local units: longer lines break at spaces when drawn (0: never)
    float maxWidth = 0;         // local units: a wider text is drawn smaller to fit (0: never),
                                // e.g. a caption that must stay on its tile in every language

    // The text as drawn and measured: `text` with wrapWidth applied. `text` itself never changes.
    std::string shownText() const;
    // The em height it is drawn at: `size`, or less where maxWidth asks for it.
    float shownSize() const;

    Bounds worldBounds() const override;
    // The text's box in its local plane (x right, y up), origin at the object.
    Bounds localBounds() const;

private:
    // The font's layout of shownText(), kept until the text, its sizes or the font change:
    // bounds are asked for many times a frame (the result search, value placement).
    struct MeasuredText {
        const FontBackend* font = nullptr;
        std::string text;
        float size = 0, wrapWidth = 0;
        TextLayout layout;
    };
    mutable std::optional<MeasuredText> measured_;
    const TextLayout& shownLayout() const;
};

}  // namespace zr
