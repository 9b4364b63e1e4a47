#include "editor/edit_components.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "editor/editor.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/text.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/die.h"

namespace zr::editor {

namespace {

ObjectRef ancestor(ObjectRef o, int levels) {
    for (int i = 0; i < levels && o; ++i) o = o->parent();
    return o;
}

TextRenderer* textOf(ObjectRef o) { return o ? o->get<TextRenderer>() : nullptr; }

// The button group's edge on screen: a fingertip on the shorter side of the view.
constexpr float kButtonShareOfView = 0.085f;
// Above the die's top, towards the camera.
constexpr float kButtonLift = 0.05f;

}  // namespace

// ---------------- edit buttons ----------------

void editdiebutton::onPressBegin() {
    if (gameObject().tag == table::tags::editButton)
        toggleGroups();
    else
        openCard();
}

void editdiebutton::toggleGroups() {
    for (editdiebuttonparent* group : scene().findComponents<editdiebuttonparent>(true)) {
        GameObject& g = group->gameObject();
        if (&g == &gameObject() || g.destroyed()) continue;
        g.setActive(!g.activeSelf());
    }
}

void editdiebutton::openCard() {
    const ObjectRef die = ancestor(object(), 3);
    if (!die) return;
    // One card at a time: the toggle ignores the lock, so a second card could open over the first.
    for (kartanimasyonu* open : scene().findComponents<kartanimasyonu>())
        if (!open->gameObject().destroyed()) scene().destroy(open->object());
    const TemplateRef& tmpl = diecreator ? prefab_ : prefab;
    ObjectRef card = scene().instantiate(tmpl, {0, 10, 0}, glm::quat(1, 0, 0, 0));
    if (!card) return;
    if (auto* k = card->get<kartanimasyonu>()) k->spesificdie = die;
    for (ObjectRef modal : scene().findAllWithTag(table::tags::froze))
        if (modal != object()) modal->setActive(false);
}

// The modal tag comes with the creation: a die just made, whose creation has not
// run yet, must not lock the table for the rest of its spawner's work.
void editdiebuttonparent::onCreated() {
    // A figure built from a die template without the die's behaviour (the
    // floating d20) is no die to edit or remove.
    const ObjectRef die = ancestor(object(), 2);
    if (!die || !die->get<table::publiczarscrpit>()) {
        gameObject().setParent({}, false);
        scene().destroy(object());
        return;
    }
    gameObject().tag = std::string(table::tags::froze);
    gameObject().setActive(false);
}

void editdiebuttonparent::onAfterFrame() {
    GameObject& group = gameObject();
    const ObjectRef display = group.parent();
    const ObjectRef die = display ? display->parent() : ObjectRef();
    Camera* cam = scene().mainCamera();
    if (!die || !cam) return;
    const float viewHeight = 2 * cam->orthographicSize;
    const float shorter = viewHeight * std::min(1.0f, cam->aspect());
    const float edge = shorter * kButtonShareOfView;
    const auto* body = die->get<table::publiczarscrpit>();
    const float top = body ? body->radius * die->worldScale().x : 0.0f;
    group.setPosition(die->position() + glm::vec3(0, top + kButtonLift, 0));
    group.setRotation(glm::quat(1, 0, 0, 0));
    const glm::vec3 parentScale = display->worldScale();
    if (parentScale.x > 0 && parentScale.y > 0 && parentScale.z > 0 && edge > 0)
        group.setLocalScale(glm::vec3(edge) / parentScale);
    // The remove button stands up and to the right of the pencil; where that is off
    // the view (by the right or top edge) it stands down and to the left, on screen
    // and clear of the die's value and label, which turn away from that edge too.
    if (ObjectRef remove = group.child(1)) {
        const glm::vec3 corner = kRemoveAt + glm::vec3(kRemoveSize / 2, 0, kRemoveSize / 2);
        const glm::vec3 v = cam->worldToViewport(group.position() + corner * edge);
        remove->setLocalPosition(v.x > 1 || v.y > 1 ? glm::vec3(-kRemoveAt.x, 0, -kRemoveAt.z) : kRemoveAt);
    }
}

// ---------------- field bindings ----------------

void baglanti::onCreated() {
    if (minus) return;
    const ObjectRef card = ancestor(object(), 2);
    if (auto* k = card ? card->get<kartanimasyonu>() : nullptr) spesificdie = k->spesificdie;
    auto* die = spesificdie ? spesificdie->get<table::publiczarscrpit>() : nullptr;
    if (TextRenderer* t = textOf(text); t && die) t->text = num ? die->modifier : die->label;
}

void baglanti::onFrame() {
    if (minus) return;
    const TextRenderer* t = textOf(text);
    if (hint)
        if (TextRenderer* h = textOf(hint)) h->enabled = !t || t->text.empty();
    auto* die = spesificdie ? spesificdie->get<table::publiczarscrpit>() : nullptr;
    if (!die || !t) return;
    (num ? die->modifier : die->label) = t->text;
}

std::string baglanti::flipSign(const std::string& number) {
    const auto value = parseInt(number);
    if (!value) return number;
    const std::int64_t flipped = -static_cast<std::int64_t>(*value);
    if (flipped > std::numeric_limits<std::int32_t>::max()) return number;
    return std::to_string(flipped);
}

void baglanti::onPressBegin() {
    if (minus) {
        if (TextRenderer* t = textOf(text)) t->text = flipSign(t->text);
        return;
    }
    openEntryBox();
}

void baglanti::openEntryBox() {
    const ObjectRef canvas = scene().find(table::names::canvas);
    ObjectRef box = scene().instantiate(editbox, {0, 1, 0}, glm::quat(1, 0, 0, 0), canvas, false);
    if (!box) return;
    auto* entry = box->get<editor::editbox>();
    if (!entry) return;
    entry->host = text;
    if (auto* title = entry->baslik ? entry->baslik->get<UiText>() : nullptr) title->text = baslik;
    if (auto* description = entry->aciklama ? entry->aciklama->get<UiText>() : nullptr) description->text = aciklama;
    if (num)
        if (auto* field = entry->edittbox ? entry->edittbox->get<InputField>() : nullptr)
        {
            field->contentType = ContentType::Integer;
            field->placeholder = "@editor.entrynumber";
        }
}

void baglanti::remapReferences(const ReferenceMap& map) {
    map.remap(text);
    map.remap(spesificdie);
    map.remap(hint);
}

// ---------------- text entry box ----------------

std::optional<std::string> editbox::normaliseWholeNumber(const std::string& entry) {
    if (entry.empty()) return std::string();
    // Only what the whole-number field lets through: digits after an optional '-'.
    const std::size_t digits = entry.front() == '-' ? 1 : 0;
    if (digits == entry.size()) return std::nullopt;
    for (std::size_t i = digits; i < entry.size(); ++i)
        if (entry[i] < '0' || entry[i] > '9') return std::nullopt;
    const auto value = parseInt(entry);
    if (!value) return std::nullopt;  // beyond 32 bits
    return std::to_string(*value);
}

void editbox::onCreated() {
    setOverlay(true);
    if (auto* field = edittbox ? edittbox->get<InputField>() : nullptr) field->focus();
}

void editbox::ok() {
    TextRenderer* target = textOf(host);
    if (!target) {
        closeBox();  // the card closed while the box was open
        return;
    }
    auto* field = edittbox ? edittbox->get<InputField>() : nullptr;
    std::string entry = field ? field->text : std::string();
    if (field && field->contentType == ContentType::Integer) {
        const auto number = normaliseWholeNumber(entry);
        if (!number) {
            log::info("not a whole number: '" + entry + "'; the entry box stays open");
            return;
        }
        entry = *number;
    }
    target->text = entry;
    closeBox();
}

void editbox::cancel() {
    setOverlay(false);
    closeBox();
}

void editbox::closeBox() { scene().destroy(object()); }

void editbox::onDestroyed() { setOverlay(false); }

void editbox::setOverlay(bool shown) {
    Camera* cam = scene().mainCamera();
    if (ObjectRef overlay = cam ? cam->gameObject().child(0) : ObjectRef()) overlay->setActive(shown);
}

void editbox::remapReferences(const ReferenceMap& map) {
    map.remap(baslik);
    map.remap(edittbox);
    map.remap(aciklama);
    map.remap(host);
}

// ---------------- fitting texts ----------------

float shareThatFits(const TextRenderer& text, float width) {
    const Bounds b = text.localBounds();
    const float w = b.max.x - b.min.x;
    return w > width && w > 0 && width > 0 ? width / w : 1.0f;
}

void FitText::onAfterFrame() {
    TextRenderer* t = gameObject().get<TextRenderer>();
    if (!t || (done_ && t->text == fitted_)) return;
    fitted_ = t->text;
    done_ = true;
    t->wrapWidth = 0;
    t->size = size;
    const float oneLine = size * shareThatFits(*t, width);
    t->size = oneLine;
    if (height <= 0 || oneLine >= size || t->text.find(' ') == std::string::npos) return;
    // Broken into lines: the largest size whose lines fit both ways, if larger than one line's.
    t->wrapWidth = width;
    for (float s = size; s > oneLine; s *= 0.95f) {
        t->size = s;
        const Bounds b = t->localBounds();
        if (b.max.x - b.min.x <= width && b.max.y - b.min.y <= height) return;
    }
    t->wrapWidth = 0;
    t->size = oneLine;
}

// ---------------- closing helpers ----------------

void destroyself::onPressBegin() {
    const ObjectRef target = ancestor(object(), 3);
    if (!target) return;
    if (auto* die = target->get<table::publiczarscrpit>(); die && die->pasif) return;
    scene().destroy(target);
}

void destroygui::pointerUp(const UiPointerEvent& event) {
    Selectable::pointerUp(event);
    if (ObjectRef parent = gameObject().parent()) scene().destroy(parent);
}

void MessageBoxDismiss::kapa() {
    if (ObjectRef parent = gameObject().parent()) scene().destroy(parent);
}

}  // namespace zr::editor
