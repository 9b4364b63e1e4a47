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

bool FrameTarget::complete(GLuint fb) {
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool FrameTarget::build(int w, int h) {
    *this = FrameTarget{};
    width = w;
    height = h;
    depth = storage(GL_DEPTH_COMPONENT24, w, h);
    color = storage(GL_RGBA8, w, h);
    sceneColor = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, sceneColor.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear: the edge pass reads 2 x 2 averages between pixel centres.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    scene = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, scene.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.get());
    resolved = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, resolved.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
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
        if (!frameFailed) log::error("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame");
        frameFailed = true;
        return false;
    }
    frameFailed = false;
    return true;
}

void GlRenderer::Impl::smoothEdges() {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.resolved.get());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    Program& p = program(ProgramKind::EdgeSmooth);
    p.use();
    p.set("u_texel", glm::vec2(1.0f / static_cast<float>(frame.width), 1.0f / static_cast<float>(frame.height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.sceneColor.get());
    glBindVertexArray(screenVao.get());
    // Alpha too, once: the copy makes the frame opaque.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GlRenderer::Impl::present(int w, int h) {
    if (!frame.valid() || w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = w == frame.width && h == frame.height;
    glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlRenderer::Impl::readFrame() {
    if (!frame.valid()) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
    Image img = readFramebufferPixels(frame.width, frame.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

}  // namespace zr
