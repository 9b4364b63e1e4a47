// The Bullet world behind the scene: bodies kept in step with the scene's
// colliders and rigid bodies, one fixed step at a time, poses written back,
// contact-begin events, ray tests and ignored pairs.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"

namespace zr {

using bullet::toBt;
using bullet::toGlm;

namespace {

enum class Kind { Dynamic, Kinematic, Static, Trigger };

// Marks the collision objects that carry an Entry in their user pointer.
constexpr int kEntryTag = 0x5a52;
// A pair starts touching at this separation (m) and stops once it is farther apart
// than the release distance, so a resting die's jitter is not a new contact.
constexpr float kTouchDistance = 0.001f;
constexpr float kReleaseDistance = 0.005f;
constexpr float kMinimumMass = 0.001f;

using SlotKey = std::uint64_t;  // slot index and generation of an object or component

SlotKey keyOf(const ObjectRef& r) { return (SlotKey(r.index()) << 32) | r.generation(); }
SlotKey keyOf(const Collider& c) {
    const Ref<Collider> r = c.ref<Collider>();
    return (SlotKey(r.index()) << 32) | r.generation();
}

struct Entry;

// Two objects, in key order. Contact state is kept in vectors sorted by pair.
struct PairKey {
    SlotKey a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
};
PairKey pairOf(SlotKey x, SlotKey y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

// One manifold's share of a pair's contact in this step.
struct ContactPart {
    PairKey key;
    Entry* first;   // the pair's first object's entry
    Entry* second;
    btVector3 impulse{0, 0, 0};  // on first
    // The point with the largest impulse, else the deepest, stands for the contact.
    btVector3 point{0, 0, 0};
    float pointImpulse = -1;
    float pointDistance = BT_LARGE_FLOAT;
    btVector3 sweptImpulse{0, 0, 0};  // of swept contacts, which keep a gap until the next step
    bool touching = false;
    bool near = false;     // within the release distance
    bool swept = false;
    bool asleep = false;   // both bodies asleep: nothing changed
};

// Swept contacts' share of an impact, waiting for the bodies to touch at the next step.
struct CarriedImpact {
    PairKey key;
    btVector3 impulse;  // on the pair's first object
    btVector3 relativeVelocity;
};

// What a collider's part of a shape was built from: a change means a rebuild.
struct ShapeKey {
    int type = 0;
    glm::vec3 a{0}, b{0};
    const void* data = nullptr;
    std::size_t count = 0, indexCount = 0;
    bool convex = false;
    std::uint64_t version = 0;
    bool operator==(const ShapeKey&) const = default;
};

// The points and triangles a mesh collider stands for: its own, or its object's mesh.
struct MeshSource {
    const std::vector<glm::vec3>* points = nullptr;
    const std::vector<std::uint32_t>* indices = nullptr;
    const void* identity = nullptr;
};

MeshSource meshSourceOf(const MeshCollider& m) {
    if (!m.points.empty()) return {&m.points, &m.indices, m.points.data()};
    if (const auto* r = m.gameObject().get<MeshRenderer>(); r && r->mesh)
        return {&r->mesh->positions, &r->mesh->indices, r->mesh.get()};
    return {};
}

enum ShapeType { kUnknownShape, kBoxShape, kSphereShape, kMeshShape, kNoShape };

ShapeType shapeTypeOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return kBoxShape;
    if (dynamic_cast<const SphereCollider*>(&c)) return kSphereShape;
    if (dynamic_cast<const MeshCollider*>(&c)) return kMeshShape;
    return kNoShape;
}

// type: the collider's shape type when already known (it is checked at every sync).
ShapeKey shapeKeyOf(const Collider& c, int type = kUnknownShape) {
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

// The Bullet shapes of one body. Members are destroyed bottom-up: the root (maybe a
// compound holding the children) first, the triangle data last.
struct ShapeSet {
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::unique_ptr<btCollisionShape> root;
    std::vector<int> childCollider;  // collider index of each compound child
    float innerRadius = 0;
};

struct Entry {
    Kind kind = Kind::Static;
    ObjectRef object;
    SlotKey objectKey = 0;
    SlotKey triggerKey = 0;    // the trigger collider, for trigger entries
    std::size_t slot = 0;  // index in Impl::entries

    // Built state: valid while co exists. The raw pointers stay valid because each
    // component's destructor drops the Bullet object through PhysicsWorld::forget.
    RigidBody* rigid = nullptr;
    std::vector<Collider*> colliders;  // solid colliders, or the one trigger
    std::vector<ShapeKey> keys;
    glm::vec3 scale{1};
    ShapeSet shapes;
    std::unique_ptr<btCollisionObject> co;  // a btRigidBody unless a trigger
    std::vector<PhysicsMaterial> materials;  // one per collider, refreshed each sync
    float mass = 0;
    glm::vec3 gravity{0};
    std::uint64_t knownVersion = 0;  // the object's transformVersion the body last matched
    glm::vec3 knownPosition{0};
    glm::quat knownRotation{1, 0, 0, 0};
    bool warnedMass = false;
    float linearDrag = -1, angularDrag = -1, dragStep = -1;  // what the Bullet damping was worked out for

    // Before the step, for the contact velocities.
    btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0}, centreBefore{0, 0, 0};
    bool awakeBefore = false;

    // Wanted this sync.
    std::uint32_t stamp = 0;
    RigidBody* wantedRigid = nullptr;
    std::vector<Collider*> wanted;

    btRigidBody* body() const { return kind == Kind::Trigger ? nullptr : static_cast<btRigidBody*>(co.get()); }
};

Entry* entryOf(const btCollisionObject* co) {
    if (!co || co->getUserIndex() != kEntryTag) return nullptr;
    return static_cast<Entry*>(co->getUserPointer());
}

// Unity-style priority: the stricter mode of the two wins.
float combine(float a, float b, Combine ma, Combine mb) {
    switch (std::max(ma, mb)) {
        case Combine::Average: return 0.5f * (a + b);
        case Combine::Minimum: return std::min(a, b);
        case Combine::Multiply: return a * b;
        case Combine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

const PhysicsMaterial* bodyMaterial(const btCollisionObject* co) {
    const Entry* e = entryOf(co);
    return e && !e->materials.empty() ? &e->materials.front() : nullptr;
}

// The material of the collider a contact touched: a compound's child when its
// colliders' materials differ.
const PhysicsMaterial* contactMaterial(const btCollisionObjectWrapper* wrap) {
    const Entry* e = entryOf(wrap->getCollisionObject());
    if (!e || e->materials.empty()) return nullptr;
    const btCollisionShape* root = e->shapes.root.get();
    if (root && root->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(root);
        const int child = wrap->m_index;
        if (child >= 0 && child < compound->getNumChildShapes() &&
            compound->getChildShape(child) == wrap->getCollisionShape()) {
            const int collider = e->shapes.childCollider[static_cast<std::size_t>(child)];
            return &e->materials[static_cast<std::size_t>(collider)];
        }
    }
    return &e->materials.front();
}

// Bullet's own rules stay for collision objects that are not the world's.
btScalar combinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedFriction(a, b);
    return combine(ma->friction, mb->friction, ma->frictionCombine, mb->frictionCombine);
}
btScalar combinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedRestitution(a, b);
    return combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
}
btScalar combinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsMaterial *ma = bodyMaterial(a), *mb = bodyMaterial(b);
    if (!ma || !mb) return btManifoldResult::calculateCombinedRollingFriction(a, b);
    return combine(ma->rollingFriction, mb->rollingFriction, ma->frictionCombine, mb->frictionCombine);
}

// Called only for bodies flagged CF_CUSTOM_MATERIAL_CALLBACK (compounds of mixed materials).
bool refineContactMaterial(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) {
    const PhysicsMaterial *ma = contactMaterial(a), *mb = contactMaterial(b);
    if (!ma || !mb) return false;
    cp.m_combinedFriction = combine(ma->friction, mb->friction, ma->frictionCombine, mb->frictionCombine);
    cp.m_combinedRestitution = combine(ma->bounciness, mb->bounciness, ma->bounceCombine, mb->bounceCombine);
    cp.m_combinedRollingFriction =
        combine(ma->rollingFriction, mb->rollingFriction, ma->frictionCombine, mb->frictionCombine);
    return true;
}

void installMaterialCallbacks() {
    gCalculateCombinedFrictionCallback = combinedFriction;
    gCalculateCombinedRestitutionCallback = combinedRestitution;
    gCalculateCombinedRollingFrictionCallback = combinedRollingFriction;
    gContactAddedCallback = refineContactMaterial;
}

// Bullet damping scales velocity by (1 - d)^step; ours by 1 / (1 + drag × step).
float bulletDamping(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

std::unique_ptr<btBoxShape> makeBox(const glm::vec3& halfExtents, float& inner) {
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
        const glm::vec3 n = glm::cross(b - a, c - a);
        for (const glm::vec3& p : {a, b, c}) bounds.encapsulate(p);
        if (glm::length(n) == 0) continue;
        normals.push_back(glm::normalize(n));
        sum += n;
        area += 0.5f * glm::length(n);
    }
    if (normals.empty() || glm::length(sum) == 0) return false;
    const glm::vec3 n = glm::normalize(sum);
    for (const glm::vec3& ni : normals)
        if (glm::dot(ni, n) < 0.9999f) return false;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(n[k]) > std::abs(n[axis])) axis = k;
    if (std::abs(n[axis]) < 0.9999f) return false;
    const glm::vec3 size = bounds.size();
    const float scaleOfMesh = std::max({size.x, size.y, size.z});
    if (size[axis] > 1e-5f * scaleOfMesh) return false;
    const float rectangle = size[(axis + 1) % 3] * size[(axis + 2) % 3];
    if (!(rectangle > 0) || std::abs(area - rectangle) > 1e-3f * rectangle) return false;
    half = size * 0.5f;
    half[axis] = kFlatMeshThickness * 0.5f;
    centre = bounds.center();
    centre[axis] -= std::copysign(kFlatMeshThickness * 0.5f, n[axis]);
    return true;
}

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(static_cast<std::uint32_t>(mask)), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!e || (e->kind == Kind::Trigger && !hitTriggers)) return false;
        const GameObject* o = e->object.get();
        return o && ((layerMask >> o->layer()) & 1u) != 0;
    }
    std::uint32_t layerMask;
    bool hitTriggers;
};

}  // namespace

