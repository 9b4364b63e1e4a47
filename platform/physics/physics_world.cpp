// The Bullet world behind the scene: bodies kept in step with the scene's
// colliders and rigid bodies, one fixed step at a time, poses written back,
// ray tests and ignored pairs. Shapes are built in physics_shapes.cpp, contacts
// gathered in physics_contacts.cpp.
#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace zr {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Bullet damping scales velocity by (1 - d)^step; ours by 1 / (1 + drag × step).
float bulletDamping(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    // Solves (1 - d)^step = 1 / (1 + drag × step) for d. Drag 1 and step 0.5 give 1 - 1.5^-2,
    // about 0.556, and 0.444^0.5 is 0.667, the same as 1 / 1.5.
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(static_cast<std::uint32_t>(mask)), hitTriggers(triggers) {}
    // Replaces Bullet's group and mask test altogether, which is how rays reach triggers although
    // those are added with an empty mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!e || (e->kind == Kind::Trigger && !hitTriggers)) return false;
        const GameObject* o = e->object.get();
        // Layer 3 is hit when bit 3 is set, as in mask 8. The mask is held unsigned, so -1 selects
        // all 32 bits.
        return o && ((layerMask >> o->layer()) & 1u) != 0;
    }
    std::uint32_t layerMask;
    bool hitTriggers;
};

}  // namespace

void PhysicsWorld::Impl::warnOnce(const Collider& c, const std::string& message) {
    // Keyed by collider and not by text: after one warning, a different message about the same
    // collider is not logged either.
    if (warned.insert(keyOf(c)).second) log::warn(message);
}

PhysicsWorld::Impl::Impl(Scene& s, const glm::vec3& g) : scene(s), gravity(g) {
    installMaterialCallbacks();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world only borrows the four objects above, so they are made first and have to outlive
    // it.
    world = std::make_unique<bullet::DiceWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                configuration.get());
    world->setGravity(toBt(g));
    bullet::tuneWorld(*world, *dispatcher);
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world must not point into it.
    while (!entries.empty()) destroy(*entries.back());
}

// ---- sync ----

Entry& PhysicsWorld::Impl::entryForObject(GameObject& object) {
    const ObjectRef ref = object.ref();
    const SlotKey key = keyOf(ref);
    if (auto it = bodiesByObject.find(key); it != bodiesByObject.end()) return *it->second;
    // Entries live on the heap: the maps and Bullet's user pointers hold their addresses, which
    // must not change when the vector grows or reorders.
    auto e = std::make_unique<Entry>();
    e->object = ref;
    e->objectKey = key;
    e->slot = entries.size();
    Entry& out = *e;
    entries.push_back(std::move(e));
    bodiesByObject.emplace(key, &out);
    return out;
}

Entry& PhysicsWorld::Impl::entryForTrigger(Collider& collider) {
    const SlotKey key = keyOf(collider);
    if (auto it = triggersByCollider.find(key); it != triggersByCollider.end()) return *it->second;
    auto e = std::make_unique<Entry>();
    // Set at once, not in build(): destroy() and reconcile() use the kind to tell a trigger entry,
    // keyed by its collider, from a body entry, keyed by its object.
    e->kind = Kind::Trigger;
    e->triggerKey = key;
    e->object = collider.object();
    e->objectKey = keyOf(e->object);
    e->slot = entries.size();
    Entry& out = *e;
    entries.push_back(std::move(e));
    triggersByCollider.emplace(key, &out);
    return out;
}

bool PhysicsWorld::Impl::colliderAlive(SlotKey key) const {
    // The key packs two 32-bit halves; the upper one is the first number of the reference, the
    // lower one the second.
    return Ref<Collider>(&scene, static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)).get();
}

