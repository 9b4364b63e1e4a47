// Rigid-body physics on real Bullet: resting, contact-begin events, ignored
// pairs, forces, ray tests, triggers, teleports, kinematic and static bodies,
// shape rebuilds, materials, and bodies that go away mid-frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

using namespace zr;

namespace {

constexpr float kStep = 0.02f;
constexpr float kDie = 0.1f;  // die edge, m

// Logs every collision it is told about.
class ContactLog : public Cloneable<ContactLog> {
public:
    std::vector<Collision> hits;
    std::function<void(ContactLog&, const Collision&)> onHit;
    void onCollisionBegin(const Collision& c) override {
        hits.push_back(c);
        if (onHit) onHit(*this, c);
    }
};

// Pushes with a force at every physics step.
class Pusher : public Cloneable<Pusher> {
public:
    glm::vec3 force{0};
    void onPhysicsStep() override { gameObject().get<RigidBody>()->addForce(force); }
};

std::vector<glm::vec3> cubeCorners(float edge) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
        out.emplace_back((i & 1 ? 0.5f : -0.5f) * edge, (i & 2 ? 0.5f : -0.5f) * edge, (i & 4 ? 0.5f : -0.5f) * edge);
    return out;
}

// A scene with a static floor (the plane mesh with a triangle-mesh collider) at y = 0,
// stepped one physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    Scene scene;
    ObjectRef floor;

    void SetUp() override {
        floor = scene.create("floor");
        floor->tag = "yer";
        floor->add<MeshRenderer>().mesh = planeMesh();
        floor->add<MeshCollider>().convex = false;  // takes the plane's triangles
        scene.flushCreations();
    }

    enum class Shape { Box, Hull, Sphere };

    ObjectRef dropDie(const glm::vec3& at, Shape shape = Shape::Box, float mass = 1,
                      const glm::vec3& euler = glm::vec3(0)) {
        ObjectRef die = scene.create("die");
        die->setPosition(at);
        die->setEulerAngles(euler);
        RigidBody& rb = die->add<RigidBody>();
        rb.mass = mass;
        rb.continuous = true;
        switch (shape) {
            case Shape::Box: die->add<BoxCollider>().setSize(glm::vec3(kDie)); break;
            case Shape::Hull: die->add<MeshCollider>().points = cubeCorners(kDie); break;
            case Shape::Sphere: die->add<SphereCollider>().radius = kDie / 2; break;
        }
        die->add<ContactLog>();
        scene.flushCreations();
        return die;
    }

    ObjectRef staticBox(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        ObjectRef o = scene.create(name);
        o->setPosition(at);
        o->add<BoxCollider>().setSize(size);
        scene.flushCreations();
        return o;
    }

    void run(float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) scene.step(kStep);
    }

    // Steps until the first collision reaches the object (at most maxSeconds).
    bool runUntilHit(ObjectRef o, float maxSeconds) {
        for (int i = 0; i < std::lround(maxSeconds / kStep); ++i) {
            scene.step(kStep);
            if (!o->get<ContactLog>()->hits.empty()) return true;
        }
        return false;
    }

    static std::vector<Collision>& hits(ObjectRef o) { return o->get<ContactLog>()->hits; }
};

// ---- resting ----

