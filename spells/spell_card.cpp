/*
 * Draws one random record of the spell table into nine text displays, then sizes those texts and
 * the whole card to the view. Columns and displays are paired by position, so both lists must keep
 * the same order. On a card the drawing component has to be created before the fitting one,
 * because the fit measures whatever text is already set. The view fit is repeated after each
 * frame, while the texts are fitted once. Opening replaces a card on show but gives way to other
 * locking panels.
 */
#include "spells/spell_card.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "spells/spells.h"
#include "table/contract.h"
#include "table/widgets3d.h"

namespace zr::spells {

// ---------------- spells ----------------

std::array<std::vector<std::string>*, kSpellFields> spells::columns() {
    return {&one, &two, &three, &four, &five, &six, &seven, &eight, &nine};
}

// The pointers lead into this component's own members and are asked for afresh at each use, so a
// clone reaches its own texts. Index 6 must stay yedi, the one that gets the description.
std::array<ObjectRef*, kSpellFields> spells::displays() {
    return {&bir, &iki, &uc, &dort, &bes, &alti, &yedi, &sekiz, &dokuz};
}

void spells::onCreated() {
    const std::optional<std::string> text = scene().resources().text(kSpellTable);
    if (!text) {
        log::warn("no spell table: the spell card shows no spell");
        return;
    }
    SpellTable table = readSpellTable(*text);
    // The records move out before the short-record check, so the counts logged below come from
    // turkceortak, not from the emptied table.
    turkceortak = std::move(table.records);
    const auto cols = columns();
    for (std::size_t k = 0; k < cols.size(); ++k) *cols[k] = std::move(table.fields[k]);
    // One short record anywhere stops the draw, even after complete ones; shown_ then stays -1.
    if (table.shortRecord) {
        log::warn("spell table: record " + std::to_string(*table.shortRecord + 1) + " of " +
                  std::to_string(turkceortak.size()) + " has " + std::to_string(table.shortRecordFields) +
                  " of 9 fields; the spell card shows no spell");
        return;
    }
    std::string counts;
    for (const auto* col : cols) counts += (counts.empty() ? "" : " ") + std::to_string(col->size());
    log::info("spell table: " + counts);
    show(static_cast<std::size_t>(scene().random().range(0, static_cast<int>(turkceortak.size()))));
}

void spells::show(std::size_t record) {
    const auto cols = columns();
    const auto targets = displays();
    for (std::size_t k = 0; k < targets.size(); ++k) {
        GameObject* o = targets[k]->get();
        TextRenderer* t = o ? o->get<TextRenderer>() : nullptr;
        if (!t) continue;
        const std::string& field = (*cols[k])[record];
        t->text = static_cast<int>(k) == kDescriptionField ? descriptionField(field) : singleLineField(field);
    }
    shown_ = static_cast<int>(record);
}

void spells::remapReferences(const ReferenceMap& map) {
    for (ObjectRef* r : displays()) map.remap(*r);
}

// ---------------- kartduzeni ----------------

namespace {
TextRenderer* textOf(ObjectRef o) { return o ? o->get<TextRenderer>() : nullptr; }

constexpr float kDescriptionGrowth = 1.3f;
}  // namespace

void kartduzeni::onCreated() {
    fitTexts();
    fitToView();
}

void kartduzeni::onAfterFrame() { fitToView(); }

void kartduzeni::fitTexts() {
    for (const FitLine& line : lines) {
        TextRenderer* t = textOf(line.text);
        if (!t || line.width <= 0) continue;
        const Bounds b = t->localBounds();
        const float width = b.max.x - b.min.x;
        // Width is taken to grow in step with type size: a text 1.3 wide with 1.04 allowed is set
        // to 0.8 of its size.
        if (width > line.width) t->size *= line.width / width;
    }
    TextRenderer* d = textOf(description);
    if (!d || descriptionHeight <= 0) return;
    auto fits = [&] {
        const Bounds b = d->localBounds();
        return b.max.y - b.min.y <= descriptionHeight;
    };
    // A short description grows, up to kDescriptionGrowth, while it fits: it fills the card and reads easier.
    const float largest = d->size * kDescriptionGrowth;
    while (fits() && d->size < largest) d->size = std::min(d->size * 1.05f, largest);
    // Smaller type wraps into more, shorter lines: step down until the block fits.
    const float smallest = d->size * 0.5f;
    // The last growth step may have overshot: 1.05 times a fitting size, cut once by 0.95, gives
    // 0.9975 of it. Fourteen cuts pass the half-size floor, so the guard of 60 is only a backstop.
    for (int guard = 0; guard < 60 && d->size > smallest; ++guard) {
        if (fits()) break;
        d->size *= 0.95f;
    }
}

void kartduzeni::fitToView() {
    Camera* cam = scene().mainCamera();
    if (!cam || !body || extent.x <= 0 || extent.y <= 0) return;
    const glm::vec3 lo = cam->viewportToWorld({0, 0, cam->nearClip});
    const glm::vec3 hi = cam->viewportToWorld({1, 1, cam->nearClip});
    const float viewWidth = std::abs(hi.x - lo.x), viewHeight = std::abs(hi.z - lo.z);
    if (viewWidth <= 0 || viewHeight <= 0) return;  // a window of no size: leave the card as it is
    // The tighter direction decides: a view of 16 by 9 and an extent of 1.33 by 1.96 give 12.03
    // and 4.59, so a share of 0.9 makes the scale about 4.13.
    const float scale = viewShare * std::min(viewWidth / extent.x, viewHeight / extent.y);
    body->setLocalScale(glm::vec3(scale));
    body->setPosition({(lo.x + hi.x) / 2, body->position().y, (lo.z + hi.z) / 2});
}

void kartduzeni::remapReferences(const ReferenceMap& map) {
    map.remap(body);
    for (FitLine& line : lines) map.remap(line.text);
    map.remap(description);
}

// ---------------- kartkapat, buyubutonu ----------------

void kartkapat::onPressEnd() {
    if (kart) scene().destroy(kart);
}

void kartkapat::remapReferences(const ReferenceMap& map) { map.remap(kart); }

ObjectRef buyubutonu::open() {
    Scene& s = scene();
    const std::vector<ObjectRef> locking = s.findAllWithTag(table::tags::froze);
    // With nothing locking, all_of is true and the card opens; one locking object without a spells
    // component is enough to refuse.
    const bool onlyCards = std::all_of(locking.begin(), locking.end(), [](ObjectRef o) { return o->get<spells>(); });
    if (!onlyCards) return {};
    for (ObjectRef o : locking) s.destroy(o);
    return s.instantiate(kart, {0, kCardHeight, 0});
}

}  // namespace zr::spells
