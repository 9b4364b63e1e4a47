// The cost of a table frame (everything but drawing) with 10, 100 and 500
// dice, first held (every die thrown every frame) and then rolling, beside
// bare Bullet stepping the same bodies on the same floor.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/table_world.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "table/contract.h"
#include "table/dice_shapes.h"
#include "table/dice_templates.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Die i's place on a grid over the 3.6 × 2 view of a 1920 × 1080 table, at the hold height.
glm::vec3 gridPoint(int i) {
    return {static_cast<float>(i % 25) * 0.14f - 1.7f, 1.0f, static_cast<float>((i / 25) % 20) * 0.1f - 1.0f};
}

struct Table {
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};

    explicit Table(int dice) {
        zr::log::setThreshold(zr::log::Level::warn);
        world.load(nullptr, {1920, 1080, 96}, 7);
        // Spread over the view like the bare-Bullet dice below, not piled on the spawn point.
        for (int i = 0; i < dice; ++i) {
            zr::ObjectRef die = world.scene.instantiate(zr::TemplateRef{zr::table::templatePathFor("d6")}, gridPoint(i));
            die->tag = "zardegeri";
        }
        world.scene.flushCreations();
    }
    void frame() { world.frames(1); }
    void hold() { world.holdTable(); }
    void release() { world.releaseTable(); }
};

void TableHeld(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    table.hold();
    for (auto _ : state) table.frame();
    state.counters["dice"] = static_cast<double>(state.range(0));
}

void TableRolling(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    table.hold();
    for (int i = 0; i < 30; ++i) table.frame();
    table.release();
    table.frame();
    // Measure the first seconds after release, while the dice fall and roll.
    int frames = 0;
    for (auto _ : state) {
        table.frame();
        if (++frames == 120) {
            state.PauseTiming();
            table.hold();
            for (int i = 0; i < 30; ++i) table.frame();
            table.release();
            table.frame();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
}

// Bare Bullet: the same d6 hulls on the same floor, one 0.02 s step per 1/60 s frame on average,
// driven the way the table drives its dice: held (lifted to 1 m with a new orientation every
// frame, gravity off) or rolling (dropped from there every two seconds).
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.2f, 50)};
    std::unique_ptr<btRigidBody> floor;
    std::unique_ptr<btConvexHullShape> hull;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    double accumulator = 0;

    explicit BareWorld(int dice) {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor = std::make_unique<btRigidBody>(0, nullptr, &floorShape);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.4f, 0)));
        world.addRigidBody(floor.get());
        hull = std::make_unique<btConvexHullShape>();
        for (const auto& p : zr::table::makeD6().hull) hull->addPoint(btVector3(p.x * 2, p.y * 2, p.z * 2));
        hull->setMargin(0.004f);
        btVector3 inertia;
        hull->calculateLocalInertia(1, inertia);
        for (int i = 0; i < dice; ++i) {
            const glm::vec3 p = gridPoint(i);
            const float x = p.x, z = p.z;
            states.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion(btVector3(1, 1, 0).normalized(), 0.3f * i), btVector3(x, 1, z))));
            bodies.push_back(std::make_unique<btRigidBody>(1, states.back().get(), hull.get(), inertia));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(floor.get());
    }
    void frame() {
        accumulator += kFrame;
        while (accumulator >= 0.02) {
            world.stepSimulation(0.02f, 0);
            accumulator -= 0.02;
        }
    }
    // Every body to height 1 at its own x and z, turned anew, as a held die is each frame.
    void lift(bool gravity) {
        for (auto& b : bodies) {
            btTransform t = b->getWorldTransform();
            t.setOrigin(btVector3(t.getOrigin().x(), 1, t.getOrigin().z()));
            t.setRotation(btQuaternion(static_cast<float>(rand() % 360) * 0.0174533f,
                                       static_cast<float>(rand() % 360) * 0.0174533f,
                                       static_cast<float>(rand() % 360) * 0.0174533f));
            b->setWorldTransform(t);
            b->setGravity(gravity ? world.getGravity() : btVector3(0, 0, 0));
            b->activate(true);
        }
    }
};

void BareBulletHeld(benchmark::State& state) {
    BareWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.lift(false);
        world.frame();
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
}

void BareBulletRolling(benchmark::State& state) {
    BareWorld world(static_cast<int>(state.range(0)));
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 120 == 0) world.lift(true);
        world.frame();
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(TableHeld)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableRolling)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletHeld)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletRolling)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
