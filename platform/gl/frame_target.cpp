// The frame the renderer draws into: a multisampled target resolved into a plain one,
// rebuilt when the screen's size changes, shown in the window or read back.
#include "platform/gl/renderer_impl.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/gl/screenshot.h"

namespace zr {

namespace {

constexpr int kWantedSamples = 4;

}  // namespace

namespace gl {

GlRenderbuffer FrameTarget::storage(int samples, GLenum format, int w, int h) {
    GlRenderbuffer rb = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, rb.get());
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return rb;
}

bool FrameTarget::complete(GLuint fb) {
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool FrameTarget::build(int w, int h, int wantedSamples) {
    *this = FrameTarget{};
    width = w;
    height = h;
    resolved = GlFramebuffer::create();
    color = storage(0, GL_RGBA8, w, h);
    depth = storage(0, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.get());
    if (!complete(resolved.get())) {
        resolved.reset();
        return false;
    }
    if (wantedSamples > 0) {
        multisampled = GlFramebuffer::create();
        msColor = storage(wantedSamples, GL_RGBA8, w, h);
        msDepth = storage(wantedSamples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth.get());
        if (complete(multisampled.get())) {
            samples = wantedSamples;
        } else {
            multisampled.reset();
            msColor.reset();
            msDepth.reset();
        }
    }
    return true;
}

void FrameTarget::resolve() const {
    if (samples == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.get());
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace gl

bool GlRenderer::Impl::ensureFrame(int w, int h) {
    if (frame.valid() && frame.width == w && frame.height == h) return true;
    if (!frame.build(w, h, std::min(kWantedSamples, maxSamples))) {
        if (!frameFailed) log::error("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame");
        frameFailed = true;
        return false;
    }
    frameFailed = false;
    return true;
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
