// Building a body's Bullet shapes from its colliders: boxes, spheres, convex hulls,
// triangle meshes, and flat floors as thick boxes.
#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"

namespace zr {

using bullet::toBt;
using bullet::toGlm;

namespace {

// The points and triangles a mesh collider stands for: its own, or its object's mesh.
struct MeshSource {
    // Borrowed pointers, valid only while the collider or its mesh lives. Both are set or both are
    // null; identity is an address used to notice a different source.
    const std::vector<glm::vec3>* points = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    const void* identity = nullptr;
};

// The collider's own points win over the renderer's mesh. An edit in place can leave the address
// and counts unchanged, and then only shapeVersion in the key can reveal it.
MeshSource meshSourceOf(const MeshCollider& m) {
    if (!m.points.empty()) return {&m.points, &m.indices, m.points.data()};
    if (const auto* r = m.gameObject().get<MeshRenderer>(); r && r->mesh)
        return {&r->mesh->positions, &r->mesh->indices, r->mesh.get()};
    return {};
}

ShapeType shapeTypeOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return kBoxShape;
    if (dynamic_cast<const SphereCollider*>(&c)) return kSphereShape;
    if (dynamic_cast<const MeshCollider*>(&c)) return kMeshShape;
    return kNoShape;
}

std::unique_ptr<btBoxShape> makeBox(const glm::vec3& halfExtents, float& inner) {
    // The margin lies inside the box, so no half extent may be smaller than it. A box with half
    // extents (1, 0, 2) gets the margin as its height, and inner, the smallest half extent,
    // follows from the raised values.
    const glm::vec3 half = glm::max(halfExtents, glm::vec3(bullet::kCollisionMargin));
    inner = std::min({half.x, half.y, half.z});
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    shape->setMargin(bullet::kCollisionMargin);  // inside the box: it keeps its size
    return shape;
}

// A floor made of a flat mesh (the plane primitive, a quad) collides better as a box:
// two huge triangles of no thickness let tumbling dice through and bump them at the
// diagonal. True when the triangles lie in one axis plane, face one way and fill their
// bounding rectangle; the box then lies behind the faces, kFlatMeshThickness deep.
constexpr float kFlatMeshThickness = 0.25f;

// Sums cross products and areas over the triangles, then compares direction, flatness and area
// with the bounding rectangle. half and centre are written only on success; on false the caller
// builds a triangle mesh instead.
bool flatRectangle(const std::vector<glm::vec3>& points, const std::vector<std::uint32_t>& indices,
                   const glm::vec3& scale, glm::vec3& half, glm::vec3& centre) {
    if (indices.size() < 3 || indices.size() % 3 != 0) return false;
    glm::vec3 sum(0);
    float area = 0;
    std::vector<glm::vec3> normals;
    Bounds bounds;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        if (indices[i] >= points.size() || indices[i + 1] >= points.size() || indices[i + 2] >= points.size())
            return false;
        const glm::vec3 a = points[indices[i]] * scale, b = points[indices[i + 1]] * scale,
                        c = points[indices[i + 2]] * scale;
        // The cross product is twice the triangle's area long, hence the halves below. A
        // degenerate triangle has no direction: it widens the bounds but adds no normal or area.
        const glm::vec3 n = glm::cross(b - a, c - a);
        for (const glm::vec3& p : {a, b, c}) bounds.encapsulate(p);
        if (glm::length(n) == 0) continue;
        normals.push_back(glm::normalize(n));
        sum += n;
        area += 0.5f * glm::length(n);
    }
    // Faces of equal area looking opposite ways cancel to a zero sum, which cannot be normalized.
    if (normals.empty() || glm::length(sum) == 0) return false;
    const glm::vec3 n = glm::normalize(sum);
    // 0.9999 allows about 0.8 degrees of deviation, so a two-sided quad or a bent sheet is refused
    // here.
    for (const glm::vec3& ni : normals)
        if (glm::dot(ni, n) < 0.9999f) return false;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(n[k]) > std::abs(n[axis])) axis = k;
    if (std::abs(n[axis]) < 0.9999f) return false;
    const glm::vec3 size = bounds.size();
    const float scaleOfMesh = std::max({size.x, size.y, size.z});
    // The tolerance grows with the mesh: one 10 units wide may vary by 0.0001 along its normal.
    if (size[axis] > 1e-5f * scaleOfMesh) return false;
    const float rectangle = size[(axis + 1) % 3] * size[(axis + 2) % 3];
    // Two triangles of 0.5 fill a 1 by 1 rectangle; an L shape covering 0.75 of it does not, and a
    // square turned by 45 degrees fills only half its bounds. The negated test also refuses a NaN
    // area.
    if (!(rectangle > 0) || std::abs(area - rectangle) > 1e-3f * rectangle) return false;
    half = size * 0.5f;
    half[axis] = kFlatMeshThickness * 0.5f;
    centre = bounds.center();
    // Moves the box against the normal so its face stays in the mesh's plane: facing up at height
    // 0, the centre goes to -0.125 and the box spans -0.25 to 0.
    centre[axis] -= std::copysign(kFlatMeshThickness * 0.5f, n[axis]);
    return true;
}

}  // namespace

