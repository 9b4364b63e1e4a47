/*
 * Builds the primitive shapes in code and measures meshes by walking their vertices. The plane,
 * quad and cube are built on the first call and then shared, while discs and rounded rectangles
 * depend on their arguments and are built anew each time. Index order decides which side is
 * outside, so each builder keeps it in step with the normals it writes.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace zr {

void Bounds::encapsulate(const glm::vec3& p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

// A mesh without vertices gives a box still marked empty, which callers have to check.
Bounds Mesh::bounds() const {
    Bounds b;
    for (const auto& p : positions) b.encapsulate(p);
    return b;
}

float Mesh::enclosingRadius(const glm::vec3& centre) const {
    float r = 0;
    for (const auto& p : positions) r = std::max(r, glm::length(p - centre));
    return r;
}

MeshPtr planeMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>();
        const float h = kPlaneSize / 2;
        m->positions = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
        m->normals.assign(4, glm::vec3(0, 1, 0));
        m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Vertex 2 comes before vertex 1 so that the triangle's cross product points to +y, like
        // the normals.
        m->indices = {0, 2, 1, 0, 3, 2};
        return m;
    }();
    return mesh;
}

MeshPtr quadMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>();
        m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        m->normals.assign(4, glm::vec3(0, 0, -1));
        m->uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        m->indices = {0, 2, 1, 0, 3, 2};
        return m;
    }();
    return mesh;
}

MeshPtr cubeMesh() {
    static const MeshPtr mesh = [] {
        auto m = std::make_shared<Mesh>();
        const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& n : normals) {
            // The helper axis must not be parallel to the normal, or the cross product would be
            // zero and the face would collapse. For n = +x, a is +y, u is -z and v is +y.
            const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 u = glm::cross(a, n), v = glm::cross(n, u);
            const auto base = static_cast<std::uint32_t>(m->positions.size());
            const glm::vec3 c = n * 0.5f;
            m->positions.push_back(c - u * 0.5f - v * 0.5f);
            m->positions.push_back(c + u * 0.5f - v * 0.5f);
            m->positions.push_back(c + u * 0.5f + v * 0.5f);
            m->positions.push_back(c - u * 0.5f + v * 0.5f);
            for (int i = 0; i < 4; ++i) m->normals.push_back(n);
            m->uvs.insert(m->uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            // Keep counter-clockwise seen from outside.
            if (glm::dot(glm::cross(u, v), n) > 0)
                m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else
                m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        return m;
    }();
    return mesh;
}

MeshPtr discMesh(int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    m->positions.push_back({0, 0, 0});
    m->normals.push_back({0, 1, 0});
    m->uvs.push_back({0.5f, 0.5f});
    // The loop includes i = segments, so the rim's first point is stored twice and the last
    // triangle needs no wrap-around: 32 segments give 34 vertices with the centre.
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        m->positions.push_back({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
        m->normals.push_back({0, 1, 0});
        m->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 1; i <= segments; ++i)
        m->indices.insert(m->indices.end(), {0u, static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(i)});
    return m;
}

MeshPtr roundedRectMesh(glm::vec2 size, float radius) {
    auto m = std::make_shared<Mesh>();
    const glm::vec2 h = size * 0.5f;
    // A larger radius would make the corner centres cross over: for size 4 × 2, a radius of 3
    // becomes 1.
    radius = std::min({radius, h.x, h.y});
    constexpr int kSteps = 6;
    m->positions.push_back({0, 0, 0});
    const glm::vec2 centres[4] = {{h.x - radius, h.y - radius}, {-h.x + radius, h.y - radius},
                                  {-h.x + radius, -h.y + radius}, {h.x - radius, -h.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kSteps; ++i) {
            const float a = glm::radians(90.0f * static_cast<float>(corner) + 90.0f * static_cast<float>(i) / kSteps);
            m->positions.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a), 0});
        }
    }
    m->normals.assign(m->positions.size(), glm::vec3(0, 0, -1));
    const auto n = static_cast<std::uint32_t>(m->positions.size());
    // Vertex 0 is the centre of the fan and the rim holds 4 * 7 = 28 points, so at i = 28 the next
    // point wraps to 1. The straight edges come from joining the end of one corner arc to the
    // start of the next.
    for (std::uint32_t i = 1; i < n; ++i) m->indices.insert(m->indices.end(), {0, i == n - 1 ? 1 : i + 1, i});
    return m;
}

}  // namespace zr