void PhysicsWorld::Impl::sync() {
    // A mark and sweep pass. Entries that a live component asks for get the new stamp and a fresh
    // wish list; afterwards unstamped entries are destroyed and the others reconciled. Calling it
    // again without changes rebuilds nothing, so simulate() and raycast() can both start with it.
    ++stamp;
    // Pairs of destroyed colliders are forgotten (their links went with their bodies).
    if (!ignored.empty())
        std::erase_if(ignored, [&](const auto& p) { return !colliderAlive(p.first) || !colliderAlive(p.second); });
    auto mark = [&](Entry& e) {
        // The lists are cleared only at the first mention in this pass, or a second collider would
        // wipe out the first.
        if (e.stamp == stamp) return;
        e.stamp = stamp;
        e.wanted.clear();
        e.wantedRigid = nullptr;
    };
    listComponents();
    for (const Ref<Collider>& ref : colliders) {
        Collider* c = ref.get();
        if (!c || !c->enabled || !c->gameObject().activeInHierarchy()) continue;
        // Solid colliders of one object share a body, while each trigger collider has an entry of
        // its own.
        Entry& e = c->isTrigger ? entryForTrigger(*c) : entryForObject(c->gameObject());
        mark(e);
        e.wanted.push_back(c);
    }
    for (const Ref<RigidBody>& ref : rigidBodies) {
        RigidBody* rb = ref.get();
        if (!rb || !rb->gameObject().activeInHierarchy()) continue;
        Entry& e = entryForObject(rb->gameObject());
        mark(e);
        // With several rigid bodies on one object the first one listed counts.
        if (!e.wantedRigid) e.wantedRigid = rb;
    }
    // In creation order; destroy() moves the last entry into the freed slot, which is visited next.
    for (std::size_t i = 0; i < entries.size();) {
        Entry& e = *entries[i];
        const std::size_t before = entries.size();
        if (e.stamp != stamp) destroy(e);
        else reconcile(e);
        // Compares sizes because reconcile() may destroy the entry too. After either call e may be
        // gone and must not be read.
        if (entries.size() == before) ++i;
    }
}

void PhysicsWorld::Impl::listComponents() {
    // The scene is searched only when its set of components changed. The lists hold references, so
    // sync() can check each one before use.
    if (listedVersion == scene.componentSetVersion()) return;
    listedVersion = scene.componentSetVersion();
    colliders.clear();
    rigidBodies.clear();
    for (Collider* c : scene.findComponents<Collider>(true)) colliders.push_back(c->ref<Collider>());
    for (RigidBody* rb : scene.findComponents<RigidBody>(true)) rigidBodies.push_back(rb->ref<RigidBody>());
}

// Brings one entry in line with its wish list. A change of kind, colliders, shape or scale needs a
// new body; materials, mass, gravity and pose are updated on the existing one.
void PhysicsWorld::Impl::reconcile(Entry& e) {
    GameObject* o = e.object.get();
    if (!o) {
        destroy(e);
        return;
    }
    Kind want = Kind::Trigger;
    if (e.kind != Kind::Trigger)
        want = e.wantedRigid ? (e.wantedRigid->isKinematic ? Kind::Kinematic : Kind::Dynamic) : Kind::Static;

    if (e.co) {
        // Equal lists imply equal lengths, and the loop stops at the first difference, so
        // e.keys[i] stays in range. Order counts: reordered colliders cause a rebuild as well.
        bool same = want == e.kind && e.wantedRigid == e.rigid && e.wanted == e.colliders &&
                    o->worldScale() == e.scale;
        for (std::size_t i = 0; same && i < e.wanted.size(); ++i)
            same = shapeKeyOf(*e.wanted[i], e.keys[i].type) == e.keys[i];
        // drop() clears what was built but leaves wanted and wantedRigid, from which build()
        // starts right after.
        if (!same) drop(e, true);
    }
    if (!e.co) build(e, want);
    if (!e.co) return;
    // Also needed after a fresh build, because this is where the materials that the contact
    // callbacks read are filled in.
    updateSettings(e);
    syncPose(e, *o);
}