// ---------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    Impl(Scene& s, const glm::vec3& g);
    ~Impl();

    void sync();
    void stepDynamics(float seconds);
    void writeBack();
    std::vector<ContactEvent> collectContacts();

    Entry& entryForObject(GameObject& object);
    Entry& entryForTrigger(Collider& collider);
    void reconcile(Entry& e);
    void build(Entry& e, Kind kind);
    void drop(Entry& e, bool keepMotion);
    void destroy(Entry& e);
    bool buildShapes(Entry& e, const glm::vec3& scale);
    std::unique_ptr<btCollisionShape> buildPart(const Collider& c, const glm::vec3& scale, Kind kind,
                                                ShapeSet& set, glm::vec3& centre, float& inner);
    void updateSettings(Entry& e);
    void syncPose(Entry& e, GameObject& o);
    void placeBody(Entry& e, const glm::vec3& p, const glm::quat& q);

    void setIgnores(Entry& e, bool ignore);
    bool colliderAlive(SlotKey key) const;
    void warnOnce(const Collider& c, const std::string& message);
    void link(Entry& a, Entry& b, bool ignore);

    Scene& scene;
    glm::vec3 gravity;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<bullet::DiceWorld> world;  // uses everything above: declared last, destroyed first

    std::vector<std::unique_ptr<Entry>> entries;
    // The scene's physics components, listed again only when its component set changes.
    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<RigidBody>> rigidBodies;
    std::uint64_t listedVersion = ~0ull;
    void listComponents();
    std::unordered_map<SlotKey, Entry*> bodiesByObject;
    std::unordered_map<SlotKey, Entry*> triggersByCollider;
    std::unordered_map<SlotKey, Entry*> builtByCollider;  // every collider with a Bullet object
    std::set<std::pair<SlotKey, SlotKey>> ignored;
    std::vector<PairKey> touching;        // pairs touching after the last step, sorted
    std::vector<CarriedImpact> carried;   // swept contacts of the last step, sorted
    // Scratch for collectContacts, kept to save allocations.
    std::vector<ContactPart> parts;
    std::vector<PairKey> nowTouching;
    std::vector<CarriedImpact> nextCarried;
    std::vector<const btPersistentManifold*> sweptManifolds;
    std::unordered_set<SlotKey> warned;  // colliders already reported (shapes are rebuilt often)
    std::uint32_t stamp = 0;
    int bodies = 0;
};

