// The Bullet side of the physics module: GLM <-> Bullet conversions, and the
// settings and shape recipes the world shares with the physics benchmark (so the
// bare-Bullet figures there run exactly what the engine runs).
// Included only by platform/physics/*.cpp and bench/; never by a public header.
#pragma once
#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <btBulletDynamicsCommon.h>
#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace zr::bullet {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// Dice are 0.1-0.2 m: Bullet's defaults (0.8 m/s sleeping speed, 2 s before
// sleeping, contacts dropped 0.02 × the body's size away) are made for metre-sized bodies.
inline constexpr float kCollisionMargin = 0.004f;    // m; boxes keep it inside, hulls are shrunk by it
// A pile of dice jitters at a few cm/s and a few tenths of a radian per second as its
// contacts settle: slower limits keep touching dice waking each other for a minute.
inline constexpr float kLinearSleepSpeed = 0.1f;     // m/s
inline constexpr float kAngularSleepSpeed = 0.7f;    // rad/s
inline constexpr float kSecondsBeforeSleep = 0.5f;   // below both speeds this long: the body sleeps

// The dynamics world the engine runs: Bullet's, with its swept (predictive) contacts
// in view. A continuous body about to hit something gets such a contact a step early:
// it slows the body to arrive just touching, and carries part of the impact.
class DiceWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // The swept contacts of the last step; they are among the dispatcher's manifolds too.
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
};

// World-wide settings. Bullet keeps the sleeping delay in a global, so every world
// in the process shares it.
inline void tuneWorld(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher) {
    gDeactivationTime = kSecondsBeforeSleep;
    // Contact points last until the bodies are gContactBreakingThreshold (0.02 m) apart.
    // Relative to a die's size that would be under 2 mm: a step of a tumbling die moves
    // more, the manifold keeps losing its points, and dice sink into the floor.
    dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                  ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    // Only awake bodies get their bounds refreshed each step; the world refreshes
    // static bodies itself when their objects move.
    world.setForceUpdateAllAabbs(false);
}

// Settings of a dynamic body. innerRadius: the radius of the largest sphere about the
// body's origin inside its shape (0: no continuous detection).
inline void tuneDynamicBody(btRigidBody& body, float innerRadius, bool continuous) {
    body.setSleepingThresholds(kLinearSleepSpeed, kAngularSleepSpeed);
    if (continuous && innerRadius > 0) {
        // Sweep only when a step moves the body more than half its inner radius. The
        // swept sphere stops the body where that sphere meets something: nearly the
        // inner sphere, so the body does not end the step deep in the floor.
        body.setCcdMotionThreshold(0.5f * innerRadius);
        body.setCcdSweptSphereRadius(0.95f * innerRadius);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

// A kinematic body moves only when its object does (a teleport that leaves it at rest):
// it has no speed, so Bullet lets it sleep after the sleeping delay; the world wakes it
// whenever it moves it.
inline void tuneKinematicBody(btRigidBody& body) {
    body.setSleepingThresholds(kLinearSleepSpeed, kAngularSleepSpeed);
    body.forceActivationState(ACTIVE_TAG);
}

// A static body never moves by itself: asleep, it costs nothing against sleeping bodies.
inline void tuneStaticBody(btCollisionObject& body) { body.forceActivationState(ISLAND_SLEEPING); }

// A convex hull whose broadphase box comes from a box fitted to the hull in its own
// best frame, turned with the body: tight for a die turned inside its local frame,
// whose local box would otherwise be half as wide again as the die and, turned again,
// meet every neighbour within it.
class TightHullShape : public btConvexHullShape {
public:
    // frame: columns are the fitted box's axes in local space; centre and half in those axes.
    void setFittedBox(const btMatrix3x3& frame, const btVector3& centre, const btVector3& half) {
        frame_ = frame;
        centre_ = centre;
        half_ = half;
    }
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btMatrix3x3 axes = t.getBasis() * frame_;
        const btVector3 centre = t(frame_ * centre_);
        const btMatrix3x3 a = axes.absolute();
        const btVector3 extent(a[0].dot(half_), a[1].dot(half_), a[2].dot(half_));
        aabbMin = centre - extent;
        aabbMax = centre + extent;
    }

private:
    btMatrix3x3 frame_ = btMatrix3x3::getIdentity();
    btVector3 centre_{0, 0, 0}, half_{0, 0, 0};
};

// The smallest of the boxes around the points whose frames are the local axes or
// stand on one of the hull's faces (normal and first edge); the box grows by margin.
inline void fitBox(TightHullShape& hull, const btConvexHullComputer& computer, btScalar margin) {
    const auto& v = computer.vertices;
    btMatrix3x3 best = btMatrix3x3::getIdentity();
    btVector3 bestLo, bestHi;
    btScalar bestVolume = BT_LARGE_FLOAT;
    const auto tryFrame = [&](const btMatrix3x3& frame) {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < v.size(); ++i) {
            const btVector3 p = v[i] * frame;  // the point in the frame's axes
            lo.setMin(p);
            hi.setMax(p);
        }
        const btVector3 size = hi - lo;
        const btScalar volume = size.x() * size.y() * size.z();
        if (volume < bestVolume * 0.999f) {
            bestVolume = volume;
            best = frame;
            bestLo = lo;
            bestHi = hi;
        }
    };
    tryFrame(btMatrix3x3::getIdentity());
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* e = &computer.edges[computer.faces[f]];
        const btVector3& a = v[e->getSourceVertex()];
        const btVector3 along = v[e->getTargetVertex()] - a;
        const btVector3 n = along.cross(v[e->getNextEdgeOfFace()->getTargetVertex()] - a);
        if (n.length2() <= 0 || along.length2() <= 0) continue;
        const btVector3 x = along.normalized(), y = n.normalized(), z = x.cross(y);
        tryFrame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()));
    }
    const btVector3 grow(margin, margin, margin);
    hull.setFittedBox(best, (bestLo + bestHi) * 0.5f, (bestHi - bestLo) * 0.5f + grow);
}

