// The cost of one physics step with N convex dice on the table floor, through the
// engine (PhysicsWorld::simulate on a Scene: sync, step, pose write-back, contact
// events) beside bare Bullet stepping the same bodies with the same shapes and
// settings. Benchmarks pair up by name: BM_<Resting|Moving>_<Scene|Bullet>/N.
// "awake" counts the bodies awake at the end, to show both sides ran the same work.
//
//   Resting: the dice have settled and sleep; the step is mostly bookkeeping.
//   Moving:  every half second each die is kicked up and spun, so it keeps tumbling.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace {

using namespace zr;

constexpr float kStep = 0.02f;
constexpr float kEdge = 0.15f;          // die edge, m
constexpr float kSpacing = 0.5f;        // grid spacing: apart, so their broadphase boxes do not join them in one island
constexpr float kMass = 0.1f;           // kg
constexpr int kSettleSteps = 200;       // 4 s: long enough for every die to sleep
constexpr int kKickEvery = 25;          // steps between kicks while moving
constexpr float kFriction = 0.6f;       // the default material on both dice and floor
constexpr float kAngularDrag = 0.05f;   // RigidBody's default angular damping, per second

// The same placement, orientation and kicks for both sides.
struct Die {
    glm::vec3 position;
    glm::quat rotation;
};

std::vector<Die> layout(int count) {
    std::vector<Die> dice;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side)) * kSpacing;
        const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side)) * kSpacing;
        const glm::vec3 euler(static_cast<float>(i * 37 % 360), static_cast<float>(i * 71 % 360),
                              static_cast<float>(i * 13 % 360));
        dice.push_back({{x, 0.3f, z}, quatFromEuler(euler)});
    }
    return dice;
}

glm::vec3 kickVelocity(int i) { return {0.3f * static_cast<float>(i % 3 - 1), 1.5f, 0.3f * static_cast<float>(i % 2)}; }
glm::vec3 kickSpin(int i) { return {static_cast<float>(i % 5) - 2, 3, static_cast<float>(i % 4) - 1.5f}; }

std::vector<glm::vec3> cubeCorners() {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
        out.emplace_back((i & 1 ? 0.5f : -0.5f) * kEdge, (i & 2 ? 0.5f : -0.5f) * kEdge, (i & 4 ? 0.5f : -0.5f) * kEdge);
    return out;
}

// ---- the engine side ----

struct SceneTable {
    Scene scene;
    std::vector<RigidBody*> bodies;

    explicit SceneTable(int count) {
        ObjectRef floor = scene.create("floor");
        floor->add<MeshRenderer>().mesh = planeMesh();
        floor->add<MeshCollider>().convex = false;
        const std::vector<glm::vec3> corners = cubeCorners();
        for (const Die& d : layout(count)) {
            ObjectRef die = scene.create("die");
            die->setPosition(d.position);
            die->setRotation(d.rotation);
            die->add<MeshCollider>().points = corners;
            RigidBody& rb = die->add<RigidBody>();
            rb.mass = kMass;
            rb.continuous = true;
            bodies.push_back(&rb);
        }
        scene.flushCreations();
    }
    void step() { benchmark::DoNotOptimize(scene.physics().simulate(kStep)); }
    void kick() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setVelocity(kickVelocity(static_cast<int>(i)));
            bodies[i]->setAngularVelocity(kickSpin(static_cast<int>(i)));
        }
    }
    int awake() const {
        int n = 0;
        for (const RigidBody* rb : bodies) n += !rb->isSleeping();
        return n;
    }
};

// ---- the bare Bullet side: what the engine builds, by hand ----

struct BulletTable {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    bullet::DiceWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(0.5f * kPlaneSize, 0.125f, 0.5f * kPlaneSize)};  // the engine's floor slab
    btCompoundShape floorCompound{true, 1};
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btConvexHullShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletTable(int count) {
        bullet::tuneWorld(world, dispatcher);
        world.setGravity(btVector3(0, -9.81f, 0));
        // The engine's friction combines by average; Bullet's default multiplies.
        const float friction = std::sqrt(kFriction);
        floorShape.setMargin(bullet::kCollisionMargin);
        floorCompound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.125f, 0)), &floorShape);
        floor = std::make_unique<btRigidBody>(0, nullptr, &floorCompound);
        floor->setFriction(friction);
        world.addRigidBody(floor.get());
        bullet::tuneStaticBody(*floor);

        std::vector<btVector3> corners;
        for (const glm::vec3& c : cubeCorners()) corners.push_back(bullet::toBt(c));
        const float damping = 1.0f - std::pow(1.0f + kAngularDrag * kStep, -1.0f / kStep);
        for (const Die& d : layout(count)) {
            float inner = 0;
            shapes.push_back(bullet::makeConvexHull(corners.data(), static_cast<int>(corners.size()), inner));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(kMass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, shapes.back().get(), inertia);
            info.m_startWorldTransform = bullet::toBt(d.position, d.rotation);
            auto body = std::make_unique<btRigidBody>(info);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, -9.81f, 0));
            body->setFriction(friction);
            body->setDamping(0, damping);
            bullet::tuneDynamicBody(*body, inner, true);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
    }
    ~BulletTable() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(floor.get());
    }
    void step() { world.stepSimulation(kStep, 0); }
    void kick() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->setLinearVelocity(bullet::toBt(kickVelocity(static_cast<int>(i))));
            bodies[i]->setAngularVelocity(bullet::toBt(kickSpin(static_cast<int>(i))));
            bodies[i]->activate(true);
        }
    }
    int awake() const {
        int n = 0;
        for (const auto& b : bodies) n += b->getActivationState() != ISLAND_SLEEPING;
        return n;
    }
};

// ---- the benchmarks ----

template <class Table>
void resting(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Table table(count);
    for (int i = 0; i < kSettleSteps; ++i) table.step();
    for (auto _ : state) table.step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["awake"] = table.awake();
}

template <class Table>
void moving(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Table table(count);
    for (int i = 0; i < kKickEvery; ++i) table.step();  // landed once
    int step = 0;
    for (auto _ : state) {
        if (step++ % kKickEvery == 0) table.kick();
        table.step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["awake"] = table.awake();
}

void BM_Resting_Scene(benchmark::State& s) { resting<SceneTable>(s); }
void BM_Resting_Bullet(benchmark::State& s) { resting<BulletTable>(s); }
void BM_Moving_Scene(benchmark::State& s) { moving<SceneTable>(s); }
void BM_Moving_Bullet(benchmark::State& s) { moving<BulletTable>(s); }

BENCHMARK(BM_Resting_Scene)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resting_Bullet)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving_Scene)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Moving_Bullet)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
