// Private to the OpenGL renderer: what GlRenderer::Impl holds, shared by its files
// (renderer.cpp: programs, collecting and the scene passes; gpu_caches.cpp: GPU copies
// of meshes, textures, cube textures and the glyph atlas; frame_target.cpp: the
// frame and its edge pass; ui_pass.cpp: the interface's draw list). Included only by
// platform/gl/*.cpp.
#pragma once
#include <array>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/text.h"
#include "platform/gl/gl_resources.h"
#include "platform/gl/renderer.h"
#include "platform/gl/shaders.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/material.h"

namespace zr {

class GameObject;

namespace gl {

class Program {
public:
    explicit Program(ProgramKind kind) : program_(buildProgram(kind)) {}
    bool ok() const { return static_cast<bool>(program_); }
    void use() const { glUseProgram(program_.get()); }
    GLint loc(const char* name) {
        auto it = locations_.find(name);
        if (it != locations_.end()) return it->second;
        const GLint l = glGetUniformLocation(program_.get(), name);
        locations_.emplace(name, l);
        return l;
    }
    void set(const char* name, int v) { glUniform1i(loc(name), v); }
    void set(const char* name, float v) { glUniform1f(loc(name), v); }
    void set(const char* name, const glm::vec2& v) { glUniform2fv(loc(name), 1, glm::value_ptr(v)); }
    void set(const char* name, const glm::vec3& v) { glUniform3fv(loc(name), 1, glm::value_ptr(v)); }
    void set(const char* name, const glm::vec4& v) { glUniform4fv(loc(name), 1, glm::value_ptr(v)); }
    void set(const char* name, const Colour& c) { glUniform4f(loc(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(loc(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(loc(name), 1, GL_FALSE, glm::value_ptr(m)); }

private:
    GlProgram program_;
    std::unordered_map<std::string, GLint> locations_;
};

// ---- GPU copies, keyed by the shared object they copy ----

struct MeshGpu {
    std::weak_ptr<const Mesh> source;
    GlVertexArray vao;
    GlBuffer vertices, indices;
    GLsizei count = 0;
};

struct TextureGpu {
    std::weak_ptr<Texture> source;
    GlTexture texture;
    std::uint64_t version = 0;
};

struct CubeGpu {
    std::weak_ptr<CubeTexture> source;
    GlTexture texture;
    int size = 0;
    std::array<std::uint64_t, 6> versions{};
};

// ---- text geometry ----

// A glyph corner with its text's look, so every text of a pass draws in one batch.
struct TextVertex {
    float x, y, z, u, v, solid;
    Colour color{1, 1, 1, 1}, outlineColor{0, 0, 0, 0};
    float edge = 0.5f, outline = 0;  // atlas units
};

// Gives every vertex from `first` on the look of one text.
void styleText(std::vector<TextVertex>& v, std::size_t first, const Colour& color, const Colour& outlineColor,
               float edge, float outline);

// Glyph quads of text: the block's em coordinates moved by offset, lines
// aligned inside the block width (0 left, 0.5 centre, 1 right), times scale.
void appendText(std::vector<TextVertex>& out, FontBackend& font, std::string_view text, const TextLayout& full,
                glm::vec2 offset, float align, float scale, bool underline);

// The scene's meshes are drawn into `scene` (a colour texture); the edge pass copies
// them into `resolved`, which shares the depth buffer, so texts and the interface
// drawn after it are depth-tested against the meshes and stay unsmoothed.
struct FrameTarget {
    int width = 0, height = 0;
    GlFramebuffer scene, resolved;
    GlTexture sceneColor;
    GlRenderbuffer color, depth;

    bool valid() const { return static_cast<bool>(resolved); }

    static GlRenderbuffer storage(GLenum format, int w, int h);
    static bool complete(GLuint fb);
    bool build(int w, int h);
};

struct MeshDraw {
    const Mesh* mesh;
    MeshGpu* gpu;
    const Material* material;
    glm::mat4 model;
    float depth;  // along the camera's view
    int order;
};

// An overlay text, in world space and styled, waiting for its turn by order.
struct TextDraw {
    std::vector<TextVertex> vertices;
    int order = 0;
    std::size_t layer = 0;  // how many veils lie beyond it (see VeilLayers)
};

// The world cut by its veils, farthest first: what lies beyond a veil is drawn
// before it and dims with it, what lies nearer is drawn after it and stays bright.
// Layer k is what lies nearer than the k farthest veils and beyond the others: it is
// drawn after those k veils. With no veil everything is layer 0.
struct VeilLayers {
    std::vector<float> depths;  // of the veils, farthest first
    std::size_t layerOf(float depth) const {
        std::size_t k = 0;
        while (k < depths.size() && depths[k] > depth) ++k;
        return k;
    }
};

}  // namespace gl

using namespace zr::gl;

struct GlRenderer::Impl {
    std::vector<Program> programs;
    bool ok = true;
    GlTexture white2d, whiteCube, atlas;
    int atlasWidth = 0, atlasHeight = 0;
    std::uint64_t atlasVersion = 0;
    GlVertexArray textVao, uiVao;
    GlBuffer textVbo, uiVbo;
    FrameTarget frame;
    // The frame's tiles (kEdgeTile pixels square, rows from the bottom) that meshes
    // other than soft shadows reach: the edge pass's area.
    std::vector<std::uint8_t> edgeTiles;
    int edgeColumns = 0, edgeRows = 0;
    bool frameFailed = false;
    RenderStats stats;

    std::unordered_map<const Mesh*, MeshGpu> meshes;
    std::unordered_map<const Texture*, TextureGpu> textures;
    std::unordered_map<const CubeTexture*, CubeGpu> cubes;

    Program& program(ProgramKind k) { return programs[static_cast<std::size_t>(k)]; }

    Impl();
    void makeStreamingArrays();

    // ---- GPU copies (gpu_caches.cpp) ----

    void makeDefaultTextures();
    MeshGpu* meshGpu(const MeshPtr& mesh);
    // The texture's GL name, uploaded or refreshed as needed; the white texture when unusable.
    GLuint textureName(const TexturePtr& texture);
    GLuint cubeName(const CubeTexturePtr& cube);
    // Face rows in order: y = 0 is the face's top row in GL's cube-map convention.
    static void uploadFace(const CubeTexture& cube, int face, bool allocate);
    void uploadAtlas(FontBackend& font);
    // Drops the copies of objects that are gone.
    void dropExpiredCopies();

    // ---- the scene passes (renderer.cpp) ----

    static bool inMask(const Camera& cam, const GameObject& o);
    // Opaque nearest first; transparent farthest first within their sorting order; veils
    // (the transparent ones drawn over what lies beyond them, texts too) farthest first.
    void collectMeshes(Scene& scene, const Camera& cam, std::vector<MeshDraw>& opaque,
                       std::vector<MeshDraw>& transparent, std::vector<MeshDraw>& veils);
    // World texts in world space: the depth-tested ones in one batch per veil layer
    // (`tested` has one batch per layer), the overlay ones by order.
    void collectTexts(Scene& scene, const Camera& cam, const VeilLayers& layers,
                      std::vector<std::vector<TextVertex>>& tested, std::vector<TextDraw>& overlay);
    void drawMeshes(const std::vector<MeshDraw>& draws, const Camera& cam, const glm::mat4& viewProj);
    // One draw of a batch of styled glyphs.
    void drawTextVertices(const std::vector<TextVertex>& v, const glm::mat4& mvp);
    void render(Scene& scene, const UiDrawList& ui);

    // ---- the interface pass (ui_pass.cpp) ----

    void drawUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
    // Builds every UI text's vertices up front, so the atlas holds all glyphs before uploading.
    std::vector<std::vector<TextVertex>> layoutUiTexts(FontBackend& font, const UiDrawList& ui);
    void drawUi(const UiDrawList& ui, const std::vector<std::vector<TextVertex>>& texts, int width, int height);

    // ---- the frame (frame_target.cpp) ----

    bool ensureFrame(int w, int h);
    // Copies the scene's colour into the resolved frame, smoothing edges in the marked tiles.
    void smoothEdges();
    void clearEdgeTiles(int width, int height);
    // Marks the tiles a mesh's world bounds reach on screen.
    void markEdgeTiles(const Bounds& world, const glm::mat4& viewProj);
    void present(int w, int h);
    Image readFrame();
};

}  // namespace zr
