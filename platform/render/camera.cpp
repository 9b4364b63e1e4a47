/*
 * Maps points between world, viewport and screen space for a camera posed by its game object, and
 * derives picking rays, culling planes and GL matrices from the same pose and lens fields.
 * Conversions to and from the screen pass through viewport space, where 0 to 1 spans the view and
 * z stays the distance along forward(). Results are computed afresh on each call, so they follow
 * the object and the screen size.
 */
#include "platform/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace zr {

glm::vec2 Camera::screenSize() const {
    const Screen& s = scene().screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

float Camera::aspect() const {
    const glm::vec2 s = screenSize();
    // An empty screen yields 1, which keeps the divisor from being zero.
    return s.y > 0 && s.x > 0 ? s.x / s.y : 1.0f;
}

glm::vec3 Camera::forward() const { return gameObject().rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Camera::up() const { return gameObject().rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Camera::right() const { return gameObject().rotation() * glm::vec3(1, 0, 0); }

// Perspective extents grow linearly with distance: a 90 degree field of view at distance 10 gives
// a half height of 10.
glm::vec2 Camera::halfExtentAt(float distance) const {
    const float halfHeight =
        orthographic ? orthographicSize : distance * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

glm::vec3 Camera::worldToViewport(const glm::vec3& world) const {
    const glm::vec3 d = world - gameObject().position();
    const float z = glm::dot(d, forward());
    const glm::vec2 half = halfExtentAt(z);
    // In perspective, a point behind the camera has a negative extent, which mirrors x and y, so
    // callers must check the sign of z.
    const float x = half.x != 0 ? glm::dot(d, right()) / (2 * half.x) + 0.5f : 0.5f;
    const float y = half.y != 0 ? glm::dot(d, up()) / (2 * half.y) + 0.5f : 0.5f;
    return {x, y, z};
}

glm::vec3 Camera::viewportToWorld(const glm::vec3& v) const {
    const glm::vec2 half = halfExtentAt(v.z);
    return gameObject().position() + forward() * v.z + right() * ((v.x - 0.5f) * 2 * half.x) +
           up() * ((v.y - 0.5f) * 2 * half.y);
}

glm::vec3 Camera::viewportToScreen(const glm::vec3& v) const {
    const glm::vec2 s = screenSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::screenToViewport(const glm::vec3& p) const {
    const glm::vec2 s = screenSize();
    return {s.x > 0 ? p.x / s.x : 0, s.y > 0 ? p.y / s.y : 0, p.z};
}

glm::vec3 Camera::worldToScreen(const glm::vec3& world) const { return viewportToScreen(worldToViewport(world)); }
glm::vec3 Camera::screenToWorld(const glm::vec3& screen) const { return viewportToWorld(screenToViewport(screen)); }

Ray Camera::screenPointToRay(glm::vec2 screen) const {
    const glm::vec3 v = screenToViewport({screen, nearClip});
    if (orthographic) return {viewportToWorld(v), forward()};
    const glm::vec3 origin = gameObject().position();
    // Depth 1 is arbitrary, since normalizing leaves only the direction.
    return {origin, glm::normalize(viewportToWorld({v.x, v.y, 1}) - origin)};
}

std::array<Plane, 6> Camera::frustumPlanes() const {
    const glm::vec3 c = gameObject().position(), f = forward(), u = up(), r = right();
    // The plane's second value makes dot(n, x) plus it zero at p and positive on the side n points
    // to; all six normals point into the view.
    auto through = [](glm::vec3 n, glm::vec3 p) { return Plane{n, -glm::dot(n, p)}; };
    std::array<Plane, 6> planes;
    if (orthographic) {
        const glm::vec2 half = halfExtentAt(0);
        planes[0] = through(r, c - r * half.x);
        planes[1] = through(-r, c + r * half.x);
        planes[2] = through(u, c - u * half.y);
        planes[3] = through(-u, c + u * half.y);
    } else {
        const float hy = glm::radians(fieldOfView) * 0.5f;
        // Aspect scales the tangent, not the angle: 90 degrees vertically at aspect 2 gives a
        // horizontal half angle of about 63.4 degrees, not 90.
        const float hx = std::atan(std::tan(hy) * aspect());
        planes[0] = through(glm::normalize(r * std::cos(hx) + f * std::sin(hx)), c);
        planes[1] = through(glm::normalize(-r * std::cos(hx) + f * std::sin(hx)), c);
        planes[2] = through(glm::normalize(u * std::cos(hy) + f * std::sin(hy)), c);
        planes[3] = through(glm::normalize(-u * std::cos(hy) + f * std::sin(hy)), c);
    }
    planes[4] = through(f, c + f * nearClip);
    planes[5] = through(-f, c + f * farClip);
    return planes;
}

// Corners are in camera axes, not world space, ordered bottom left, top left, top right, bottom
// right.
std::array<glm::vec3, 4> Camera::frustumCorners(float distance) const {
    const glm::vec2 h = halfExtentAt(distance);
    return {glm::vec3(-h.x, -h.y, distance), glm::vec3(-h.x, h.y, distance), glm::vec3(h.x, h.y, distance),
            glm::vec3(h.x, -h.y, distance)};
}

glm::mat4 Camera::viewMatrix() const {
    // Screen right is the camera's local +x and screen up its local +y while it looks
    // along +z: a mirror image of GL's right-handed view, so front faces turn clockwise.
    const glm::vec3 c = gameObject().position(), r = right(), u = up(), f = forward();
    glm::mat4 view(1);
    for (int i = 0; i < 3; ++i) {
        view[i][0] = r[i];
        view[i][1] = u[i];
        // GL looks down negative z, so forward is negated: from z = 5 facing +z, a point at z = 8
        // lands at -3.
        view[i][2] = -f[i];
    }
    view[3][0] = -glm::dot(r, c);
    view[3][1] = -glm::dot(u, c);
    view[3][2] = glm::dot(f, c);
    return view;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const glm::vec2 h = halfExtentAt(0);
        return glm::ortho(-h.x, h.x, -h.y, h.y, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

}  // namespace zr