namespace physics_detail {

// Collects what the shape depends on, so that reconcile() can compare keys instead of rebuilding.
// A known type skips the dynamic casts, but it must be the collider's real one, because the static
// casts below trust it. Scale is not part of the key and is compared separately.
ShapeKey shapeKeyOf(const Collider& c, int type) {
    ShapeKey k;
    k.version = c.shapeVersion;
    k.type = type == kUnknownShape ? shapeTypeOf(c) : type;
    if (k.type == kBoxShape) {
        const auto& box = static_cast<const BoxCollider&>(c);
        k.a = box.size;
        k.b = box.center;
    } else if (k.type == kSphereShape) {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        k.a = glm::vec3(sphere.radius);
        k.b = sphere.center;
    } else if (k.type == kMeshShape) {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        const MeshSource src = meshSourceOf(mesh);
        k.data = src.identity;
        k.count = src.points ? src.points->size() : 0;
        k.indexCount = src.indices ? src.indices->size() : 0;
        k.convex = mesh.convex;
    }
    return k;
}

}  // namespace physics_detail

// Makes one collider's shape with the scale already applied. centre is its offset from the body's
// origin, and inner the radius of a sphere fitting inside, left at 0 for a triangle mesh. Null
// means the collider adds no shape.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildPart(const Collider& c, const glm::vec3& scale,
                                                                  Kind kind, ShapeSet& set, glm::vec3& centre,
                                                                  float& inner) {
    const std::string& name = c.gameObject().name;
    inner = 0;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        centre = box->center * scale;
        // size holds full extents and a mirrored scale is allowed: size 2 at scale -3 gives a half
        // extent of 3.
        return makeBox(glm::abs(box->size * scale) * 0.5f, inner);
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        centre = sphere->center * scale;
        const glm::vec3 s = glm::abs(scale);
        // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5. The lower limit keeps a zero radius from making an empty shape.
        const float radius = std::max(std::abs(sphere->radius) * std::max({s.x, s.y, s.z}), 1e-4f);
        inner = radius;
        return std::make_unique<btSphereShape>(radius);
    }
    const auto* mesh = dynamic_cast<const MeshCollider*>(&c);
    if (!mesh) return nullptr;
    centre = glm::vec3(0);
    const MeshSource src = meshSourceOf(*mesh);
    if (!src.points || src.points->empty()) {
        warnOnce(c, "mesh collider on '" + name + "' has no points and no mesh: no shape");
        return nullptr;
    }
    const std::vector<glm::vec3>& points = *src.points;
    // Bullet's BVH triangle meshes are meant for bodies the simulation does not move, so a dynamic
    // body gets the hull even when convex is off.
    const bool concave = !mesh->convex && kind != Kind::Dynamic;
    if (!mesh->convex && kind == Kind::Dynamic)
        warnOnce(c, "non-convex mesh collider on dynamic body '" + name + "': using its convex hull");
    if (concave) {
        const std::vector<std::uint32_t>& idx = *src.indices;
        glm::vec3 half, slabCentre;
        // Triggers keep their exact triangles; a slab would give them a volume behind the face.
        if (kind != Kind::Trigger && flatRectangle(points, idx, scale, half, slabCentre)) {
            centre = slabCentre;
            return makeBox(half, inner);
        }
        auto triangles = std::make_unique<btTriangleMesh>(true, false);
        int bad = 0;
        // One or two left-over indices are ignored: 7 indices give 2 triangles and the warning
        // below.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= points.size() || idx[i + 1] >= points.size() || idx[i + 2] >= points.size()) {
                ++bad;
                continue;
            }
            triangles->addTriangle(toBt(points[idx[i]] * scale), toBt(points[idx[i + 1]] * scale),
                                   toBt(points[idx[i + 2]] * scale));
        }
        if (bad > 0 || idx.size() % 3 != 0)
            warnOnce(c, "mesh collider on '" + name + "': skipped malformed triangles");
        if (triangles->getNumTriangles() == 0) {
            warnOnce(c, "mesh collider on '" + name + "' has no triangles: no shape");
            return nullptr;
        }
        auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        // The BVH shape only points at the triangles, so the set must own them for as long as the
        // shape lives. Moving the unique_ptr does not change their address.
        set.meshes.push_back(std::move(triangles));
        return shape;
    }
    std::vector<btVector3> scaled;
    scaled.reserve(points.size());
    for (const glm::vec3& p : points) scaled.push_back(toBt(p * scale));
    return bullet::makeConvexHull(scaled.data(), static_cast<int>(scaled.size()), inner);
}

