#include "table/die.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/camera_rig.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/layout.h"

namespace zr::table {

namespace {

TextRenderer* textOf(ObjectRef o) { return o ? o->get<TextRenderer>() : nullptr; }

// Theme file pieces fill these cube faces, in order.
constexpr CubeFace kThemeFaceOrder[6] = {CubeFace::PositiveZ, CubeFace::NegativeZ, CubeFace::NegativeX,
                                         CubeFace::PositiveX, CubeFace::PositiveY, CubeFace::NegativeY};
constexpr int kThemeFaceSize = 32;

// Read and decoded once per theme, then shared by every die that wears it.
std::shared_ptr<const ImageList> themeImages(Scene& scene, int n) {
    return scene.resources().imageList("themes/" + std::to_string(n), scene.images(),
                                       static_cast<int>(std::size(kThemeFaceOrder)));
}

// A die coming to rest (below the physics' sleeping speeds) with its upward face more
// than kCockedDegrees from level for kCockedSecondsBeforeNudge, shorter than the half
// second after which the physics puts it to sleep, is nudged, at most kMostNudges times
// a throw. A sleeping die is never nudged: its value stands.
constexpr float kCockedSpeed = 0.1f;        // m/s
constexpr float kCockedSpin = 0.7f;         // rad/s
constexpr float kCockedDegrees = 5.0f;
constexpr float kCockedSecondsBeforeNudge = 0.3f;
constexpr int kMostNudges = 6;
constexpr float kNudgeSpin = 3.0f;          // rad/s
constexpr float kNudgeLift = 0.3f;          // m/s

// A rotation drawn uniformly over all rotations, from three uniform numbers
// through the sphere of unit quaternions. Three independent uniform Euler angles
// crowd around the poles, and a fall does not wash that out: some faces of a
// d12 or a d20 came up measurably less often.
glm::quat uniformRotation(Random& random) {
    const float u1 = random.unit(), u2 = random.unit(), u3 = random.unit();
    const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    const float t2 = 2 * glm::pi<float>() * u2, t3 = 2 * glm::pi<float>() * u3;
    return glm::normalize(glm::quat(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3)));
}

}  // namespace

ObjectRef typeTextOf(ObjectRef die) {
    if (!die) return {};
    ObjectRef display = die->child(0);
    return display ? display->child(2) : ObjectRef();
}

// ---------------- body ----------------

RigidBody* publiczarscrpit::body() const { return gameObject().get<RigidBody>(); }
ObjectRef publiczarscrpit::valueDisplay() const { return gameObject().child(0); }
bool publiczarscrpit::isCustomDie() const { return startsWith(gameObject().name, "d_"); }
bool publiczarscrpit::frozekontrol() const { return !isLocked(scene()); }

void publiczarscrpit::itemdetection() { item = heldItem(scene()); }

float publiczarscrpit::throwForce() const { return scene().prefs().get(keys::bordersOff) != 0 ? 5000.0f : 500.0f; }
bool publiczarscrpit::throwResetsVelocity() const { return scene().prefs().get(keys::bordersOff) != 0; }

glm::vec3 publiczarscrpit::GetMouseAsWorldPoint() const {
    Camera* cam = scene().mainCamera();
    if (!cam) return gameObject().position();
    const float depth = cam->worldToScreen(gameObject().position()).z;
    const glm::vec2 p = scene().input().pointer();
    return cam->screenToWorld({p.x, p.y, depth});
}

void publiczarscrpit::zarhareketi(GameObject& g, RigidBody& rb, float guc, bool resetvelo) {
    Random& random = scene().random();
    nudges = 0;
    cockedSeconds = 0;
    rb.useGravity = false;
    g.setLocalRotation(uniformRotation(random));
    if (resetvelo) rb.setVelocity(glm::vec3(0));
    // Dice shaken together are placed anew every frame: they meet the table and its walls, not each other.
    rb.collidesWithDynamic = onmousedownbool;
    if (onmousedownbool) {
        oncekipos = g.position();
        rb.setVelocity(glm::vec3(0));
        const glm::vec3 mouse = GetMouseAsWorldPoint();
        g.setPosition({mouse.x, yukseklik, mouse.z});
        return;
    }
    const float f = scene().time().deltaTime * guc;
    const float choices[3] = {f, -f, 0.0f};
    const float x = choices[random.range(0, 3)];
    const float z = choices[random.range(0, 3)];
    const glm::vec3 p = g.position();
    g.setPosition({p.x, yukseklik, p.z});
    rb.addForce({x, 0, z});
}

