// The OpenGL renderer's scene passes: programs, collecting mesh renderers and world
// texts, and drawing them; GPU copies, the frame and the interface pass live beside it
// (gpu_caches.cpp, frame_target.cpp, ui_pass.cpp).
#include "platform/gl/renderer_impl.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"

namespace zr {

namespace {

// Subtracted from the usual 0.5 cut in collectTexts, so bold glyphs are cut at 0.43 of the
// distance field.
constexpr float kBoldEdgeShift = 0.07f;        // in atlas units (0-1): how much heavier bold is
// Both underline edges are multiplied by the text's scale in appendLine. The bottom must stay
// below the top; together they make a bar 0.07 em thick.
constexpr float kUnderlineTop = -0.08f;        // em below the baseline
constexpr float kUnderlineBottom = -0.15f;

// The switch has no default, so a compiler can warn when a new Shading value lacks a case; the
// return after it covers values outside the enum.
ProgramKind programFor(Shading s) {
    switch (s) {
        case Shading::Lit: return ProgramKind::MeshLit;
        case Shading::DiceTheme: return ProgramKind::MeshDiceTheme;
        case Shading::Metallic: return ProgramKind::MeshMetallic;
        case Shading::Unlit: return ProgramKind::MeshUnlit;
        case Shading::Shadow: return ProgramKind::MeshShadow;
    }
    return ProgramKind::MeshLit;
}

// Shadow materials blend even with their transparent flag off. collectMeshes relies on this test
// to keep them out of the opaque list, which is drawn without blending.
bool blended(const Material& m) { return m.transparent || m.shading == Shading::Shadow; }

// Writes two triangles as six separate vertices, because text is drawn with glDrawArrays and no
// index buffer. Colours and edges keep their defaults until styleText fills them in.
void appendQuad(std::vector<TextVertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                float v1, float solid) {
    const auto corner = [&](float x, float y, float u, float v) {
        TextVertex& t = out.emplace_back();
        t.x = x;
        t.y = y;
        t.z = 0;
        t.u = u;
        t.v = v;
        t.solid = solid;
    };
    corner(x0, y0, u0, v0);
    corner(x1, y0, u1, v0);
    corner(x1, y1, u1, v1);
    corner(x0, y0, u0, v0);
    corner(x1, y1, u1, v1);
    corner(x0, y1, u0, v1);
}

// Moves the vertices from `first` on from the text's space into the world.
void placeText(std::vector<TextVertex>& v, std::size_t first, const glm::mat4& model) {
    // Starting at `first` matters: earlier vertices in a shared batch are already in world space
    // and would be transformed twice. Dropping p.w assumes an affine model matrix.
    for (std::size_t i = first; i < v.size(); ++i) {
        const glm::vec4 p = model * glm::vec4(v[i].x, v[i].y, v[i].z, 1.0f);
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].z = p.z;
    }
}

// The origin arrives already scaled, while the glyph quads are still in em and are scaled here.
// With scale 2 and origin x 1, a quad edge at 0.5 lands at 2.
void appendLine(std::vector<TextVertex>& out, const TextLayout& line, glm::vec2 origin, float scale,
                bool underline) {
    for (const GlyphQuad& q : line.quads)
        appendQuad(out, origin.x + q.x0 * scale, origin.y + q.y0 * scale, origin.x + q.x1 * scale,
                   origin.y + q.y1 * scale, q.u0, q.v0, q.u1, q.v1, 0);
    if (underline && line.width > 0)
        appendQuad(out, origin.x, origin.y + kUnderlineBottom * scale, origin.x + line.width * scale,
                   origin.y + kUnderlineTop * scale, 0, 0, 0, 0, 1);
}

}  // namespace

namespace gl {

void styleText(std::vector<TextVertex>& v, std::size_t first, const Colour& color, const Colour& outlineColor,
               float edge, float outline) {
    for (std::size_t i = first; i < v.size(); ++i) {
        v[i].color = color;
        v[i].outlineColor = outlineColor;
        v[i].edge = edge;
        v[i].outline = outline;
    }
}

// `full` must be the layout of the whole text: its width is the block that lines are aligned in,
// and its ascent plus descent is the line step.
void appendText(std::vector<TextVertex>& out, FontBackend& font, std::string_view text, const TextLayout& full,
                glm::vec2 offset, float align, float scale, bool underline) {
    const float lineHeight = full.ascent + full.descent;
    // A single line is as wide as its block, so alignment could not move it and the layout already
    // made is used as it is.
    if (text.find('\n') == std::string_view::npos) {
        appendLine(out, full, offset * scale, scale, underline);
        return;
    }
    const std::vector<std::string> lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLayout line = font.layout(lines[i]);
        // A 6 em line in a 10 em block moves right by 2 em at align 0.5 and by 4 em at align 1.
        // Each further line goes one line height down, since y points up here.
        const glm::vec2 origin(offset.x + (full.width - line.width) * align,
                               offset.y - static_cast<float>(i) * lineHeight);
        appendLine(out, line, origin * scale, scale, underline);
    }
}

}  // namespace gl