btVector3 PhysicsWorld::Impl::inertiaOf(const Entry& e, float mass) const {
    btVector3 inertia(1, 1, 1);
    e.shapes.root->calculateLocalInertia(mass, inertia);
    // Averages the three axes, so the body turns equally easily about each: (1, 2, 3) becomes (2,
    // 2, 2).
    if (e.rigid && e.rigid->evenInertia) inertia = btVector3(1, 1, 1) * ((inertia.x() + inertia.y() + inertia.z()) / 3);
    return inertia;
}

// Expects an entry without a collision object and with its wish list filled. Kind, rigid body and
// colliders are copied first because buildShapes() and addBody() read them.
void PhysicsWorld::Impl::build(Entry& e, Kind kind) {
    GameObject& o = *e.object;
    e.kind = kind;
    e.rigid = e.wantedRigid;
    e.colliders = e.wanted;
    e.keys.clear();
    for (const Collider* c : e.colliders) e.keys.push_back(shapeKeyOf(*c));
    e.scale = o.worldScale();
    const bool hasShape = buildShapes(e, e.scale);
    const btTransform pose = toBt(o.position(), o.rotation());

    if (kind == Kind::Trigger) {
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(e.shapes.root.get());
        co->setWorldTransform(pose);
        co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_STATIC_OBJECT);
        co->setUserIndex(kEntryTag);
        // The tag and pointer lead from a Bullet object back to its entry. The entry must outlive
        // the object, so destroy() drops the body before the entry.
        co->setUserPointer(&e);
        // Nothing pairs with a trigger in the broadphase; rays find it through their own filter.
        world->addCollisionObject(co.get(), btBroadphaseProxy::SensorTrigger, 0);
        bullet::tuneStaticBody(*co);
        e.co = std::move(co);
    } else {
        e.mass = 0;
        // Mass and inertia of zero are Bullet's mark for a body that forces do not move; static
        // and kinematic bodies keep them.
        btVector3 inertia(0, 0, 0);
        if (kind == Kind::Dynamic) {
            e.mass = std::max(e.rigid->mass, kMinimumMass);
            if (hasShape) inertia = inertiaOf(e, e.mass);
            else inertia = btVector3(1, 1, 1) * (0.1f * e.mass);
        }
        // Without a motion state, poses are exchanged directly through the world transform, in
        // placeBody() and writeBack().
        btRigidBody::btRigidBodyConstructionInfo info(e.mass, nullptr, e.shapes.root.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(kEntryTag);
        body->setUserPointer(&e);
        // Gravity is set per body so that useGravity can switch it off. Without this flag, adding
        // the body to the world would overwrite it with the world's value.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!hasShape) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kind == Kind::Kinematic) {
            // Not static as well (Bullet marks every massless body static), or the world never moves it.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            // It sleeps once it has stood still for the sleeping delay and wakes when it moves:
            // an awake kinematic body wakes every body whose bounds touch its own, every step.
            bullet::tuneKinematicBody(*body);
        }
        if (kind == Kind::Dynamic) {
            e.gravity = e.rigid->useGravity ? gravity : glm::vec3(0);
            body->setGravity(toBt(e.gravity));
            bullet::tuneDynamicBody(*body, e.shapes.innerRadius, e.rigid->continuous);
        }
        // Comes after the flags are set: Bullet picks the collision group from the static and
        // kinematic flags at the moment of adding.
        addBody(e, *body);
        if (kind == Kind::Static) bullet::tuneStaticBody(*body);
        e.co = std::move(body);
        // Triggers are not counted, so bodyCount() reports rigid bodies only.
        ++bodies;
    }
    e.linearDrag = e.angularDrag = e.dragStep = -1;  // a new body has Bullet's damping
    // Records the pose the body was built at, so that syncPose(), which follows in the same sync,
    // does not take it for a teleport.
    e.knownVersion = o.transformVersion();
    e.knownPosition = o.position();
    e.knownRotation = o.rotation();
    if (e.rigid) e.rigid->body = e.body();
    for (Collider* c : e.colliders) {
        c->collisionObject = e.co.get();
        builtByCollider[keyOf(*c)] = &e;
    }
    // Last, since linking needs e.co and its broadphase handle. It restores pairs ignored before
    // this body existed.
    setIgnores(e, true);
}