std::string publiczarscrpit::valueText(const std::string& face) const {
    if (modifier.empty() || modifier == "0") return face;
    const auto m = parseInt(modifier);
    if (!m) return face;  // not an integer: shown as no modifier
    if (*m < 0) return face + modifier;
    return face + "+" + modifier;
}

void publiczarscrpit::onCreated() {
    Prefs& prefs = scene().prefs();
    if (prefs.get(keys::dicetheme) == 0) prefs.set(keys::dicetheme, 1);
    settextcolorandlabel();
    RigidBody* rb = body();
    if (pasif) {
        if (rb) rb->isKinematic = true;
    } else if (rb) {
        // A new custom die shows numbers of its own range, not the template's, before its first shake.
        if (isCustomDie()) renumberCustomFaces();
        zarhareketi(gameObject(), *rb, throwForce(), throwResetsVelocity());
        rb->useGravity = true;
        rb->collidesWithDynamic = true;
        creategolge();
    }
    Resources& resources = scene().resources();
    zaryer = resources.clips(kFloorClips);
    zaradegince = resources.clips(kDieClips);
    thememat = resources.material(kThemeMaterial);
    setdieskin();
    if (kamera* k = tableCamera(scene())) fizikselsinirler = k->fizikselsinirler;
    scaletext = scene().find(names::scaletext);
    // The platform sizes a sphere collider to enclose the mesh: measure, then remove it.
    SphereCollider& probe = addSphereCollider(gameObject());
    probe.isTrigger = true;
    radius = probe.radius;
    gameObject().removeComponent(probe);
    scales = gameObject().localScale();
}

void publiczarscrpit::onFrame() {
    if (pasif) return;
    const float scale = globalDiceScale(scene());
    if (scale != scaletextkontrol) {
        gameObject().setLocalScale(scales * scale);
        scaletextkontrol = scale;
    }
    if (kamera* k = tableCamera(scene())) fizikselsinirler = k->fizikselsinirler;
    keepOnTable();
    keepBetweenHeights();
    turnValueDisplay();
    const ObjectRef resultFace = findResultFace();
    if (scene().input().touchCount() <= 1) handlePointer(resultFace);
    release();
    nudgeIfCocked(resultFace);
}

bool publiczarscrpit::onOpenTable() const {
    // Leaning on another die is how a pile holds a die: it stays so. A die leaning on a
    // wall is nudged off it, as a player would.
    const glm::vec3 p = gameObject().position();
    for (const ObjectRef& other : scene().findAllWithTag(tags::die)) {
        const auto* d = other && other.get() != &gameObject() ? other->get<publiczarscrpit>() : nullptr;
        if (d && glm::distance(other->position(), p) < reach() + d->reach()) return false;
    }
    return true;
}

void publiczarscrpit::nudgeIfCocked(ObjectRef resultFace) {
    RigidBody* rb = body();
    // A d4 reads its number at a corner: no face lies flat under its number.
    if (!rb || !resultFace || onmousedownbool || startsWith(gameObject().name, "d4")) return;
    ObjectRef display = valueDisplay();
    if (!display || !display->activeSelf()) return;  // held: thrown every frame anyway
    if (rb->isSleeping()) {
        cockedSeconds = 0;
        return;
    }
    const bool still = glm::length(rb->velocity()) < kCockedSpeed && glm::length(rb->angularVelocity()) < kCockedSpin;
    const glm::vec3 normal = resultFace->rotation() * glm::vec3(0, 0, -1);
    const bool cocked = normal.y < std::cos(glm::radians(kCockedDegrees));
    cockedSeconds = still && cocked ? cockedSeconds + scene().time().deltaTime : 0.0f;
    if (cockedSeconds < kCockedSecondsBeforeNudge || nudges >= kMostNudges || !onOpenTable()) return;
    // A die leaning on another or balanced on an edge gets the small push a player's
    // finger would give it: a turn about a level axis and a little lift.
    Random& random = scene().random();
    const float a = random.range(0.0f, 2 * glm::pi<float>());
    rb->setAngularVelocity(glm::vec3(std::cos(a), 0, std::sin(a)) * kNudgeSpin);
    rb->setVelocity(glm::vec3(0, kNudgeLift, 0));
    ++nudges;
    cockedSeconds = 0;
}