// Programs are added in enum order because program() uses the ProgramKind value as the index. One
// failure clears ok, and render() then returns before drawing.
GlRenderer::Impl::Impl() {
    for (int k = 0; k < static_cast<int>(ProgramKind::Count); ++k) {
        programs.emplace_back(static_cast<ProgramKind>(k));
        if (!programs.back().ok()) ok = false;
    }
    if (!ok) return;
    // Samplers: 2D textures on unit 0, cube textures on unit 1.
    for (auto& p : programs) {
        // glUniform calls act on the program in use, so use() has to come first. The values stay
        // with the program, so setting them once is enough; a name a program lacks gets location
        // -1, which GL ignores.
        p.use();
        p.set("u_mainTex", 0);
        p.set("u_cube", 1);
        p.set("u_atlas", 0);
        p.set("u_image", 0);
    }
    makeDefaultTextures();
    makeStreamingArrays();
    // Seamless cube filtering is core from OpenGL 3.2, which epoxy reports as 32; older contexts
    // need the extension. The switch is global, not per texture.
    if (epoxy_has_gl_extension("GL_ARB_seamless_cube_map") || epoxy_gl_version() >= 32)
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

// Each vertex array remembers the buffer bound when its pointers were set. Later uploads therefore
// have to refill these same buffers; a different buffer would need the pointers set again.
void GlRenderer::Impl::makeStreamingArrays() {
    textVao = GlVertexArray::create();
    textVbo = GlBuffer::create();
    glBindVertexArray(textVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, textVbo.get());
    // The offsets 0, 3 and 5 floats below depend on x, y, z, u, v and solid being the first
    // members of TextVertex, in that order. Reordering them means changing these pointers too.
    const auto stride = static_cast<GLsizei>(sizeof(TextVertex));
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kAttribSolid);
    glVertexAttribPointer(kAttribSolid, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(TextVertex, color)));
    glEnableVertexAttribArray(kAttribOutlineColor);
    glVertexAttribPointer(kAttribOutlineColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(TextVertex, outlineColor)));
    glEnableVertexAttribArray(kAttribEdges);
    // skip
    glVertexAttribPointer(kAttribEdges, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(TextVertex, edge)));

    uiVao = GlVertexArray::create();
    uiVbo = GlBuffer::create();
    glBindVertexArray(uiVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
    // An interface vertex is four floats: x and y, then u and v.
    const auto uiStride = static_cast<GLsizei>(4 * sizeof(float));
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
}

// The range test comes before the shift because shifting by a negative count or by 32 or more is
// undefined. With mask 5 (binary 101), layers 0 and 2 pass and layer 1 does not; a layer outside 0
// to 31 never passes.
bool GlRenderer::Impl::inMask(const Camera& cam, const GameObject& o) {
    const int layer = o.layer();
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cam.cullingMask) >> layer) & 1u);
}