void PhysicsWorld::Impl::warnOnce(const Collider& c, const std::string& message) {
    if (warned.insert(keyOf(c)).second) log::warn(message);
}

PhysicsWorld::Impl::Impl(Scene& s, const glm::vec3& g) : scene(s), gravity(g) {
    installMaterialCallbacks();
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<bullet::DiceWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                configuration.get());
    world->setGravity(toBt(g));
    bullet::tuneWorld(*world, *dispatcher);
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world must not point into it.
    while (!entries.empty()) destroy(*entries.back());
}

// ---- sync ----

Entry& PhysicsWorld::Impl::entryForObject(GameObject& object) {
    const ObjectRef ref = object.ref();
    const SlotKey key = keyOf(ref);
    if (auto it = bodiesByObject.find(key); it != bodiesByObject.end()) return *it->second;
    auto e = std::make_unique<Entry>();
    e->object = ref;
    e->objectKey = key;
    e->slot = entries.size();
    Entry& out = *e;
    entries.push_back(std::move(e));
    bodiesByObject.emplace(key, &out);
    return out;
}

Entry& PhysicsWorld::Impl::entryForTrigger(Collider& collider) {
    const SlotKey key = keyOf(collider);
    if (auto it = triggersByCollider.find(key); it != triggersByCollider.end()) return *it->second;
    auto e = std::make_unique<Entry>();
    e->kind = Kind::Trigger;
    e->triggerKey = key;
    e->object = collider.object();
    e->objectKey = keyOf(e->object);
    e->slot = entries.size();
    Entry& out = *e;
    entries.push_back(std::move(e));
    triggersByCollider.emplace(key, &out);
    return out;
}

