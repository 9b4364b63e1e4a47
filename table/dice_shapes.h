// The geometry of every die kind, made in code: a flat-shaded mesh, the hull
// for its convex collider, and where each face number is printed. Die
// templates are built from these; the die reads its result from the highest
// label, so each label is placed to be the highest exactly when its face is up.
//
// Local space: centre of the die at the origin, sizes in local units (the
// die's scale multiplies them). Right-handed; triangles are counter-clockwise
// seen from outside (cross(b - a, c - a) points outward).
#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace zr::table {

// Where one face number is printed.
struct DieFaceLabel {
    std::string text;   // "1".."20", or "00".."90" on the percentile die, "0" on the custom die
    glm::vec3 centre;   // text centre, 0.002 outside the face along its normal
    glm::vec3 normal;   // outward unit normal of the face the text lies on
    glm::vec3 up;       // unit, in the face plane: the top of the text; a reader outside sees
                        // the text run along cross(up, normal)
    float size = 0;     // suggested text height; a text 0.6·size per character wide fits the face
    bool underline = false;  // "6" and "9" on dice that carry both, so they can be told apart
};

struct DieShape {
    std::vector<glm::vec3> positions;    // triangle-list vertices, duplicated per face
    std::vector<glm::vec3> normals;      // per vertex, equal to its face normal
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    std::vector<glm::vec3> hull;         // the distinct corner points, for a convex collider
    std::vector<DieFaceLabel> labels;    // in the template's child order: by faceValues, then by face
    std::vector<std::string> faceValues; // the distinct values in ascending order, one per resting
                                         // face (per top vertex on the d4); the custom die has only "0"
};

// Sizes (local units). The d6 has edge 0.115; the others are scaled as a real
// set is, by their height when resting (d20 about 1.2 times the d6):
//   d4  tetrahedron, edge 0.17, circumradius 0.104; each number printed on the three faces
//       meeting at its vertex, near that vertex (the d4 reads the vertex that points up)
//   d6  cube, edge 0.115 with slightly cut corners, circumradius 0.095; 1-2-3 counter-clockwise
//   d8  octahedron, circumradius 0.100
//   d10 pentagonal trapezohedron (10 congruent kites), pole distance 0.125, resting height 0.112
//   d12 dodecahedron, circumradius 0.082
//   d20 icosahedron, circumradius 0.087, numbered to match the floating d20's face table
//   coin cylinder, radius 0.1, thickness 0.02, 24 sides; "1" on top (+y), "2" below
// Opposite faces sum to N + 1 (d6, d8, d10, d12, d20); the percentile d10's to 90.
DieShape makeD4();
DieShape makeD6();
DieShape makeD8();
DieShape makeD10();
DieShape makePercentileD10();  // the d10 shape with "00", "10", .. "90"
DieShape makeD12();
DieShape makeD20();
DieShape makeCoin();
// The body of a custom die ("d_" templates): the d6 cube whose six labels all
// read the placeholder "0"; the die renumbers them from its face count on every
// throw.
DieShape makeCustomDie();

// The value showing on top of a die with world rotation q: the value whose label
// normal, rotated by q, points most nearly to +y. A value printed several times
// (the d4) counts by the mean of its labels' normals, i.e. its vertex direction.
// An empty shape gives "".
std::string upwardValue(const DieShape& shape, const glm::quat& q);

// A rotation that lays the die at rest with `value` on top: that face flat and up
// (on the d4 that vertex up and the opposite face down), turned so that the
// value's first label reads upright for a camera above looking down with +z up
// the screen. An unknown value gives the identity.
glm::quat restingRotationFor(const DieShape& shape, const std::string& value);

}  // namespace zr::table
