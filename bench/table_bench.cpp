// The cost of a table frame (everything but drawing) with 10, 100 and 500 d6
// with their skins, first held (every die thrown every frame) and then rolling,
// beside bare Bullet stepping the same hulls between the same floor and walls,
// driven as the table drives its dice: held dice lifted to the hold height with a
// new orientation every frame, kept between the walls, gravity off, and passing
// through each other.
//
// Settle/N throws N dice ten times and reports the mean and the longest time from a
// release until every die sleeps (at 60 frames a second; 60 s at most).
//
//   ./build-test/bench/table_bench
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/table_world.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHoldFrames = 30;
constexpr int kRollFrames = 120;
constexpr int kMostSettleFrames = 3600;

// Die i's place on a grid inside the 3.6 × 2 view of a 1920 × 1080 table (clear of its walls), at the hold height.
glm::vec3 gridPoint(int i) {
    return {static_cast<float>(i % 25) * 0.13f - 1.56f, 1.0f, static_cast<float>((i / 25) % 20) * 0.09f - 0.85f};
}

zr::ImageCodec& images() {
    static const std::unique_ptr<zr::ImageCodec> codec = zr::makeSdlImageCodec();
    return *codec;
}

struct Table {
    zr::app::TableWorld world{ZARMASA_DEFAULT_RESOURCES};
    std::vector<zr::ObjectRef> dice;

    explicit Table(int count) {
        zr::log::setThreshold(zr::log::Level::warn);
        world.load(&images(), {1920, 1080, 96}, 7);
        // Spread over the view like the bare-Bullet dice below, not piled on the spawn point.
        for (int i = 0; i < count; ++i) dice.push_back(world.spawn("d6", gridPoint(i)));
        world.frames(1);
    }
    void frame() { world.frames(1); }
    void hold() { world.holdTable(); }
    void release() { world.releaseTable(); }
    bool asleep() const {
        for (const zr::ObjectRef& d : dice)
            if (const auto* rb = d ? d->get<zr::RigidBody>() : nullptr; rb && !rb->isSleeping()) return false;
        return true;
    }
};

// Bare Bullet with the table's own shapes: its floor, its four walls where the table
// put them, and the spawned d6's hull at the die's scale.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.125f, 50)};
    std::vector<std::unique_ptr<btBoxShape>> wallShapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::unique_ptr<btConvexHullShape> hull;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    float minX = -1e9f, maxX = 1e9f, minZ = -1e9f, maxZ = 1e9f, holdHeight = 1;
    double accumulator = 0;
    bool holding = false;
    zr::Random random;

    explicit BareWorld(int dice) {
        world.setGravity(btVector3(0, -9.81f, 0));
        zr::bullet::tuneWorld(world, dispatcher);
        addStatic(&floorShape, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.125f, 0)));
        Table table(1);  // the walls and the die as the table makes them
        copyWalls(table.world.scene);
        const zr::GameObject& die = *table.dice.front();
        const glm::vec3 scale = die.worldScale();
        std::vector<btVector3> points;
        for (const glm::vec3& p : die.get<zr::MeshCollider>()->points)
            points.emplace_back(p.x * scale.x, p.y * scale.y, p.z * scale.z);
        float inner = 0;
        hull = zr::bullet::makeConvexHull(points.data(), static_cast<int>(points.size()), inner);
        const auto& rb = *die.get<zr::RigidBody>();
        const float mass = rb.mass;
        btVector3 inertia;
        hull->calculateLocalInertia(mass, inertia);
        random.seed(7);
        for (int i = 0; i < dice; ++i) {
            const glm::vec3 p = gridPoint(i);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, hull.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion(btVector3(1, 1, 0).normalized(), 0.3f * static_cast<float>(i)),
                                                     btVector3(p.x, holdHeight, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            zr::bullet::tuneDynamicBody(*bodies.back(), inner, rb.continuous);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeRigidBody(s.get());
    }
    void addStatic(btCollisionShape* shape, const btTransform& t) {
        statics.push_back(std::make_unique<btRigidBody>(0, nullptr, shape));
        statics.back()->setWorldTransform(t);
        world.addRigidBody(statics.back().get());
    }
    void copyWalls(zr::Scene& scene) {
        for (int i = 0; i < 4; ++i) {
            const zr::ObjectRef wall = scene.find("Borders " + std::to_string(i));
            const auto* box = wall ? wall->get<zr::BoxCollider>() : nullptr;
            if (!box) continue;
            wallShapes.push_back(std::make_unique<btBoxShape>(btVector3(box->size.x, box->size.y, box->size.z) * 0.5f));
            const glm::vec3 p = wall->position();
            const glm::quat q = wall->rotation();
            const glm::vec3 c = p + q * box->center;
            addStatic(wallShapes.back().get(), btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(c.x, c.y, c.z)));
            // Walls stand at the view's edges: held dice stay between them.
            const glm::vec3 n = q * glm::vec3(0, 1, 0);
            if (n.x > 0.5f) minX = p.x;
            if (n.x < -0.5f) maxX = p.x;
            if (n.z > 0.5f) minZ = p.z;
            if (n.z < -0.5f) maxZ = p.z;
        }
    }
    void frame() {
        accumulator += kFrame;
        while (accumulator >= 0.02) {
            world.stepSimulation(0.02f, 0);
            accumulator -= 0.02;
        }
    }
    float angle() { return static_cast<float>(random.rangeInclusive(0, 359)) * 0.0174533f; }
    // Held dice meet the floor and walls but not each other, as on the table.
    void hold(bool held) {
        if (held == holding) return;
        holding = held;
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
            if (held)
                world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::DefaultFilter);
            else
                world.addRigidBody(b.get());
        }
    }
    // Every body to the hold height, kept between the walls, turned anew, as a held die is each
    // frame; with gravity, the release.
    void lift(bool gravity) {
        hold(!gravity);
        for (auto& b : bodies) {
            btTransform t = b->getWorldTransform();
            t.setOrigin(btVector3(std::clamp(t.getOrigin().x(), minX, maxX), holdHeight,
                                  std::clamp(t.getOrigin().z(), minZ, maxZ)));
            t.setRotation(btQuaternion(angle(), angle(), angle()));
            b->setWorldTransform(t);
            b->setGravity(gravity ? world.getGravity() : btVector3(0, 0, 0));
            b->activate(true);
        }
    }
    bool asleep() const {
        return std::all_of(bodies.begin(), bodies.end(),
                           [](const auto& b) { return b->getActivationState() == ISLAND_SLEEPING; });
    }
};

