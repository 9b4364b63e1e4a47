// Dice stay out from under the corner controls, where they could be neither read nor reached.
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

// Checks on a running table that dice do not come to rest beneath the corner controls. areaOf
// folds the world bounds of a group's active renderers into one rectangle on x and z. The tests
// throw or place dice, step enough frames for the physics to act, then ask that rectangle whether
// it holds a die's centre. Every test runs once per seed, which SetUp hands to load.
struct Area {
    glm::vec2 lo, hi;
    // The rectangle's y is the world's z. The comparisons are strict, so a point on the edge is
    // outside.
    bool holds(glm::vec3 p) const { return p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y; }
};

class CornerGuard : public TableFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override { load(images.get(), {1280, 720, 96}, GetParam()); }
    // Where a corner group's tiles and texts are drawn, seen from above.
    Area areaOf(std::string_view group) {
        // Starts inside out, so the first bounds replace both corners; a group that draws nothing
        // keeps lo above hi and holds no point.
        Area a{glm::vec2(1e9f), glm::vec2(-1e9f)};
        std::vector<ObjectRef> open{scene.find(group)};
        while (!open.empty()) {
            ObjectRef o = open.back();
            open.pop_back();
            // Skipping happens before the children are pushed, so the whole subtree below such an
            // object is left out too.
            if (!o || !o->activeInHierarchy() || o->tag == "eklemebari") continue;
            if (const Renderer* r = o->get<Renderer>()) {
                const Bounds b = r->worldBounds();
                a.lo = glm::min(a.lo, glm::vec2(b.min.x, b.min.z));
                a.hi = glm::max(a.hi, glm::vec2(b.max.x, b.max.z));
            }
            for (const ObjectRef& c : o->children()) open.push_back(c);
        }
        return a;
    }
};

TEST_P(CornerGuard, NoThrownDieRestsUnderACornerControl) {
    const char* kinds[] = {"d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin"};
    std::vector<ObjectRef> dice;
    // Three dice of each of the eight kinds.
    for (int i = 0; i < 24; ++i) dice.push_back(spawn(kinds[i % 8]));
    holdTable();
    frames(30);
    releaseTable();
    frames(6 * 60);
    for (const char* group : {"plusgroup", "tarot", "deger"}) {
        const Area a = areaOf(group);
        for (const ObjectRef& d : dice) EXPECT_FALSE(a.holds(d->position())) << d->name.str() << " under " << group;
    }
}

TEST_P(CornerGuard, ADieDroppedIntoACornerIsPushedOut) {
    frames(2);
    const Area a = areaOf("plusgroup");
    const glm::vec3 corner((a.lo.x + a.hi.x) / 2, 0.3f, (a.lo.y + a.hi.y) / 2);
    ObjectRef die = spawn("d6", corner);
    die->setPosition(corner);
    frames(3 * 60);
    EXPECT_FALSE(areaOf("plusgroup").holds(die->position()));
    const glm::vec3 v = scene.mainCamera()->worldToViewport(die->position());
    EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << "out onto the table, not off the view";
    // Pointer rays pass the walls: the + tile still takes its press.
    EXPECT_EQ(scene.find("cornerguard plusgroup")->layer(), kLayerIgnoreRaycast);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CornerGuard, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace zr::testing
