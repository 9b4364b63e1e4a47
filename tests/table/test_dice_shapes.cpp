// Dice geometry: closed, convex, outward meshes; labels flat on their faces; every
// value rests up and reads by the highest-label rule; opposite sums; the d20's
// agreement with the floating d20's face table; the d10's congruent kites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "table/dice_shapes.h"
#include "table/dice_templates.h"

using namespace zr::table;

namespace {

constexpr float kLift = 0.002f;

struct Kind {
    const char* name;
    DieShape (*make)();
    std::vector<std::string> values;
    int oppositeSum;          // 0: no opposite-face rule
    bool centredLabels;       // labels in the middle of faces all equally far from the centre
    bool underlinesSixNine;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

std::vector<std::string> numbers(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back(std::to_string(i));
    return v;
}

const Kind kKinds[] = {
    {"d4", makeD4, numbers(4), 0, false, false},
    {"d6", makeD6, numbers(6), 7, true, false},
    {"d8", makeD8, numbers(8), 9, true, false},
    {"d10", makeD10, numbers(10), 11, true, true},
    {"percentile", makePercentileD10, {"00", "10", "20", "30", "40", "50", "60", "70", "80", "90"}, 90, true, false},
    {"d12", makeD12, numbers(12), 13, true, true},
    {"d20", makeD20, numbers(20), 21, true, true},
    {"coin", makeCoin, {"1", "2"}, 3, true, false},
    {"custom", +[] { return makeCustomDie(); }, {"0"}, 0, true, false},
};

// The game's reading rule: the label whose centre is highest in world space;
// the last in child order wins a tie.
std::string readByHighestLabel(const DieShape& shape, const glm::quat& q) {
    std::string result;
    float best = -1e9f;
    for (const DieFaceLabel& l : shape.labels) {
        const float y = (q * l.centre).y;
        if (y >= best) {
            best = y;
            result = l.text;
        }
    }
    return result;
}

struct Plane {
    glm::vec3 normal;
    float distance;
};

// The distinct planes of the mesh's triangles.
std::vector<Plane> facePlanes(const DieShape& s) {
    std::vector<Plane> planes;
    for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        const glm::vec3 a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
                        c = s.positions[s.indices[t + 2]];
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const bool known = std::any_of(planes.begin(), planes.end(),
                                       [&](const Plane& p) { return glm::dot(p.normal, n) > 1 - 1e-5f; });
        if (!known) planes.push_back({n, glm::dot(n, a)});
    }
    return planes;
}

bool insideHull(const std::vector<Plane>& planes, const glm::vec3& p) {
    return std::all_of(planes.begin(), planes.end(),
                       [&](const Plane& pl) { return glm::dot(pl.normal, p) - pl.distance < 1e-6f; });
}

// Index of each mesh vertex among the distinct corner points.
std::vector<int> weld(const DieShape& s, std::vector<glm::vec3>& corners) {
    std::vector<int> ids;
    for (const glm::vec3& p : s.positions) {
        auto it = std::find_if(corners.begin(), corners.end(),
                               [&](const glm::vec3& c) { return glm::length(c - p) < 1e-6f; });
        ids.push_back(static_cast<int>(it - corners.begin()));
        if (it == corners.end()) corners.push_back(p);
    }
    return ids;
}

float angleDegrees(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

glm::quat randomRotation(std::mt19937& rng) {
    std::normal_distribution<float> g;
    return glm::normalize(glm::quat(g(rng), g(rng), g(rng), g(rng)));
}

class EveryDie : public ::testing::TestWithParam<Kind> {
protected:
    DieShape shape = GetParam().make();
};

TEST_P(EveryDie, MeshIsClosedConvexAndFacesOutward) {
    const DieShape& s = shape;
    ASSERT_EQ(s.positions.size(), s.normals.size());
    ASSERT_EQ(s.indices.size() % 3, 0u);
    for (std::uint32_t i : s.indices) ASSERT_LT(i, s.positions.size());

    for (std::size_t t = 0; t < s.indices.size(); t += 3) {
        const glm::vec3 a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
                        c = s.positions[s.indices[t + 2]];
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0) << "triangle " << t / 3 << " winds inwards";
        for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(s.normals[s.indices[t + k]], n), 1 - 1e-5f);
    }

