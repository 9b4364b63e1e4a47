// The frame the renderer draws into: the scene's colour texture, smoothed into a
// plain frame that shares its depth, rebuilt when the screen's size changes, shown
// in the window or read back.
#include "platform/gl/renderer_impl.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/gl/screenshot.h"

namespace zr {

namespace gl {

GlRenderbuffer FrameTarget::storage(GLenum format, int w, int h) {
    GlRenderbuffer rb = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, rb.get());
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return rb;
}

// Leaves fb bound as the current framebuffer.
bool FrameTarget::complete(GLuint fb) {
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Frees the old frame's objects before making new ones, and empties the frame again on failure so
// that no half-built one stays behind.
bool FrameTarget::build(int w, int h) {
    *this = FrameTarget{};
    width = w;
    height = h;
    depth = storage(GL_DEPTH_COMPONENT24, w, h);
    color = storage(GL_RGBA8, w, h);
    sceneColor = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, sceneColor.get());
    // Reserves level 0 without filling it. GL's default minifying filter expects mipmaps, so the
    // texture is complete only with the filters set below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear: the edge pass reads 2 x 2 averages between pixel centres.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Reads just past the border repeat the edge pixel instead of wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    scene = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, scene.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.get());
    resolved = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, resolved.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    // The same depth buffer as the scene's, so anything drawn into resolved later can be tested
    // against the scene's depth without a copy.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.get());
    if (!complete(scene.get()) || !complete(resolved.get())) {
        *this = FrameTarget{};
        return false;
    }
    return true;
}

}  // namespace gl

bool GlRenderer::Impl::ensureFrame(int w, int h) {
    if (frame.valid() && frame.width == w && frame.height == h) return true;
    if (!frame.build(w, h)) {
        // A failed build is tried again on the next call, so the flag keeps a run of failures to
        // one log line; a success rearms it.
        if (!frameFailed) log::error("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame");
        frameFailed = true;
        return false;
    }
    frameFailed = false;
    return true;
}

namespace {
// Side of the edge pass's tiles, pixels: a die at the default scale spans a few.
constexpr int kEdgeTile = 32;
}  // namespace

// Sizes the grid and wipes earlier marks, so it must come before markEdgeTiles. Rounding up keeps
// a partly filled last tile: a width of 100 gives 131 / 32 = 4 columns.
void GlRenderer::Impl::clearEdgeTiles(int width, int height) {
    edgeColumns = (width + kEdgeTile - 1) / kEdgeTile;
    edgeRows = (height + kEdgeTile - 1) / kEdgeTile;
    edgeTiles.assign(static_cast<std::size_t>(edgeColumns) * static_cast<std::size_t>(edgeRows), 0);
}

// Projects the box's eight corners and marks each tile under the rectangle around them. Rows count
// from the bottom, as GL's window coordinates do.
void GlRenderer::Impl::markEdgeTiles(const Bounds& world, const glm::mat4& viewProj) {
    if (world.empty || edgeTiles.empty()) return;
    // Starts inside out, so the first corner sets both bounds.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks min or max on one axis: i = 5 takes max x, min y and max z.
        const glm::vec3 corner((i & 1) ? world.max.x : world.min.x, (i & 2) ? world.max.y : world.min.y,
                               (i & 4) ? world.max.z : world.min.z);
        const glm::vec4 clip = viewProj * glm::vec4(corner, 1.0f);
        // Dividing by a w at or below zero would mirror the corner or blow it up. The negated test
        // also catches NaN.
        if (!(clip.w > 1e-6f)) {
            // Partly behind the camera: it may reach any of the screen.
            lo = glm::vec2(-1);
            hi = glm::vec2(1);
            break;
        }
        lo = glm::min(lo, glm::vec2(clip) / clip.w);
        hi = glm::max(hi, glm::vec2(clip) / clip.w);
    }
    // Two pixels more on every side: the pass blends a pixel with its neighbours.
    const glm::vec2 size(static_cast<float>(edgeColumns * kEdgeTile), static_cast<float>(edgeRows * kEdgeTile));
    const glm::vec2 frameSize(static_cast<float>(frame.width), static_cast<float>(frame.height));
    // From -1..1 to pixels: in a frame 800 wide, lo.x = -0.5 gives 0.25 * 800 - 2 = 198, which
    // falls in column 6.
    const glm::vec2 p0 = (lo * 0.5f + 0.5f) * frameSize - 2.0f, p1 = (hi * 0.5f + 0.5f) * frameSize + 2.0f;
    // A box wholly outside the grid marks nothing; without this the clamps below would pull it
    // onto the border tiles.
    if (!(p1.x > 0 && p1.y > 0 && p0.x < size.x && p0.y < size.y)) return;
    const int c0 = std::max(0, static_cast<int>(p0.x) / kEdgeTile);
    const int r0 = std::max(0, static_cast<int>(p0.y) / kEdgeTile);
    // Limited before the cast, so a far-off corner stays within int: with a grid 128 wide, 5000
    // becomes 127 and so column 3.
    const int c1 = std::min(edgeColumns - 1, static_cast<int>(std::min(p1.x, size.x - 1)) / kEdgeTile);
    const int r1 = std::min(edgeRows - 1, static_cast<int>(std::min(p1.y, size.y - 1)) / kEdgeTile);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) edgeTiles[static_cast<std::size_t>(r * edgeColumns + c)] = 1;
}

