// Draws a Scene through its main camera with OpenGL 3.3 core, then the
// interface's draw list on top, into a frame the size of the scene's screen;
// the meshes' edges are smoothed by a screen pass (texts and the interface
// smooth their own). present() shows the frame in the window; readFrame() reads
// it back (screenshots). Needs a current GL context (zr::Window) for its whole life.
//
// Order: clear to the camera's background; opaque mesh renderers; transparent
// ones (Material::transparent, and every Shadow material) by sortingOrder, then
// back to front; the edge pass; depth-tested world texts; overlay texts without depth test;
// the UI draw list in screen pixels. A veil (Renderer::drawnOverTexts) cuts that order
// in two: what lies beyond it, texts too, is drawn first and dimmed by it; the
// transparent meshes and texts nearer than it are drawn after it. Renderers on layers outside the camera's
// culling mask, disabled renderers and inactive objects are skipped.
//
// GPU copies of meshes, textures and cube textures are cached per shared
// object and dropped once the object is gone; pixels are uploaded again when
// their version changes (cube textures face by face).
#pragma once
#include <cstddef>
#include <memory>

#include "platform/core/backends.h"
#include "platform/ui/ui_draw.h"

namespace zr {

class Scene;

// What the last render() drew.
struct RenderStats {
    int opaque = 0;         // mesh renderers in the opaque pass
    int transparent = 0;    // mesh renderers in the blended pass
    int texts = 0;          // depth-tested world texts
    int overlayTexts = 0;   // world texts drawn over everything
    int uiCommands = 0;     // UI commands drawn
    int culledByLayer = 0;  // renderers left out by the culling mask
};

class GlRenderer {
public:
    // Builds the programs and default textures; ok() is false (and logged) when any fails.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const;

    // Draws one frame of scene.screen() pixels. Without a main camera the
    // frame is cleared to black and only the UI is drawn.
    void render(Scene& scene, const UiDrawList& ui = {});
    // Copies the last frame to the window's framebuffer (scaled if the sizes differ).
    void present(int drawableWidth, int drawableHeight);
    // The last frame as RGBA, rows top to bottom; empty before the first render().
    Image readFrame();
    // Waits until every command so far is drawn (a software rasteriser draws
    // after render() returns): for timing frames.
    void finish();

    const RenderStats& stats() const;
    // GPU copies currently held (meshes, textures, cube textures), for leak checks.
    std::size_t cachedObjects() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zr