bool PhysicsWorld::Impl::colliderAlive(SlotKey key) const {
    return Ref<Collider>(&scene, static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)).get();
}

void PhysicsWorld::Impl::sync() {
    ++stamp;
    // Pairs of destroyed colliders are forgotten (their links went with their bodies).
    if (!ignored.empty())
        std::erase_if(ignored, [&](const auto& p) { return !colliderAlive(p.first) || !colliderAlive(p.second); });
    auto mark = [&](Entry& e) {
        if (e.stamp == stamp) return;
        e.stamp = stamp;
        e.wanted.clear();
        e.wantedRigid = nullptr;
    };
    listComponents();
    for (const Ref<Collider>& ref : colliders) {
        Collider* c = ref.get();
        if (!c || !c->enabled || !c->gameObject().activeInHierarchy()) continue;
        Entry& e = c->isTrigger ? entryForTrigger(*c) : entryForObject(c->gameObject());
        mark(e);
        e.wanted.push_back(c);
    }
    for (const Ref<RigidBody>& ref : rigidBodies) {
        RigidBody* rb = ref.get();
        if (!rb || !rb->gameObject().activeInHierarchy()) continue;
        Entry& e = entryForObject(rb->gameObject());
        mark(e);
        if (!e.wantedRigid) e.wantedRigid = rb;
    }
    // In creation order; destroy() moves the last entry into the freed slot, which is visited next.
    for (std::size_t i = 0; i < entries.size();) {
        Entry& e = *entries[i];
        const std::size_t before = entries.size();
        if (e.stamp != stamp) destroy(e);
        else reconcile(e);
        if (entries.size() == before) ++i;
    }
}

void PhysicsWorld::Impl::listComponents() {
    if (listedVersion == scene.componentSetVersion()) return;
    listedVersion = scene.componentSetVersion();
    colliders.clear();
    rigidBodies.clear();
    for (Collider* c : scene.findComponents<Collider>(true)) colliders.push_back(c->ref<Collider>());
    for (RigidBody* rb : scene.findComponents<RigidBody>(true)) rigidBodies.push_back(rb->ref<RigidBody>());
}

void PhysicsWorld::Impl::reconcile(Entry& e) {
    GameObject* o = e.object.get();
    if (!o) {
        destroy(e);
        return;
    }
    Kind want = Kind::Trigger;
    if (e.kind != Kind::Trigger)
        want = e.wantedRigid ? (e.wantedRigid->isKinematic ? Kind::Kinematic : Kind::Dynamic) : Kind::Static;

    if (e.co) {
        bool same = want == e.kind && e.wantedRigid == e.rigid && e.wanted == e.colliders &&
                    o->worldScale() == e.scale;
        for (std::size_t i = 0; same && i < e.wanted.size(); ++i)
            same = shapeKeyOf(*e.wanted[i], e.keys[i].type) == e.keys[i];
        if (!same) drop(e, true);
    }
    if (!e.co) build(e, want);
    if (!e.co) return;
    updateSettings(e);
    syncPose(e, *o);
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildPart(const Collider& c, const glm::vec3& scale,
                                                                  Kind kind, ShapeSet& set, glm::vec3& centre,
                                                                  float& inner) {
    const std::string& name = c.gameObject().name;
    inner = 0;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        centre = box->center * scale;
        return makeBox(glm::abs(box->size * scale) * 0.5f, inner);
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        centre = sphere->center * scale;
        const glm::vec3 s = glm::abs(scale);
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
    const bool concave = !mesh->convex && kind != Kind::Dynamic;
    if (!mesh->convex && kind == Kind::Dynamic)
        warnOnce(c, "non-convex mesh collider on dynamic body '" + name + "': using its convex hull");
    if (concave) {
        const std::vector<std::uint32_t>& idx = *src.indices;
        glm::vec3 half, slabCentre;
        if (kind != Kind::Trigger && flatRectangle(points, idx, scale, half, slabCentre)) {
            centre = slabCentre;
            return makeBox(half, inner);
        }
        auto triangles = std::make_unique<btTriangleMesh>(true, false);
        int bad = 0;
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
        set.innerRadius = set.children.empty() ? inner : std::min(set.innerRadius, inner);
        offset = offset || centre != glm::vec3(0);
        centres.push_back(centre);
        set.childCollider.push_back(static_cast<int>(i));
        set.children.push_back(std::move(part));
    }
    if (set.children.size() == 1 && !offset) {
        set.root = std::move(set.children.front());
        set.children.clear();
    } else {
        // Several parts, an offset part, or none (a body with no solid collider).
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(set.children.size()));
        for (std::size_t i = 0; i < set.children.size(); ++i)
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(centres[i])),
                                    set.children[i].get());
        set.root = std::move(compound);
    }
    e.shapes = std::move(set);
    return !e.shapes.children.empty() || e.shapes.root->getShapeType() != COMPOUND_SHAPE_PROXYTYPE;
}