void PhysicsWorld::Impl::addBody(Entry& e, btRigidBody& body) {
    // Remembers the filter in use, which updateSettings() compares with the rigid body's wish.
    e.collidesWithDynamic = !(e.kind == Kind::Dynamic && e.rigid && !e.rigid->collidesWithDynamic);
    if (e.collidesWithDynamic) {
        world->addRigidBody(&body);
        return;
    }
    // Static and kinematic bodies are in Bullet's static group; dynamic ones in the default.
    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter,
                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::DefaultFilter);
}

// Undoes build() but keeps the entry. Links, world membership and back pointers must go while the
// collision object still exists.
void PhysicsWorld::Impl::drop(Entry& e, bool keepMotion) {
    if (!e.co) return;
    // Other bodies hold this one's address in their ignore lists, so it is taken out before the
    // object is freed.
    setIgnores(e, false);
    if (btRigidBody* b = e.body()) {
        // A rebuilt body keeps moving as it was, unless a new velocity is already waiting.
        if (keepMotion && e.kind == Kind::Dynamic && e.rigid) {
            // The motion is handed over as a pending velocity, which stepDynamics() gives to the
            // new body before its next step.
            if (!e.rigid->velocityDirty) {
                e.rigid->pendingVelocity = toGlm(b->getLinearVelocity());
                e.rigid->velocityDirty = true;
            }
            if (!e.rigid->angularVelocityDirty) {
                e.rigid->pendingAngularVelocity = toGlm(b->getAngularVelocity());
                e.rigid->angularVelocityDirty = true;
            }
        }
        world->removeRigidBody(b);
        --bodies;
    } else {
        world->removeCollisionObject(e.co.get());
    }
    if (e.rigid) e.rigid->body = nullptr;
    for (Collider* c : e.colliders) {
        c->collisionObject = nullptr;
        builtByCollider.erase(keyOf(*c));
    }
    e.rigid = nullptr;
    e.colliders.clear();
    e.keys.clear();
    e.co.reset();
    // The body points at the root shape, so the shapes are released after it.
    e.shapes = ShapeSet();
}

void PhysicsWorld::Impl::destroy(Entry& e) {
    drop(e, false);
    if (e.kind == Kind::Trigger) triggersByCollider.erase(e.triggerKey);
    else bodiesByObject.erase(e.objectKey);
    // Copied because e is freed as soon as another entry is moved into its slot, or by the pop
    // when it is the last one. With slots 0 to 4, destroying 1 puts the entry from 4 into slot 1.
    const std::size_t slot = e.slot;
    if (slot + 1 != entries.size()) {
        entries[slot] = std::move(entries.back());
        entries[slot]->slot = slot;
    }
    entries.pop_back();
}

