// Meshes (shared, immutable once built) and simple primitives.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace zr {

struct Bounds {
    glm::vec3 min{0}, max{0};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(const glm::vec3& p);
    bool empty = true;
};

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // may be empty
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise from outside
    Bounds bounds() const;
    float enclosingRadius(const glm::vec3& centre) const;  // max distance of a vertex from centre
};

using MeshPtr = std::shared_ptr<const Mesh>;

// The plane primitive: 100 × 100 units in the local x-z plane, normal +y.
inline constexpr float kPlaneSize = 100.0f;
MeshPtr planeMesh();
MeshPtr quadMesh();  // 1 × 1 in the local x-y plane, facing -z (like a text), centred
MeshPtr cubeMesh();  // 1 × 1 × 1, centred
MeshPtr discMesh(int segments = 32);  // radius 0.5 in the x-z plane, normal +y
// size.x × size.y with corners of `radius` (held to half the shorter side), in the
// local x-y plane facing -z (like a text), centred; a fresh mesh each call.
MeshPtr roundedRectMesh(glm::vec2 size, float radius);

}  // namespace zr