void PhysicsWorld::Impl::build(Entry& e, Kind kind) {
    GameObject& o = *e.object;
    e.kind = kind;
    e.rigid = e.wantedRigid;
    e.colliders = e.wanted;
    e.keys.clear();
    for (const Collider* c : e.colliders) e.keys.push_back(shapeKeyOf(*c));
    e.scale = o.worldScale();
    const bool hasShape = buildShapes(e, e.scale);
    const btTransform pose = toBt(o.position(), o.rotation());

    if (kind == Kind::Trigger) {
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(e.shapes.root.get());
        co->setWorldTransform(pose);
        co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                              btCollisionObject::CF_STATIC_OBJECT);
        co->setUserIndex(kEntryTag);
        co->setUserPointer(&e);
        // Nothing pairs with a trigger in the broadphase; rays find it through their own filter.
        world->addCollisionObject(co.get(), btBroadphaseProxy::SensorTrigger, 0);
        bullet::tuneStaticBody(*co);
        e.co = std::move(co);
    } else {
        e.mass = 0;
        btVector3 inertia(0, 0, 0);
        if (kind == Kind::Dynamic) {
            e.mass = std::max(e.rigid->mass, kMinimumMass);
            if (hasShape) e.shapes.root->calculateLocalInertia(e.mass, inertia);
            else inertia = btVector3(1, 1, 1) * (0.1f * e.mass);
        }
        btRigidBody::btRigidBodyConstructionInfo info(e.mass, nullptr, e.shapes.root.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(kEntryTag);
        body->setUserPointer(&e);
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!hasShape) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kind == Kind::Kinematic) {
            // Not static as well (Bullet marks every massless body static), or the world never moves it.
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        if (kind == Kind::Dynamic) {
            e.gravity = e.rigid->useGravity ? gravity : glm::vec3(0);
            body->setGravity(toBt(e.gravity));
            bullet::tuneDynamicBody(*body, e.shapes.innerRadius, e.rigid->continuous);
        }
        world->addRigidBody(body.get());
        if (kind == Kind::Static) bullet::tuneStaticBody(*body);
        e.co = std::move(body);
        ++bodies;
    }
    e.linearDrag = e.angularDrag = e.dragStep = -1;  // a new body has Bullet's damping
    e.knownVersion = o.transformVersion();
    e.knownPosition = o.position();
    e.knownRotation = o.rotation();
    if (e.rigid) e.rigid->body = e.body();
    for (Collider* c : e.colliders) {
        c->collisionObject = e.co.get();
        builtByCollider[keyOf(*c)] = &e;
    }
    setIgnores(e, true);
}

void PhysicsWorld::Impl::drop(Entry& e, bool keepMotion) {
    if (!e.co) return;
    setIgnores(e, false);
    if (btRigidBody* b = e.body()) {
        // A rebuilt body keeps moving as it was, unless a new velocity is already waiting.
        if (keepMotion && e.kind == Kind::Dynamic && e.rigid) {
            if (!e.rigid->velocityDirty) {
                e.rigid->pendingVelocity = toGlm(b->getLinearVelocity());
                e.rigid->velocityDirty = true;
            }
            if (!e.rigid->angularVelocityDirty) {
                e.rigid->pendingAngularVelocity = toGlm(b->getAngularVelocity());
                e.rigid->angularVelocityDirty = true;
            }
        }
        world->removeRigidBody(b);
        --bodies;
    } else {
        world->removeCollisionObject(e.co.get());
    }
    if (e.rigid) e.rigid->body = nullptr;
    for (Collider* c : e.colliders) {
        c->collisionObject = nullptr;
        builtByCollider.erase(keyOf(*c));
    }
    e.rigid = nullptr;
    e.colliders.clear();
    e.keys.clear();
    e.co.reset();
    e.shapes = ShapeSet();
}

