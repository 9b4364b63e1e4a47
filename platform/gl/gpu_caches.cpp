// GPU copies of meshes, textures and cube textures, keyed by the shared object they
// copy and dropped once it is gone; the default white textures and the glyph atlas.
#include "platform/gl/renderer_impl.h"

#include <string>

#include "platform/core/log.h"

namespace zr {

namespace {

// The cached copy of source, or nullptr when there is none or the slot now
// belongs to another object at the same address.
template <class Map, class Ptr>
auto* liveEntry(Map& map, const Ptr& source) {
    auto it = map.find(source.get());
    if (it == map.end()) return static_cast<typename Map::mapped_type*>(nullptr);
    // An expired source locks to null and fails this test too. The stale entry has to go, because
    // the caller's emplace would otherwise leave it in place under the same key.
    if (it->second.source.lock() != source) {
        map.erase(it);
        return static_cast<typename Map::mapped_type*>(nullptr);
    }
    return &it->second;
}

template <class Map>
void dropExpired(Map& map) {
    // erase returns the following entry, so the loop advances by itself only past entries it
    // keeps.
    for (auto it = map.begin(); it != map.end();) it = it->second.source.expired() ? map.erase(it) : std::next(it);
}

// Acts on the texture currently bound to target. Pass mipmaps only when the levels exist, or GL
// treats the texture as incomplete.
void setTextureParameters(GLenum target, bool smooth, bool mipmaps) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Must run before textureName, cubeName and uploadAtlas, which use these names. The atlas gets
// just its name here; its pixels arrive with uploadAtlas.
void GlRenderer::Impl::makeDefaultTextures() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white2d = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, white2d.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    setTextureParameters(GL_TEXTURE_2D, false, false);
    whiteCube = GlTexture::create();
    glBindTexture(GL_TEXTURE_CUBE_MAP, whiteCube.get());
    // The six face targets are consecutive values, and a cube map is complete only when all six
    // have an image.
    for (int i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    setTextureParameters(GL_TEXTURE_CUBE_MAP, false, false);
    atlas = GlTexture::create();
}

// Uploads a mesh once and returns a pointer into the cache, good until the entry is dropped. No
// version is compared, so changes made to a mesh after its first upload do not reach the GPU. Null
// means there is nothing to draw.
MeshGpu* GlRenderer::Impl::meshGpu(const MeshPtr& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
    if (MeshGpu* found = liveEntry(meshes, mesh)) return found;
    const Mesh& m = *mesh;
    std::vector<float> data;
    data.reserve(m.positions.size() * 8);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        // Short normal or uv arrays are filled with an upward normal and zero uv, so each vertex
        // still takes eight floats.
        const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
        data.insert(data.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(m.indices.size());
    for (std::uint32_t i : m.indices)
        if (i < m.positions.size()) indices.push_back(i);
    // Indices past the last vertex were left out above, as drawing with them would read outside
    // the vertex buffer.
    if (indices.size() != m.indices.size())
        log::warn("render: a mesh has indices past its " + std::to_string(m.positions.size()) + " vertices");
    // Keeps whole triangles: 8 indices become 6.
    indices.resize(indices.size() / 3 * 3);

    MeshGpu gpu;
    gpu.source = mesh;
    gpu.vao = GlVertexArray::create();
    gpu.vertices = GlBuffer::create();
    gpu.indices = GlBuffer::create();
    gpu.count = static_cast<GLsizei>(indices.size());
    // Bound first because the vertex array records the attribute pointers and the index buffer
    // binding made below.
    glBindVertexArray(gpu.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // 32 bytes a vertex: position at 0, normal at 12, uv at 24.
    const auto stride = static_cast<GLsizei>(8 * sizeof(float));
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    return &meshes.emplace(mesh.get(), std::move(gpu)).first->second;
}

// The texture's GL name, uploaded or refreshed as needed; the white texture when unusable.
GLuint GlRenderer::Impl::textureName(const TexturePtr& texture) {
    // The fallbacks return before the cache is touched. A pixel buffer shorter than width * height
    // * 4 would make the upload read past its end.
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
    // Covers first upload and refresh alike; a fresh entry depends on its starting version
    // differing from the texture's.
    if (gpu->version != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, gpu->texture.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up in order, so v = 0 is the image's top row.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        // Mipmaps are derived from level 0, so they are rebuilt after each upload.
        if (texture->smooth) glGenerateMipmap(GL_TEXTURE_2D);
        setTextureParameters(GL_TEXTURE_2D, texture->smooth, texture->smooth);
        gpu->version = texture->version();
    }
    return gpu->texture.get();
}

GLuint GlRenderer::Impl::cubeName(const CubeTexturePtr& cube) {
    if (!cube || cube->size() <= 0) return whiteCube.get();
    CubeGpu* gpu = liveEntry(cubes, cube);
    // A new size needs new storage, since the refresh below writes into faces already allocated.
    // The old entry is erased first because emplace does not replace an existing key.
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
    // Binds at most once, and an unchanged cube costs six version checks and no GL calls.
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
void GlRenderer::Impl::uploadFace(const CubeTexture& cube, int face, bool allocate) {
    // Needs the cube's texture bound to GL_TEXTURE_CUBE_MAP. allocate creates the face's storage;
    // without it the pixels go into storage of the same size made earlier.
    const auto& bytes = cube.faceBytes(static_cast<CubeFace>(face));
    const int s = cube.size();
    // GL would read past the end of a shorter buffer: a side of 64 needs 16384 bytes.
    if (bytes.size() < static_cast<std::size_t>(s) * s * 4) return;
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
    if (allocate)
        glTexImage2D(target, 0, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    else
        glTexSubImage2D(target, 0, 0, 0, s, s, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
}

void GlRenderer::Impl::uploadAtlas(FontBackend& font) {
    const Image& img = font.atlas();
    // The atlas holds one byte a pixel despite the field's name, so the check has no factor of 4.
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<std::size_t>(img.width) * img.height)
        return;
    if (font.atlasVersion() == atlasVersion && img.width == atlasWidth && img.height == atlasHeight) return;
    glBindTexture(GL_TEXTURE_2D, atlas.get());
    // GL's default alignment of 4 would take a 5-pixel row as 8 bytes and skew the glyphs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE, img.rgba.data());
    setTextureParameters(GL_TEXTURE_2D, true, false);
    // Recorded after the upload, so the next call with the same version and size returns early.
    atlasVersion = font.atlasVersion();
    atlasWidth = img.width;
    atlasHeight = img.height;
}

// Erasing an entry deletes its GL objects, so the renderer's context must be current.
void GlRenderer::Impl::dropExpiredCopies() {
    dropExpired(meshes);
    dropExpired(textures);
    dropExpired(cubes);
}

// Copies whose source is gone still count until they are dropped; the white textures and the atlas
// do not count.
std::size_t GlRenderer::cachedObjects() const {
    return impl_->meshes.size() + impl_->textures.size() + impl_->cubes.size();
}

}  // namespace zr
