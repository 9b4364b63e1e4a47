#include "table/dice_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "table/dice_templates.h"

namespace zr::table {

namespace {

using glm::dvec3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPhi = 1.61803398874989484820;  // golden ratio
constexpr double kLabelLift = 0.002;             // labels float this far off their face

double degToRad(double d) { return d * kPi / 180.0; }
double radToDeg(double r) { return r * 180.0 / kPi; }

// One face of a convex polyhedron.
struct Face {
    dvec3 normal;             // outward, unit
    double distance = 0;      // of the face plane from the centre
    std::vector<dvec3> loop;  // corners, counter-clockwise seen from outside
};

dvec3 centroid(const std::vector<dvec3>& points) {
    dvec3 sum(0);
    for (const dvec3& p : points) sum += p;
    return sum / static_cast<double>(points.size());
}

void sortCounterClockwise(Face& face) {
    const dvec3 c = centroid(face.loop);
    const dvec3 u = glm::normalize(face.loop.front() - c);
    const dvec3 w = glm::cross(face.normal, u);
    auto angle = [&](const dvec3& p) { return std::atan2(glm::dot(p - c, w), glm::dot(p - c, u)); };
    std::sort(face.loop.begin(), face.loop.end(),
              [&](const dvec3& a, const dvec3& b) { return angle(a) < angle(b); });
}

// The faces of the convex hull of `points`: every plane through three of them
// with all the others on one side. Quartic, but a die has a few dozen corners.
std::vector<Face> hullFaces(const std::vector<dvec3>& points) {
    constexpr double onPlane = 1e-9;  // corners are exact to double rounding
    std::vector<Face> faces;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                dvec3 normal = glm::cross(points[j] - points[i], points[k] - points[i]);
                const double length = glm::length(normal);
                if (length < 1e-12) continue;
                normal /= length;
                const bool known = std::any_of(faces.begin(), faces.end(), [&](const Face& f) {
                    return std::abs(glm::dot(f.normal, normal)) > 1 - 1e-9 &&
                           std::abs(glm::dot(f.normal, points[i]) - f.distance) < onPlane;
                });
                if (known) continue;
                double distance = glm::dot(normal, points[i]);
                bool above = false, below = false;
                for (const dvec3& p : points) {
                    const double s = glm::dot(normal, p) - distance;
                    above = above || s > onPlane;
                    below = below || s < -onPlane;
                }
                if (above && below) continue;
                if (above) {
                    normal = -normal;
                    distance = -distance;
                }
                Face face{normal, distance, {}};
                for (const dvec3& p : points)
                    if (std::abs(glm::dot(normal, p) - distance) <= onPlane) face.loop.push_back(p);
                sortCounterClockwise(face);
                faces.push_back(std::move(face));
            }
    return faces;
}

// Flat-shaded triangle fans, one per face, and the corners as the hull.
DieShape meshFromFaces(const std::vector<dvec3>& points, const std::vector<Face>& faces) {
    DieShape shape;
    for (const Face& face : faces) {
        const auto base = static_cast<std::uint32_t>(shape.positions.size());
        for (const dvec3& p : face.loop) {
            shape.positions.emplace_back(p);
            shape.normals.emplace_back(face.normal);
        }
        for (std::uint32_t i = 1; i + 1 < face.loop.size(); ++i)
            shape.indices.insert(shape.indices.end(), {base, base + i, base + i + 1});
    }
    for (const dvec3& p : points) shape.hull.emplace_back(p);
    return shape;
}

double distanceToNearestEdge(const Face& face, const dvec3& p) {
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < face.loop.size(); ++i) {
        const dvec3 a = face.loop[i], b = face.loop[(i + 1) % face.loop.size()];
        nearest = std::min(nearest, glm::length(glm::cross(p - a, b - a)) / glm::length(b - a));
    }
    return nearest;
}

// Text up for a label at the middle of a face: towards +z on faces that look
// along y, otherwise towards the pole of the face's half (on the d8 and d10 that
// is the corner the face shares with its neighbours around the pole).
dvec3 upForFace(const dvec3& normal) {
    const dvec3 hint = std::abs(normal.y) > 0.9 ? dvec3(0, 0, 1) : dvec3(0, normal.y > 0 ? 1 : -1, 0);
    return glm::normalize(hint - normal * glm::dot(hint, normal));
}

