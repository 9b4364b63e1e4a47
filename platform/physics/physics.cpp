/*
 * Holds the component side of physics: setters store pending values and raise flags for the world
 * to pick up at a step, while getters and wakeUp go to the Bullet body when there is one.
 * Destructors tell the scene's world to forget a component that still has a Bullet object, so the
 * world must outlive attached components.
 */
#include "platform/physics/physics.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderers.h"

namespace zr {

namespace {
btRigidBody* bulletBody(const RigidBody& r) { return static_cast<btRigidBody*>(r.body); }
}  // namespace

// A value set since the last step wins over Bullet's, so a caller reads back what it just set.
glm::vec3 RigidBody::velocity() const {
    if (velocityDirty || !body) return pendingVelocity;
    return bullet::toGlm(bulletBody(*this)->getLinearVelocity());
}

void RigidBody::setVelocity(const glm::vec3& v) {
    pendingVelocity = v;
    velocityDirty = true;
}

glm::vec3 RigidBody::angularVelocity() const {
    if (angularVelocityDirty || !body) return pendingAngularVelocity;
    return bullet::toGlm(bulletBody(*this)->getAngularVelocity());
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    pendingAngularVelocity = w;
    angularVelocityDirty = true;
}

// Forces add up until the step, unlike velocities, where the last one set wins.
void RigidBody::addForce(const glm::vec3& f) { pendingForce += f; }

bool RigidBody::isSleeping() const { return body && bulletBody(*this)->getActivationState() == ISLAND_SLEEPING; }

// Passing true wakes kinematic bodies too, which Bullet otherwise leaves as they are.
void RigidBody::wakeUp() {
    if (body) bulletBody(*this)->activate(true);
}

// The world notices activation changes at its next sync.
void RigidBody::onActiveChanged(bool) {}

RigidBody::~RigidBody() {
    // body is set only while attached to a live world.
    if (body) scene().physics().forget(*this);
}

RigidBody::RigidBody(const RigidBody& o)
    : Cloneable(o), mass(o.mass), useGravity(o.useGravity), isKinematic(o.isKinematic),
      linearDamping(o.linearDamping), angularDamping(o.angularDamping), continuous(o.continuous),
      collidesWithDynamic(o.collidesWithDynamic) {}

// The copy starts with no collisionObject, so destroying it cannot release the source's.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), material(o.material) {}

Collider::~Collider() {
    if (collisionObject) scene().physics().forget(*this);
}

void Collider::onActiveChanged(bool) {}

void BoxCollider::fitToMesh() {
    if (auto* r = gameObject().get<MeshRenderer>(); r && r->mesh) {
        const Bounds b = r->mesh->bounds();
        setSize(b.size());
        setCenter(b.center());
    }
}

void SphereCollider::fitToMesh() {
    if (auto* r = gameObject().get<MeshRenderer>(); r && r->mesh) {
        const Bounds b = r->mesh->bounds();
        center = b.center();
        // The radius is measured about the bounds' centre, so it must follow the centre; the
        // fields are written directly, hence the version bump.
        radius = r->mesh->enclosingRadius(center);
        ++shapeVersion;
    }
}

BoxCollider& addBoxCollider(GameObject& object) {
    auto& c = object.add<BoxCollider>();
    c.fitToMesh();
    return c;
}

SphereCollider& addSphereCollider(GameObject& object) {
    auto& c = object.add<SphereCollider>();
    c.fitToMesh();
    return c;
}

}  // namespace zr
