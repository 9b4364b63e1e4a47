#include "table/contract.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace zr::table {

bool isTableTarget(const GameObject& object) {
    return object.tag == tags::floor || object.tag == tags::die || object.tag == tags::d20copy;
}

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

}  // namespace zr::table