// A label at the point of the face nearest the centre. Every such label sits at
// (face distance + lift) along its normal, so on dice whose faces are all equally
// far from the centre the highest label is always on the face that looks most upwards.
DieFaceLabel centredLabel(const Face& face, std::string text, double sizeFactor) {
    const dvec3 foot = face.normal * face.distance;
    DieFaceLabel label;
    label.text = std::move(text);
    label.centre = glm::vec3(foot + face.normal * kLabelLift);
    label.normal = glm::vec3(face.normal);
    label.up = glm::vec3(upForFace(face.normal));
    label.size = static_cast<float>(sizeFactor * distanceToNearestEdge(face, foot));
    return label;
}

// Labels in the order of `values` (stable, so faces keep their order within a value).
void orderLabels(DieShape& shape, std::vector<std::string> values) {
    auto rank = [&](const DieFaceLabel& l) {
        return std::find(values.begin(), values.end(), l.text) - values.begin();
    };
    std::stable_sort(shape.labels.begin(), shape.labels.end(),
                     [&](const DieFaceLabel& a, const DieFaceLabel& b) { return rank(a) < rank(b); });
    shape.faceValues = std::move(values);
}

// On dice that carry both 6 and 9 the renderer draws a bar under them.
void underlineSixAndNine(DieShape& shape) {
    for (DieFaceLabel& l : shape.labels) l.underline = l.text == "6" || l.text == "9";
}

std::vector<std::string> numbers(int count) {
    std::vector<std::string> texts;
    for (int v = 1; v <= count; ++v) texts.push_back(std::to_string(v));
    return texts;
}

// Azimuth of a direction about +y, in degrees 0..360 measured from +x towards +z.
double azimuthDegrees(const dvec3& d) {
    const double a = radToDeg(std::atan2(d.z, d.x));
    return a < 0 ? a + 360 : a;
}

// Index 0..count-1 of a direction among `count` equally spaced azimuths starting at `first`.
int sector(const dvec3& d, double first, int count) {
    const double step = 360.0 / count;
    const int k = static_cast<int>(std::lround((azimuthDegrees(d) - first) / step));
    return ((k % count) + count) % count;
}

std::vector<dvec3> rotated(const glm::dmat3& r, std::vector<dvec3> points) {
    for (dvec3& p : points) p = r * p;
    return points;
}

// A rotation matrix taking unit `from` to unit `to` (half-turn about x or z when opposite).
glm::dmat3 matrixBetween(const dvec3& from, const dvec3& to) {
    const double c = glm::dot(from, to);
    if (c < -1 + 1e-12) {
        dvec3 axis = glm::cross(from, dvec3(1, 0, 0));
        if (glm::length(axis) < 1e-6) axis = glm::cross(from, dvec3(0, 0, 1));
        return glm::mat3_cast(glm::angleAxis(kPi, glm::normalize(axis)));
    }
    const dvec3 axis = glm::cross(from, to);
    return glm::mat3_cast(glm::normalize(glm::dquat(1 + c, axis.x, axis.y, axis.z)));
}

// ---- the cube shared by the d6 and the custom die ----

// A cube of edge 0.115 whose corners are cut by a small triangle each; only the
// six square faces carry labels, from the face's outward axis.
DieShape bevelledCube(std::string (*textFor)(const dvec3& axis)) {
    const double a = 0.115 / 2;  // half edge
    const double cut = 0.15 * a;
    std::vector<dvec3> points;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (int sz : {-1, 1}) {
                points.emplace_back(sx * (a - cut), sy * a, sz * a);
                points.emplace_back(sx * a, sy * (a - cut), sz * a);
                points.emplace_back(sx * a, sy * a, sz * (a - cut));
            }
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    for (const Face& f : faces) {
        const bool square = std::max({std::abs(f.normal.x), std::abs(f.normal.y), std::abs(f.normal.z)}) > 0.999;
        if (square) shape.labels.push_back(centredLabel(f, textFor(f.normal), 0.9));
    }
    return shape;
}

// Standard layout: opposite faces sum to 7, and 1, 2, 3 run counter-clockwise
// around their shared corner seen from outside.
std::string d6Text(const dvec3& n) {
    if (n.y > 0.5) return "1";
    if (n.y < -0.5) return "6";
    if (n.z > 0.5) return "2";
    if (n.z < -0.5) return "5";
    return n.x > 0 ? "3" : "4";
}

