// Materials combined at each contact, and the contact-begin events of a step:
// manifolds merged per pair, swept contacts' impacts carried to the step the bodies touch.
#include "platform/physics/physics_world_impl.h"

#include <algorithm>

#include "platform/core/scene.h"

namespace zr {

using bullet::toBt;
using bullet::toGlm;

namespace {

// Two materials meet: the mode that ranks higher (Average < Minimum < Multiply <
// Maximum) decides how their values combine, whichever body it belongs to.
float combine(float a, float b, Combine ma, Combine mb) {
    // The enumerators are compared by value, so their declared order is the ranking. 0.4 with
    // Average against 0.9 with Minimum uses Minimum and gives 0.4; with Average on both sides it
    // would be 0.65.
    switch (std::max(ma, mb)) {
        case Combine::Average: return 0.5f * (a + b);
        case Combine::Minimum: return std::min(a, b);
        case Combine::Multiply: return a * b;
        case Combine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// Answers with the first collider's material, from the list updateSettings() refills at each sync.
// Null for an object without an entry or an entry without colliders, and the callers then fall
// back to Bullet's rule.
const PhysicsMaterial* bodyMaterial(const btCollisionObject* co) {
    const Entry* e = entryOf(co);
    return e && !e->materials.empty() ? &e->materials.front() : nullptr;
}

// The material of the collider a contact touched: a compound's child when its
// colliders' materials differ.
const PhysicsMaterial* contactMaterial(const btCollisionObjectWrapper* wrap) {
    const Entry* e = entryOf(wrap->getCollisionObject());
    if (!e || e->materials.empty()) return nullptr;
    const btCollisionShape* root = e->shapes.root.get();
    if (root && root->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(root);
        // The index counts as a child number only when the child stored there is the very shape in
        // the wrapper; otherwise the first material applies.
        const int child = wrap->m_index;
        if (child >= 0 && child < compound->getNumChildShapes() &&
            compound->getChildShape(child) == wrap->getCollisionShape()) {
            // Children and colliders are numbered apart, because buildShapes() skips colliders
            // that yield no shape: with colliders 0, 1, 2 and no shape for 1, child 1 is collider
            // 2.
            const int collider = e->shapes.childCollider[static_cast<std::size_t>(child)];
            return &e->materials[static_cast<std::size_t>(collider)];
        }
    }
    return &e->materials.front();
}

// Bullet's own rules stay for collision objects that are not the world's.
btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedFriction(a, b);
    return combine(ma->friction, mb->friction, ma->frictionCombine, mb->frictionCombine);
}
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedRestitution(a, b);
    return combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
}
btScalar combinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedRollingFriction(a, b);
    // Rolling friction has no combine mode of its own and follows the friction mode.
    return combine(ma->rollingFriction, mb->rollingFriction, ma->frictionCombine, mb->frictionCombine);
}

// Called only for bodies flagged CF_CUSTOM_MATERIAL_CALLBACK (compounds of mixed materials).
bool refineContactMaterial(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) {
    const PhysicsMaterial *ma = contactMaterial(a), *mb = contactMaterial(b);
    // Without a material on both sides the point keeps the values already combined for it.
    if (!ma || !mb) return false;
    cp.m_combinedFriction = combine(ma->friction, mb->friction, ma->frictionCombine, mb->frictionCombine);
    cp.m_combinedRestitution = combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
    cp.m_combinedRollingFriction =
        combine(ma->rollingFriction, mb->rollingFriction, ma->frictionCombine, mb->frictionCombine);
    return true;
}

}  // namespace

namespace physics_detail {

void installMaterialCallbacks() {
    // These are Bullet globals, shared by the whole process and not tied to one world, so the
    // callbacks must cope with objects that have no entry.
    gCalculateCombinedFrictionCallback = combinedFriction;
    gCalculateCombinedRestitutionCallback = combinedRestitution;
    gCalculateCombinedRollingFrictionCallback = combinedRollingFriction;
    gContactAddedCallback = refineContactMaterial;
}

}  // namespace physics_detail