// Sorts enabled, visible-layer meshes into three draw lists. The entries hold plain pointers to
// meshes, materials and GPU copies, so they are good for this frame only. clearEdgeTiles must have
// run before, since tiles are marked here.
void GlRenderer::Impl::collectMeshes(Scene& scene, const Camera& cam, std::vector<MeshDraw>& opaque,
                                     std::vector<MeshDraw>& transparent, std::vector<MeshDraw>& veils) {
    // Static because draw entries keep its address after this function returns.
    static const Material fallback;  // white, lit
    const glm::mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    const glm::vec3 camPos = cam.gameObject().position(), forward = cam.forward();
    for (MeshRenderer* r : scene.findComponents<MeshRenderer>()) {
        const GameObject& o = r->gameObject();
        if (!r->enabled || o.destroyed()) continue;
        if (!inMask(cam, o)) {
            ++stats.culledByLayer;
            continue;
        }
        MeshGpu* gpu = meshGpu(r->mesh);
        if (!gpu) continue;
        const Material* m = r->sharedMaterial();
        if (!m) m = &fallback;
        const glm::mat4 model = o.localToWorld();
        // Soft shadows have no edges to smooth.
        const Bounds bounds = r->worldBounds();
        if (m->shading != Shading::Shadow) markEdgeTiles(bounds, viewProj);
        // Depth is measured along the view direction, not as straight distance: with the camera at
        // the origin looking along +z, a centre at (3, 0, 10) has depth 10. Veils and texts use
        // the same measure, so they can be compared.
        const float depth = glm::dot(bounds.center() - camPos, forward);
        if (!blended(*m)) {
            opaque.push_back({r->mesh.get(), gpu, m, model, depth, r->sortingOrder});
            continue;
        }
        (r->drawnOverTexts ? veils : transparent).push_back({r->mesh.get(), gpu, m, model, depth, r->sortingOrder});
    }
    // Nearest first: a die under another is then rejected by the depth test before it is
    // shaded, which a software rasteriser feels on a crowded table.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    // Sorting order wins over depth: a mesh of order 1 at depth 5 is drawn after one of order 0 at
    // depth 2. The stable sort keeps full ties in scene order, so they do not swap between frames.
    const auto backToFront = [](const MeshDraw& a, const MeshDraw& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    };
    std::stable_sort(transparent.begin(), transparent.end(), backToFront);
    // Veils ignore sortingOrder, because VeilLayers::layerOf stops at the first depth that is not
    // greater and so needs them strictly by falling depth.
    std::stable_sort(veils.begin(), veils.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
}

// Needs the veil depths already filled in, as they decide each text's layer. Vertices leave here
// in world space and styled, so drawing needs only the view-projection matrix.
void GlRenderer::Impl::collectTexts(Scene& scene, const Camera& cam, const VeilLayers& layers,
                                    std::vector<std::vector<TextVertex>>& tested, std::vector<TextDraw>& overlay) {
    FontBackend& font = scene.font();
    const glm::vec3 camPos = cam.gameObject().position(), forward = cam.forward();
    // N veils cut the world into N + 1 layers, so there is one batch even with no veil.
    tested.assign(layers.depths.size() + 1, {});
    // The floor keeps the outline division below from dividing by zero when the font reports no
    // range.
    const float range = std::max(font.distanceRange(), 1e-4f);
    for (TextRenderer* t : scene.findComponents<TextRenderer>()) {
        const GameObject& o = t->gameObject();
        if (!t->enabled || o.destroyed() || t->text.empty()) continue;
        if (!inMask(cam, o)) {
            ++stats.culledByLayer;
            continue;
        }
        // A text with a transparent fill is still kept if its outline would show.
        if (t->color.a <= 0 && (t->outline <= 0 || t->outlineColor.a <= 0)) continue;
        const std::string shown = t->shownText();
        const TextLayout layout = font.layout(shown);
        const std::size_t layer = layers.depths.empty() ? 0 : layers.layerOf(glm::dot(o.position() - camPos, forward));
        // An overlay text gets its own vertex list so it can be sorted later; a depth-tested one
        // joins its layer's shared batch. The reference stays good because neither vector grows
        // again until the next text.
        std::vector<TextVertex>& out = t->overlay ? overlay.emplace_back().vertices : tested[layer];
        const std::size_t first = out.size();
        // shownSize: a text with a maxWidth is drawn at the size its bounds say.
        appendText(out, font, shown, layout, textAnchorOffset(layout, t->anchor), textLineAlignment(t->anchor),
                   t->shownSize(), t->underline);
        if (t->overlay) {
            overlay.back().order = t->sortingOrder;
            overlay.back().layer = layer;
        }
        // Text that produced no quads leaves nothing to place or style, and its overlay entry is
        // taken back so it is neither sorted nor counted.
        if (out.size() == first) {
            if (t->overlay) overlay.pop_back();
            continue;
        }
        glm::mat4 model = o.localToWorld();
        // The shift is multiplied on the left, so it happens in world units after the object's own
        // rotation and scale. A positive offset moves the text towards the camera.
        if (t->depthOffset != 0) model = glm::translate(glm::mat4(1), -cam.forward() * t->depthOffset) * model;
        placeText(out, first, model);
        const float edge = t->bold ? 0.5f - kBoldEdgeShift : 0.5f;
        // The outline is clamped to 0.3, turned into atlas units, and capped so that edge minus
        // outline stays at least 0.02. With range 0.5, an outline of 0.1 becomes 0.2; bold text
        // with outline 0.3 would get 0.6 and is held at 0.41.
        const float outline = std::min(std::clamp(t->outline, 0.0f, 0.3f) / range, edge - 0.02f);
        styleText(out, first, t->color, t->outlineColor, edge, outline);
        if (!t->overlay) ++stats.texts;
    }
    std::stable_sort(overlay.begin(), overlay.end(),
                     [](const TextDraw& a, const TextDraw& b) { return a.order < b.order; });
}

// Sets programs, textures and face culling, but leaves depth test, depth function and blending to
// the caller. Culling stays as the last mesh set it, so passes that need it off must say so.
void GlRenderer::Impl::drawMeshes(const std::vector<MeshDraw>& draws, const Camera& cam, const glm::mat4& viewProj) {
    const glm::vec3 camPos = cam.gameObject().position(), forward = cam.forward();
    // Meshes wind counter-clockwise seen from outside; a mirroring view or model turns that around.
    const bool mirroredView = glm::determinant(glm::mat3(cam.viewMatrix())) < 0;
    for (const MeshDraw& d : draws) {
        const Material& m = *d.material;
        Program& p = program(programFor(m.shading));
        p.use();
        p.set("u_model", d.model);
        p.set("u_viewProjection", viewProj);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: a
        // model stretched by 2 along x scales the normal's x by 0.5.
        p.set("u_normalMatrix", glm::mat3(glm::transpose(glm::inverse(d.model))));
        p.set("u_color", m.color);
        p.set("u_cameraPos", camPos);
        p.set("u_cameraForward", forward);
        p.set("u_orthographic", cam.orthographic ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureName(m.mainTexture));
        glActiveTexture(GL_TEXTURE1);
        // Only DiceTheme reads the material's cube; the other shadings get the white one, so unit
        // 1 has a cube texture bound for every draw.
        glBindTexture(GL_TEXTURE_CUBE_MAP, m.shading == Shading::DiceTheme ? cubeName(m.cube("_cube"))
                                                                           : whiteCube.get());
        glActiveTexture(GL_TEXTURE0);
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            const bool mirroredModel = glm::determinant(glm::mat3(d.model)) < 0;
            // One mirroring flips the winding and two cancel out: a mirrored model under a plain
            // view is clockwise, but under a mirrored view it is counter-clockwise again.
            glFrontFace(mirroredView != mirroredModel ? GL_CW : GL_CCW);
        }
        glBindVertexArray(d.gpu->vao.get());
        // Callers draw blended meshes with depth writes off; a transparent material that asks for
        // them gets them for its own draw only. Opaque materials never enter this branch, so the
        // mask set for their pass is left alone.
        const bool writesDepth = m.transparent && m.depthWrite;
        if (writesDepth) glDepthMask(GL_TRUE);
        glDrawElements(GL_TRIANGLES, d.gpu->count, GL_UNSIGNED_INT, nullptr);
        if (writesDepth) glDepthMask(GL_FALSE);
    }
    glFrontFace(GL_CCW);
}