std::string placeholderText(const dvec3&) { return "0"; }

// ---- the d10 shape ----

// A pentagonal trapezohedron: poles at ±height on y, two zigzag rings of five
// corners. The ring height makes each kite planar; the ring radius is the one at
// which every edge touches one sphere, the classic d10 proportions.
DieShape trapezohedron(const std::string (&upperTexts)[5], const std::string (&lowerTexts)[5], double sizeFactor) {
    const double pole = 0.125;
    const double c36 = std::cos(degToRad(36));
    const double ringHeight = pole * (1 - c36) / (1 + c36);
    const double ringRadius = pole * (1 - 1 / std::sqrt(5.0));
    std::vector<dvec3> points{{0, pole, 0}, {0, -pole, 0}};
    for (int k = 0; k < 5; ++k) {
        const double up = degToRad(72.0 * k), down = degToRad(72.0 * k + 36);
        points.emplace_back(ringRadius * std::cos(up), ringHeight, ringRadius * std::sin(up));
        points.emplace_back(ringRadius * std::cos(down), -ringHeight, ringRadius * std::sin(down));
    }
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    // Upper kites face the azimuths 36 + 72k; the lower kite opposite upper kite k
    // has the value lowerTexts[k].
    for (const Face& f : faces) {
        const bool upper = f.normal.y > 0;
        const int k = sector(upper ? f.normal : -f.normal, 36, 5);
        shape.labels.push_back(centredLabel(f, upper ? upperTexts[k] : lowerTexts[k], sizeFactor));
    }
    return shape;
}

// ---- the floating d20's face table ----

// A row of the floating d20's face table (table/dice_templates.h) shows its
// value when the rotation is Rx(x) * Rz(z), i.e. the face whose local normal
// is (Rx Rz)^T * (0, 1, 0).
dvec3 floatingD20Direction(const FloatingD20Face& row) {
    const glm::dquat r = glm::angleAxis(degToRad(row.eulerX), dvec3(1, 0, 0)) *
                         glm::angleAxis(degToRad(row.eulerZ), dvec3(0, 0, 1));
    return glm::inverse(r) * dvec3(0, 1, 0);
}

int nearestRow(const std::vector<dvec3>& directions, const dvec3& n) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(directions.size()); ++i)
        if (glm::dot(directions[i], n) > glm::dot(directions[best], n)) best = i;
    return best;
}

// The orthogonal factor of m (Newton's iteration for the polar decomposition):
// the rotation that best maps the vectors summed into m = sum(t * c^T) from c to t.
glm::dmat3 nearestRotation(glm::dmat3 m) {
    for (int i = 0; i < 60; ++i) m = 0.5 * (m + glm::transpose(glm::inverse(m)));
    return m;
}

// Turns the icosahedron whose face normals are `normals` so that they match the
// table's twenty directions: first roughly, by carrying one face and a neighbour
// onto a table direction and its nearest neighbour, then by the best rotation
// for all twenty pairs, which spreads the table's rounding evenly.
glm::dmat3 fitToFloatingD20(const std::vector<dvec3>& normals, const std::vector<dvec3>& table) {
    auto frame = [](const dvec3& a, const dvec3& b) {
        const dvec3 y = glm::normalize(b - a * glm::dot(a, b));
        return glm::dmat3(a, y, glm::cross(a, y));
    };
    auto neighbour = [](const std::vector<dvec3>& set, std::size_t of) {
        std::size_t best = of == 0 ? 1 : 0;
        for (std::size_t i = 0; i < set.size(); ++i)
            if (i != of && glm::dot(set[i], set[of]) > glm::dot(set[best], set[of])) best = i;
        return set[best];
    };
    const glm::dmat3 rough =
        frame(table[0], neighbour(table, 0)) * glm::transpose(frame(normals[0], neighbour(normals, 0)));
    glm::dmat3 sum(0.0);
    for (const dvec3& c : normals) {
        const dvec3 t = table[nearestRow(table, rough * c)];
        sum += glm::outerProduct(t, c);
    }
    return nearestRotation(sum);
}

}  // namespace

