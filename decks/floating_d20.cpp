/*
 * Drives a weightless die that drifts above the table, and the shelf object whose height tells it
 * when a deck screen is open. Each frame pulls the die back into view, places its label, reads the
 * face and may spawn a clone. Each physics step gathers the clones by tag, toggles their
 * collisions with the die, pushes it and handles the reset. The two components share no fields:
 * the shelf writes its height, and the die rounds that height to decide whether cloning, reset and
 * the label are on.
 */
#include "decks/floating_d20.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_templates.h"

namespace zr::decks {

namespace {

// The eight drift directions; every one pushes up, none straight up.
constexpr glm::vec3 kDrift[8] = {
    {1, 1, 0}, {0, 1, 1}, {1, 1, 1}, {-1, 1, 0}, {0, 1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, 1, 1},
};

Collider* colliderOf(ObjectRef object) { return object ? object->get<Collider>() : nullptr; }

}  // namespace

// A row packs Euler x, Euler z and the value into x, y and z. With the row (51, 54, 20), angles of
// 50.6 and 54.3 round to 51 and 54 and give 20, while 50.4 rounds to 50 and gives -1.
int randomrotation::d20int(const glm::vec3& row) const {
    const glm::vec3 e = gameObject().localEulerAngles();
    if (roundHalfEven(e.x) == static_cast<int>(row.x) && roundHalfEven(e.z) == static_cast<int>(row.y))
        return static_cast<int>(row.z);
    return -1;
}

bool randomrotation::clonesAllowed() const {
    // The shelf is kept from creation; once it is gone there is nothing to tell
    // whether a deck is open, so the die stays as it is.
    return !doo && domt && roundHalfEven(domt->position().y) != 13;
}

void randomrotation::onCreated() {
    Scene& s = scene();
    rb = gameObject().getRef<RigidBody>();
    // Open deck screens carry this tag too, so the shelf is looked up once, here, and must exist
    // before the die; extendMainScene builds it first.
    domt = s.findWithTag(table::tags::deckRoot);
    if (!domt) log::warn("floating d20: no object tagged 'deckof'; cloning and reset stay off");
    zarlar.clear();
    for (const table::FloatingD20Face& f : table::kFloatingD20Faces)
        zarlar.emplace_back(f.eulerX, f.eulerZ, static_cast<float>(f.value));
    zarpozisyonu = gameObject().position();
    if (!prefab) prefab = TemplateRef{std::string(kD20Clone)};
    // The deck button's tile floats above the die's drift: keep the two from ever touching.
    Collider* button = colliderOf(s.findWithTag(table::tags::deckButton));
    Collider* own = gameObject().get<Collider>();
    if (button && own) s.physics().ignoreCollision(*button, *own);
}

void randomrotation::onFrame() {
    const glm::vec3 before = gameObject().position();
    keepInView();
    orientLabel();
    readFace();
    cloneOnRequest(before);
}

void randomrotation::keepInView() {
    GameObject& g = gameObject();
    glm::vec3 p = g.position();
    if (const Camera* cam = scene().mainCamera()) {
        glm::vec3 v = cam->worldToViewport(p);
        v.x = std::clamp(v.x, 0.1f, 0.9f);
        v.y = std::clamp(v.y, 0.1f, 0.9f);
        p = cam->viewportToWorld(v);
    }
    // The drift has no downward push and the body no gravity, so the die climbs until this stops
    // it. Only upward speed is cancelled, and the sideways drift goes on.
    if (p.y > tavan) {
        p.y = tavan;
        if (RigidBody* body = rb.get(); body && body->velocity().y > 0)
            body->setVelocity({body->velocity().x, 0, body->velocity().z});
    }
    if (p != g.position()) g.setPosition(p);
}

void randomrotation::orientLabel() {
    if (!katsayi) return;
    // Under an open deck screen the label would show through its dimming: hide it meanwhile.
    if (auto* text = katsayi->get<TextRenderer>()) text->enabled = !(domt && roundHalfEven(domt->position().y) == 13);
    const glm::quat q = gameObject().rotation();
    katsayi->setRotation(quatFromEuler({90, 0, -q.z}));
    katsayi->setPosition(gameObject().position() + katsayiofset);
}

void randomrotation::setLabel(const std::string& text) {
    if (!katsayi) return;
    if (auto* t = katsayi->get<TextRenderer>()) t->text = text;
}

// Between faces no row matches, and the label and `ideger` keep the last value read.
void randomrotation::readFace() {
    for (const glm::vec3& row : zarlar) {
        if (d20int(row) < 0) continue;
        setLabel("(d20) " + formatShortest(row.z));
        ideger = static_cast<int>(row.z);
    }
}

void randomrotation::cloneOnRequest(const glm::vec3& before) {
    if (!clonesAllowed() || !scene().input().buttonDown(Button::Middle) || !mousecont) return;
    // The clone starts where the die was before this frame's clamping.
    ObjectRef clone = scene().instantiate(prefab, before);
    if (!clone) return;
    clone->tag = std::string(table::tags::d20copy);
    klonuretildimi = true;
}

void randomrotation::onPhysicsStep() {
    kopyalar = scene().findAllWithTag(table::tags::d20copy);
    toggleCloneCollisions();
    drift();
    resetOnRequest();
}

void randomrotation::toggleCloneCollisions() {
    // True for about 0.035 s around each peak of the sine, roughly every 0.39 s. Each physics step
    // inside that window flips `ign`, so the state it ends on depends on the step length.
    if (std::abs(std::sin(8.0 * scene().time().time)) < 0.99) return;
    Collider* own = gameObject().get<Collider>();
    if (own) {
        for (ObjectRef clone : kopyalar)
            if (Collider* c = colliderOf(clone)) scene().physics().ignoreCollision(*c, *own, ign);
    }
    ign = !ign;
}

void randomrotation::drift() {
    RigidBody* body = rb.get();
    if (!body) return;
    const int k = scene().random().rangeInclusive(1, 8);
    body->addForce(kDrift[k - 1] * azguc * scene().time().fixedDeltaTime);
}

// Tests for held input, so the die is put back on every step until release. Its rotation is left
// alone.
void randomrotation::resetOnRequest() {
    const Input& in = scene().input();
    if (!clonesAllowed() || !(in.key(Key::Escape) || in.button(Button::Secondary))) return;
    if (klonuretildimi)
        for (ObjectRef clone : scene().findAllWithTag(table::tags::d20copy)) scene().destroy(clone);
    if (RigidBody* body = rb.get()) body->setVelocity(glm::vec3(0));
    gameObject().setPosition(zarpozisyonu);
    if (!klonuretildimi) setLabel("");
}

// `kopyalar` needs no remapping because every physics step rebuilds it.
void randomrotation::remapReferences(const ReferenceMap& map) {
    map.remap(katsayi);
    map.remap(domt);
    map.remap(rb);
}

void deckshelf::onFrame() {
    Scene& s = scene();
    // Any other "deckof" object is an open deck screen.
    bool open = false;
    for (ObjectRef o : s.findAllWithTag(table::tags::deckRoot))
        if (o != object() && !o->destroyed()) open = true;
    const Input& in = s.input();
    // Latches while a screen is open and clears only once both inputs are up, so the press that
    // closed the screen cannot reach resetOnRequest.
    if (open) waitingForRelease_ = true;
    else if (!in.key(Key::Escape) && !in.button(Button::Secondary)) waitingForRelease_ = false;
    // The default heights are 13, which blocks the die, and 13.58, which rounds to 14 and frees
    // it.
    const float height = open || waitingForRelease_ ? asagi : yukari;
    GameObject& g = gameObject();
    if (g.position().y != height) g.setPosition({g.position().x, height, g.position().z});
}

}  // namespace zr::decks
