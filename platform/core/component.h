// The component base: all behaviour lives in components attached to scene objects.
//
// Order of one frame (Scene::step):
//   1. input              the frame's input state is in place (set by the app or a test)
//   2. physics steps      at a fixed step (0.02 s by default), as many as the elapsed
//                         time asks for, capped; each step: onPhysicsStep() of every
//                         component, simulate, then onCollisionBegin() on both objects
//   3. pointer            onPressBegin(), onPressEnd(), onPointerOver(), onPointerLeave()
//   4. onFrame()          every frame
//   5. onAfterFrame()     after every component's onFrame(): what reads the frame's
//                         results (a sum of what other components wrote) goes here
//   6. destruction        objects destroyed this frame get onDestroyed(), then every
//                         reference to them reads none
//   7. render             (the app draws the scene)
//
// Creation: onCreated() of a new object's components runs after the code that
// instantiated it has returned (the callback, or Scene::flushCreations() for code
// outside callbacks) and before the object's first frame. A spawner can therefore
// set the new object's fields right after instantiating it; onCreated() sees them.
// An object instantiated inactive gets onCreated() when it is first activated.
//
// Order within one pass (onPhysicsStep, onFrame, onAfterFrame): components are called
// in the order they were added to the scene, across all objects; within an object
// that is the order they were added to it (a template's or a copy's components
// count as added when it is made). A component added during a pass waits for the
// next pass. Per-object callbacks (onCreated, collisions, pointer) follow the order
// the object holds its components.
//
// Inactive objects (not active in the hierarchy) and objects marked for destruction
// get no callbacks. Deactivation takes effect at once. Callbacks may create,
// destroy, activate and deactivate objects freely, and add and remove components
// (their own too) through GameObject; a component removed inside a callback reads
// none at once and is deleted once no callback runs, and removing one during
// onCreated() does not keep the object's later components from theirs.
#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/handle.h"

namespace zr {

class Scene;
class GameObject;
class ReferenceMap;

// What a collision-begin callback is told, from the receiver's point of view.
struct Collision {
    ObjectRef other;                // the object hit
    glm::vec3 impulse{0};           // total impulse of the contact, N·s, on the receiver
    glm::vec3 relativeVelocity{0};  // velocity of the other body relative to this one, m/s
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    // Copies carry field values but not their identity (owner, slot).
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;

    // A fresh copy with the same field values (used to copy live objects).
    virtual std::unique_ptr<Component> clone() const = 0;
    // Repoints references into a copied subtree at the copy.
    virtual void remapReferences(const ReferenceMap&) {}

    // Callbacks, in the order of the frame above.
    virtual void onCreated() {}
    virtual void onPhysicsStep() {}
    virtual void onCollisionBegin(const Collision&) {}
    virtual void onPressBegin() {}      // a primary press began on this object's collider
    virtual void onPressEnd() {}        // a press that began here ended, wherever the pointer is
    virtual void onPointerOver() {}     // every frame while the pointer is over the collider
    virtual void onPointerLeave() {}    // the pointer left the collider
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onDestroyed() {}

    // Engine hooks (physics, rendering): told when the owner's active state changes.
    virtual void onActiveChanged(bool /*activeInHierarchy*/) {}

    GameObject& gameObject() const { return *owner_; }
    ObjectRef object() const;
    Scene& scene() const;
    template <class T>
    Ref<T> ref() const { return Ref<T>(scene_, index_, generation_); }

    bool enabled = true;
    bool created() const { return created_; }

private:
    friend class Scene;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    const Scene* scene_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    bool created_ = false;
};

// Implements clone() by copy construction.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace zr