DieShape makeD4() {
    // Large enough that its corner numbers read at the default scale.
    const double edge = 0.21;
    const double r = edge * std::sqrt(6.0) / 4;  // circumradius
    const double ring = r * 2 * std::sqrt(2.0) / 3;
    // Vertex k+1: "1" points up in local space, the others make the bottom face.
    std::vector<dvec3> points{{0, r, 0}};
    for (int k = 0; k < 3; ++k) {
        const double a = degToRad(90.0 + 120.0 * k);
        points.emplace_back(ring * std::cos(a), -r / 3, ring * std::sin(a));
    }
    auto vertexText = [&](const dvec3& v) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (glm::length(points[i] - v) < glm::length(points[best] - v)) best = i;
        return std::to_string(best + 1);
    };
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    // Each vertex's number near it on the three faces that meet there, top towards
    // the vertex: when that vertex points up its three labels are the highest.
    for (const Face& f : faces) {
        const dvec3 c = centroid(f.loop);
        for (const dvec3& v : f.loop) {
            const dvec3 at = c + 0.6 * (v - c);
            DieFaceLabel label;
            label.text = vertexText(v);
            label.centre = glm::vec3(at + f.normal * kLabelLift);
            label.normal = glm::vec3(f.normal);
            label.up = glm::vec3(glm::normalize(v - c));
            label.size = static_cast<float>(1.15 * distanceToNearestEdge(f, at));
            shape.labels.push_back(label);
        }
    }
    orderLabels(shape, numbers(4));
    return shape;
}

DieShape makeD6() {
    DieShape shape = bevelledCube(d6Text);
    orderLabels(shape, numbers(6));
    return shape;
}

DieShape makeCustomDie() {
    DieShape shape = bevelledCube(placeholderText);
    orderLabels(shape, {"0"});
    return shape;
}

DieShape makeD8() {
    const double r = 0.1;
    const std::vector<dvec3> points{{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    // Odd values round the top corner (azimuths 45 + 90k), each opposite its 9's complement.
    const int upper[4] = {1, 3, 5, 7};
    for (const Face& f : faces) {
        const bool top = f.normal.y > 0;
        const int v = upper[sector(top ? f.normal : -f.normal, 45, 4)];
        shape.labels.push_back(centredLabel(f, std::to_string(top ? v : 9 - v), 0.9));
    }
    orderLabels(shape, numbers(8));
    return shape;
}

DieShape makeD10() {
    const std::string upper[5] = {"1", "7", "3", "9", "5"};
    const std::string lower[5] = {"10", "4", "8", "2", "6"};
    DieShape shape = trapezohedron(upper, lower, 0.9);
    orderLabels(shape, numbers(10));
    underlineSixAndNine(shape);
    return shape;
}

DieShape makePercentileD10() {
    // The d10's faces as tens: face v reads (v - 1) * 10, so opposite faces sum to 90.
    const std::string upper[5] = {"00", "60", "20", "80", "40"};
    const std::string lower[5] = {"90", "30", "70", "10", "50"};
    DieShape shape = trapezohedron(upper, lower, 0.9);
    orderLabels(shape, {"00", "10", "20", "30", "40", "50", "60", "70", "80", "90"});
    return shape;
}

DieShape makeD12() {
    const double circumradius = 0.082;
    const double s = circumradius / std::sqrt(3.0);
    std::vector<dvec3> points;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1}) points.emplace_back(s * x, s * y, s * z);
    for (int p : {-1, 1})
        for (int q : {-1, 1}) {
            points.emplace_back(0, s * p / kPhi, s * q * kPhi);
            points.emplace_back(s * p / kPhi, s * q * kPhi, 0);
            points.emplace_back(s * q * kPhi, 0, s * p / kPhi);
        }
    // Stand one face on top, so that 1 is up and 12 down in local space.
    points = rotated(matrixBetween(hullFaces(points).front().normal, dvec3(0, 1, 0)), points);
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    // 1 on top, 2..6 round it by azimuth from the first upper face counted from +x,
    // the lower half each 13 minus its opposite.
    std::vector<double> ring;
    for (const Face& f : faces)
        if (f.normal.y > 0.1 && f.normal.y < 0.9) ring.push_back(azimuthDegrees(f.normal));
    const double first = *std::min_element(ring.begin(), ring.end());
    for (const Face& f : faces) {
        int v = 0;
        if (f.normal.y > 0.9) v = 1;
        else if (f.normal.y < -0.9) v = 12;
        else if (f.normal.y > 0) v = 2 + sector(f.normal, first, 5);
        else v = 11 - sector(-f.normal, first, 5);
        shape.labels.push_back(centredLabel(f, std::to_string(v), 0.9));
    }
    orderLabels(shape, numbers(12));
    underlineSixAndNine(shape);
    return shape;
}