    // Closed and consistently wound: every directed edge once, and its reverse once.
    std::vector<glm::vec3> corners;
    const std::vector<int> id = weld(s, corners);
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t < s.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++directed[{id[s.indices[t + k]], id[s.indices[t + (k + 1) % 3]]}];
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << "open edge";
    }
    const long v = static_cast<long>(corners.size()), e = static_cast<long>(directed.size() / 2),
               f = static_cast<long>(s.indices.size() / 3);
    EXPECT_EQ(v - e + f, 2);

    // The hull is exactly the corners, and nothing pokes out of any face plane.
    ASSERT_EQ(s.hull.size(), corners.size());
    for (const glm::vec3& h : s.hull)
        EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](auto& c) { return glm::length(c - h) < 1e-6f; }));
    const std::vector<Plane> planes = facePlanes(s);
    for (const glm::vec3& h : s.hull) EXPECT_TRUE(insideHull(planes, h));

    float radius = 0;
    for (const glm::vec3& h : s.hull) radius = std::max(radius, glm::length(h));
    EXPECT_GT(radius, 0.08f);
    EXPECT_LT(radius, 0.13f);
}

TEST_P(EveryDie, LabelsLieOnTheirFacesAndFitThem) {
    const std::vector<Plane> planes = facePlanes(shape);
    EXPECT_EQ(shape.faceValues, GetParam().values);
    std::set<std::string> printed;
    for (const DieFaceLabel& l : shape.labels) {
        SCOPED_TRACE("label " + l.text);
        printed.insert(l.text);
        EXPECT_NEAR(glm::length(l.normal), 1, 1e-5);
        EXPECT_NEAR(glm::length(l.up), 1, 1e-5);
        EXPECT_NEAR(glm::dot(l.up, l.normal), 0, 1e-5);
        ASSERT_GT(l.size, 0.01f);

        const auto face = std::find_if(planes.begin(), planes.end(),
                                       [&](const Plane& p) { return glm::dot(p.normal, l.normal) > 1 - 1e-5f; });
        ASSERT_NE(face, planes.end()) << "no face has this label's normal";
        const glm::vec3 onFace = l.centre - l.normal * kLift;
        EXPECT_NEAR(glm::dot(face->normal, onFace), face->distance, 1e-6);

        // A text 0.6 size per character wide and size high stays inside its face.
        const glm::vec3 right = glm::cross(l.up, l.normal);
        const float halfWidth = 0.3f * l.size * static_cast<float>(l.text.size()), halfHeight = 0.5f * l.size;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                EXPECT_TRUE(insideHull(planes, onFace + right * (sx * halfWidth) + l.up * (sy * halfHeight)));

        const bool sixOrNine = l.text == "6" || l.text == "9";
        EXPECT_EQ(l.underline, GetParam().underlinesSixNine && sixOrNine);
    }
    EXPECT_EQ(printed, std::set<std::string>(shape.faceValues.begin(), shape.faceValues.end()));
}