// Runs after stepDynamics(), whose saved velocities it reads. Manifolds become parts, parts of one
// pair are merged, and the result is compared with the previous step's touching list to find pairs
// that have just met. Parts are visited in key order, which keeps touching and carried sorted for
// the next call.
std::vector<ContactEvent> PhysicsWorld::Impl::collectContacts() {
    const auto& swept = world->predictiveManifolds();
    sweptManifolds.clear();
    for (int i = 0; i < swept.size(); ++i) sweptManifolds.push_back(swept[i]);
    // Sorted by address, only so that binary_search can pick the swept manifolds out of the
    // dispatcher's list.
    std::sort(sweptManifolds.begin(), sweptManifolds.end());

    parts.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        Entry* ea = entryOf(m->getBody0());
        Entry* eb = entryOf(m->getBody1());
        if (!ea || !eb || ea == eb || ea->kind == Kind::Trigger || eb->kind == Kind::Trigger) continue;
        const PairKey key = pairOf(ea->objectKey, eb->objectKey);
        // The key's order, not Bullet's body order, decides which body is first, so a pair reports
        // a and b the same way in each step.
        const bool aFirst = ea->objectKey == key.a;
        ContactPart& part = parts.emplace_back(ContactPart{key, aFirst ? ea : eb, aFirst ? eb : ea});
        // Nothing was solved for a sleeping pair. The part stays in the list only to keep the pair
        // marked as touching, so waking up is not reported as a new contact.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) {
            part.asleep = true;
            continue;
        }
        const bool isSwept = std::binary_search(sweptManifolds.begin(), sweptManifolds.end(), m);
        // Impulses are summed as the push on the first body. With impulse 2, normal (0, 1, 0) and
        // body0 as the second body, the first one receives (0, -2, 0).
        const float sign = aFirst ? 1.0f : -1.0f;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float impulse = pt.getAppliedImpulse();
            const float distance = pt.getDistance();
            // The normal on body1 points at body0, so the impulse pushes body0 along it.
            const btVector3 push = pt.m_normalWorldOnB * (impulse * sign);
            if (isSwept) {
                part.sweptImpulse += push;
                // A swept point sets neither touching nor near: the bodies may still be apart when
                // it acts.
                part.swept = part.swept || impulse > 0;
                part.point = pt.getPositionWorldOnB();
                continue;
            }
            // Two distances give hysteresis: a new contact needs touching, while a pair already
            // touching stays so as long as it is near. A small bounce around one threshold would
            // otherwise report contacts again and again.
            if (distance <= kTouchDistance || impulse > 0) part.touching = true;
            if (distance <= kReleaseDistance) part.near = true;
            part.impulse += push;
            // The strongest point stands for the contact; between equal impulses the closer or
            // deeper one wins.
            if (impulse > part.pointImpulse || (impulse == part.pointImpulse && distance < part.pointDistance)) {
                part.pointImpulse = impulse;
                part.pointDistance = distance;
                part.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            }
        }
    }

    // A pair may have several manifolds (compound shapes): merge them.
    std::sort(parts.begin(), parts.end(), [](const ContactPart& x, const ContactPart& y) { return x.key < y.key; });
    // Compacts in place: merged counts the finished parts and never passes i. Keys A, A, B end as
    // A, B. It relies on the sort above putting equal keys side by side.
    std::size_t merged = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (merged > 0 && parts[merged - 1].key == parts[i].key) {
            ContactPart& into = parts[merged - 1];
            const ContactPart& from = parts[i];
            into.impulse += from.impulse;
            into.sweptImpulse += from.sweptImpulse;
            if (from.pointImpulse > into.pointImpulse) {
                into.point = from.point;
                into.pointImpulse = from.pointImpulse;
            }
            into.touching = into.touching || from.touching;
            into.near = into.near || from.near;
            into.swept = into.swept || from.swept;
            // One awake manifold is enough to treat the whole pair as awake.
            into.asleep = into.asleep && from.asleep;
            continue;
        }
        parts[merged++] = parts[i];
    }
    parts.resize(merged);

    // Velocity of a body's point, linear plus angular cross arm, from the values saved before the
    // step, since the solver has already changed the current ones. Bodies that are not dynamic
    // count as standing still.
    auto velocityAt = [](const Entry& e, const btVector3& p) {
        if (e.kind != Kind::Dynamic) return btVector3(0, 0, 0);
        return e.linearBefore + e.angularBefore.cross(p - e.centreBefore);
    };
    std::vector<ContactEvent> events;
    nowTouching.clear();
    nextCarried.clear();
    auto wasTouching = touching.begin();
    // Both lists are sorted by key, so a single forward walk through touching finds each pair's
    // earlier state.
    for (const ContactPart& part : parts) {
        while (wasTouching != touching.end() && *wasTouching < part.key) ++wasTouching;
        const bool was = wasTouching != touching.end() && *wasTouching == part.key;
        if (part.asleep) {
            if (was) nowTouching.push_back(part.key);
            continue;
        }
        const btVector3 relative = velocityAt(*part.second, part.point) - velocityAt(*part.first, part.point);
        if (!(part.touching || (was && part.near))) {
            // The impact is kept for one step only, as carried is replaced at the end of each
            // call.
            if (part.swept) nextCarried.push_back({part.key, part.sweptImpulse, relative});
            continue;
        }
        nowTouching.push_back(part.key);
        if (was) continue;
        ContactEvent ev;
        ev.a = part.first->object;
        ev.b = part.second->object;
        ev.impulse = toGlm(part.impulse + part.sweptImpulse);
        ev.relativeVelocity = toGlm(relative);
        // The approach speed is the one before a swept contact slowed the bodies.
        auto c = std::lower_bound(carried.begin(), carried.end(), part.key,
                                  [](const CarriedImpact& x, const PairKey& k) { return x.key < k; });
        // If the sweep pushed with (0, 3, 0) last step and the touch adds (0, 1, 0), the event
        // reports (0, 4, 0).
        if (c != carried.end() && c->key == part.key) {
            ev.impulse += toGlm(c->impulse);
            ev.relativeVelocity = toGlm(c->relativeVelocity);
        }
        events.push_back(ev);
    }
    // Pairs not listed in this step drop out here, so their next touch is a new event. Swapping
    // also keeps both buffers' memory for reuse.
    std::swap(touching, nowTouching);
    std::swap(carried, nextCarried);
    return events;
}

}  // namespace zr
