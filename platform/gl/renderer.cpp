#include "platform/gl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/gl/gl_resources.h"
#include "platform/gl/screenshot.h"
#include "platform/gl/shaders.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace zr {

using namespace zr::gl;

namespace {

constexpr int kWantedSamples = 4;
constexpr float kBoldEdgeShift = 0.07f;        // in atlas units (0-1): how much heavier bold is
constexpr float kUnderlineTop = -0.08f;        // em below the baseline
constexpr float kUnderlineBottom = -0.15f;

// ---- programs ----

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
    void set(const char* name, const glm::vec3& v) { glUniform3fv(loc(name), 1, glm::value_ptr(v)); }
    void set(const char* name, const glm::vec4& v) { glUniform4fv(loc(name), 1, glm::value_ptr(v)); }
    void set(const char* name, const Colour& c) { glUniform4f(loc(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(loc(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(loc(name), 1, GL_FALSE, glm::value_ptr(m)); }

private:
    GlProgram program_;
    std::unordered_map<std::string, GLint> locations_;
};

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

bool blended(const Material& m) { return m.transparent || m.shading == Shading::Shadow; }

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

// The cached copy of source, or nullptr when there is none or the slot now
// belongs to another object at the same address.
template <class Map, class Ptr>
auto* liveEntry(Map& map, const Ptr& source) {
    auto it = map.find(source.get());
    if (it == map.end()) return static_cast<typename Map::mapped_type*>(nullptr);
    if (it->second.source.lock() != source) {
        map.erase(it);
        return static_cast<typename Map::mapped_type*>(nullptr);
    }
    return &it->second;
}

template <class Map>
void dropExpired(Map& map) {
    for (auto it = map.begin(); it != map.end();) it = it->second.source.expired() ? map.erase(it) : std::next(it);
}

void setTextureParameters(GLenum target, bool smooth, bool mipmaps) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// ---- text geometry ----

struct TextVertex {
    float x, y, z, u, v, solid;
};

void appendQuad(std::vector<TextVertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                float v1, float solid) {
    out.push_back({x0, y0, 0, u0, v0, solid});
    out.push_back({x1, y0, 0, u1, v0, solid});
    out.push_back({x1, y1, 0, u1, v1, solid});
    out.push_back({x0, y0, 0, u0, v0, solid});
    out.push_back({x1, y1, 0, u1, v1, solid});
    out.push_back({x0, y1, 0, u0, v1, solid});
}

void appendLine(std::vector<TextVertex>& out, const TextLayout& line, glm::vec2 origin, float scale,
                bool underline) {
    for (const GlyphQuad& q : line.quads)
        appendQuad(out, origin.x + q.x0 * scale, origin.y + q.y0 * scale, origin.x + q.x1 * scale,
                   origin.y + q.y1 * scale, q.u0, q.v0, q.u1, q.v1, 0);
    if (underline && line.width > 0)
        appendQuad(out, origin.x, origin.y + kUnderlineBottom * scale, origin.x + line.width * scale,
                   origin.y + kUnderlineTop * scale, 0, 0, 0, 0, 1);
}

// Glyph quads of text: the block's em coordinates moved by offset, lines
// aligned inside the block width (0 left, 0.5 centre, 1 right), times scale.
void appendText(std::vector<TextVertex>& out, FontBackend& font, std::string_view text, const TextLayout& full,
                glm::vec2 offset, float align, float scale, bool underline) {
    const float lineHeight = full.ascent + full.descent;
    if (text.find('\n') == std::string_view::npos) {
        appendLine(out, full, offset * scale, scale, underline);
        return;
    }
    const std::vector<std::string> lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLayout line = font.layout(lines[i]);
        const glm::vec2 origin(offset.x + (full.width - line.width) * align,
                               offset.y - static_cast<float>(i) * lineHeight);
        appendLine(out, line, origin * scale, scale, underline);
    }
}

// ---- the frame ----

struct FrameTarget {
    int width = 0, height = 0, samples = 0;
    GlFramebuffer multisampled, resolved;
    GlRenderbuffer msColor, msDepth, color, depth;

    bool valid() const { return static_cast<bool>(resolved); }
    GLuint drawTarget() const { return samples > 0 ? multisampled.get() : resolved.get(); }

    static GlRenderbuffer storage(int samples, GLenum format, int w, int h) {
        GlRenderbuffer rb = GlRenderbuffer::create();
        glBindRenderbuffer(GL_RENDERBUFFER, rb.get());
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        return rb;
    }

    static bool complete(GLuint fb) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool build(int w, int h, int wantedSamples) {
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

    void resolve() const {
        if (samples == 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.get());
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
};

struct MeshDraw {
    const Mesh* mesh;
    MeshGpu* gpu;
    const Material* material;
    glm::mat4 model;
    float depth;  // along the camera's view
    int order;
};

struct TextDraw {
    std::vector<TextVertex> vertices;
    glm::mat4 model;
    Colour color, outlineColor;
    float edge = 0.5f;
    float outline = 0;  // atlas units
    int order = 0;
};

// Breaks text into lines no wider than maxWidthEm at spaces (a word wider
// than that keeps a line of its own). The interface normally wraps before
// it draws; this serves commands that ask the renderer to.
std::string wrapLines(FontBackend& font, std::string_view text, float maxWidthEm) {
    std::string out;
    const std::vector<std::string> paragraphs = split(text, '\n');
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        std::string line;
        for (const std::string& word : split(paragraphs[p], ' ')) {
            const std::string candidate = line.empty() ? word : line + ' ' + word;
            if (!line.empty() && font.layout(candidate).width > maxWidthEm) {
                out += line;
                out += '\n';
                line = word;
            } else {
                line = candidate;
            }
        }
        out += line;
    }
    return out;
}

}  // namespace

struct GlRenderer::Impl {
    std::vector<Program> programs;
    bool ok = true;
    GlTexture white2d, whiteCube, atlas;
    int atlasWidth = 0, atlasHeight = 0;
    std::uint64_t atlasVersion = 0;
    GlVertexArray textVao, uiVao;
    GlBuffer textVbo, uiVbo;
    FrameTarget frame;
    int maxSamples = 0;
    bool frameFailed = false;
    RenderStats stats;

    std::unordered_map<const Mesh*, MeshGpu> meshes;
    std::unordered_map<const Texture*, TextureGpu> textures;
    std::unordered_map<const CubeTexture*, CubeGpu> cubes;

    Program& program(ProgramKind k) { return programs[static_cast<std::size_t>(k)]; }

    Impl() {
        for (int k = 0; k < static_cast<int>(ProgramKind::Count); ++k) {
            programs.emplace_back(static_cast<ProgramKind>(k));
            if (!programs.back().ok()) ok = false;
        }
        if (!ok) return;
        // Samplers: 2D textures on unit 0, cube textures on unit 1.
        for (auto& p : programs) {
            p.use();
            p.set("u_mainTex", 0);
            p.set("u_cube", 1);
            p.set("u_atlas", 0);
            p.set("u_image", 0);
        }
        makeDefaultTextures();
        makeStreamingArrays();
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (epoxy_has_gl_extension("GL_ARB_seamless_cube_map") || epoxy_gl_version() >= 32)
            glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    }

    void makeDefaultTextures() {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        white2d = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, white2d.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        setTextureParameters(GL_TEXTURE_2D, false, false);
        whiteCube = GlTexture::create();
        glBindTexture(GL_TEXTURE_CUBE_MAP, whiteCube.get());
        for (int i = 0; i < 6; ++i)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        setTextureParameters(GL_TEXTURE_CUBE_MAP, false, false);
        atlas = GlTexture::create();
    }

    void makeStreamingArrays() {
        textVao = GlVertexArray::create();
        textVbo = GlBuffer::create();
        glBindVertexArray(textVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, textVbo.get());
        const auto stride = static_cast<GLsizei>(sizeof(TextVertex));
        glEnableVertexAttribArray(kAttribPosition);
        glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kAttribUv);
        glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(kAttribSolid);
        glVertexAttribPointer(kAttribSolid, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));

        uiVao = GlVertexArray::create();
        uiVbo = GlBuffer::create();
        glBindVertexArray(uiVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
        const auto uiStride = static_cast<GLsizei>(4 * sizeof(float));
        glEnableVertexAttribArray(kAttribPosition);
        glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kAttribUv);
        glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<void*>(2 * sizeof(float)));
        glBindVertexArray(0);
    }