void PhysicsWorld::Impl::updateSettings(Entry& e) {
    // Runs in each sync, so edits to these settings take effect without rebuilding the body.
    e.materials.clear();
    for (const Collider* c : e.colliders) e.materials.push_back(c->material);
    bool mixed = false;
    for (const PhysicsMaterial& m : e.materials) {
        const PhysicsMaterial& f = e.materials.front();
        mixed = mixed || m.friction != f.friction || m.bounciness != f.bounciness ||
                m.rollingFriction != f.rollingFriction || m.frictionCombine != f.frictionCombine ||
                m.bounceCombine != f.bounceCombine;
    }
    // Bullet calls the contact-added callback only for objects with this flag. A body whose
    // colliders share equal values does without the extra call per point.
    int flags = e.co->getCollisionFlags();
    flags = mixed ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                  : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    e.co->setCollisionFlags(flags);
    if (!e.materials.empty()) {
        // Also on the body, where Bullet looks when a callback is not asked.
        e.co->setFriction(e.materials.front().friction);
        e.co->setRestitution(e.materials.front().bounciness);
        e.co->setRollingFriction(e.materials.front().rollingFriction);
    }

    if (e.kind != Kind::Dynamic) return;
    btRigidBody& b = *e.body();
    RigidBody& rb = *e.rigid;
    if (rb.collidesWithDynamic != e.collidesWithDynamic) {
        // Added again: the broadphase drops the pairs the new filter refuses and finds the new ones.
        world->removeRigidBody(&b);
        addBody(e, b);
    }
    // Only zero or negative mass is reported, once per entry; a positive mass below the minimum is
    // raised silently.
    if (rb.mass <= 0 && !e.warnedMass) {
        log::warn("rigid body on '" + e.object->name + "' has mass " + std::to_string(rb.mass) +
                  ": using " + std::to_string(kMinimumMass) + " kg");
        e.warnedMass = true;
    }
    const float mass = std::max(rb.mass, kMinimumMass);
    // Compares the limited value, so changes below the minimum do nothing. Inertia depends on mass
    // and is recomputed with it.
    if (mass != e.mass) {
        const btVector3 inertia = inertiaOf(e, mass);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        e.mass = mass;
        b.activate(true);
    }
    const glm::vec3 g = rb.useGravity ? gravity : glm::vec3(0);
    // Catches both a change of useGravity and a new world gravity. A sleeping body has to be
    // woken, or it would hang where it rests.
    if (g != e.gravity) {
        e.gravity = g;
        b.setGravity(toBt(g));
        b.activate(true);
    }
    bullet::tuneDynamicBody(b, e.shapes.innerRadius, rb.continuous);
}

void PhysicsWorld::Impl::placeBody(Entry& e, const glm::vec3& p, const glm::quat& q) {
    const btTransform t = toBt(p, q);
    e.co->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. Giving
    // both the new pose makes the move a jump without speed.
    e.co->setInterpolationWorldTransform(t);
    if (btRigidBody* b = e.body()) {
        if (e.kind != Kind::Dynamic) {
            b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Refreshes the broadphase bounds now, without waiting for the next step.
    world->updateSingleAabb(e.co.get());
}

void PhysicsWorld::Impl::syncPose(Entry& e, GameObject& o) {
    if (e.kind == Kind::Dynamic) {
        // Only a change made by someone else is a teleport: the world records its own writes.
        if (o.transformVersion() == e.knownVersion) return;
        e.knownVersion = o.transformVersion();
        // Only the pose is replaced: a teleported dynamic body keeps its velocity.
        placeBody(e, o.position(), o.rotation());
        e.body()->activate(true);
        // Makes letStillBodiesSleep() start its clocks again from the new pose.
        e.stirred = true;
        return;
    }
    // Static, kinematic and trigger bodies follow their object wherever its pose comes from.
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    if (p == e.knownPosition && q == e.knownRotation) return;
    e.knownPosition = p;
    e.knownRotation = q;
    // Done before the move, while the manifolds still describe what rests on the old pose. Nothing
    // can rest on a trigger.
    if (e.kind != Kind::Trigger) wakeTouching(*e.co);
    placeBody(e, p, q);
    if (e.kind == Kind::Kinematic) e.co->activate(true);
}

void PhysicsWorld::Impl::wakeTouching(const btCollisionObject& co) {
    // Bodies asleep on it would stay where it was; the ones it moves into wake as it touches them.
    // A manifold may still name a body dropped since the last step: the other body is woken
    // only as found among the live ones, never through the manifold's pointer.
    std::vector<const btCollisionObject*> touching;
    // Gathers the partners' addresses first and then compares them with the live entries, so a
    // stale pointer is compared but not followed.
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getBody0() == &co) touching.push_back(m->getBody1());
        else if (m->getBody1() == &co) touching.push_back(m->getBody0());
    }
    if (touching.empty()) return;
    for (const auto& ptr : entries)
        if (ptr->co && std::find(touching.begin(), touching.end(), ptr->co.get()) != touching.end()) ptr->co->activate();
}

// ---- the step ----