void publiczarscrpit::keepOnTable() {
    if (!fizikselsinirler) {
        keepInsideView();
        return;
    }
    kamera* k = tableCamera(scene());
    if (k && k->tasmalariengelle) pushBackFromBorders();
}

void publiczarscrpit::keepInsideView() {
    Camera* cam = scene().mainCamera();
    if (!cam) return;
    const float s = radius * gameObject().worldScale().x;
    const glm::vec3 p = gameObject().position();
    glm::vec3 v = cam->worldToViewport(p);
    const glm::vec3 edge = cam->worldToViewport(p + glm::vec3(s, 0, s));
    const float mx = std::abs(edge.x - v.x), my = std::abs(edge.y - v.y);
    // Inverted limits (a die larger than the view) keep the lower bound, as a clamp would.
    v.x = std::max(mx, std::min(v.x, 1 - mx));
    v.y = std::max(my, std::min(v.y, 1 - ustssinir * my));
    const glm::vec3 clamped = cam->viewportToWorld(v);
    if (glm::distance(clamped, p) > 1e-6f) gameObject().setPosition(clamped);
}

void publiczarscrpit::pushBackFromBorders() {
    RigidBody* rb = body();
    GameObject& g = gameObject();
    auto border = [&](std::string_view tag) { return scene().findWithTag(tag); };
    if (ObjectRef b = border(tags::right); b && g.position().x > b->position().x) {
        glm::vec3 p = g.position();
        g.setPosition({b->position().x, p.y, p.z});
        if (rb) rb->addForce({-20, 0, 0});
    }
    if (ObjectRef b = border(tags::left); b && g.position().x < b->position().x) {
        glm::vec3 p = g.position();
        g.setPosition({b->position().x, p.y, p.z});
        if (rb) rb->addForce({20, 0, 0});
    }
    if (ObjectRef b = border(tags::top); b && g.position().z > b->position().z) {
        glm::vec3 p = g.position();
        g.setPosition({p.x, p.y, b->position().z});
        if (rb) rb->addForce({0, 0, -20});
    }
    if (ObjectRef b = border(tags::bottom); b && g.position().z < b->position().z) {
        glm::vec3 p = g.position();
        g.setPosition({p.x, p.y, b->position().z});
        if (rb) rb->addForce({0, 0, 20});
    }
}

void publiczarscrpit::keepBetweenHeights() {
    GameObject& g = gameObject();
    if (ObjectRef low = scene().find(names::alt); low && g.position().y < low->position().y) {
        glm::vec3 p = g.position();
        g.setPosition({p.x, low->position().y + 0.2f, p.z});
    }
    if (ObjectRef high = scene().find(names::ust); high && g.position().y > high->position().y) {
        glm::vec3 p = g.position();
        g.setPosition({p.x, high->position().y - 0.2f, p.z});
    }
}