TEST_P(EveryDie, EveryValueRestsFlatAndReadsUp) {
    for (const std::string& value : shape.faceValues) {
        SCOPED_TRACE("value " + value);
        const glm::quat q = restingRotationFor(shape, value);
        EXPECT_EQ(upwardValue(shape, q), value);
        EXPECT_EQ(readByHighestLabel(shape, q), value);

        // On the table: at least three corners share the lowest height.
        float low = 1e9f;
        for (const glm::vec3& h : shape.hull) low = std::min(low, (q * h).y);
        const auto resting = std::count_if(shape.hull.begin(), shape.hull.end(),
                                           [&](const glm::vec3& h) { return (q * h).y < low + 1e-5f; });
        EXPECT_GE(resting, 3);

        // Clearly the highest, not by a hair.
        float top = -1e9f, others = -1e9f;
        for (const DieFaceLabel& l : shape.labels) {
            float& highest = l.text == value ? top : others;
            highest = std::max(highest, (q * l.centre).y);
        }
        if (shape.faceValues.size() > 1) {
            EXPECT_GT(top - others, 0.004f);
        }

        // The first label with the value reads upright from above (+z up the screen).
        const auto first = std::find_if(shape.labels.begin(), shape.labels.end(),
                                        [&](const DieFaceLabel& l) { return l.text == value; });
        const glm::vec3 up = q * first->up;
        EXPECT_GT(glm::dot(glm::normalize(glm::vec3(up.x, 0, up.z)), glm::vec3(0, 0, 1)), 1 - 1e-5f);

        // A die leaning slightly (on a neighbour, against a wall) still reads the same.
        for (const glm::vec3& axis : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, -1))})
            for (float degrees : {-6.0f, 6.0f}) {
                const glm::quat leaning = glm::angleAxis(glm::radians(degrees), axis) * q;
                EXPECT_EQ(upwardValue(shape, leaning), value);
                EXPECT_EQ(readByHighestLabel(shape, leaning), value);
            }
    }
}

// Whatever way a die faces, the highest label and the most upward value agree,
// so the game's reading and the lay-face-up tool never disagree. On the d4,
// whose labels sit near the corners, only near its resting poses.
TEST_P(EveryDie, HighestLabelAndUpwardValueAgree) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> tilt(-20.0f, 20.0f);
    for (int i = 0; i < 400; ++i) {
        glm::quat q = randomRotation(rng);
        if (!GetParam().centredLabels) {
            const std::string& value = shape.faceValues[i % shape.faceValues.size()];
            q = glm::angleAxis(glm::radians(tilt(rng)), glm::vec3(1, 0, 0)) *
                glm::angleAxis(glm::radians(tilt(rng)), glm::vec3(0, 0, 1)) * restingRotationFor(shape, value);
        }
        EXPECT_EQ(readByHighestLabel(shape, q), upwardValue(shape, q)) << "orientation " << i;
    }
}