void PhysicsWorld::Impl::destroy(Entry& e) {
    drop(e, false);
    if (e.kind == Kind::Trigger) triggersByCollider.erase(e.triggerKey);
    else bodiesByObject.erase(e.objectKey);
    const std::size_t slot = e.slot;
    if (slot + 1 != entries.size()) {
        entries[slot] = std::move(entries.back());
        entries[slot]->slot = slot;
    }
    entries.pop_back();
}

void PhysicsWorld::Impl::updateSettings(Entry& e) {
    e.materials.clear();
    for (const Collider* c : e.colliders) e.materials.push_back(c->material);
    bool mixed = false;
    for (const PhysicsMaterial& m : e.materials) {
        const PhysicsMaterial& f = e.materials.front();
        mixed = mixed || m.friction != f.friction || m.bounciness != f.bounciness ||
                m.rollingFriction != f.rollingFriction || m.frictionCombine != f.frictionCombine ||
                m.bounceCombine != f.bounceCombine;
    }
    int flags = e.co->getCollisionFlags();
    flags = mixed ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                  : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    e.co->setCollisionFlags(flags);
    if (!e.materials.empty()) {
        // Also on the body, where Bullet looks when a callback is not asked.
        e.co->setFriction(e.materials.front().friction);
        e.co->setRestitution(e.materials.front().bounciness);
        e.co->setRollingFriction(e.materials.front().rollingFriction);
    }

    if (e.kind != Kind::Dynamic) return;
    btRigidBody& b = *e.body();
    RigidBody& rb = *e.rigid;
    if (rb.mass <= 0 && !e.warnedMass) {
        log::warn("rigid body on '" + e.object->name + "' has mass " + std::to_string(rb.mass) +
                  ": using " + std::to_string(kMinimumMass) + " kg");
        e.warnedMass = true;
    }
    const float mass = std::max(rb.mass, kMinimumMass);
    if (mass != e.mass) {
        btVector3 inertia(1, 1, 1);
        e.shapes.root->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        e.mass = mass;
        b.activate(true);
    }
    const glm::vec3 g = rb.useGravity ? gravity : glm::vec3(0);
    if (g != e.gravity) {
        e.gravity = g;
        b.setGravity(toBt(g));
        b.activate(true);
    }
    bullet::tuneDynamicBody(b, e.shapes.innerRadius, rb.continuous);
}

void PhysicsWorld::Impl::placeBody(Entry& e, const glm::vec3& p, const glm::quat& q) {
    const btTransform t = toBt(p, q);
    e.co->setWorldTransform(t);
    e.co->setInterpolationWorldTransform(t);
    if (btRigidBody* b = e.body()) {
        if (e.kind != Kind::Dynamic) {
            b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
    }
    world->updateSingleAabb(e.co.get());
}

void PhysicsWorld::Impl::syncPose(Entry& e, GameObject& o) {
    if (e.kind == Kind::Dynamic) {
        // Only a change made by someone else is a teleport: the world records its own writes.
        if (o.transformVersion() == e.knownVersion) return;
        e.knownVersion = o.transformVersion();
        placeBody(e, o.position(), o.rotation());
        e.body()->activate(true);
        return;
    }
    // Static, kinematic and trigger bodies follow their object wherever its pose comes from.
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    if (p == e.knownPosition && q == e.knownRotation) return;
    e.knownPosition = p;
    e.knownRotation = q;
    placeBody(e, p, q);
}

// ---- the step ----

void PhysicsWorld::Impl::stepDynamics(float seconds) {
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        if (!e.co || !e.rigid) continue;
        RigidBody& rb = *e.rigid;
        if (e.kind != Kind::Dynamic) {
            // A kinematic body moves only with its object.
            rb.velocityDirty = rb.angularVelocityDirty = false;
            rb.pendingForce = rb.pendingTorque = glm::vec3(0);
            continue;
        }
        btRigidBody& b = *e.body();
        if (rb.linearDamping != e.linearDrag || rb.angularDamping != e.angularDrag || seconds != e.dragStep) {
            e.linearDrag = rb.linearDamping;
            e.angularDrag = rb.angularDamping;
            e.dragStep = seconds;
            b.setDamping(bulletDamping(rb.linearDamping, seconds), bulletDamping(rb.angularDamping, seconds));
        }
        if (rb.velocityDirty) {
            b.setLinearVelocity(toBt(rb.pendingVelocity));
            rb.velocityDirty = false;
            b.activate(true);
        }
        if (rb.angularVelocityDirty) {
            b.setAngularVelocity(toBt(rb.pendingAngularVelocity));
            rb.angularVelocityDirty = false;
            b.activate(true);
        }
        if (rb.pendingForce != glm::vec3(0)) {
            b.applyCentralForce(toBt(rb.pendingForce));  // Bullet clears forces after the step
            rb.pendingForce = glm::vec3(0);
            b.activate(true);
        }
        if (rb.pendingTorque != glm::vec3(0)) {
            b.applyTorque(toBt(rb.pendingTorque));
            rb.pendingTorque = glm::vec3(0);
            b.activate(true);
        }
        e.linearBefore = b.getLinearVelocity();
        e.angularBefore = b.getAngularVelocity();
        e.centreBefore = b.getCenterOfMassPosition();
        e.awakeBefore = b.isActive();
    }
    world->stepSimulation(seconds, 0);
}