namespace {

// Where a die's value stands around it: up-right first, as the player reads it,
// then the other corners, then the corners a little farther out, then closer in
// (over its own edge); on the die last.
struct ValueSpot {
    bool left, below;
    float distance;  // of the value's corner from the die's centre, in die radii (0: centred on it)
};
constexpr ValueSpot kValueSpots[] = {
    {false, false, 0.8f}, {true, false, 0.8f}, {false, true, 0.8f}, {true, true, 0.8f},
    {false, false, 1.2f}, {true, false, 1.2f}, {false, true, 1.2f}, {true, true, 1.2f},
    {false, false, 0.5f}, {true, false, 0.5f}, {false, true, 0.5f}, {true, true, 0.5f},
    {false, false, 0.0f},
};

// The x-z box of what a renderer draws, empty when it draws nothing.
struct FlatBox {
    glm::vec2 min{0}, max{0};
    bool empty = true;
    void add(const Bounds& b) {
        if (b.empty) return;
        const glm::vec2 lo(b.min.x, b.min.z), hi(b.max.x, b.max.z);
        min = empty ? lo : glm::min(min, lo);
        max = empty ? hi : glm::max(max, hi);
        empty = false;
    }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool overlaps(const FlatBox& o) const {
        return !empty && !o.empty && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool touchesDisc(glm::vec2 c, float r) const {
        const glm::vec2 nearest = glm::clamp(c, min, max);
        return glm::dot(nearest - c, nearest - c) < r * r;
    }
};

// Another die near this one: where it lies, how far it could reach, and the
// corners of its body seen from above (its silhouette is their convex hull).
struct Neighbour {
    glm::vec2 centre;
    float reach;
    std::vector<glm::vec2> corners;
    FlatBox value;  // its value, when it was placed before this one in the frame
};

std::vector<glm::vec2> cornersSeenFromAbove(const GameObject& die) {
    std::vector<glm::vec2> out;
    const auto* hull = die.get<MeshCollider>();
    if (!hull) return out;
    const glm::quat q = die.rotation();
    const glm::vec3 p = die.position(), s = die.worldScale();
    for (const glm::vec3& local : hull->points) {
        const glm::vec3 w = p + q * (s * local);
        out.emplace_back(w.x, w.z);
    }
    return out;
}

// Whether the box and the convex hull of the points share area: they do unless
// one of the box's axes or a direction across a pair of points separates them.
bool boxMeetsHull(const FlatBox& box, const std::vector<glm::vec2>& points) {
    if (points.empty()) return false;
    const glm::vec2 corners[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
    auto separates = [&](glm::vec2 axis) {
        float lo = INFINITY, hi = -INFINITY, plo = INFINITY, phi = -INFINITY;
        for (const glm::vec2& c : corners) {
            lo = std::min(lo, glm::dot(c, axis));
            hi = std::max(hi, glm::dot(c, axis));
        }
        for (const glm::vec2& c : points) {
            plo = std::min(plo, glm::dot(c, axis));
            phi = std::max(phi, glm::dot(c, axis));
        }
        return hi <= plo || phi <= lo;
    };
    if (separates({1, 0}) || separates({0, 1})) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const glm::vec2 d = points[j] - points[i];
            if (glm::dot(d, d) > 1e-12f && separates({-d.y, d.x})) return false;
        }
    return true;
}

}  // namespace

float publiczarscrpit::reach() const { return radius * gameObject().worldScale().x; }

void publiczarscrpit::turnValueDisplay() {
    ObjectRef display = valueDisplay();
    if (!display) return;
    const float q = gameObject().rotation().z;  // a quaternion component read as degrees: under a degree
    display->setEulerAngles({90.0f, 0.0f, -q});
    TextRenderer* value = textOf(display);
    if (!value) return;
    // The value sits beside the die, at the die's own height, so it never hides the
    // die's faces and stays below the upward face text. It takes the first spot that is
    // on screen and clear of the corner controls and the value obstacles, covers no other
    // die and is nearer its own die than any other; with none
    // free (a crowded table) it stands on its own die.
    // A hidden value (the die in the hand) needs no place.
    if (!display->activeInHierarchy()) return;
    listTableNeighbours();
    const glm::vec3 at = gameObject().position();
    const glm::vec2 own(at.x, at.z);
    std::vector<Neighbour> near;
    const float look = reach() * 6;
    // Dice earlier in the table's order have placed their values this frame: this one
    // keeps clear of those too (the order keeps two values from chasing each other).
    bool earlier = true;
    for (const Ref<publiczarscrpit>& ref : listedDice_) {
        const publiczarscrpit* d = ref.get();
        if (d == this) earlier = false;
        if (!d || d == this || d->pasif) continue;
        GameObject* other = &d->gameObject();
        if (!other->activeInHierarchy()) continue;
        const glm::vec2 c(other->position().x, other->position().z);
        if (glm::distance(c, own) >= look + d->reach()) continue;
        Neighbour n{c, d->reach(), cornersSeenFromAbove(*other), {}};
        if (ObjectRef shown = other->child(0); earlier && shown && shown->activeSelf())
            if (const TextRenderer* t = textOf(shown); t && !t->text.empty()) n.value.add(t->worldBounds());
        near.push_back(std::move(n));
    }
    Camera* cam = scene().mainCamera();
    std::vector<const cornerguard*> guards;
    for (const Ref<cornerguard>& g : listedGuards_)
        if (const cornerguard* guard = g.get(); guard && guard->enabled && guard->gameObject().activeInHierarchy())
            guards.push_back(guard);
    for (const ValueSpot& spot : kValueSpots) {
        placeValue(*display, *value, spot.left, spot.below, spot.distance);
        if (spot.distance == 0) return;  // the last resort
        FlatBox box;
        box.add(value->worldBounds());
        for (const ObjectRef& child : display->children())
            if (const TextRenderer* t = textOf(child); t && t->enabled && !t->text.empty()) box.add(t->worldBounds());
        if (box.empty) return;
        bool fits = true;
        if (cam) {
            const glm::vec3 lo = cam->worldToViewport({box.min.x, at.y, box.min.y});
            const glm::vec3 hi = cam->worldToViewport({box.max.x, at.y, box.max.y});
            fits = std::min(lo.x, hi.x) >= 0 && std::max(lo.x, hi.x) <= 1 && std::min(lo.y, hi.y) >= 0 &&
                   std::max(lo.y, hi.y) <= 1;
        }
        for (const cornerguard* guard : guards)
            if (fits && guard->covers(box.min, box.max)) fits = false;  // under a corner control
        for (const Ref<valueobstacle>& o : listedObstacles_) {
            const valueobstacle* obstacle = o.get();
            if (fits && obstacle && obstacle->drawn && obstacle->gameObject().activeInHierarchy())
                fits = !box.overlaps(FlatBox{obstacle->lo, obstacle->hi, false});
        }
        const float ownDistance = glm::distance(box.centre(), own);
        for (const Neighbour& n : near) {
            if (!fits) break;
            fits = glm::distance(box.centre(), n.centre) > ownDistance && !box.overlaps(n.value) &&
                   !(box.touchesDisc(n.centre, n.reach) && boxMeetsHull(box, n.corners));
        }
        if (fits) return;
    }
}

void publiczarscrpit::listTableNeighbours() {
    Scene& s = scene();
    const std::uint64_t frame = s.time().frameCount;
    const bool listed = listedVersion_ != ~std::uint64_t(0);
    if (listedVersion_ == s.componentSetVersion() || (listed && frame < listedFrame_ + kRelistFrames)) return;
    listedVersion_ = s.componentSetVersion();
    listedFrame_ = frame;
    listedDice_.clear();
    for (const ObjectRef& die : s.findAllWithTag(tags::die))
        if (auto* d = die->get<publiczarscrpit>()) listedDice_.push_back(d->ref<publiczarscrpit>());
    listedGuards_.clear();
    for (cornerguard* g : s.findComponents<cornerguard>(true)) listedGuards_.push_back(g->ref<cornerguard>());
    listedObstacles_.clear();
    for (valueobstacle* o : s.findComponents<valueobstacle>(true)) listedObstacles_.push_back(o->ref<valueobstacle>());
}

void publiczarscrpit::placeValue(GameObject& display, TextRenderer& value, bool left, bool below, float distance) {
    const bool centred = distance == 0;
    const float offset = reach() * distance;
    display.setPosition(gameObject().position() + glm::vec3(left ? -offset : offset, 0, below ? -offset : offset));
    if (centred)
        value.anchor = TextAnchor::MiddleCenter;
    else
        value.anchor = below ? (left ? TextAnchor::UpperRight : TextAnchor::UpperLeft)
                             : (left ? TextAnchor::LowerRight : TextAnchor::LowerLeft);
    // The label stays under the value and grows the same way, away from the die.
    const TextAnchor under = centred ? TextAnchor::UpperCenter : left ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    if (ObjectRef label = display.child(0)) {
        if (TextRenderer* t = textOf(label)) t->anchor = under;
        const float drop = below ? value.size : centred ? value.size * 0.5f : 0.0f;
        label->setLocalPosition({0, -kLabelGap - drop, 0});
    }
    if (TextRenderer* type = textOf(typeTextOf(object())))
        type->anchor = centred ? TextAnchor::LowerCenter : left ? TextAnchor::LowerRight : TextAnchor::LowerLeft;
}

ObjectRef publiczarscrpit::findResultFace() {
    // One pass: the highest bounds centre, the later child winning a tie.
    ObjectRef result;
    for (const ObjectRef& child : gameObject().children()) {
        const Renderer* r = child ? child->get<Renderer>() : nullptr;
        if (!r) continue;
        const float h = r->worldBounds().center().y;
        if (!result || h >= maxvalue) {
            maxvalue = h;
            result = child;
        }
    }
    return result;
}

void publiczarscrpit::handlePointer(ObjectRef resultFace) {
    const Input& input = scene().input();
    const bool space = input.key(Key::Space);
    if (input.button(Button::Primary) || space) {
        itemdetection();
        if (item && (isTableTarget(*item) || space) && frozekontrol()) {
            if (RigidBody* rb = body()) zarhareketi(gameObject(), *rb, throwForce(), throwResetsVelocity());
            if (ObjectRef display = valueDisplay()) {
                if (TextRenderer* t = textOf(display)) t->text.clear();
                display->setActive(false);
            }
            if (isCustomDie()) renumberCustomFaces();
        }
        return;
    }
    showResult(resultFace);
}

void publiczarscrpit::renumberCustomFaces() {
    const auto& kids = gameObject().children();
    for (std::size_t i = 1; i < kids.size(); ++i) {
        ObjectRef child = kids[i];
        if (!child) continue;
        const std::string n = std::to_string(scene().random().rangeInclusive(0, dkac));
        if (TextRenderer* t = textOf(child)) {
            t->text = n;
            t->underline = n == "6" || n == "9";  // an upside-down 6 must not read as 9
        }
        child->name = n;
    }
}

void publiczarscrpit::showResult(ObjectRef resultFace) {
    ObjectRef display = valueDisplay();
    if (!display) return;
    display->setActive(true);
    TextRenderer* shown = textOf(display);
    const TextRenderer* face = textOf(resultFace);
    if (shown && face) shown->text = valueText(face->text);
    if (isCustomDie())
        if (TextRenderer* type = textOf(typeTextOf(object()))) type->enabled = true;
}

void publiczarscrpit::release() {
    const Input& input = scene().input();
    if (!frozekontrol() || !(input.buttonUp(Button::Primary) || input.keyUp(Key::Space))) return;
    clearHeldItem(scene());
    RigidBody* rb = body();
    if (rb) {
        rb->useGravity = true;
        rb->collidesWithDynamic = true;
    }
    if (!onmousedownbool) return;
    const glm::vec3 d = gameObject().position() - oncekipos;
    const float dt = scene().time().deltaTime;
    const float len = glm::length(d);
    if (rb) rb->setVelocity(len > 0 && dt > 0 ? d / len * (len / dt) : glm::vec3(0));
    onmousedownbool = false;
}

void publiczarscrpit::onPressBegin() { onmousedownbool = true; }

void publiczarscrpit::onPointerOver() {
    if (!pasif && scene().input().buttonDown(Button::Secondary)) scene().destroy(object());
}

void publiczarscrpit::onDestroyed() {
    if (golge) scene().destroy(golge);
}

void publiczarscrpit::onCollisionBegin(const Collision& collision) {
    if (gameObject().layer() == kLayerSilentDice) return;
    AudioSource* source = gameObject().get<AudioSource>();
    if (!source) source = &gameObject().add<AudioSource>();
    const float strength = glm::length(collision.impulse) / scene().time().fixedDeltaTime;
    if (strength <= 5) {
        source->setVolume(0);
        return;
    }
    const GameObject* other = collision.other.get();
    if (!other) return;
    const float speed = glm::length(collision.relativeVelocity);
    auto playFrom = [&](const std::vector<AudioClipPtr>& clips, float volume) {
        source->setVolume(volume);
        if (source->isPlaying() || clips.empty()) return;
        const int pick = scene().soundRandom().range(0, static_cast<int>(clips.size()));
        source->playOneShot(clips[static_cast<std::size_t>(pick)], volume);
    };
    if (other->tag == tags::floor)
        playFrom(zaryer, speed / 3 * 0.03125f);
    else if (other->tag == tags::die)
        playFrom(zaradegince, speed / 3 * 0.125f);
}

void publiczarscrpit::remapReferences(const ReferenceMap& map) {
    map.remap(golge);
    map.remap(item);
}

// ---------------- appearance ----------------

void publiczarscrpit::settextcolorandlabel() {
    if (textcolor.a == 0) {
        textcolor = publicTextColour(scene().prefs());
    }
    for (const ObjectRef& child : gameObject().children()) {
        if (!child || child->name == names::koruma) continue;
        if (TextRenderer* t = child->get<TextRenderer>()) t->color = textcolor;
    }
    if (pasif) return;
    ObjectRef display = valueDisplay();
    if (TextRenderer* labelText = display ? textOf(display->child(0)) : nullptr) labelText->text = label;
}

void publiczarscrpit::setdieskin() {
    const std::string& name = gameObject().name;
    if (startsWith(name, "d_")) {
        if (auto* r = gameObject().get<MeshRenderer>())
            if (Material* m = r->material()) m->color = diebackgroundcolor;
        return;
    }
    if (startsWith(name, "coin")) return;
    int theme = scene().prefs().get(keys::dicetheme);
    if (!overrideskin.empty())
        if (auto own = parseInt(overrideskin)) theme = *own;
    changedieskin(theme, gameObject());
}

void publiczarscrpit::changedieskin(int themename, GameObject& dice) {
    if (overrideskin == "metalic") {
        skinenabler = false;
        return;
    }
    if (!skinenabler) {
        overrideskin = "metalic";
        return;
    }
    Prefs& prefs = scene().prefs();
    if (prefs.get(keys::skinOff) != 0 && overrideskin.empty()) return;
    Resources& resources = scene().resources();
    int n = themename;
    if (!themeImages(scene(), n)->found) {
        // Past the last theme lands on the first; below the first lands on the last.
        if (n >= 2) {
            n = 1;
            overrideskin = "1";
        } else {
            n = resources.count("themes");
            overrideskin = std::to_string(n);
        }
    }
    if (overrideskin.empty()) overrideskin = std::to_string(prefs.get(keys::dicetheme));

    buildTheme(scene(), n, dice, thememat);
}

void publiczarscrpit::setcubemapside(CubeTexture& cube, CubeFace face, const Image& tex) {
    // The width bounds both loops; rows a short image lacks are left as they
    // were. Pixels past the face are never visited, however large the image.
    const int columns = std::min(tex.width, cube.size());
    const int rows = std::min({tex.width, tex.height, cube.size()});
    if (tex.rgba.size() < static_cast<std::size_t>(tex.width) * static_cast<std::size_t>(std::max(tex.height, 0)) * 4)
        return;  // not the pixels its size says
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const std::size_t o = (static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.width) + x) * 4;
            cube.setPixelBytes(face, x, y, &tex.rgba[o]);
        }
    }
    cube.apply(face);
}

