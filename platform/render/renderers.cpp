/*
 * Works out the boxes and text measurements of the renderers. Text is wrapped by shownText(),
 * measured and kept by shownLayout(), and scaled down to maxWidth by shownSize(); localBounds()
 * joins these with the anchor offset. Layouts are in em and become local units only when
 * multiplied by the shown size.
 */
#include "platform/render/renderers.h"

#include <glm/mat4x4.hpp>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/painter.h"

namespace zr {

namespace {
// Transforms all eight corners, because after a rotation the old minimum and maximum corners need
// not hold the new extremes. An empty box becomes a single point at the matrix's translation.
Bounds transformBounds(const Bounds& local, const glm::mat4& m) {
    Bounds out;
    if (local.empty) {
        out.encapsulate(glm::vec3(m[3]));
        return out;
    }
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                               (i & 4) ? local.max.z : local.min.z);
        out.encapsulate(glm::vec3(m * glm::vec4(corner, 1)));
    }
    return out;
}
}  // namespace

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) {
        Bounds b;
        b.encapsulate(gameObject().position());
        return b;
    }
    return transformBounds(mesh->bounds(), gameObject().localToWorld());
}

Material* MeshRenderer::material() {
    if (materials.empty()) return nullptr;
    if (!ownsFirst_) {
        // The copy keeps the same texture and cube pointers, so colours and flags can differ while
        // the textures stay shared.
        materials.front() = std::make_shared<Material>(*materials.front());
        ownsFirst_ = true;
    }
    return materials.front().get();
}

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
    // The next material() call must copy again, or it would write into the newly shared material.
    ownsFirst_ = false;
}

Bounds textBlockBounds(const TextLayout& layout) {
    const float lineHeight = layout.ascent + layout.descent;
    const float top = layout.ascent;
    // Each line after the first lowers the bottom by one line height: ascent 0.8, descent 0.2 and
    // 3 lines give -0.2 - 2 * 1 = -2.2.
    const float bottom = -layout.descent - (layout.lines > 1 ? (layout.lines - 1) * lineHeight : 0.0f);
    Bounds b;
    b.encapsulate(glm::vec3(0, bottom, 0));
    b.encapsulate(glm::vec3(layout.width, top, 0));
    return b;
}

glm::vec2 textAnchorOffset(const TextLayout& layout, TextAnchor anchor) {
    const Bounds block = textBlockBounds(layout);
    const float top = block.max.y, bottom = block.min.y, width = layout.width;
    switch (anchor) {
        // With width 4, top 0.8 and bottom -0.2 the offset is (-2, -0.3), so the block spans -2 to
        // 2 and -0.5 to 0.5.
        case TextAnchor::MiddleCenter: return {-width / 2, -(top + bottom) / 2};
        case TextAnchor::MiddleLeft: return {0, -(top + bottom) / 2};
        case TextAnchor::MiddleRight: return {-width, -(top + bottom) / 2};
        case TextAnchor::UpperCenter: return {-width / 2, -top};
        case TextAnchor::LowerCenter: return {-width / 2, -bottom};
        case TextAnchor::UpperLeft: return {0, -top};
        case TextAnchor::LowerLeft: return {0, -bottom};
        case TextAnchor::UpperRight: return {-width, -top};
        case TextAnchor::LowerRight: return {-width, -bottom};
    }
    return {0, 0};
}

float textLineAlignment(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::MiddleCenter:
        case TextAnchor::UpperCenter:
        case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::MiddleRight:
        case TextAnchor::UpperRight:
        case TextAnchor::LowerRight: return 1.0f;
        case TextAnchor::MiddleLeft:
        case TextAnchor::UpperLeft:
        case TextAnchor::LowerLeft: return 0.0f;
    }
    return 0.0f;
}

Bounds TextRenderer::localBounds() const {
    Bounds b;
    if (text.empty()) {
        b.encapsulate(glm::vec3(0));
        return b;
    }
    const TextLayout& layout = shownLayout();
    const Bounds block = textBlockBounds(layout);
    const glm::vec2 offset = textAnchorOffset(layout, anchor);
    const float em = shownSize();
    b.encapsulate(glm::vec3((block.min.x + offset.x) * em, (block.min.y + offset.y) * em, 0));
    b.encapsulate(glm::vec3((block.max.x + offset.x) * em, (block.max.y + offset.y) * em, 0));
    return b;
}

const TextLayout& TextRenderer::shownLayout() const {
    const FontBackend* font = &scene().font();
    // maxWidth is left out of the key because it changes only the scale in shownSize(), not the
    // layout. A new field that affects shownText() must be compared here, or stale bounds would be
    // returned.
    if (!measured_ || measured_->font != font || measured_->text != text || measured_->size != size ||
        measured_->wrapWidth != wrapWidth)
        measured_ = MeasuredText{font, text, size, wrapWidth, scene().font().layout(shownText())};
    return measured_->layout;
}

float TextRenderer::shownSize() const {
    if (maxWidth <= 0 || size <= 0 || text.empty()) return size;
    // The layout width is in em: 10 em at size 0.1 is 1 unit, so a maxWidth of 0.5 gives 0.05.
    const float width = shownLayout().width * size;
    return width > maxWidth ? size * maxWidth / width : size;
}

std::string TextRenderer::shownText() const {
    if (wrapWidth <= 0 || size <= 0) return text;
    // Wraps at the nominal size; using shownSize() here would recurse, since that needs the layout
    // of this text.
    const std::vector<std::string> lines = wrapText(scene().font(), text, size, wrapWidth, true);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

Bounds TextRenderer::worldBounds() const { return transformBounds(localBounds(), gameObject().localToWorld()); }

}  // namespace zr