TEST_F(PhysicsTest, DieDroppedOnTheFloorComesToRestAndSleeps) {
    struct Case {
        Shape shape;
        glm::vec3 euler;
        const char* what;
    };
    const Case cases[] = {
        {Shape::Box, {0, 0, 0}, "box, flat"},
        {Shape::Box, {25, 40, 10}, "box, tumbling"},
        {Shape::Hull, {30, 15, 50}, "convex hull of a cube: the shrunk hull keeps its size"},
        {Shape::Sphere, {0, 0, 0}, "sphere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef die = dropDie({0.3f, 0.5f, -0.2f}, c.shape, 1, c.euler);
        run(2.5f);
        EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
        EXPECT_TRUE(die->get<RigidBody>()->isSleeping());
        EXPECT_LT(glm::length(die->get<RigidBody>()->velocity()), 1e-3f);
        scene.destroy(die);
        scene.step(kStep);
    }
}

TEST_F(PhysicsTest, VelocityIsTheBodysOwnAfterEachStep) {
    ObjectRef die = dropDie({0, 5, 0});
    run(0.2f);  // free fall
    EXPECT_NEAR(die->get<RigidBody>()->velocity().y, -9.81f * 0.2f, 0.01f);
    EXPECT_NEAR(die->position().y, 5 - 0.5f * 9.81f * 0.2f * 0.2f, 0.02f);
}

// ---- contact-begin events ----

TEST_F(PhysicsTest, CollisionBeginCarriesAnImpulseThatGrowsWithTheDropHeight) {
    float previous = 0;
    for (const float height : {0.2f, 0.5f, 1.0f}) {
        SCOPED_TRACE(height);
        ObjectRef die = dropDie({0, height + kDie / 2, 0}, Shape::Box, 0.5f);
        ASSERT_TRUE(runUntilHit(die, 2));
        const Collision hit = hits(die).front();
        EXPECT_TRUE(hit.other == floor);
        // Impact momentum m·v with v = sqrt(2gh); the floor pushes the die up.
        const float momentum = 0.5f * std::sqrt(2 * 9.81f * height);
        EXPECT_GT(hit.impulse.y, 0.7f * momentum);
        EXPECT_LT(hit.impulse.y, 1.5f * momentum);
        EXPECT_GT(glm::length(hit.impulse), previous);
        previous = glm::length(hit.impulse);
        // From the die, the floor comes up at it.
        EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * height), 0.25f);
        scene.destroy(die);
        scene.step(kStep);
    }
}

TEST_F(PhysicsTest, CollisionBeginIsReportedOncePerContactStart) {
    ObjectRef die = dropDie({0, 0.3f, 0});
    floor->add<ContactLog>();
    scene.flushCreations();
    run(2);  // lands, settles, rests
    ASSERT_EQ(hits(die).size(), 1u);
    ASSERT_EQ(hits(floor).size(), 1u);
    EXPECT_TRUE(hits(floor).front().other == die);
    EXPECT_NEAR(hits(floor).front().impulse.y, -hits(die).front().impulse.y, 1e-5f);  // both ends, opposite

    // Lifted clear and dropped again: a new contact start.
    die->setPosition({0, 0.3f, 0});
    run(2);
    EXPECT_EQ(hits(die).size(), 2u);
}

TEST_F(PhysicsTest, TwoDiceReportEachOtherOnce) {
    ObjectRef lower = dropDie({0, kDie / 2, 0});
    ObjectRef upper = dropDie({0.02f, 0.4f, 0});
    run(2.5f);
    int upperSawLower = 0;
    for (const Collision& c : hits(upper)) upperSawLower += c.other == lower;
    EXPECT_EQ(upperSawLower, 1);
    EXPECT_NEAR(upper->position().y, 1.5f * kDie, 0.006f);  // stacked
}

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherObjectIsSafe) {
    // The die is made first, so it is told first; the target must then hear nothing.
    ObjectRef die = dropDie({0, 1.0f, 0});
    ObjectRef target = staticBox("target", {0, 0.5f, 0}, glm::vec3(0.3f));
    int targetTold = 0;
    target->add<ContactLog>().onHit = [&](ContactLog&, const Collision&) { ++targetTold; };
    die->get<ContactLog>()->onHit = [&](ContactLog& self, const Collision& c) {
        if (c.other == target) self.scene().destroy(c.other);
    };
    scene.flushCreations();
    scene.step(kStep);
    const int bodies = scene.physics().bodyCount();
    ASSERT_TRUE(runUntilHit(die, 2));
    EXPECT_FALSE(target);  // gone at the end of the frame
    EXPECT_EQ(targetTold, 0);
    EXPECT_EQ(scene.physics().bodyCount(), bodies - 1);
    run(2);  // the die falls on to the floor instead
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
}