bool buildTheme(Scene& scene, int n, GameObject& target, const MaterialPtr& thememat) {
    const std::string path = "themes/" + std::to_string(n);
    const std::shared_ptr<const ImageList> theme = themeImages(scene, n);
    if (!theme->found) {
        log::warn("resource not found: " + path);
        return false;
    }
    if (!theme->error.empty()) {
        log::warn("theme " + path + ": " + theme->error + "; skin not applied");
        return false;
    }
    const std::vector<Image>& images = theme->images;
    auto* renderer = target.get<MeshRenderer>();
    if (!renderer || !thememat) return false;
    renderer->setSharedMaterial(thememat);
    Material* instance = renderer->material();
    auto cube = std::make_shared<CubeTexture>(kThemeFaceSize);
    for (int i = 0; i < 6; ++i)
        publiczarscrpit::setcubemapside(*cube, kThemeFaceOrder[i], images[static_cast<std::size_t>(i)]);
    instance->setCube("_cube", cube);
    return true;
}

void publiczarscrpit::creategolge() {
    const Colour background = backgroundColour(scene().prefs());
    if (background.r == 0 && background.g == 0 && background.b == 0) return;
    ObjectRef shadow = scene().instantiate(TemplateRef{std::string(kShadowTemplate)}, {0, -0.183f, 0});
    if (!shadow) return;
    if (auto* g = shadow->get<table::golge>()) g->go = object();
    golge = shadow;
    golgecontrol = true;
}

void publiczarscrpit::deletegolge() {
    if (!golge) return;
    scene().destroy(golge);
    golgecontrol = false;
}

// ---------------- shadow ----------------

void golge::onCreated() { firstscale = gameObject().localScale(); }

void golge::onFrame() {
    GameObject* die = go.get();
    if (!die) {
        scene().destroy(object());
        return;
    }
    const glm::vec3 diePos = die->position();
    if (diePos == gopos) return;
    GameObject& self = gameObject();
    self.setPosition({diePos.x, self.position().y, diePos.z});
    const float d = glm::distance(self.position(), diePos);
    self.setLocalScale(firstscale * (d + 0.8753184f) * die->localScale().x * 10.0f);
    gopos = diePos;
}

}  // namespace zr::table