void PhysicsWorld::Impl::writeBack() {
    for (const auto& ptr : entries) {
        Entry& e = *ptr;
        // Bodies asleep all through the step did not move.
        if (e.kind != Kind::Dynamic || !e.co || (!e.awakeBefore && !e.co->isActive())) continue;
        GameObject* o = e.object.get();
        if (!o) continue;
        const btTransform& t = e.co->getWorldTransform();
        o->setPosition(toGlm(t.getOrigin()));
        o->setRotation(toGlm(t.getRotation()));
        e.knownVersion = o->transformVersion();
    }
}

std::vector<ContactEvent> PhysicsWorld::Impl::collectContacts() {
    const auto& swept = world->predictiveManifolds();
    sweptManifolds.clear();
    for (int i = 0; i < swept.size(); ++i) sweptManifolds.push_back(swept[i]);
    std::sort(sweptManifolds.begin(), sweptManifolds.end());

    parts.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        Entry* ea = entryOf(m->getBody0());
        Entry* eb = entryOf(m->getBody1());
        if (!ea || !eb || ea == eb || ea->kind == Kind::Trigger || eb->kind == Kind::Trigger) continue;
        const PairKey key = pairOf(ea->objectKey, eb->objectKey);
        const bool aFirst = ea->objectKey == key.a;
        ContactPart& part = parts.emplace_back(ContactPart{key, aFirst ? ea : eb, aFirst ? eb : ea});
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) {
            part.asleep = true;
            continue;
        }
        const bool isSwept = std::binary_search(sweptManifolds.begin(), sweptManifolds.end(), m);
        const float sign = aFirst ? 1.0f : -1.0f;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float impulse = pt.getAppliedImpulse();
            const float distance = pt.getDistance();
            // The normal on body1 points at body0, so the impulse pushes body0 along it.
            const btVector3 push = pt.m_normalWorldOnB * (impulse * sign);
            if (isSwept) {
                part.sweptImpulse += push;
                part.swept = part.swept || impulse > 0;
                part.point = pt.getPositionWorldOnB();
                continue;
            }
            if (distance <= kTouchDistance || impulse > 0) part.touching = true;
            if (distance <= kReleaseDistance) part.near = true;
            part.impulse += push;
            if (impulse > part.pointImpulse || (impulse == part.pointImpulse && distance < part.pointDistance)) {
                part.pointImpulse = impulse;
                part.pointDistance = distance;
                part.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            }
        }
    }

    // A pair may have several manifolds (compound shapes): merge them.
    std::sort(parts.begin(), parts.end(), [](const ContactPart& x, const ContactPart& y) { return x.key < y.key; });
    std::size_t merged = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (merged > 0 && parts[merged - 1].key == parts[i].key) {
            ContactPart& into = parts[merged - 1];
            const ContactPart& from = parts[i];
            into.impulse += from.impulse;
            into.sweptImpulse += from.sweptImpulse;
            if (from.pointImpulse > into.pointImpulse) {
                into.point = from.point;
                into.pointImpulse = from.pointImpulse;
            }
            into.touching = into.touching || from.touching;
            into.near = into.near || from.near;
            into.swept = into.swept || from.swept;
            into.asleep = into.asleep && from.asleep;
            continue;
        }
        parts[merged++] = parts[i];
    }
    parts.resize(merged);

    auto velocityAt = [](const Entry& e, const btVector3& p) {
        if (e.kind != Kind::Dynamic) return btVector3(0, 0, 0);
        return e.linearBefore + e.angularBefore.cross(p - e.centreBefore);
    };
    std::vector<ContactEvent> events;
    nowTouching.clear();
    nextCarried.clear();
    auto wasTouching = touching.begin();
    for (const ContactPart& part : parts) {
        while (wasTouching != touching.end() && *wasTouching < part.key) ++wasTouching;
        const bool was = wasTouching != touching.end() && *wasTouching == part.key;
        if (part.asleep) {
            if (was) nowTouching.push_back(part.key);
            continue;
        }
        const btVector3 relative = velocityAt(*part.second, part.point) - velocityAt(*part.first, part.point);
        if (!(part.touching || (was && part.near))) {
            if (part.swept) nextCarried.push_back({part.key, part.sweptImpulse, relative});
            continue;
        }
        nowTouching.push_back(part.key);
        if (was) continue;
        ContactEvent ev;
        ev.a = part.first->object;
        ev.b = part.second->object;
        ev.impulse = toGlm(part.impulse + part.sweptImpulse);
        ev.relativeVelocity = toGlm(relative);
        // The approach speed is the one before a swept contact slowed the bodies.
        auto c = std::lower_bound(carried.begin(), carried.end(), part.key,
                                  [](const CarriedImpact& x, const PairKey& k) { return x.key < k; });
        if (c != carried.end() && c->key == part.key) {
            ev.impulse += toGlm(c->impulse);
            ev.relativeVelocity = toGlm(c->relativeVelocity);
        }
        events.push_back(ev);
    }
    std::swap(touching, nowTouching);
    std::swap(carried, nextCarried);
    return events;
}