DieShape makeD20() {
    const double circumradius = 0.0955;  // large enough that its numbers read at the default scale
    const double s = circumradius / std::sqrt(1 + kPhi * kPhi);
    std::vector<dvec3> points;
    for (int p : {-1, 1})
        for (int q : {-1, 1}) {
            points.emplace_back(0, s * p, s * q * kPhi);
            points.emplace_back(s * p, s * q * kPhi, 0);
            points.emplace_back(s * q * kPhi, 0, s * p);
        }
    std::vector<dvec3> table;
    for (const FloatingD20Face& row : kFloatingD20Faces) table.push_back(floatingD20Direction(row));
    std::vector<dvec3> normals;
    for (const Face& f : hullFaces(points)) normals.push_back(f.normal);
    points = rotated(fitToFloatingD20(normals, table), points);

    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    for (const Face& f : faces) {
        const int v = kFloatingD20Faces[nearestRow(table, f.normal)].value;
        shape.labels.push_back(centredLabel(f, std::to_string(v), 1.0));
    }
    orderLabels(shape, numbers(20));
    underlineSixAndNine(shape);
    return shape;
}

DieShape makeCoin() {
    constexpr int kSides = 24;
    const double radius = 0.1, halfThickness = 0.01;
    std::vector<dvec3> points;
    for (int i = 0; i < kSides; ++i) {
        const double a = degToRad(360.0 * i / kSides);
        points.emplace_back(radius * std::cos(a), halfThickness, radius * std::sin(a));
        points.emplace_back(radius * std::cos(a), -halfThickness, radius * std::sin(a));
    }
    const std::vector<Face> faces = hullFaces(points);
    DieShape shape = meshFromFaces(points, faces);
    for (const Face& f : faces)
        if (std::abs(f.normal.y) > 0.999) shape.labels.push_back(centredLabel(f, f.normal.y > 0 ? "1" : "2", 0.8));
    orderLabels(shape, {"1", "2"});
    return shape;
}

namespace {

// Mean outward direction of the labels reading `value`; zero when there are none
// (or when they cancel out).
glm::vec3 valueDirection(const DieShape& shape, const std::string& value) {
    glm::vec3 sum(0);
    for (const DieFaceLabel& l : shape.labels)
        if (l.text == value) sum += l.normal;
    return glm::length(sum) > 1e-4f ? glm::normalize(sum) : glm::vec3(0);
}

}  // namespace

std::string upwardValue(const DieShape& shape, const glm::quat& q) {
    // A die with one value (the custom die's placeholder) always shows it.
    if (shape.faceValues.size() <= 1) return shape.faceValues.empty() ? std::string() : shape.faceValues.front();
    std::string best;
    float bestHeight = -std::numeric_limits<float>::max();
    for (const std::string& value : shape.faceValues) {
        const glm::vec3 d = valueDirection(shape, value);
        if (d == glm::vec3(0)) continue;
        const float height = (q * d).y;
        if (height > bestHeight) {
            bestHeight = height;
            best = value;
        }
    }
    return best;
}

glm::quat restingRotationFor(const DieShape& shape, const std::string& value) {
    const auto first = std::find_if(shape.labels.begin(), shape.labels.end(),
                                    [&](const DieFaceLabel& l) { return l.text == value; });
    if (first == shape.labels.end()) return glm::quat(1, 0, 0, 0);
    glm::vec3 direction = valueDirection(shape, value);
    if (direction == glm::vec3(0)) direction = first->normal;

    const glm::dmat3 tilt = matrixBetween(dvec3(direction), dvec3(0, 1, 0));
    // Then turn about y so that the first label's top points up the screen (+z).
    const dvec3 up = tilt * dvec3(first->up);
    const double yaw = std::atan2(up.x, up.z);
    const glm::dquat turn = glm::angleAxis(-yaw, dvec3(0, 1, 0));
    return glm::quat(glm::normalize(turn * glm::quat_cast(tilt)));
}

}  // namespace zr::table