// Uploads the batch and draws it in one call with the caller's depth and blend state. The
// vertices' order is the blending order. `mvp` is just the view-projection for world texts, whose
// vertices are already placed.
void GlRenderer::Impl::drawTextVertices(const std::vector<TextVertex>& v, const glm::mat4& mvp) {
    if (v.empty()) return;
    Program& p = program(ProgramKind::Text);
    p.use();
    p.set("u_mvp", mvp);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.get());
    glBindVertexArray(textVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, textVbo.get());
    // Respecifying the whole buffer lets the driver give it new storage instead of waiting for an
    // earlier batch still being drawn from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(TextVertex)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
}

// Collects and lays out everything first, then uploads the atlas, then draws. Statistics are reset
// before the early returns, so a frame that could not be drawn reports zeros.
void GlRenderer::Impl::render(Scene& scene, const UiDrawList& ui) {
    stats = {};
    if (!ok) return;
    const int width = std::max(scene.screen().width, 1), height = std::max(scene.screen().height, 1);
    if (!ensureFrame(width, height)) return;

    FontBackend& font = scene.font();
    Camera* cam = scene.mainCamera();
    std::vector<MeshDraw> opaque, transparent, veils;
    VeilLayers layers;
    std::vector<std::vector<TextVertex>> tested;
    std::vector<TextDraw> overlay;
    std::vector<std::vector<TextVertex>> uiTexts;
    // May run twice in a frame, so it empties its outputs and the text count first. It captures by
    // reference and must be called only after the veil depths are filled in.
    const auto layoutTexts = [&] {
        tested.clear();
        overlay.clear();
        stats.texts = 0;
        if (cam) collectTexts(scene, *cam, layers, tested, overlay);
        uiTexts = layoutUiTexts(font, ui);
    };
    // Taken before any text is laid out, to notice whether layout made the atlas grow.
    const int atlasW = font.atlas().width, atlasH = font.atlas().height;
    clearEdgeTiles(width, height);
    if (cam) collectMeshes(scene, *cam, opaque, transparent, veils);
    // Copied in the veils' own order, so index k means the same veil in `layers.depths` and in
    // `veils`.
    for (const MeshDraw& v : veils) layers.depths.push_back(v.depth);
    // Transparent meshes by layer, each keeping its order.
    const int blendedCount = static_cast<int>(transparent.size() + veils.size());
    std::vector<std::vector<MeshDraw>> blendedByLayer(veils.size() + 1);
    if (veils.empty())
        blendedByLayer[0] = std::move(transparent);
    else
        for (const MeshDraw& d : transparent) blendedByLayer[layers.layerOf(d.depth)].push_back(d);
    layoutTexts();
    // A grown atlas moves every glyph's uv: lay the texts out again.
    if (font.atlas().width != atlasW || font.atlas().height != atlasH) {
        // The second layout counts the culled texts again. With 3 meshes and 2 texts culled the
        // count would go from 5 to 7, so the first value is put back.
        const int culled = stats.culledByLayer;
        layoutTexts();
        stats.culledByLayer = culled;
    }
    uploadAtlas(font);

    glBindFramebuffer(GL_FRAMEBUFFER, frame.scene.get());
    glViewport(0, 0, width, height);
    // glClear obeys the scissor test and the colour and depth masks, so all of them are opened up
    // before clearing.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const Colour bg = cam ? cam->background : Colour(0, 0, 0, 1);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame stays opaque: alpha is never written after the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    if (cam) {
        const glm::mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        drawMeshes(opaque, *cam, viewProj);
        stats.opaque = static_cast<int>(opaque.size());

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against the opaque depth but do not write their own, so one
        // does not hide another drawn after it.
        glDepthMask(GL_FALSE);
        drawMeshes(blendedByLayer[0], *cam, viewProj);
        // Counts the meshes of all layers and the veils, though only layer 0 has been drawn by
        // now.
        stats.transparent = blendedCount;
    }
    // Runs without a camera too, since it carries the cleared colour into the resolved frame that
    // the interface is drawn on.
    smoothEdges();

    if (cam) {
        const glm::mat4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Layer by layer from the farthest: its meshes (the first layer's went before the
        // edge pass), its texts, then the veil that dims all of it, depth-tested so it
        // stays under the nearer surfaces drawn before it.
        for (std::size_t k = 0; k <= veils.size(); ++k) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            if (k > 0) drawMeshes(blendedByLayer[k], *cam, viewProj);
            // Texts show from both sides, and the meshes drawn before may have left culling on.
            glDisable(GL_CULL_FACE);
            // Texts lie on surfaces: pull them a little towards the camera.
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Negative offsets bring the text's depth nearer, so letters lying exactly on a
            // surface win the depth test instead of flickering against it.
            glPolygonOffset(-1.0f, -2.0f);
            drawTextVertices(tested[k], viewProj);
            glDisable(GL_POLYGON_OFFSET_FILL);

            glDisable(GL_DEPTH_TEST);
            // Overlay texts in their order, one batch.
            std::vector<TextVertex> overlaid;
            for (const TextDraw& t : overlay)
                if (t.layer == k) overlaid.insert(overlaid.end(), t.vertices.begin(), t.vertices.end());
            // The overlay list is already sorted by order, and picking out one layer keeps that.
            // The veil drawn next still dims these texts, as they lie beyond it.
            drawTextVertices(overlaid, viewProj);
            // The last layer is nearer than every veil, so none follows it. With two veils the
            // sequence is layer 0, veil 0, layer 1, veil 1, layer 2.
            if (k == veils.size()) break;
            glEnable(GL_DEPTH_TEST);
            drawMeshes({veils[k]}, *cam, viewProj);
        }
        stats.overlayTexts = static_cast<int>(overlay.size());
    }

    // The interface is layered by drawing order alone, so depth and culling are off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawUi(ui, uiTexts, width, height);

    // Masks are put back so that later clears and draws are not silently limited by them.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Comes after the last draw because the draw lists point at GPU copies.
    dropExpiredCopies();
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete; unique_ptr cannot delete the type that the header only
// declares.
GlRenderer::~GlRenderer() = default;
bool GlRenderer::ok() const { return impl_->ok; }
void GlRenderer::render(Scene& scene, const UiDrawList& ui) { impl_->render(scene, ui); }
void GlRenderer::present(int w, int h) { impl_->present(w, h); }
Image GlRenderer::readFrame() { return impl_->readFrame(); }
void GlRenderer::finish() { glFinish(); }
// The reference is to live data that the next render() overwrites.
const RenderStats& GlRenderer::stats() const { return impl_->stats; }

}  // namespace zr