// ---- ignored pairs ----

void PhysicsWorld::Impl::link(Entry& a, Entry& b, bool ignore) {
    a.co->setIgnoreCollisionCheck(b.co.get(), ignore);
    b.co->setIgnoreCollisionCheck(a.co.get(), ignore);
    btBroadphaseProxy* pa = a.co->getBroadphaseHandle();
    btBroadphaseProxy* pb = b.co->getBroadphaseHandle();
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
    if (ignore) {
        // Drops the pair's contacts now, not when the bodies part.
        cache->removeOverlappingPair(pa, pb, dispatcher.get());
    } else if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
        // Overlapping already: the broadphase would only notice once one of them moves.
        cache->addOverlappingPair(pa, pb);
        a.co->activate();
        b.co->activate();
    }
}

void PhysicsWorld::Impl::setIgnores(Entry& e, bool ignore) {
    if (ignored.empty() || !e.co) return;
    for (const Collider* c : e.colliders) {
        const SlotKey k = keyOf(*c);
        for (const auto& [x, y] : ignored) {
            if (x != k && y != k) continue;
            auto other = builtByCollider.find(x == k ? y : x);
            if (other == builtByCollider.end() || other->second == &e || !other->second->co) continue;
            link(e, *other->second, ignore);
        }
    }
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(scene, gravity_)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
}

void PhysicsWorld::sync() { impl_->sync(); }

std::vector<ContactEvent> PhysicsWorld::simulate(float seconds) {
    if (!(seconds > 0)) return {};
    impl_->sync();
    impl_->stepDynamics(seconds);
    impl_->writeBack();
    return impl_->collectContacts();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int layerMask, bool hitTriggers) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(length)) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e6f);  // Bullet needs a finite end point
    impl_->sync();
    impl_->world->updateAabbs();  // bodies moved by the last step
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * maxDistance);
    RayFilter filter(from, to, layerMask, hitTriggers);
    impl_->world->rayTest(from, to, filter);
    if (!filter.hasHit()) return std::nullopt;
    const Entry* e = entryOf(filter.m_collisionObject);
    if (!e || !e->object) return std::nullopt;
    RaycastHit hit;
    hit.object = e->object;
    hit.point = toGlm(filter.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(filter.m_hitNormalWorld));
    hit.distance = filter.m_closestHitFraction * maxDistance;
    return hit;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const SlotKey ka = keyOf(a), kb = keyOf(b);
    if (ka == kb) return;
    const std::pair<SlotKey, SlotKey> pair = std::minmax(ka, kb);
    if (ignore ? !impl_->ignored.insert(pair).second : impl_->ignored.erase(pair) == 0) return;
    auto ea = impl_->builtByCollider.find(ka);
    auto eb = impl_->builtByCollider.find(kb);
    if (ea == impl_->builtByCollider.end() || eb == impl_->builtByCollider.end() || ea->second == eb->second) return;
    impl_->link(*ea->second, *eb->second, ignore);
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    return impl_->ignored.count(std::minmax(keyOf(a), keyOf(b))) > 0;
}

int PhysicsWorld::bodyCount() const { return impl_->bodies; }

void PhysicsWorld::forget(RigidBody& body) {
    // Its object gets a static body at the next sync if colliders remain.
    if (Entry* e = entryOf(static_cast<btRigidBody*>(body.body))) impl_->drop(*e, false);
    body.body = nullptr;
}

void PhysicsWorld::forget(Collider& collider) {
    // The next sync rebuilds the body from what is left.
    if (Entry* e = entryOf(static_cast<btCollisionObject*>(collider.collisionObject))) impl_->drop(*e, true);
    collider.collisionObject = nullptr;
    const SlotKey key = keyOf(collider);
    std::erase_if(impl_->ignored, [&](const auto& p) { return p.first == key || p.second == key; });
}

}  // namespace zr
