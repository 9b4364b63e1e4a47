/*
 * Finds shared table state through scene names and tags on every call and keeps no pointer to it.
 * A press on a marked object writes that object into the one holder's item, which the controller
 * reads through heldItem until the release clears it. Objects tagged froze act as the lock: they
 * stop new presses, and panelSweep hides or destroys them. The obstacle part rebuilds a flat box
 * of drawn bounds after each frame.
 */
#include "table/contract.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"

namespace zr::table {

bool isTableTarget(const GameObject& object) {
    return object.tag == tags::floor || object.tag == tags::die || object.tag == tags::d20copy;
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of reading past its end.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

DieCard* dieCardOf(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent().get())
        if (auto* card = o->get<DieCard>()) return card;
    return nullptr;
}

bool isLocked(const Scene& scene) { return static_cast<bool>(scene.findWithTag(tags::froze)); }

void panelSweep(Scene& scene, std::string_view keepPrefix, ObjectRef spare) {
    for (ObjectRef o : scene.findAllWithTag(tags::froze)) {
        if (o == spare) continue;
        if (startsWith(o->name, keepPrefix))
            o->setActive(false);
        else
            scene.destroy(o);
    }
}

namespace {
itemdetection* holder(const Scene& scene) {
    ObjectRef h = scene.find(names::itemdetection);
    return h ? h->get<itemdetection>() : nullptr;
}
}  // namespace

ObjectRef heldItem(const Scene& scene) {
    itemdetection* h = holder(scene);
    return h ? h->item : ObjectRef();
}

void clearHeldItem(Scene& scene) {
    if (itemdetection* h = holder(scene)) h->item = {};
}

void itemdetection::onPressBegin() {
    if (isLocked(scene())) return;
    // Writes to the holder's item, not this marker's own, so all markers share one current target.
    if (itemdetection* h = holder(scene())) h->item = object();
}

void itemdetection::onPressEnd() {
    // Cleared whether or not the table is locked.
    if (itemdetection* h = holder(scene())) h->item = {};
}

void itemdetection::remapReferences(const ReferenceMap& map) { map.remap(item); }

float globalDiceScale(const Scene& scene) {
    ObjectRef s = scene.find(names::scaletext);
    const scaletext* st = s ? s->get<scaletext>() : nullptr;
    return st ? st->deger : 1.0f;
}

namespace {

void addBounds(const Bounds& b, valueobstacle& box) {
    if (b.empty) return;
    const glm::vec2 lo(b.min.x, b.min.z), hi(b.max.x, b.max.z);
    box.lo = box.drawn ? glm::min(box.lo, lo) : lo;
    // drawn must still hold its old value here: the first bounds replace lo and hi, which
    // onAfterFrame leaves stale, and later ones widen them.
    box.hi = box.drawn ? glm::max(box.hi, hi) : hi;
    box.drawn = true;
}

void addDrawn(const GameObject& object, valueobstacle& box) {
    // An inactive object ends the descent, so its whole subtree adds nothing.
    if (!object.activeInHierarchy()) return;
    if (const auto* m = object.get<MeshRenderer>(); m && m->enabled) addBounds(m->worldBounds(), box);
    if (const auto* t = object.get<TextRenderer>(); t && t->enabled && !t->text.empty()) addBounds(t->worldBounds(), box);
    for (const ObjectRef& child : object.children())
        if (child) addDrawn(*child, box);
}

}  // namespace

void valueobstacle::onAfterFrame() {
    drawn = false;
    addDrawn(gameObject(), *this);
}

}  // namespace zr::table
