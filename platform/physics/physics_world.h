// The rigid-body world behind the scene, on Bullet. Only the physics .cpp
// files include Bullet headers; this header forward-declares what it holds.
//
// Each object with a RigidBody (or, without one, with colliders) becomes one
// Bullet body. Bodies are created and updated lazily before each step from the
// components' settings; setting an object's position or rotation moves its body
// there at the next step (a teleport); after each step dynamic bodies write their
// poses back to their objects.
//
// Bodies: an object's own non-trigger colliders form its body's shape, scaled by the
// object's world scale (the shape is rebuilt when the scale or a collider changes);
// the centre of mass is the object's origin. Without a RigidBody the body is static.
// A kinematic body follows its object's pose as a teleport each step (it pushes by
// overlap, not by velocity); it sleeps while it stands still, so bodies resting
// against it can sleep too. A static or kinematic body that moves wakes the bodies
// touching it. A dynamic body with collidesWithDynamic off meets only static and
// kinematic bodies (and rays); switching it re-adds the body. Each trigger collider is its own object that rays hit
// but nothing collides with. Inactive objects and disabled colliders have no bodies.
// Only an object's own transform changes count as teleports of a dynamic body
// (moving its parent does not move it). A static flat mesh that fills its rectangle
// (the plane primitive) collides as a box 0.25 m thick behind its face, so tumbling
// dice cannot slip through it.
//
// Materials combine by the stricter of the two modes (Average < Minimum < Multiply
// < Maximum): an Average material against a Maximum one combines by Maximum.
#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/handle.h"

namespace zr {

class Scene;
class Collider;
class RigidBody;
struct ContactEvent;

struct RaycastHit {
    ObjectRef object;  // the object that carries the collider hit
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& g);

    // One fixed step: syncs bodies with their objects, simulates, writes poses back,
    // and returns the collision-begin events of the step (each new contact once).
    // A pair begins when it touches after a step in which it did not, and ends once
    // 5 mm apart; pairs with a trigger give no events. The impulse is the contact's
    // normal impulse in that step, with the share a swept (continuous) contact took
    // a step before; the relative velocity is the approach velocity at the contact
    // before the impact. seconds <= 0 does nothing.
    std::vector<ContactEvent> simulate(float seconds);

    // First collider along the ray within maxDistance on a layer in layerMask.
    // Syncs bodies first, so objects made or moved since the last step count.
    // A zero direction or a non-positive distance hits nothing.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      int layerMask = ~0, bool hitTriggers = true) const;

    // Collisions between two colliders stop (ignore = true) or resume. The setting is
    // kept until restored or until a collider is destroyed, also while the colliders
    // have no bodies. It acts on whole bodies: two objects with several colliders
    // stop colliding while any of their pairs is ignored.
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    // Brings the Bullet bodies up to date with the scene now (simulate and raycast do it).
    void sync();

    // Bullet rigid bodies (dynamic, kinematic, static) as of the last sync; triggers not counted.
    int bodyCount() const;

    // Engine side: the component destructors drop their Bullet objects through these.
    void forget(RigidBody& body);
    void forget(Collider& collider);

    struct Impl;  // Bullet state; defined in physics_world_impl.h
    Impl& impl() { return *impl_; }

private:
    Scene& scene_;
    glm::vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

}  // namespace zr