// ---- ignored pairs ----

TEST_F(PhysicsTest, IgnoredCollidersPassThroughAndCollideAgainOnceRestored) {
    ObjectRef die = dropDie({0, 0.5f, 0});
    const Collider& dieCollider = *die->get<Collider>();
    const Collider& floorCollider = *floor->get<Collider>();
    // Set before either has a body: kept until the bodies exist.
    scene.physics().ignoreCollision(dieCollider, floorCollider);
    EXPECT_TRUE(scene.physics().collisionIgnored(floorCollider, dieCollider));
    run(1);
    EXPECT_LT(die->position().y, -1.0f);
    EXPECT_TRUE(hits(die).empty());

    scene.physics().ignoreCollision(dieCollider, floorCollider, false);
    EXPECT_FALSE(scene.physics().collisionIgnored(dieCollider, floorCollider));
    die->setPosition({0, 0.5f, 0});
    die->get<RigidBody>()->setVelocity(glm::vec3(0));
    run(2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
    EXPECT_EQ(hits(die).size(), 1u);
}

TEST_F(PhysicsTest, IgnoringAPairInContactTakesEffectAtOnce) {
    ObjectRef die = dropDie({0, kDie / 2, 0});
    run(1);
    ASSERT_TRUE(die->get<RigidBody>()->isSleeping());
    scene.physics().ignoreCollision(*die->get<Collider>(), *floor->get<Collider>());
    die->get<RigidBody>()->wakeUp();
    run(0.3f);
    EXPECT_LT(die->position().y, -0.2f);  // the old contact does not hold it up
}

TEST_F(PhysicsTest, IgnoringTwiceThenRestoringOnceRestores) {
    // The floating d20 may flip the setting twice in a row at a peak.
    ObjectRef die = dropDie({0, 0.5f, 0});
    scene.step(kStep);
    scene.physics().ignoreCollision(*die->get<Collider>(), *floor->get<Collider>());
    scene.physics().ignoreCollision(*die->get<Collider>(), *floor->get<Collider>());
    scene.physics().ignoreCollision(*die->get<Collider>(), *floor->get<Collider>(), false);
    run(2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
}

// ---- forces and velocities ----

TEST_F(PhysicsTest, ContinuousForceChangesVelocityByForceOverMassTimesStep) {
    struct Case {
        float mass;
        glm::vec3 force;
        int steps;
    };
    const Case cases[] = {
        {2, {10, 0, 0}, 1},    // one step: 10 / 2 × 0.02 = 0.1 m/s
        {0.5f, {0, 0, -3}, 5},  // five steps: 5 × 3 / 0.5 × 0.02 = 0.6 m/s
        {1, {4, 4, 0}, 3},
    };
    for (const Case& c : cases) {
        ObjectRef die = dropDie({0, 3, 0}, Shape::Box, c.mass);
        RigidBody& rb = *die->get<RigidBody>();
        rb.useGravity = false;
        Pusher& pusher = die->add<Pusher>();
        pusher.force = c.force;
        scene.flushCreations();
        run(c.steps * kStep);
        const glm::vec3 expected = c.force / c.mass * kStep * static_cast<float>(c.steps);
        EXPECT_NEAR(rb.velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(rb.velocity().y, expected.y, 1e-4f);
        EXPECT_NEAR(rb.velocity().z, expected.z, 1e-4f);
        // A force lasts one step: without it the velocity stays.
        die->removeComponent(pusher);
        run(3 * kStep);
        EXPECT_NEAR(glm::length(rb.velocity() - expected), 0, 1e-4f);
        scene.destroy(die);
        scene.step(kStep);
    }
}

TEST_F(PhysicsTest, SetVelocityActsAtTheNextStepAndReadsBackAtOnce) {
    ObjectRef die = dropDie({0, 2, 0});
    RigidBody& rb = *die->get<RigidBody>();
    rb.useGravity = false;
    rb.setVelocity({1, 0, 0});
    EXPECT_EQ(rb.velocity(), glm::vec3(1, 0, 0));
    run(0.5f);
    EXPECT_NEAR(die->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(die->position().y, 2, 1e-4f);
    rb.useGravity = true;  // switched on: it falls from here
    run(0.1f);
    EXPECT_LT(rb.velocity().y, -0.9f);
}

// ---- ray tests ----

TEST_F(PhysicsTest, RaySkipsLayersOutsideTheMaskAndTriggersOnRequest) {
    ObjectRef high = staticBox("high", {0, 2, 0}, glm::vec3(0.5f));
    high->setLayer(kLayerIgnoreRaycast);
    ObjectRef trigger = staticBox("trigger", {0, 1.5f, 0}, glm::vec3(0.5f));
    trigger->get<Collider>()->isTrigger = true;
    ObjectRef low = staticBox("low", {0, 1, 0}, glm::vec3(0.5f));
    const glm::vec3 from(0, 5, 0), down(0, -1, 0);
    const int pointerMask = ~(1 << kLayerIgnoreRaycast);

    // Made this frame, before any step: the ray still sees them.
    auto all = scene.physics().raycast(from, down, 100);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->object == high);
    EXPECT_NEAR(all->distance, 5 - 2.25f, 1e-3f);
    EXPECT_NEAR(all->normal.y, 1, 1e-4f);

    auto masked = scene.physics().raycast(from, down, 100, pointerMask);
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->object == trigger);
    EXPECT_NEAR(masked->point.y, 1.75f, 1e-3f);

    auto solid = scene.physics().raycast(from, down, 100, pointerMask, false);
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->object == low);

    EXPECT_FALSE(scene.physics().raycast(from, down, 2, pointerMask, false));  // too short
    EXPECT_FALSE(scene.physics().raycast(from, glm::vec3(0), 100));
    low->setActive(false);
    auto onFloor = scene.physics().raycast(from, down, 100, pointerMask, false);
    ASSERT_TRUE(onFloor);
    EXPECT_TRUE(onFloor->object == floor);
}

TEST_F(PhysicsTest, TriggersAreHitByRaysButStopNothing) {
    ObjectRef gate = staticBox("gate", {0, 0.6f, 0}, {1, 0.2f, 1});
    gate->get<Collider>()->isTrigger = true;
    gate->add<ContactLog>();
    ObjectRef die = dropDie({0, 1, 0});
    run(2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);  // fell through the trigger
    EXPECT_TRUE(hits(gate).empty());
    EXPECT_EQ(hits(die).size(), 1u);  // the floor only
    EXPECT_EQ(scene.physics().bodyCount(), 2);  // floor and die; triggers are not bodies
}

// ---- colliders fitted to meshes ----

TEST_F(PhysicsTest, SphereColliderAddedToAMeshEnclosesIt) {
    ObjectRef cube = scene.create("cube");
    cube->setPosition({0, 3, 0});
    cube->add<MeshRenderer>().mesh = cubeMesh();
    SphereCollider& sphere = addSphereCollider(*cube);
    EXPECT_NEAR(sphere.radius, std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_EQ(sphere.center, glm::vec3(0));
    for (const glm::vec3& p : cubeMesh()->positions) EXPECT_LE(glm::length(p - sphere.center), sphere.radius + 1e-5f);

    // The ray along a corner's diagonal meets the sphere, not the cube's corner.
    const glm::vec3 dir = glm::normalize(glm::vec3(-1, -1, -1));
    auto hit = scene.physics().raycast(cube->position() - dir * 5.0f, dir, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5 - std::sqrt(3.0f) / 2, 2e-3f);
}

TEST_F(PhysicsTest, BoxColliderAddedToAMeshTakesItsBounds) {
    ObjectRef o = scene.create("cube");
    o->add<MeshRenderer>().mesh = cubeMesh();
    BoxCollider& box = addBoxCollider(*o);
    EXPECT_EQ(box.size, glm::vec3(1));
    EXPECT_EQ(box.center, glm::vec3(0));
}

// ---- teleports, kinematic and static bodies ----

TEST_F(PhysicsTest, TeleportMovesTheBodyAtTheNextStepAndWakesIt) {
    ObjectRef die = dropDie({0, kDie / 2, 0});
    run(1.5f);
    ASSERT_TRUE(die->get<RigidBody>()->isSleeping());
    die->setPosition({2, 1, -1});
    scene.step(kStep);
    EXPECT_FALSE(die->get<RigidBody>()->isSleeping());
    EXPECT_NEAR(die->position().x, 2, 1e-4f);
    EXPECT_NEAR(die->position().z, -1, 1e-4f);
    EXPECT_LT(die->position().y, 1);  // falling from there
    EXPECT_GT(die->position().y, 0.99f);
    run(2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
    EXPECT_NEAR(die->position().x, 2, 0.01f);
}

TEST_F(PhysicsTest, KinematicBodyDoesNotFallAndFollowsItsObject) {
    ObjectRef shelf = dropDie({0, 1, 0});
    shelf->get<RigidBody>()->isKinematic = true;
    shelf->get<BoxCollider>()->setSize({0.5f, 0.05f, 0.5f});
    run(1);
    EXPECT_NEAR(shelf->position().y, 1, 1e-6f);

    ObjectRef die = dropDie({0, 1.5f, 0});
    run(2);
    EXPECT_NEAR(die->position().y, 1 + 0.025f + kDie / 2, 0.004f);  // resting on it

    shelf->setPosition({3, 1, 0});  // moved away: the die falls
    run(1.5f);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
    auto hit = scene.physics().raycast({3, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->object == shelf);
}

// A body kept from other dynamic bodies falls through them onto the floor, and meets them again once allowed.
TEST_F(PhysicsTest, ABodyThatSkipsDynamicBodiesStillMeetsTheFloor) {
    ObjectRef below = dropDie({0, kDie / 2, 0});
    ObjectRef above = dropDie({0, 0.4f, 0});
    above->get<RigidBody>()->collidesWithDynamic = false;
    run(1.5f);
    EXPECT_NEAR(above->position().y, kDie / 2, 0.004f);  // through the lower die, on the floor
    for (const Collision& c : hits(above)) EXPECT_FALSE(c.other == below);

    above->setPosition({0, 0.4f, 0});
    above->get<RigidBody>()->collidesWithDynamic = true;
    below->setPosition({0, kDie / 2, 0});
    run(1.5f);
    EXPECT_NEAR(above->position().y, 1.5f * kDie, 0.006f);  // resting on the lower die
}

// Balanced on an edge but for a fiftieth of a degree, a cube tips slowly at first; it falls flat instead of
// falling asleep on the way.
TEST_F(PhysicsTest, ACubeTippingOffItsEdgeFallsFlatBeforeItSleeps) {
    for (const Shape shape : {Shape::Box, Shape::Hull}) {
        ObjectRef die = dropDie({0, kDie * 0.7072f + 0.001f, 0}, shape, 1, {0, 0, 44.98});
        run(4);
        EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
        EXPECT_TRUE(die->get<RigidBody>()->isSleeping());
        scene.destroy(die);
        scene.step(kStep);
    }
}

// A still kinematic body sleeps, so what rests on it can sleep too; moving it wakes them.
TEST_F(PhysicsTest, BodiesRestingOnAStillKinematicBodySleep) {
    ObjectRef shelf = dropDie({0, 1, 0});
    shelf->get<RigidBody>()->isKinematic = true;
    shelf->get<BoxCollider>()->setSize({0.5f, 0.05f, 0.5f});
    ObjectRef die = dropDie({0, 1.2f, 0});
    run(3);
    EXPECT_TRUE(die->get<RigidBody>()->isSleeping());
    shelf->setPosition({0, 1.01f, 0});
    run(kStep);
    EXPECT_FALSE(die->get<RigidBody>()->isSleeping());
}

TEST_F(PhysicsTest, RemovingTheRigidBodyLeavesAStaticBody) {
    ObjectRef die = dropDie({0, 1, 0});
    run(0.1f);
    const float y = die->position().y;
    die->removeComponent(*die->get<RigidBody>());
    run(1);
    EXPECT_EQ(die->position().y, y);
    EXPECT_EQ(scene.physics().bodyCount(), 2);
    ObjectRef onTop = dropDie({0, y + 0.5f, 0});
    run(2);
    EXPECT_NEAR(onTop->position().y, y + kDie, 0.006f);
}

TEST_F(PhysicsTest, InactiveObjectsHaveNoBodies) {
    ObjectRef die = dropDie({0, 1, 0});
    scene.step(kStep);
    EXPECT_EQ(scene.physics().bodyCount(), 2);
    die->setActive(false);
    scene.step(kStep);
    EXPECT_EQ(scene.physics().bodyCount(), 1);
    die->setActive(true);
    run(2);
    EXPECT_EQ(scene.physics().bodyCount(), 2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
    die->get<Collider>()->enabled = false;  // a disabled collider is no shape: it falls through
    run(1);
    EXPECT_LT(die->position().y, -1);
}

TEST_F(PhysicsTest, ScaleChangeRebuildsTheShape) {
    ObjectRef die = dropDie({0, 0.3f, 0});
    run(1.5f);
    ASSERT_NEAR(die->position().y, kDie / 2, 0.004f);
    die->setLocalScale(glm::vec3(2));  // dice grow at run time
    run(1.5f);
    EXPECT_NEAR(die->position().y, kDie, 0.006f);
    EXPECT_EQ(hits(die).size(), 1u);  // still the same contact
    die->get<BoxCollider>()->size = glm::vec3(0.2f);  // a field written directly counts too
    run(1.5f);
    EXPECT_NEAR(die->position().y, 2 * kDie, 0.008f);
}

TEST_F(PhysicsTest, RebuildKeepsTheBodyMoving) {
    ObjectRef die = dropDie({0, 1, 0});
    RigidBody& rb = *die->get<RigidBody>();
    rb.useGravity = false;
    rb.setVelocity({0.5f, 0, 0});
    run(0.2f);
    die->setLocalScale(glm::vec3(1.5f));
    die->add<SphereCollider>().radius = 0.02f;  // and a second collider: now a compound
    scene.flushCreations();
    run(0.2f);
    EXPECT_NEAR(rb.velocity().x, 0.5f, 1e-4f);
    EXPECT_NEAR(die->position().x, 0.2f, 1e-3f);
}

TEST_F(PhysicsTest, CompoundOfOffsetCollidersRestsOnItsLowestPart) {
    // A stack of two die-sized boxes on one body: the upper one offset by its centre.
    ObjectRef tower = dropDie({0, 0.6f, 0});
    tower->add<BoxCollider>();
    tower->getAll<BoxCollider>()[1]->setSize(glm::vec3(kDie));
    tower->getAll<BoxCollider>()[1]->setCenter({0, kDie, 0});
    scene.flushCreations();
    run(2.5f);
    EXPECT_NEAR(tower->position().y, kDie / 2, 0.005f);
    EXPECT_NEAR(glm::dot(tower->transformDirection({0, 1, 0}), glm::vec3(0, 1, 0)), 1, 1e-3f);  // upright
}

TEST_F(PhysicsTest, DieRestsOnAStaticTriangleMesh) {
    // A closed mesh (not flat) keeps its triangles: a low block of the cube mesh.
    floor->setActive(false);
    ObjectRef block = scene.create("block");
    block->setLocalScale({2, 0.2f, 2});
    block->setPosition({0, -0.1f, 0});
    block->add<MeshRenderer>().mesh = cubeMesh();
    block->add<MeshCollider>().convex = false;
    scene.flushCreations();
    ObjectRef die = dropDie({0.2f, 0.8f, 0.1f}, Shape::Hull, 1, {30, 10, 60});
    run(2.5f);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
    ASSERT_FALSE(hits(die).empty());
    EXPECT_TRUE(hits(die).front().other == block);
}

TEST_F(PhysicsTest, NonPositiveMassLogsAndStillSimulates) {
    ObjectRef die = dropDie({0, 0.5f, 0}, Shape::Box, 0);
    run(2);
    EXPECT_NEAR(die->position().y, kDie / 2, 0.004f);
}

// ---- materials ----

TEST_F(PhysicsTest, BouncinessCombinesByTheStricterMode) {
    struct Case {
        float ball, ground;
        Combine ballMode, groundMode;
        float restitution;
    };
    const Case cases[] = {
        {1.0f, 0.0f, Combine::Average, Combine::Average, 0.5f},
        {1.0f, 0.0f, Combine::Average, Combine::Maximum, 1.0f},
        {0.9f, 0.3f, Combine::Minimum, Combine::Average, 0.3f},
        {0.8f, 0.5f, Combine::Multiply, Combine::Minimum, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restitution);
        Collider& ground = *floor->get<Collider>();
        ground.material.bounciness = c.ground;
        ground.material.bounceCombine = c.groundMode;
        ObjectRef ball = dropDie({0, 0.5f, 0}, Shape::Sphere);
        ball->get<Collider>()->material.bounciness = c.ball;
        ball->get<Collider>()->material.bounceCombine = c.ballMode;
        RigidBody& rb = *ball->get<RigidBody>();
        rb.continuous = false;  // a swept impact gives up its bounce
        ASSERT_TRUE(runUntilHit(ball, 2));
        const float impact = hits(ball).front().relativeVelocity.y;
        float rebound = 0;
        for (int i = 0; i < 5; ++i) {
            rebound = std::max(rebound, rb.velocity().y);
            scene.step(kStep);
        }
        EXPECT_NEAR(rebound / impact, c.restitution, 0.1f);
        scene.destroy(ball);
        scene.step(kStep);
    }
}

TEST_F(PhysicsTest, FrictionStopsASlidingBox) {
    floor->get<Collider>()->material.friction = 0.5f;
    ObjectRef slick = dropDie({0, kDie / 2, 0});
    slick->get<Collider>()->material.friction = 0;
    slick->get<Collider>()->material.frictionCombine = Combine::Minimum;
    ObjectRef rough = dropDie({0, kDie / 2, 1});
    rough->get<Collider>()->material.friction = 0.5f;
    for (ObjectRef o : {slick, rough}) o->get<RigidBody>()->setVelocity({1, 0, 0});
    run(1);
    EXPECT_NEAR(slick->get<RigidBody>()->velocity().x, 1, 0.02f);
    // μ = 0.5: stops after v / (μ g) ≈ 0.2 s, within v² / (2 μ g) ≈ 0.1 m.
    EXPECT_NEAR(rough->get<RigidBody>()->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(rough->position().x, 0.1f, 0.03f);
}

TEST_F(PhysicsTest, RollingFrictionStopsARollingBall) {
    ObjectRef free = dropDie({0, kDie / 2, 0}, Shape::Sphere);
    ObjectRef braked = dropDie({0, kDie / 2, 1}, Shape::Sphere);
    braked->get<Collider>()->material.rollingFriction = 0.2f;
    floor->get<Collider>()->material.rollingFriction = 0.2f;
    free->get<Collider>()->material.rollingFriction = 0;
    free->get<Collider>()->material.frictionCombine = Combine::Minimum;  // rolling friction combines like friction
    for (ObjectRef o : {free, braked}) o->get<RigidBody>()->setVelocity({1, 0, 0});
    run(1.5f);
    EXPECT_GT(free->get<RigidBody>()->velocity().x, 0.6f);  // rolls on (5/7 of the start, less drag)
    EXPECT_LT(std::abs(braked->get<RigidBody>()->velocity().x), 0.05f);
}

}  // namespace