TEST_P(EveryDie, OppositeFacesSum) {
    if (GetParam().oppositeSum == 0) GTEST_SKIP() << "no opposite faces rule";
    for (const DieFaceLabel& l : shape.labels) {
        const auto opposite = std::find_if(shape.labels.begin(), shape.labels.end(),
                                           [&](const DieFaceLabel& o) { return glm::dot(o.normal, l.normal) < -1 + 1e-5f; });
        ASSERT_NE(opposite, shape.labels.end()) << l.text << " has no opposite face";
        EXPECT_EQ(std::stoi(l.text) + std::stoi(opposite->text), GetParam().oppositeSum) << l.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryDie, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The floating d20 reads a face table of (Euler x, Euler z, value); a d20 die body
// turned to a row's angles must show the same value by its own reading.
TEST(D20, AgreesWithTheFloatingD20FaceTable) {
    const DieShape d20 = makeD20();
    for (const FloatingD20Face& row : kFloatingD20Faces) {
        const std::string value = std::to_string(row.value);
        SCOPED_TRACE("row " + value);
        const glm::quat r = zr::quatFromEuler({row.eulerX, 0, row.eulerZ});
        const glm::vec3 faceUp = glm::inverse(r) * glm::vec3(0, 1, 0);
        const auto label = std::find_if(d20.labels.begin(), d20.labels.end(),
                                        [&](const DieFaceLabel& l) { return l.text == value; });
        ASSERT_NE(label, d20.labels.end());
        EXPECT_LT(angleDegrees(label->normal, faceUp), 2.0f);
        EXPECT_EQ(upwardValue(d20, r), value);
        EXPECT_EQ(readByHighestLabel(d20, r), value);
    }
}

// Ten planar kites, all congruent: two pairs of equal adjacent sides, same
// sides and diagonals on every face.
TEST(D10, IsAPentagonalTrapezohedronOfCongruentKites) {
    for (const DieShape& d10 : {makeD10(), makePercentileD10()}) {
        std::vector<glm::vec3> corners;
        const std::vector<int> id = weld(d10, corners);
        EXPECT_EQ(corners.size(), 12u);

        // Triangles grouped by face normal; a face's outline is its edges whose reverse is not in the face.
        std::vector<std::pair<glm::vec3, std::vector<std::pair<int, int>>>> faces;
        for (std::size_t t = 0; t < d10.indices.size(); t += 3) {
            const glm::vec3 n = d10.normals[d10.indices[t]];
            auto face = std::find_if(faces.begin(), faces.end(), [&](auto& f) { return glm::dot(f.first, n) > 1 - 1e-5f; });
            if (face == faces.end()) face = faces.insert(faces.end(), {n, {}});
            for (int k = 0; k < 3; ++k) face->second.push_back({id[d10.indices[t + k]], id[d10.indices[t + (k + 1) % 3]]});
        }
        ASSERT_EQ(faces.size(), 10u);

        std::vector<float> referenceShape;
        for (auto& [normal, edges] : faces) {
            std::map<int, int> next;
            for (auto [a, b] : edges)
                if (std::find(edges.begin(), edges.end(), std::make_pair(b, a)) == edges.end()) next[a] = b;
            ASSERT_EQ(next.size(), 4u) << "face is not a quadrilateral";
            std::vector<glm::vec3> loop;
            for (int v = next.begin()->first, i = 0; i < 4; v = next[v], ++i) loop.push_back(corners[v]);
            float side[4];
            for (int i = 0; i < 4; ++i) side[i] = glm::length(loop[(i + 1) % 4] - loop[i]);
            const bool kite = (std::abs(side[0] - side[1]) < 1e-6f && std::abs(side[2] - side[3]) < 1e-6f) ||
                              (std::abs(side[1] - side[2]) < 1e-6f && std::abs(side[3] - side[0]) < 1e-6f);
            EXPECT_TRUE(kite);
            std::vector<float> measures(side, side + 4);
            std::sort(measures.begin(), measures.end());
            const float d1 = glm::length(loop[2] - loop[0]), d2 = glm::length(loop[3] - loop[1]);
            measures.push_back(std::min(d1, d2));
            measures.push_back(std::max(d1, d2));
            if (referenceShape.empty()) referenceShape = measures;
            for (std::size_t i = 0; i < measures.size(); ++i) EXPECT_NEAR(measures[i], referenceShape[i], 1e-6);
        }
    }
}

// The western layout: 1, 2 and 3 run counter-clockwise around their corner seen from outside.
TEST(D6, IsRightHanded) {
    const DieShape d6 = makeD6();
    auto normalOf = [&](const std::string& v) {
        return std::find_if(d6.labels.begin(), d6.labels.end(), [&](auto& l) { return l.text == v; })->normal;
    };
    EXPECT_GT(glm::dot(glm::cross(normalOf("1"), normalOf("2")), normalOf("3")), 0.9f);
}

TEST(CustomDie, IsTheCubeWithSixPlaceholderLabels) {
    const DieShape custom = makeCustomDie();
    ASSERT_EQ(custom.labels.size(), 6u);
    for (const DieFaceLabel& l : custom.labels) EXPECT_EQ(l.text, "0");
    EXPECT_EQ(custom.hull.size(), makeD6().hull.size());
}

TEST(DiceShapes, UnknownValueRestsUnturnedAndEmptyShapeShowsNothing) {
    const glm::quat q = restingRotationFor(makeD6(), "7");
    EXPECT_FLOAT_EQ(q.w, 1);
    EXPECT_EQ(upwardValue(DieShape{}, glm::quat(1, 0, 0, 0)), "");
}

// The rows above are in the engine's Euler convention: 90 degrees about x turns +y to +z.
TEST(DiceShapes, EulerConventionOfTheRows) {
    EXPECT_LT(glm::length(zr::quatFromEuler({90, 0, 0}) * glm::vec3(0, 1, 0) - glm::vec3(0, 0, 1)), 1e-6f);
}

}  // namespace