// Copies the scene into resolved, then redraws the marked tiles through the edge program, reading
// the untouched scene texture. It must run after the scene is drawn and its tiles are marked, and
// it leaves resolved bound.
void GlRenderer::Impl::smoothEdges() {
    // The copy is the frame outside the marked tiles; alpha too, so the frame is opaque.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.scene.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.resolved.get());
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.resolved.get());
    // One rectangle per run of marked tiles in a row.
    const glm::vec2 size(static_cast<float>(frame.width), static_cast<float>(frame.height));
    std::vector<float> quads;
    for (int r = 0; r < edgeRows; ++r) {
        for (int c = 0; c < edgeColumns;) {
            if (!edgeTiles[static_cast<std::size_t>(r * edgeColumns + c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < edgeColumns && edgeTiles[static_cast<std::size_t>(r * edgeColumns + c)]) ++c;
            const glm::vec2 uv0 = glm::vec2(first * kEdgeTile, r * kEdgeTile) / size;
            // The last tile may reach past the frame: at width 100 a run ending at column 4 gives
            // 128 / 100, held at 1.
            const glm::vec2 uv1 = glm::min(glm::vec2(c * kEdgeTile, (r + 1) * kEdgeTile) / size, glm::vec2(1));
            const glm::vec2 c0 = uv0 * 2.0f - 1.0f, c1 = uv1 * 2.0f - 1.0f;
            // Two triangles, six vertices, each with a clip-space x, y followed by its texture u,
            // v.
            quads.insert(quads.end(), {c0.x, c0.y, uv0.x, uv0.y, c1.x, c0.y, uv1.x, uv0.y, c1.x, c1.y, uv1.x, uv1.y,
                                       c0.x, c0.y, uv0.x, uv0.y, c1.x, c1.y, uv1.x, uv1.y, c0.x, c1.y, uv0.x, uv1.y});
        }
    }
    if (!quads.empty()) {
        // With the depth test off GL writes no depth either, so the shared depth buffer keeps the
        // scene's values. Blending is off because the smoothed colour replaces the copied one.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        Program& p = program(ProgramKind::EdgeSmooth);
        p.use();
        p.set("u_texel", 1.0f / size);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frame.sceneColor.get());
        glBindVertexArray(uiVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
        // Replaces whatever uiVbo held before.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 4));
    }
    // Alpha writes go off again, so later drawing leaves the copied alpha alone.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// Framebuffer 0 is the window. Filtering is needed only when the window and the frame differ in
// size.
void GlRenderer::Impl::present(int w, int h) {
    if (!frame.valid() || w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = w == frame.width && h == frame.height;
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the resolved frame, so smoothEdges must have run for the picture to be current. Gives an
// empty image when there is no frame.
Image GlRenderer::Impl::readFrame() {
    if (!frame.valid()) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
    Image img = readFramebufferPixels(frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

}  // namespace zr