    // ---- uploads ----

    MeshGpu* meshGpu(const MeshPtr& mesh) {
        if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
        if (MeshGpu* found = liveEntry(meshes, mesh)) return found;
        const Mesh& m = *mesh;
        std::vector<float> data;
        data.reserve(m.positions.size() * 8);
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
            data.insert(data.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(m.indices.size());
        for (std::uint32_t i : m.indices)
            if (i < m.positions.size()) indices.push_back(i);
        if (indices.size() != m.indices.size())
            log::warn("render: a mesh has indices past its " + std::to_string(m.positions.size()) + " vertices");
        indices.resize(indices.size() / 3 * 3);

        MeshGpu gpu;
        gpu.source = mesh;
        gpu.vao = GlVertexArray::create();
        gpu.vertices = GlBuffer::create();
        gpu.indices = GlBuffer::create();
        gpu.count = static_cast<GLsizei>(indices.size());
        glBindVertexArray(gpu.vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(8 * sizeof(float));
        glEnableVertexAttribArray(kAttribPosition);
        glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(kAttribNormal);
        glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(kAttribUv);
        glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        return &meshes.emplace(mesh.get(), std::move(gpu)).first->second;
    }

    // The texture's GL name, uploaded or refreshed as needed; the white texture when unusable.
    GLuint textureName(const TexturePtr& texture) {
        if (!texture) return white2d.get();
        const Image& img = texture->image();
        if (img.width <= 0 || img.height <= 0 ||
            img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4)
            return white2d.get();
        TextureGpu* gpu = liveEntry(textures, texture);
        if (!gpu) {
            TextureGpu fresh;
            fresh.source = texture;
            fresh.texture = GlTexture::create();
            gpu = &textures.emplace(texture.get(), std::move(fresh)).first->second;
        }
        if (gpu->version != texture->version()) {
            glBindTexture(GL_TEXTURE_2D, gpu->texture.get());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows go up in order, so v = 0 is the image's top row.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.rgba.data());
            if (texture->smooth) glGenerateMipmap(GL_TEXTURE_2D);
            setTextureParameters(GL_TEXTURE_2D, texture->smooth, texture->smooth);
            gpu->version = texture->version();
        }
        return gpu->texture.get();
    }

    GLuint cubeName(const CubeTexturePtr& cube) {
        if (!cube || cube->size() <= 0) return whiteCube.get();
        CubeGpu* gpu = liveEntry(cubes, cube);
        if (!gpu || gpu->size != cube->size()) {
            if (gpu) cubes.erase(cube.get());
            CubeGpu fresh;
            fresh.source = cube;
            fresh.texture = GlTexture::create();
            fresh.size = cube->size();
            glBindTexture(GL_TEXTURE_CUBE_MAP, fresh.texture.get());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int i = 0; i < 6; ++i) uploadFace(*cube, i, true);
            setTextureParameters(GL_TEXTURE_CUBE_MAP, true, false);
            for (int i = 0; i < 6; ++i) fresh.versions[i] = cube->version(static_cast<CubeFace>(i));
            return cubes.emplace(cube.get(), std::move(fresh)).first->second.texture.get();
        }
        bool bound = false;
        for (int i = 0; i < 6; ++i) {
            const std::uint64_t v = cube->version(static_cast<CubeFace>(i));
            if (v == gpu->versions[i]) continue;
            if (!bound) {
                glBindTexture(GL_TEXTURE_CUBE_MAP, gpu->texture.get());
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                bound = true;
            }
            uploadFace(*cube, i, false);
            gpu->versions[i] = v;
        }
        return gpu->texture.get();
    }

    // Face rows in order: y = 0 is the face's top row in GL's cube-map convention.
    static void uploadFace(const CubeTexture& cube, int face, bool allocate) {
        const auto& bytes = cube.faceBytes(static_cast<CubeFace>(face));
        const int s = cube.size();
        if (bytes.size() < static_cast<std::size_t>(s) * s * 4) return;
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
        if (allocate)
            glTexImage2D(target, 0, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        else
            glTexSubImage2D(target, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }

    void uploadAtlas(FontBackend& font) {
        const Image& img = font.atlas();
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<std::size_t>(img.width) * img.height)
            return;
        if (font.atlasVersion() == atlasVersion && img.width == atlasWidth && img.height == atlasHeight) return;
        glBindTexture(GL_TEXTURE_2D, atlas.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE, img.rgba.data());
        setTextureParameters(GL_TEXTURE_2D, true, false);
        atlasVersion = font.atlasVersion();
        atlasWidth = img.width;
        atlasHeight = img.height;
    }

    // ---- collecting ----

    static bool inMask(const Camera& cam, const GameObject& o) {
        const int layer = o.layer();
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cam.cullingMask) >> layer) & 1u);
    }

    void collectMeshes(Scene& scene, const Camera& cam, std::vector<MeshDraw>& opaque,
                       std::vector<MeshDraw>& transparent) {
        static const Material fallback;  // white, lit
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
            if (!blended(*m)) {
                opaque.push_back({r->mesh.get(), gpu, m, model, 0, r->sortingOrder});
                continue;
            }
            const float depth = glm::dot(r->worldBounds().center() - camPos, forward);
            transparent.push_back({r->mesh.get(), gpu, m, model, depth, r->sortingOrder});
        }
        std::stable_sort(transparent.begin(), transparent.end(), [](const MeshDraw& a, const MeshDraw& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.depth > b.depth;
        });
    }

    void collectTexts(Scene& scene, const Camera& cam, std::vector<TextDraw>& tested, std::vector<TextDraw>& overlay) {
        FontBackend& font = scene.font();
        const float range = std::max(font.distanceRange(), 1e-4f);
        for (TextRenderer* t : scene.findComponents<TextRenderer>()) {
            const GameObject& o = t->gameObject();
            if (!t->enabled || o.destroyed() || t->text.empty()) continue;
            if (!inMask(cam, o)) {
                ++stats.culledByLayer;
                continue;
            }
            if (t->color.a <= 0 && (t->outline <= 0 || t->outlineColor.a <= 0)) continue;
            const TextLayout layout = font.layout(t->text);
            TextDraw d;
            appendText(d.vertices, font, t->text, layout, textAnchorOffset(layout, t->anchor),
                       textLineAlignment(t->anchor), t->size, t->underline);
            if (d.vertices.empty()) continue;
            d.model = o.localToWorld();
            if (t->depthOffset != 0) d.model = glm::translate(glm::mat4(1), -cam.forward() * t->depthOffset) * d.model;
            d.color = t->color;
            d.outlineColor = t->outlineColor;
            d.edge = t->bold ? 0.5f - kBoldEdgeShift : 0.5f;
            d.outline = std::clamp(t->outline, 0.0f, 0.3f) / range;
            d.outline = std::min(d.outline, d.edge - 0.02f);
            d.order = t->sortingOrder;
            (t->overlay ? overlay : tested).push_back(std::move(d));
        }
        std::stable_sort(overlay.begin(), overlay.end(),
                         [](const TextDraw& a, const TextDraw& b) { return a.order < b.order; });
    }

    // ---- drawing ----

    void drawMeshes(const std::vector<MeshDraw>& draws, const Camera& cam, const glm::mat4& viewProj) {
        const glm::vec3 camPos = cam.gameObject().position(), forward = cam.forward();
        // Meshes wind counter-clockwise seen from outside; a mirroring view or model turns that around.
        const bool mirroredView = glm::determinant(glm::mat3(cam.viewMatrix())) < 0;
        for (const MeshDraw& d : draws) {
            const Material& m = *d.material;
            Program& p = program(programFor(m.shading));
            p.use();
            p.set("u_model", d.model);
            p.set("u_viewProjection", viewProj);
            p.set("u_normalMatrix", glm::mat3(glm::transpose(glm::inverse(d.model))));
            p.set("u_color", m.color);
            p.set("u_cameraPos", camPos);
            p.set("u_cameraForward", forward);
            p.set("u_orthographic", cam.orthographic ? 1 : 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureName(m.mainTexture));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_CUBE_MAP, m.shading == Shading::DiceTheme ? cubeName(m.cube("_cube"))
                                                                               : whiteCube.get());
            glActiveTexture(GL_TEXTURE0);
            if (m.doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                const bool mirroredModel = glm::determinant(glm::mat3(d.model)) < 0;
                glFrontFace(mirroredView != mirroredModel ? GL_CW : GL_CCW);
            }
            glBindVertexArray(d.gpu->vao.get());
            const bool writesDepth = m.transparent && m.depthWrite;
            if (writesDepth) glDepthMask(GL_TRUE);
            glDrawElements(GL_TRIANGLES, d.gpu->count, GL_UNSIGNED_INT, nullptr);
            if (writesDepth) glDepthMask(GL_FALSE);
        }
        glFrontFace(GL_CCW);
    }

    void drawTextVertices(const std::vector<TextVertex>& v, const glm::mat4& mvp, const Colour& color,
                          const Colour& outlineColor, float edge, float outline) {
        Program& p = program(ProgramKind::Text);
        p.use();
        p.set("u_mvp", mvp);
        p.set("u_color", color);
        p.set("u_outlineColor", outlineColor);
        p.set("u_edge", edge);
        p.set("u_outline", outline);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.get());
        glBindVertexArray(textVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, textVbo.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(TextVertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }

    void drawTexts(const std::vector<TextDraw>& texts, const glm::mat4& viewProj) {
        for (const TextDraw& t : texts)
            drawTextVertices(t.vertices, viewProj * t.model, t.color, t.outlineColor, t.edge, t.outline);
    }

    void drawUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        const float data[] = {x0, y0, u0, v1, x1, y0, u1, v1, x1, y1, u1, v0,
                              x0, y0, u0, v1, x1, y1, u1, v0, x0, y1, u0, v0};
        glBindVertexArray(uiVao.get());
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
        glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }

    // Builds every UI text's vertices up front, so the atlas holds all glyphs before uploading.
    std::vector<std::vector<TextVertex>> layoutUiTexts(FontBackend& font, const UiDrawList& ui) {
        std::vector<std::vector<TextVertex>> out(ui.size());
        for (std::size_t i = 0; i < ui.size(); ++i) {
            const UiDrawCommand& c = ui[i];
            if (c.kind != UiDrawCommand::Kind::Text || c.text.empty() || c.fontPixels <= 0) continue;
            const std::string text = c.wrap && c.w > 0 ? wrapLines(font, c.text, c.w / c.fontPixels) : c.text;
            const TextLayout layout = font.layout(text);
            const float px = c.fontPixels;
            const float blockHeight = static_cast<float>(std::max(layout.lines, 1)) * (layout.ascent + layout.descent);
            float top = c.y + c.h;  // pixels
            if (c.valign == UiVAlign::Middle) top = c.y + c.h / 2 + blockHeight * px / 2;
            if (c.valign == UiVAlign::Bottom) top = c.y + blockHeight * px;
            const float align = c.align == UiAlign::Left ? 0.0f : c.align == UiAlign::Center ? 0.5f : 1.0f;
            const float left = c.x + (c.w - layout.width * px) * align;
            // Whole pixels for the first baseline keep small text crisp.
            const glm::vec2 origin(std::round(left), std::round(top - layout.ascent * px));
            appendText(out[i], font, text, layout, origin / px, align, px, false);
        }
        return out;
    }

    void drawUi(const UiDrawList& ui, const std::vector<std::vector<TextVertex>>& texts, int width, int height) {
        const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
        for (std::size_t i = 0; i < ui.size(); ++i) {
            const UiDrawCommand& c = ui[i];
            if (c.clipW > 0 && c.clipH > 0) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(c.clipX)), static_cast<GLint>(std::floor(c.clipY)),
                          static_cast<GLsizei>(std::ceil(c.clipW)), static_cast<GLsizei>(std::ceil(c.clipH)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            switch (c.kind) {
                case UiDrawCommand::Kind::Rect: {
                    if (c.w <= 0 || c.h <= 0) break;
                    Program& p = program(ProgramKind::UiRect);
                    p.use();
                    p.set("u_projection", projection);
                    p.set("u_rect", glm::vec4(c.x, c.y, c.w, c.h));
                    p.set("u_radius", c.cornerRadius);
                    p.set("u_border", std::max(c.borderWidth, 0.0f));
                    p.set("u_shadow", std::max(c.shadow, 0.0f));
                    p.set("u_color", c.color);
                    p.set("u_borderColor", c.borderColor);
                    const float m = std::max(c.shadow, 0.0f) * 1.5f + 2.0f;
                    drawUiQuad(c.x - m, c.y - m, c.x + c.w + m, c.y + c.h + m, 0, 0, 1, 1);
                    ++stats.uiCommands;
                    break;
                }
                case UiDrawCommand::Kind::Image: {
                    if (!c.texture || c.w <= 0 || c.h <= 0) break;
                    Program& p = program(ProgramKind::UiImage);
                    p.use();
                    p.set("u_projection", projection);
                    p.set("u_color", c.color);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, textureName(c.texture));
                    drawUiQuad(c.x, c.y, c.x + c.w, c.y + c.h, 0, 0, 1, 1);
                    ++stats.uiCommands;
                    break;
                }
                case UiDrawCommand::Kind::Text:
                    if (texts[i].empty()) break;
                    drawTextVertices(texts[i], projection, c.color, Colour(0, 0, 0, 0), 0.5f, 0);
                    ++stats.uiCommands;
                    break;
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }

    bool ensureFrame(int w, int h) {
        if (frame.valid() && frame.width == w && frame.height == h) return true;
        if (!frame.build(w, h, std::min(kWantedSamples, maxSamples))) {
            if (!frameFailed) log::error("render: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " frame");
            frameFailed = true;
            return false;
        }
        frameFailed = false;
        return true;
    }

    void render(Scene& scene, const UiDrawList& ui) {
        stats = {};
        if (!ok) return;
        const int width = std::max(scene.screen().width, 1), height = std::max(scene.screen().height, 1);
        if (!ensureFrame(width, height)) return;

        FontBackend& font = scene.font();
        Camera* cam = scene.mainCamera();
        std::vector<MeshDraw> opaque, transparent;
        std::vector<TextDraw> tested, overlay;
        std::vector<std::vector<TextVertex>> uiTexts;
        const auto layoutTexts = [&] {
            tested.clear();
            overlay.clear();
            if (cam) collectTexts(scene, *cam, tested, overlay);
            uiTexts = layoutUiTexts(font, ui);
        };
        const int atlasW = font.atlas().width, atlasH = font.atlas().height;
        if (cam) collectMeshes(scene, *cam, opaque, transparent);
        layoutTexts();
        // A grown atlas moves every glyph's uv: lay the texts out again.
        if (font.atlas().width != atlasW || font.atlas().height != atlasH) {
            const int culled = stats.culledByLayer;
            layoutTexts();
            stats.culledByLayer = culled;
        }
        uploadAtlas(font);

        glBindFramebuffer(GL_FRAMEBUFFER, frame.drawTarget());
        glViewport(0, 0, width, height);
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
            glDepthMask(GL_FALSE);
            drawMeshes(transparent, *cam, viewProj);
            stats.transparent = static_cast<int>(transparent.size());

            glDisable(GL_CULL_FACE);
            // Texts lie on surfaces: pull them a little towards the camera.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -2.0f);
            drawTexts(tested, viewProj);
            glDisable(GL_POLYGON_OFFSET_FILL);
            stats.texts = static_cast<int>(tested.size());

            glDisable(GL_DEPTH_TEST);
            drawTexts(overlay, viewProj);
            stats.overlayTexts = static_cast<int>(overlay.size());
        }

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawUi(ui, uiTexts, width, height);

        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindVertexArray(0);
        frame.resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        dropExpired(meshes);
        dropExpired(textures);
        dropExpired(cubes);
    }

    void present(int w, int h) {
        if (!frame.valid() || w <= 0 || h <= 0) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool same = w == frame.width && h == frame.height;
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    Image readFrame() {
        if (!frame.valid()) return {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.resolved.get());
        Image img = readFramebufferPixels(frame.width, frame.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return img;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;
bool GlRenderer::ok() const { return impl_->ok; }
void GlRenderer::render(Scene& scene, const UiDrawList& ui) { impl_->render(scene, ui); }
void GlRenderer::present(int w, int h) { impl_->present(w, h); }
Image GlRenderer::readFrame() { return impl_->readFrame(); }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }
std::size_t GlRenderer::cachedObjects() const {
    return impl_->meshes.size() + impl_->textures.size() + impl_->cubes.size();
}
int GlRenderer::samples() const { return impl_->frame.samples; }

}  // namespace zr
