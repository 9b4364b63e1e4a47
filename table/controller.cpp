/*
 * Runs the table's per-frame input and keeps the total display current. While no lock exists, each
 * frame steps the dice scale from touches and wheel, then checks whether a press should close the
 * add-dice bar; the total is written in the later after-frame pass. The scale goes out through the
 * scaletext holder, while the modifier comes in from the preferences and is cached in plusdeger
 * for the sum.
 */
#include "table/controller.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/layout.h"

namespace zr::table {

void setObjectText(ObjectRef object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->get<TextRenderer>()) t->text = text;
    if (auto* t = object->get<UiText>()) t->text = text;
}

std::string objectText(ObjectRef object) {
    if (!object) return {};
    if (auto* t = object->get<TextRenderer>()) return t->text;
    if (auto* t = object->get<UiText>()) return t->text;
    return {};
}

std::optional<long long> parseValueTerm(std::string_view raw) {
    std::string text(raw);
    std::erase(text, '.');
    // Yields nullopt for a missing or unreadable piece, so a term with one bad side is dropped
    // whole rather than half counted.
    auto piece = [](const std::vector<std::string>& parts, std::size_t i) -> std::optional<long long> {
        if (i >= parts.size()) return std::nullopt;
        auto v = parseInt(parts[i]);
        return v ? std::optional<long long>(*v) : std::nullopt;
    };
    // Plus is tested before minus, so a text with both is split at the plus. "6.+2" has become
    // "6+2" here and gives 8.
    if (text.find('+') != std::string::npos) {
        const auto parts = split(text, '+');
        auto a = piece(parts, 0), b = piece(parts, 1);
        if (!a || !b) return std::nullopt;
        return *a + *b;
    }
    if (text.find('-') != std::string::npos) {
        const auto parts = split(text, '-');
        auto a = piece(parts, 0), b = piece(parts, 1);
        if (!a || !b) return std::nullopt;
        return *a - *b;
    }
    auto v = parseInt(text);
    return v ? std::optional<long long>(*v) : std::nullopt;
}

// The total uses the cached plusdeger, so this has to run again after the stored modifier changes.
void zarsenaryosu::setdegermodifier() {
    const int m = scene().prefs().get(keys::modifier);
    // to_string brings its own minus sign, so only zero and above need a prefix: 0 shows "+0", -2
    // shows "-2".
    setObjectText(degermodifier, (m >= 0 ? "+" : "") + std::to_string(m));
    plusdeger = m;
}

void zarsenaryosu::itemdetection() { item = heldItem(scene()); }
bool zarsenaryosu::frozekontrol() const { return !isLocked(scene()); }
void zarsenaryosu::destroyfroze() { panelSweep(scene()); }

void zarsenaryosu::onCreated() {
    scaletext = scene().find(names::scaletext);
    if (auto* st = scaletext ? scaletext->get<table::scaletext>() : nullptr) st->deger += 0.5f;
    setdegermodifier();
}

void zarsenaryosu::onFrame() {
    // Comes before the lock test because the panels to close are themselves the lock; after the
    // return below, Escape could not reach them.
    if (scene().input().key(Key::Escape)) destroyfroze();
    if (!frozekontrol()) return;
    pinch();
    wheel();
    tapClosesBar();
}

// After every die's onFrame(), so the total reads the value displays of this frame.
void zarsenaryosu::onAfterFrame() {
    if (frozekontrol()) writeTotal();
}

void zarsenaryosu::stepScale(bool up, bool down) {
    bool changed = false;
    // The limit is tested before the step, so a value that rounding left just under 3 still grows
    // once and ends slightly above it.
    if (up && defaultscalevalue < 3) {
        defaultscalevalue += 0.1f;
        changed = true;
    } else if (down && defaultscalevalue > 1) {
        defaultscalevalue -= 0.1f;
        changed = true;
    }
    if (!changed) return;
    if (auto* st = scaletext ? scaletext->get<table::scaletext>() : nullptr) st->deger = defaultscalevalue;
}

void zarsenaryosu::pinch() {
    const auto& touches = scene().input().touches();
    if (touches.size() >= 2) {
        // Keeps last frame's distance for comparison: 200 followed by 180 steps the scale down,
        // and equal distances leave it alone.
        olddistance = distance;
        distance = glm::distance(touches[0].position, touches[1].position);
        stepScale(distance > olddistance, distance < olddistance);
    } else {
        // So the first frame of every two-finger gesture counts as spreading.
        distance = 0;
        olddistance = 0;
    }
}

void zarsenaryosu::wheel() {
    const float w = scene().input().wheel();
    // Only the sign of the wheel counts, so a large turn within one frame still makes a single 0.1
    // step.
    stepScale(w > 0, w < 0);
}

void zarsenaryosu::writeTotal() {
    long long sum = 0;
    for (ObjectRef display : scene().findAllWithTag(tags::valueDisplay)) {
        const auto* t = display->get<TextRenderer>();
        if (!t) continue;
        // Unreadable displays are skipped. With "5+3", "6." and a modifier of -2 the total is 8 +
        // 6 - 2 = 12.
        if (auto term = parseValueTerm(t->text)) sum += *term;
    }
    setObjectText(solalt, std::to_string(sum + plusdeger));
}

void zarsenaryosu::tapClosesBar() {
    const Input& input = scene().input();
    const bool space = input.key(Key::Space);
    // More than one touch is left to the pinch, so a scaling gesture does not close the bar.
    if (input.touchCount() > 1 || !(space || input.buttonDown(Button::Primary))) return;
    itemdetection();
    if (!item) return;
    // Space lifts the need for a floor, die or copy target, but the test above still requires some
    // held item.
    if (!isTableTarget(*item) && !space) return;
    if (ObjectRef bar = scene().find(names::bar))
        if (auto* toggle = bar->get<artibutonu>()) toggle->fakebutton("kapat");
    if (ObjectRef addBar = scene().findWithTag(tags::addDiceBar)) {
        // The plus button is turned back only when the bar was found, keeping its angle in step
        // with the bar's state.
        if (ObjectRef plus = scene().findWithTag(tags::plusButton)) plus->setLocalEulerAngles({90, 0, 0});
        addBar->setActive(false);
    }
}

// The scaletext reference is not remapped here; onCreated looks it up by name.
void zarsenaryosu::remapReferences(const ReferenceMap& map) {
    map.remap(solalt);
    map.remap(item);
    map.remap(degermodifier);
}

void degerscript::onCreated() { setObjectText(object(), deviceLanguageName()); }

}  // namespace zr::table
