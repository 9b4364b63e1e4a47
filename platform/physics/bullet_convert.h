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
// Deep in a pile the contacts under load keep a body trembling above those speeds now
// and then, and the pile creeps by millimetres for many seconds as its contacts give.
// A body resting on three or more contact points sleeps, whatever its speed, once it
// stayed within the still limits of where it stood kSecondsBeforeSleep ago, or moved
// less than the creep limits in each half second for kCreepSecondsBeforeSleep.
// Distances are fractions of the body's inner radius.
inline constexpr float kStillDistance = 0.05f;
inline constexpr float kStillDegrees = 2.0f;
inline constexpr float kCreepDistance = 0.25f;
inline constexpr float kCreepDegrees = 10.0f;
inline constexpr float kCreepSecondsBeforeSleep = 1.5f;
inline constexpr float kStillSizeWithoutInnerRadius = 0.02f;  // m, for shapes without an inner sphere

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

// A convex hull whose broadphase box is the tightest box around it as it lies (its
// support points along the world axes), not its local box turned with it: a die turned
// inside its local frame would otherwise carry a box half as wide again as itself and
// meet every neighbour within it.
class TightHullShape : public btConvexHullShape {
public:
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        const btScalar margin = getMargin();
        for (int i = 0; i < 3; ++i) {
            btVector3 axis(0, 0, 0);
            axis[i] = 1;
            aabbMax[i] = t(localGetSupportingVertexWithoutMargin(axis * t.getBasis()))[i] + margin;
            aabbMin[i] = t(localGetSupportingVertexWithoutMargin(-axis * t.getBasis()))[i] - margin;
        }
    }
};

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
    } else {
        for (int i = 0; i < count; ++i) hull->addPoint(points[i], false);
        hull->setMargin(kCollisionMargin);
    }
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace zr::bullet