void TableHeld(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    table.hold();
    for (auto _ : state) table.frame();
    state.counters["dice"] = static_cast<double>(state.range(0));
}

void TableRolling(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % kRollFrames == 0) {
            state.PauseTiming();
            table.hold();
            for (int i = 0; i < kHoldFrames; ++i) table.frame();
            table.release();
            state.ResumeTiming();
        }
        table.frame();
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
}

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
        if (frames++ % kRollFrames == 0) {
            state.PauseTiming();
            for (int i = 0; i < kHoldFrames; ++i) {
                world.lift(false);
                world.frame();
            }
            world.lift(true);
            state.ResumeTiming();
        }
        world.frame();
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
}

// Frames from a release until every die sleeps, with the first frames held.
template <class World>
void settle(benchmark::State& state, World& world, auto hold, auto release) {
    int worst = 0, total = 0, throws = 0;
    for (auto _ : state) {
        hold();
        release();
        int frames = 0;
        while (!world.asleep() && frames < kMostSettleFrames) {
            world.frame();
            ++frames;
        }
        worst = std::max(worst, frames);
        total += frames;
        ++throws;
    }
    state.counters["dice"] = static_cast<double>(state.range(0));
    state.counters["mean_s_to_sleep"] = total * kFrame / std::max(throws, 1);
    state.counters["worst_s_to_sleep"] = worst * kFrame;
}

void TableSettle(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    settle(
        state, table,
        [&] {
            table.hold();
            for (int i = 0; i < kHoldFrames; ++i) table.frame();
        },
        [&] { table.release(); });
}

void BareBulletSettle(benchmark::State& state) {
    BareWorld world(static_cast<int>(state.range(0)));
    settle(
        state, world,
        [&] {
            for (int i = 0; i < kHoldFrames; ++i) {
                world.lift(false);
                world.frame();
            }
        },
        [&] { world.lift(true); });
}

}  // namespace

BENCHMARK(TableHeld)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableRolling)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletHeld)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletRolling)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableSettle)->Arg(10)->Arg(50)->Arg(100)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBulletSettle)->Arg(10)->Arg(50)->Arg(100)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