void PhysicsWorld::Impl::stepDynamics(float seconds) {
    // Hands pending changes to Bullet, saves each dynamic body's motion, then steps. The saved
    // values serve collectContacts() for approach speeds and writeBack() for skipping sleepers.
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        if (!e.co || !e.rigid) continue;
        RigidBody& rb = *e.rigid;
        if (e.kind != Kind::Dynamic) {
            // A kinematic body moves only with its object.
            rb.velocityDirty = rb.angularVelocityDirty = false;
            // Discarded and not stored: a force given while kinematic does not act later if the
            // body becomes dynamic.
            rb.pendingForce = glm::vec3(0);
            continue;
        }
        btRigidBody& b = *e.body();
        // The damping depends on the step length too, so a different step needs new values. The
        // comparison saves two powers per body in a steady run.
        if (rb.linearDamping != e.linearDrag || rb.angularDamping != e.angularDrag || seconds != e.dragStep) {
            e.linearDrag = rb.linearDamping;
            e.angularDrag = rb.angularDamping;
            e.dragStep = seconds;
            b.setDamping(bulletDamping(rb.linearDamping, seconds), bulletDamping(rb.angularDamping, seconds));
        }
        if (rb.velocityDirty) {
            b.setLinearVelocity(toBt(rb.pendingVelocity));
            rb.velocityDirty = false;
            // A sleeping body is not integrated, so a new velocity would have no effect without
            // waking it.
            b.activate(true);
            e.stirred = true;
        }
        if (rb.angularVelocityDirty) {
            b.setAngularVelocity(toBt(rb.pendingAngularVelocity));
            rb.angularVelocityDirty = false;
            b.activate(true);
            e.stirred = true;
        }
        if (rb.pendingForce != glm::vec3(0)) {
            b.applyCentralForce(toBt(rb.pendingForce));  // Bullet clears forces after the step
            // A force acts for a single step; callers wanting a steady push must add it again
            // before each one.
            rb.pendingForce = glm::vec3(0);
            b.activate(true);
            e.stirred = true;
        }
        // Taken after the pending velocities are applied, so a body thrown in this step reports
        // its throwing speed on impact.
        e.linearBefore = b.getLinearVelocity();
        e.angularBefore = b.getAngularVelocity();
        e.centreBefore = b.getCenterOfMassPosition();
        e.awakeBefore = b.isActive();
    }
    // Counts the contact points left by the previous collision pass. It must precede the step,
    // which may put bodies to sleep, and letStillBodiesSleep() uses the same counts.
    keepBalancedBodiesAwake();
    // Zero substeps makes Bullet advance once by exactly this time, without splitting it or
    // carrying a remainder.
    world->stepSimulation(seconds, 0);
    letStillBodiesSleep(seconds);
}

namespace {

bool staysNear(const btTransform& from, const btTransform& to, float distance, float degrees) {
    if (from.getOrigin().distance(to.getOrigin()) > distance) return false;
    const btScalar angle = (from.getRotation().inverse() * to.getRotation()).getAngle();
    // A turn can be measured the long way round: 350 degrees counts as 10.
    return std::min(angle, 2 * SIMD_PI - angle) <= glm::radians(degrees);
}

}  // namespace

