// Private to the physics module: the bookkeeping PhysicsWorld keeps for each Bullet
// body, shared by the world's files (physics_world.cpp: syncing, stepping and write-back;
// physics_shapes.cpp: shape building; physics_contacts.cpp: materials, contacts and
// swept impacts). Included only by platform/physics/*.cpp.
#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace zr {

namespace physics_detail {

enum class Kind { Dynamic, Kinematic, Static, Trigger };

// Marks the collision objects that carry an Entry in their user pointer.
constexpr int kEntryTag = 0x5a52;
// A pair starts touching at this separation (m) and stops once it is farther apart
// than the release distance, so a resting die's jitter is not a new contact.
constexpr float kTouchDistance = 0.001f;
constexpr float kReleaseDistance = 0.005f;
constexpr float kMinimumMass = 0.001f;

using SlotKey = std::uint64_t;  // slot index and generation of an object or component

inline SlotKey keyOf(const ObjectRef& r) { return (SlotKey(r.index()) << 32) | r.generation(); }
inline SlotKey keyOf(const Collider& c) {
    const Ref<Collider> r = c.ref<Collider>();
    return (SlotKey(r.index()) << 32) | r.generation();
}

struct Entry;

// Two objects, in key order. Contact state is kept in vectors sorted by pair.
struct PairKey {
    SlotKey a, b;  // a < b
    auto operator<=>(const PairKey&) const = default;
};
inline PairKey pairOf(SlotKey x, SlotKey y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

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

enum ShapeType { kUnknownShape, kBoxShape, kSphereShape, kMeshShape, kNoShape };

// type: the collider's shape type when already known (it is checked at every sync).
ShapeKey shapeKeyOf(const Collider& c, int type = kUnknownShape);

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
    int contactPoints = 0;  // in all its manifolds after the last step
    // Where the body stood when it last moved more than the still limits and how long it
    // has stayed there (s); where it stood at the start of this half second and how long
    // it has crept within the creep limits (s); stirred: moved by a caller this step.
    btTransform stillPose = btTransform::getIdentity();
    float stillSeconds = 0;
    btTransform creepPose = btTransform::getIdentity();
    float creepSeconds = 0, creepWindow = 0;
    bool stirred = true;
    bool collidesWithDynamic = true;  // the broadphase filter the body was added with

    // Wanted this sync.
    std::uint32_t stamp = 0;
    RigidBody* wantedRigid = nullptr;
    std::vector<Collider*> wanted;

    btRigidBody* body() const { return kind == Kind::Trigger ? nullptr : static_cast<btRigidBody*>(co.get()); }
};
inline Entry* entryOf(const btCollisionObject* co) {
    if (!co || co->getUserIndex() != kEntryTag) return nullptr;
    return static_cast<Entry*>(co->getUserPointer());
}

// Points Bullet's material callbacks at the rule in physics_contacts.cpp.
void installMaterialCallbacks();

}  // namespace physics_detail

using namespace physics_detail;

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
    // Adds a rigid body to the world with the broadphase filter its settings ask for.
    void addBody(Entry& e, btRigidBody& body);
    // Keeps awake the flat-sided bodies balanced on an edge or a corner (fewer than three
    // contact points): slow as they tip at first, they would otherwise fall asleep mid-fall.
    void keepBalancedBodiesAwake();
    // After the step: lets a body resting in a pile sleep while it trembles or creeps
    // (see bullet::kStillDistance).
    void letStillBodiesSleep(float seconds);
    // Wakes the bodies in contact with co (before it is moved away from under them).
    void wakeTouching(const btCollisionObject& co);
    void placeBody(Entry& e, const glm::vec3& p, const glm::quat& q);
    btVector3 inertiaOf(const Entry& e, float mass) const;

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
    std::unordered_map<const btCollisionObject*, Entry*> liveBodies;  // scratch of keepBalancedBodiesAwake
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

}  // namespace zr