// A convex hull of points with rounded edges of kCollisionMargin that keeps the hull's
// outer size: the points' hull is shrunk by the margin first. Flat or degenerate point
// sets keep their points and get the margin around them. innerRadius gets the radius
// of the largest sphere about the local origin inside the hull (0 when the origin is
// not inside).
inline std::unique_ptr<btConvexHullShape> makeConvexHull(const btVector3* points, int count, float& innerRadius) {
    auto hull = std::make_unique<TightHullShape>();
    innerRadius = 0;
    btConvexHullComputer computer;
    const btScalar shrunk =
        count >= 4 ? computer.compute(&points[0].x(), sizeof(btVector3), count, kCollisionMargin, 0.25f) : 0;
    if (shrunk > 0 && computer.vertices.size() >= 4) {
        for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
        hull->setMargin(shrunk);
        // Faces wind counter-clockwise seen from outside: the nearest face plane bounds the sphere.
        btScalar nearest = BT_LARGE_FLOAT;
        for (int f = 0; f < computer.faces.size(); ++f) {
            const btConvexHullComputer::Edge* e = &computer.edges[computer.faces[f]];
            const btConvexHullComputer::Edge* next = e->getNextEdgeOfFace();
            const btVector3& a = computer.vertices[e->getSourceVertex()];
            const btVector3 n = (computer.vertices[e->getTargetVertex()] - a)
                                    .cross(computer.vertices[next->getTargetVertex()] - a);
            if (n.length2() > 0) nearest = std::min(nearest, n.normalized().dot(a));
        }
        innerRadius = std::max(btScalar(0), nearest + shrunk);
        fitBox(*hull, computer, shrunk);
    } else {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < count; ++i) {
            hull->addPoint(points[i], false);
            lo.setMin(points[i]);
            hi.setMax(points[i]);
        }
        hull->setMargin(kCollisionMargin);
        const btVector3 grow(kCollisionMargin, kCollisionMargin, kCollisionMargin);
        if (count > 0) hull->setFittedBox(btMatrix3x3::getIdentity(), (lo + hi) * 0.5f, (hi - lo) * 0.5f + grow);
    }
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace zr::bullet
