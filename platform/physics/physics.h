// Physics components: rigid bodies, colliders, physics materials.
// Units: metres, kilograms, seconds. Forces and velocities set during a frame
// act at the next physics step.
#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace zr {
class GameObject;
}

namespace zr {

// How two materials' values combine at a contact.
enum class Combine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // restitution 0-1
    float rollingFriction = 0.0f;
    Combine frictionCombine = Combine::Average;  // also for rolling friction
    Combine bounceCombine = Combine::Average;
};

// A dynamic (or kinematic) body for its object. Settings are read at every step.
class RigidBody : public Cloneable<RigidBody> {
public:
    float mass = 1;  // kg; a non-positive mass logs and acts as 0.001 kg
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its object's transform
    // Drag per second: each step scales the velocity by 1 / (1 + damping × step).
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Continuous collision detection for fast small bodies. A fast impact is then
    // met a step early by a swept contact, which stops the body without a bounce.
    bool continuous = false;
    // The same moment of inertia about every axis, as a regular solid has (a fair die).
    // Otherwise it is estimated from the shape's bounding box in the object's own axes,
    // which for a d12 or a d20 differs from axis to axis and favours the faces on them.
    bool evenInertia = false;
    // False: the body meets static and kinematic bodies only and passes through other
    // dynamic ones (e.g. dice shaken in the hand, which are placed anew every frame).
    bool collidesWithDynamic = true;

    // The body's velocity after the last step, or the value set since (m/s).
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);  // acts at the next step and wakes the body
    glm::vec3 angularVelocity() const;  // rad/s
    void setAngularVelocity(const glm::vec3& w);
    // Acts over the next physics step only: velocity change = force / mass × step.
    void addForce(const glm::vec3& force);
    // Asleep: at rest long enough that the world stopped simulating it. A new
    // velocity, a force, a teleport or a touch by an awake body wakes it.
    bool isSleeping() const;
    void wakeUp();

    // Engine side (physics.cpp, the physics world files).
    void onActiveChanged(bool active) override;
    ~RigidBody() override;
    RigidBody() = default;
    RigidBody(const RigidBody& other);
    glm::vec3 pendingForce{0};
    glm::vec3 pendingVelocity{0};
    glm::vec3 pendingAngularVelocity{0};
    bool velocityDirty = false, angularVelocityDirty = false;
    void* body = nullptr;  // the Bullet body while it exists (owned by the world)
};

// Disabled colliders take no part in physics.
class Collider : public Component {
public:
    bool isTrigger = false;  // detects presses and rays, gives no contact response
    PhysicsMaterial material;  // read at every step
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;
    void onActiveChanged(bool active) override;
    // Bumped whenever the shape's parameters change, so the world rebuilds it.
    std::uint64_t shapeVersion = 0;
    void* collisionObject = nullptr;  // Bullet object while it exists (owned by the world)
};

// Box of a size (full extents) around a centre, in the object's local space.
// Added to an object with a mesh, it takes the mesh's bounds.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    glm::vec3 size{1};
    glm::vec3 center{0};
    void setSize(const glm::vec3& s) { size = s; ++shapeVersion; }
    void setCenter(const glm::vec3& c) { center = c; ++shapeVersion; }
    void fitToMesh();  // the bounds of the object's mesh, if it has one
};

// Added to an object with a mesh, it sizes itself to enclose the mesh.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    glm::vec3 center{0};
    void fitToMesh();
};

// A convex hull of points (local space), or a triangle mesh for static and kinematic
// objects (a dynamic body uses the hull of the triangles' points). With no points it
// takes the object's mesh. Bump shapeVersion after editing points in place.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    bool convex = true;
    std::vector<glm::vec3> points;             // hull points, or triangle vertices when !convex
    std::vector<std::uint32_t> indices;        // triangles when !convex
};

// Add a collider the way the scene content expects: fitted to the object's mesh when it has one.
BoxCollider& addBoxCollider(GameObject& object);
SphereCollider& addSphereCollider(GameObject& object);

}  // namespace zr