void PhysicsWorld::Impl::letStillBodiesSleep(float seconds) {
    // Runs two clocks per body. One measures time spent close to a fixed pose; the other allows a
    // slow drift, judged window by window over a longer time. Either one running out marks the
    // body as ready to sleep.
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        if (e.kind != Kind::Dynamic || !e.co) continue;
        const btTransform& now = e.co->getWorldTransform();
        // Moved by a caller, just woken, or balanced on an edge: it stands still from here on.
        const bool resting = e.contactPoints >= 3 && e.awakeBefore && e.co->isActive();
        if (e.stirred || !resting) {
            e.stillPose = e.creepPose = now;
            e.stillSeconds = e.creepSeconds = e.creepWindow = 0;
            e.stirred = false;
            continue;
        }
        // Distances are relative to the body's size, so a body twice as large may move twice as
        // far and still count as still.
        const float size = e.shapes.innerRadius > 0 ? e.shapes.innerRadius : bullet::kStillSizeWithoutInnerRadius;
        // The reference is the pose where the clock started, not the previous step's, so tiny
        // movements add up and finally restart it.
        if (staysNear(e.stillPose, now, bullet::kStillDistance * size, bullet::kStillDegrees)) {
            e.stillSeconds += seconds;
        } else {
            e.stillPose = now;
            e.stillSeconds = 0;
        }
        e.creepWindow += seconds;
        if (e.creepWindow >= bullet::kSecondsBeforeSleep) {
            const bool crept = staysNear(e.creepPose, now, bullet::kCreepDistance * size, bullet::kCreepDegrees);
            // Time is credited a whole window at a time, and the pose is renewed after each
            // window. One window with too much movement resets the total to 0.
            e.creepSeconds = crept ? e.creepSeconds + e.creepWindow : 0;
            e.creepPose = now;
            e.creepWindow = 0;
        }
        const bool still = e.stillSeconds >= bullet::kSecondsBeforeSleep || e.creepSeconds >= bullet::kCreepSecondsBeforeSleep;
        // Bodies already waiting, asleep or barred from sleeping have another state and are left
        // as they are.
        if (!still || e.co->getActivationState() != ACTIVE_TAG) continue;
        // Counted by Bullet as ready to sleep: its island sleeps once every body in it is.
        e.co->setActivationState(WANTS_DEACTIVATION);
        e.co->setDeactivationTime(bullet::kSecondsBeforeSleep + seconds);
    }
}

void PhysicsWorld::Impl::keepBalancedBodiesAwake() {
    // Until the next collision pass a manifold can still name a body dropped
    // since the last step: its pointers are looked up among the live bodies,
    // never read through.
    liveBodies.clear();
    for (const auto& ptr : entries) {
        ptr->contactPoints = 0;
        if (ptr->co) liveBodies.emplace(ptr->co.get(), ptr.get());
    }
    const auto count = [this](const btCollisionObject* co, int points) {
        // Points add up over manifolds: 2 against one body and 1 against another make 3. Addresses
        // that are no longer live are passed over.
        if (auto it = liveBodies.find(co); it != liveBodies.end()) it->second->contactPoints += points;
    };
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        count(m->getBody0(), m->getNumContacts());
        count(m->getBody1(), m->getNumContacts());
    }
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        if (e.kind != Kind::Dynamic || !e.co || !e.co->isActive()) continue;
        // A round body rests on one point; only flat-sided ones need three.
        if (!e.shapes.root || !e.shapes.root->isPolyhedral()) continue;
        // One or two points mean a corner or an edge, so Bullet's sleep timer starts over. A body
        // without contacts is in flight and is left alone.
        if (e.contactPoints > 0 && e.contactPoints < 3) e.co->setDeactivationTime(0);
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        // Bodies asleep all through the step did not move.
        if (e.kind != Kind::Dynamic || !e.co || (!e.awakeBefore && !e.co->isActive())) continue;
        GameObject* o = e.object.get();
        if (!o) continue;
        const btTransform& t = e.co->getWorldTransform();
        o->setPosition(toGlm(t.getOrigin()));
        o->setRotation(toGlm(t.getRotation()));
        // Remembers the version produced by these two writes, so the next syncPose() does not read
        // them as a teleport.
        e.knownVersion = o->transformVersion();
    }
}

// ---- ignored pairs ----

void PhysicsWorld::Impl::link(Entry& a, Entry& b, bool ignore) {
    // Each object keeps its own ignore list, so both are changed together.
    a.co->setIgnoreCollisionCheck(b.co.get(), ignore);
    b.co->setIgnoreCollisionCheck(a.co.get(), ignore);
    btBroadphaseProxy* pa = a.co->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.co->getBroadphaseHandle();
    // An object outside the world has no proxy and therefore no cached pair to correct.
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    if (ignore) {
        // Drops the pair's contacts now, not when the bodies part.
        cache->removeOverlappingPair(pa, pb, dispatcher.get());
    } else if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
        // Overlapping already: the broadphase would only notice once one of them moves.
        cache->addOverlappingPair(pa, pb);
        a.co->activate();
        b.co->activate();
    }
}

