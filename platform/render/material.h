// Textures and materials. The core keeps pixels; the renderer uploads them
// when their version changes. Loaded resources are shared; a material written
// through a renderer becomes that renderer's own copy (MeshRenderer::material()).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/backends.h"
#include "platform/core/colour.h"

namespace zr {

class Texture {
public:
    Texture() = default;
    explicit Texture(Image image) : image_(std::move(image)) {}
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    std::uint64_t version() const { return version_; }
    bool smooth = true;  // linear filtering
    std::string name;    // a packaged texture's resource name, without folder or extension

private:
    Image image_;
    std::uint64_t version_ = 1;
};
using TexturePtr = std::shared_ptr<Texture>;

enum class CubeFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

// Six square RGBA faces. Pixel (x, y) of a face: y = 0 is the face's top row in
// the cube-map convention (+X: s = -z, t = -y; -X: s = +z, t = -y; +Y: s = +x, t = +z;
// -Y: s = +x, t = -z; +Z: s = +x, t = -y; -Z: s = -x, t = -y).
class CubeTexture {
public:
    explicit CubeTexture(int size);
    int size() const { return size_; }
    void setPixel(CubeFace face, int x, int y, Colour c);   // out of range: ignored
    void setPixelBytes(CubeFace face, int x, int y, const std::uint8_t rgba[4]);
    Colour pixel(CubeFace face, int x, int y) const;
    const std::vector<std::uint8_t>& faceBytes(CubeFace face) const { return faces_[index(face)]; }
    // Marks a face ready for upload (the renderer uploads changed faces once).
    void apply(CubeFace face);
    std::uint64_t version(CubeFace face) const { return versions_[index(face)]; }
    int uploads() const { return uploads_; }  // apply() calls so far

private:
    static std::size_t index(CubeFace f) { return static_cast<std::size_t>(f); }
    int size_;
    std::array<std::vector<std::uint8_t>, 6> faces_;
    std::array<std::uint64_t, 6> versions_{};
    int uploads_ = 0;
};
using CubeTexturePtr = std::shared_ptr<CubeTexture>;

// Which shader draws a material.
enum class Shading {
    Lit,        // base colour × main texture, soft diffuse light
    DiceTheme,  // base colour × cube texture "_cube" sampled by the local direction
    Metallic,   // lit with a strong specular sheen
    Unlit,      // base colour × main texture, no light
    Shadow,     // soft radial blob, alpha from the distance to the centre
};

class Material {
public:
    std::string name;
    Shading shading = Shading::Lit;
    Colour color{1, 1, 1, 1};  // base colour ("main colour")
    TexturePtr mainTexture;
    std::map<std::string, CubeTexturePtr, std::less<>> cubes;  // named slots, e.g. "_cube"
    bool transparent = false;  // drawn after opaque objects, blended
    bool depthWrite = false;   // a transparent surface that still hides what is drawn after it behind it
    bool doubleSided = false;

    void setCube(std::string_view slot, CubeTexturePtr cube) { cubes[std::string(slot)] = std::move(cube); }
    CubeTexturePtr cube(std::string_view slot) const {
        auto it = cubes.find(slot);
        return it == cubes.end() ? nullptr : it->second;
    }
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace zr
