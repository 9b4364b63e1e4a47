// A die's value belongs visibly to its die: over many rolls of sixteen mixed
// dice no value is drawn over another die's body seen from above, nor stands
// nearer another die than its own.
#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

using Polygon = std::vector<glm::vec2>;

float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The die's silhouette from above: the convex hull (counter-clockwise) of its hull points.
Polygon silhouette(ObjectRef die) {
    std::vector<glm::vec2> pts;
    for (const glm::vec3& p : die->get<MeshCollider>()->points) {
        const glm::vec3 w = die->position() + die->rotation() * (die->worldScale() * p);
        pts.emplace_back(w.x, w.z);
    }
    std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Polygon hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

bool inside(const Polygon& poly, glm::vec2 p) {
    for (std::size_t i = 0; i < poly.size(); ++i)
        if (cross(poly[i], poly[(i + 1) % poly.size()], p) < 0) return false;
    return true;
}

bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    return cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0;
}

// Whether the box [lo, hi] and the polygon share area.
bool meets(glm::vec2 lo, glm::vec2 hi, const Polygon& poly) {
    const Polygon box{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (glm::vec2 p : poly)
        if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) return true;
    for (glm::vec2 c : box)
        if (inside(poly, c)) return true;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < poly.size(); ++j)
            if (segmentsCross(box[i], box[(i + 1) % 4], poly[j], poly[(j + 1) % poly.size()])) return true;
    return false;
}

class ValueLabels : public TableFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override { load(images.get(), {1280, 720, 96}, GetParam()); }
};

TEST_P(ValueLabels, StayBesideTheirOwnDie) {
    const char* kinds[] = {"d4", "d6", "d8", "d10", "d100", "d12", "d20", "coin"};
    std::vector<ObjectRef> dice;
    for (int i = 0; i < 16; ++i) dice.push_back(spawn(kinds[i % 8]));
    holdTable();
    frames(30);
    releaseTable();
    frames(6 * 60);
    std::vector<Polygon> bodies;
    for (const ObjectRef& d : dice) bodies.push_back(silhouette(d));
    std::string faults;
    for (std::size_t i = 0; i < dice.size(); ++i) {
        ObjectRef display = dice[i]->child(0);
        ASSERT_TRUE(display->activeSelf());
        const Bounds b = display->get<TextRenderer>()->worldBounds();
        const glm::vec2 lo(b.min.x, b.min.z), hi(b.max.x, b.max.z), centre = (lo + hi) * 0.5f;
        const glm::vec2 own(dice[i]->position().x, dice[i]->position().z);
        for (std::size_t j = 0; j < dice.size(); ++j) {
            if (j == i) continue;
            const glm::vec2 other(dice[j]->position().x, dice[j]->position().z);
            // A value standing on its own die is over the die beneath only where its own die is too.
            const bool onOwnDie = inside(bodies[i], lo) && inside(bodies[i], hi) && inside(bodies[i], {lo.x, hi.y}) &&
                                  inside(bodies[i], {hi.x, lo.y});
            if (meets(lo, hi, bodies[j]) && !onOwnDie)
                faults += " " + dice[i]->name.str() + "'s value over " + dice[j]->name.str() + ";";
            if (glm::distance(centre, other) < glm::distance(centre, own))
                faults += " " + dice[i]->name.str() + "'s value nearer " + dice[j]->name.str() + ";";
        }
    }
    EXPECT_EQ(faults, "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ValueLabels, ::testing::Range(1u, 13u));

// The floating d20 hangs over the table with its "(d20) n" label: a die resting just
// below-left of it, whose value would stand up-right on the label, puts it elsewhere.
TEST_F(TableFixture, AValueKeepsClearOfTheFloatingD20AndItsLabel) {
    ObjectRef floating = scene.find("floatingd20");
    ASSERT_TRUE(floating);
    const auto* obstacle = floating->get<table::valueobstacle>();
    ASSERT_TRUE(obstacle);
    frames(2);
    ASSERT_TRUE(obstacle->drawn);
    const glm::vec2 corner = obstacle->lo;
    ObjectRef die = spawn("d6");
    frames(1);
    // Held still there, as a die at rest.
    die->get<RigidBody>()->isKinematic = true;
    die->setPosition({corner.x - 0.12f, 0, corner.y - 0.12f});
    die->setRotation(glm::quat(1, 0, 0, 0));
    frames(3);
    ASSERT_TRUE(obstacle->drawn);
    const Bounds b = die->child(0)->get<TextRenderer>()->worldBounds();
    const bool overlaps = b.min.x < obstacle->hi.x && obstacle->lo.x < b.max.x && b.min.z < obstacle->hi.y &&
                          obstacle->lo.y < b.max.z;
    EXPECT_FALSE(overlaps) << "value [" << b.min.x << ", " << b.max.x << "] x [" << b.min.z << ", " << b.max.z
                           << "], floating d20 [" << obstacle->lo.x << ", " << obstacle->hi.x << "] x ["
                           << obstacle->lo.y << ", " << obstacle->hi.y << "]";
}

}  // namespace
}  // namespace zr::testing