// Called at the end of build() and the start of drop(), so links exist exactly while both bodies
// do. Pairs inside one body are skipped, as its parts do not collide with each other.
void PhysicsWorld::Impl::setIgnores(Entry& e, bool ignore) {
    if (ignored.empty() || !e.co) return;
    for (const Collider* c : e.colliders) {
        const SlotKey k = keyOf(*c);
        for (const auto& [x, y] : ignored) {
            if (x != k && y != k) continue;
            auto other = builtByCollider.find(x == k ? y : x);
            if (other == builtByCollider.end() || other->second == &e || !other->second->co) continue;
            link(e, *other->second, ignore);
        }
    }
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene, gravity_)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs it for deletion.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    // Bodies ignore the world's own gravity and take the new value from here at the next sync,
    // which also wakes them.
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
}

void PhysicsWorld::sync() { impl_->sync(); }

std::vector<ContactEvent> PhysicsWorld::simulate(float seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0)) return {};
    impl_->sync();
    impl_->stepDynamics(seconds);
    impl_->writeBack();
    // Read straight after the step, before another sync can drop bodies that the manifolds still
    // name.
    return impl_->collectContacts();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int layerMask, bool hitTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(length)) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e6f);  // Bullet needs a finite end point
    // Lets the ray see scene changes made since the last step, at the cost of a full sync per
    // call.
    impl_->sync();
    impl_->world->updateAabbs();  // bodies moved by the last step
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * maxDistance);
    RayFilter filter(from, to, layerMask, hitTriggers);
    impl_->world->rayTest(from, to, filter);
    if (!filter.hasHit()) return std::nullopt;
    const Entry* e = entryOf(filter.m_collisionObject);
    if (!e || !e->object) return std::nullopt;
    RaycastHit hit;
    hit.object = e->object;
    hit.point = toGlm(filter.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(filter.m_hitNormalWorld));
    // The fraction runs along the shortened ray: 0.25 of a 40 unit ray is 10.
    hit.distance = filter.m_closestHitFraction * maxDistance;
    return hit;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const SlotKey ka = keyOf(a), kb = keyOf(b);
    if (ka == kb) return;
    // Stored smaller key first, so (a, b) and (b, a) are one entry in the set.
    const std::pair<SlotKey, SlotKey> pair = std::minmax(ka, kb);
    // Nothing is relinked when the pair already is in the requested state.
    if (ignore ? !impl_->ignored.insert(pair).second : impl_->ignored.erase(pair) == 0) return;
    auto ea = impl_->builtByCollider.find(ka);
    auto eb = impl_->builtByCollider.find(kb);
    // Colliders without a body stay in the set only; setIgnores() links them once both are built.
    if (ea == impl_->builtByCollider.end() || eb == impl_->builtByCollider.end() || ea->second == eb->second) return;
    impl_->link(*ea->second, *eb->second, ignore);
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    // std::minmax returns references to the two temporary keys, valid only inside this expression,
    // so its result must not be stored as it is.
    return impl_->ignored.count(std::minmax(keyOf(a), keyOf(b))) > 0;
}

int PhysicsWorld::bodyCount() const { return impl_->bodies; }

void PhysicsWorld::forget(RigidBody& body) {
    // Its object gets a static body at the next sync if colliders remain.
    if (Entry* e = entryOf(static_cast<btRigidBody*>(body.body))) impl_->drop(*e, false);
    // Cleared here as well, for the case where no entry was found.
    body.body = nullptr;
}

void PhysicsWorld::forget(Collider& collider) {
    // The next sync rebuilds the body from what is left.
    if (Entry* e = entryOf(static_cast<btCollisionObject*>(collider.collisionObject))) impl_->drop(*e, true);
    collider.collisionObject = nullptr;
    // The pairs are erased after the drop, which still needs them to find and undo the links.
    const SlotKey key = keyOf(collider);
    std::erase_if(impl_->ignored, [&](const auto& p) { return p.first == key || p.second == key; });
}

}  // namespace zr
