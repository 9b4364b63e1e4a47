// The camera component: projection, culling mask, background, and the point
// conversions between world, viewport (0..1, bottom-left origin; z = distance
// from the camera along its view) and screen (pixels, bottom-left origin).
// A camera looks along its local +z with its local +y as the screen's up.
#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/colour.h"
#include "platform/core/component.h"

namespace zr {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit
};

// A plane n·p + d = 0 with unit normal n.
struct Plane {
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
};

class Camera : public Cloneable<Camera> {
public:
    bool isMain = true;
    bool orthographic = true;
    float orthographicSize = 1;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees (perspective)
    float nearClip = 0.3f;
    float farClip = 1000;
    Colour background{0, 0, 0, 1};
    int cullingMask = ~0;  // bit per layer; drawn when set

    float aspect() const;  // screen width / height (1 for an empty screen)
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    glm::vec3 worldToViewport(const glm::vec3& world) const;
    glm::vec3 viewportToWorld(const glm::vec3& viewport) const;
    glm::vec3 worldToScreen(const glm::vec3& world) const;
    glm::vec3 screenToWorld(const glm::vec3& screen) const;
    glm::vec3 screenToViewport(const glm::vec3& screen) const;
    glm::vec3 viewportToScreen(const glm::vec3& viewport) const;
    Ray screenPointToRay(glm::vec2 screen) const;

    // Left, right, bottom, top, near, far; normals point into the view.
    std::array<Plane, 6> frustumPlanes() const;
    // Camera-space corners (x right, y up, z forward) of the full view at a distance:
    // bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> frustumCorners(float distance) const;

    // For renderers: GL-style view (looking down -z) and projection. The view is a
    // mirror of GL's convention (x right, y up, looking along +z), so counter-clockwise
    // triangles seen from outside appear clockwise on screen: use glFrontFace(GL_CW).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    glm::vec2 halfExtentAt(float distance) const;  // half width, half height of the view
    glm::vec2 screenSize() const;
};

}  // namespace zr