bool PhysicsWorld::Impl::buildShapes(Entry& e, const glm::vec3& scale) {
    ShapeSet set;
    std::vector<glm::vec3> centres;
    bool offset = false;
    set.innerRadius = 0;
    for (std::size_t i = 0; i < e.colliders.size(); ++i) {
        glm::vec3 centre(0);
        float inner = 0;
        auto part = buildPart(*e.colliders[i], scale, e.kind, set, centre, inner);
        if (!part) continue;
        // About the body's origin: an offset part holds a smaller sphere there.
        inner = std::max(0.0f, inner - glm::length(centre));
        // The smallest sphere of all parts is kept. The first part sets the value, since taking a
        // minimum with the initial 0 would always give 0.
        set.innerRadius = set.children.empty() ? inner : std::min(set.innerRadius, inner);
        offset = offset || centre != glm::vec3(0);
        centres.push_back(centre);
        // Remembers which collider a child came from, as skipped colliders shift the numbering.
        set.childCollider.push_back(static_cast<int>(i));
        set.children.push_back(std::move(part));
    }
    // A single centred part needs no compound around it and becomes the root itself.
    if (set.children.size() == 1 && !offset) {
        set.root = std::move(set.children.front());
        set.children.clear();
    } else {
        // Several parts, an offset part, or none (a body with no solid collider).
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(set.children.size()));
        for (std::size_t i = 0; i < set.children.size(); ++i)
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(centres[i])),
                                    set.children[i].get());
        // The compound does not own its children: they stay in set.children and must live as long
        // as the root.
        set.root = std::move(compound);
    }
    e.shapes = std::move(set);
    // An empty children list with a compound root means no part was built; with another root it
    // means the lone part became the root.
    return !e.shapes.children.empty() || e.shapes.root->getShapeType() != COMPOUND_SHAPE_PROXYTYPE;
}

}  // namespace zr
