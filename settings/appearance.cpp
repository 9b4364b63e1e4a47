/*
 * Carries slider drags, swatch presses and skin steps to the preferences, the camera and the dice.
 * A slider turns its knob's place into a number in a value text; after the frame's updates the
 * picker reads its three texts and applies the colour if it differs from the last one applied.
 * Presets and stored colours enter the same way, by moving the knobs. Skin stepping runs apart
 * from this, on a die's own number or the shared dicetheme key. Preferences are set at once but
 * saved at chosen moments, such as the end of a drag.
 */
#include "settings/appearance.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/core/resources.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/keys.h"

namespace zr::settings {

namespace {

TextRenderer* textOf(const ObjectRef& o) { return o ? o->get<TextRenderer>() : nullptr; }

void setText(const ObjectRef& o, const std::string& text) {
    if (auto* t = textOf(o)) t->text = text;
}

// Empty both when there is no text renderer and when its text does not parse, so callers need one
// check for either.
std::optional<int32_t> channelOf(const ObjectRef& text) {
    const auto* t = textOf(text);
    return t ? parseInt(t->text) : std::nullopt;
}

// Halves go to the even neighbour: 0.5 gives 127.5, which becomes 128.
int toChannel(float unit) { return roundHalfEven(static_cast<double>(unit) * 255.0); }

table::publiczarscrpit* dieOf(const ObjectRef& o) { return o ? o->get<table::publiczarscrpit>() : nullptr; }

}  // namespace

// ---------------- slider ----------------

void sliderbutton::onCreated() {
    if (!button) button = object();
}

// A new ObjectRef field must join this list, or a clone's reference is never remapped.
void sliderbutton::remapReferences(const ReferenceMap& map) {
    for (ObjectRef* ref : {&min, &max, &result, &button}) map.remap(*ref);
}

// The strict comparison also rejects ends that coincide or are swapped. Callers rely on it:
// shownValue divides by right - left, and the clamp in onFrame needs left below right.
bool sliderbutton::ends(float& left, float& right) const {
    if (!min || !max) return false;
    left = min->position().x;
    right = max->position().x;
    return right > left;
}

void sliderbutton::setvalue(int i) {
    float left = 0, right = 0;
    if (!button || !ends(left, right)) return;
    glm::vec3 p = button->position();
    // Linear from end to end: with ends at -1 and 1, i = 51 gives -1 + 2 * 51 / 255 = -0.6. i is
    // not clamped, so a value outside 0 to 255 puts the knob beyond the track.
    p.x = static_cast<float>(left + (static_cast<double>(right) - left) * i / 255.0);
    button->setPosition(p);
    showValue();
}

int sliderbutton::shownValue() const {
    float left = 0, right = 0;
    if (!button || !ends(left, right)) return 0;
    // The inverse of setvalue: a knob at -0.6 between -1 and 1 gives 0.4 / 2 * 255 = 51. A knob
    // beyond an end gives a number below 0 or above 255, which clampTexts handles.
    return roundHalfEven((static_cast<double>(button->position().x) - left) / (static_cast<double>(right) - left) * 255.0);
}

void sliderbutton::showValue() { setText(result, std::to_string(shownValue())); }

void sliderbutton::onFrame() {
    const Input& input = scene().input();
    // The held button, not the pointer's place, keeps the drag alive, so it goes on when the
    // pointer leaves the knob. The first frame without the button ends it.
    if (!input.button(Button::Primary) || !onmd) {
        onmd = false;
        return;
    }
    float left = 0, right = 0;
    Camera* cam = scene().mainCamera();
    if (!cam || !button || !ends(left, right)) return;
    const float x = cam->screenToWorld({input.pointer().x, input.pointer().y, 0}).x;
    glm::vec3 p = button->position();
    // Only x follows the pointer; the knob keeps its height and its place across the track.
    p.x = std::clamp(x, left, right);
    button->setPosition(p);
    showValue();
}

// ---------------- colour picker ----------------

bool themeselector::aralikcontrol(std::span<const int> values) {
    return std::all_of(values.begin(), values.end(), [](int v) { return v >= 0 && v <= 255; });
}

void themeselector::remapReferences(const ReferenceMap& map) {
    for (ObjectRef* ref : {&r, &g, &b, &rb, &gb, &bb, &spesifcdie}) map.remap(*ref);
}

void themeselector::setSwatch(const Colour& c) {
    if (auto* renderer = gameObject().get<MeshRenderer>())
        if (Material* m = renderer->material()) m->color = c;
}

// Moving a knob also rewrites its value text, and that is how the colour reaches onAfterFrame.
// Alpha is not carried over, and a missing knob is skipped.
void themeselector::setSliders(const Colour& colour) {
    const float channels[3] = {colour.r, colour.g, colour.b};
    const ObjectRef knobs[3] = {rb, gb, bb};
    for (int i = 0; i < 3; ++i)
        if (auto* s = knobs[i] ? knobs[i]->get<sliderbutton>() : nullptr) s->setvalue(toChannel(channels[i]));
}

bool themeselector::dragging() const {
    for (const ObjectRef& knob : {rb, gb, bb})
        if (auto* s = knob ? knob->get<sliderbutton>() : nullptr; s && s->onmd) return true;
    return false;
}

void themeselector::onCreated() {
    // A die wired beforehand, such as the board's sample, wins over the card's. This comes first
    // because the start modes below read spesifcdie.
    if (!spesifcdie)
        if (table::DieCard* card = table::dieCardOf(gameObject())) spesifcdie = card->editedDie();
    if (backgroundMode())
        startBackgroundMode();
    else if (ispublic)
        startPublicTextMode();
    else
        startDieMode();
    clampTexts();
}

// A die's own colour; a die that has none yet shows the common text colour.
void themeselector::startDieMode() {
    auto* die = dieOf(spesifcdie);
    if (!die) return;
    Colour c = diebackcolor ? die->diebackgroundcolor : die->textcolor;
    // Alpha 0 marks a text colour that was never chosen. A body colour is shown as it is, whatever
    // its alpha.
    if (!diebackcolor && c.a == 0) c = table::publicTextColour(scene().prefs());
    setSwatch(c);
    setSliders(c);
    if (table::DieCard* card = table::dieCardOf(gameObject())) card->refreshPreview();
}

// The common text colour starts from the stored keys, not from the preview die,
// so opening and closing the board leaves the player's colour as it was.
void themeselector::startPublicTextMode() {
    const Colour c = table::publicTextColour(scene().prefs());
    setSwatch(c);
    setSliders(c);
    // Rounded the same way as the sliders' numbers, so the first onAfterFrame finds no change and
    // stores nothing.
    mycolor = Colour::fromBytes(toChannel(c.r), toChannel(c.g), toChannel(c.b));
    if (auto* die = dieOf(spesifcdie)) die->settextcolorandlabel();
}

void themeselector::startBackgroundMode() {
    Prefs& prefs = scene().prefs();
    // These keys hold whole numbers from 0 to 255, while the common text colour is stored as
    // fractions of 1.
    const int stored[3] = {prefs.get(table::keys::rBackground), prefs.get(table::keys::gBackground),
                           prefs.get(table::keys::bBackground)};
    // One bad channel resets all three: 12, 300, 7 becomes 0, 0, 0.
    if (!aralikcontrol(stored)) {
        log::warn("stored background colour out of 0-255; reset to black");
        prefs.set(table::keys::rBackground, 0);
        prefs.set(table::keys::gBackground, 0);
        prefs.set(table::keys::bBackground, 0);
        setSliders(kBlack);
        setSwatch(kBlack);
        return;
    }
    const Colour c = Colour::fromBytes(stored[0], stored[1], stored[2]);
    setSwatch(c);
    // The stored integers go straight to the knobs, with no detour through fractions.
    const ObjectRef knobs[3] = {rb, gb, bb};
    for (int i = 0; i < 3; ++i)
        if (auto* s = knobs[i] ? knobs[i]->get<sliderbutton>() : nullptr) s->setvalue(stored[i]);
}

// A channel shown outside 0 to 255 is pinned to the matching end of its track.
void themeselector::clampTexts() {
    // A text reading "300" becomes "255" and its knob moves to the track's child 2. A text that
    // does not parse is left alone, and without a track only the text changes.
    const std::pair<ObjectRef, ObjectRef> channels[3] = {{r, rb}, {g, gb}, {b, bb}};
    for (const auto& [text, knob] : channels) {
        const auto value = channelOf(text);
        if (!value || !knob) continue;
        const ObjectRef track = knob->parent();
        if (*value < 0) {
            setText(text, "0");
            if (ObjectRef end = track ? track->child(1) : ObjectRef()) knob->setPosition(end->position());
        } else if (*value >= 256) {
            setText(text, "255");
            if (ObjectRef end = track ? track->child(2) : ObjectRef()) knob->setPosition(end->position());
        }
    }
}

void themeselector::onAfterFrame() {
    // The frame of the release no longer moves the knob, so what apply set during the drag is
    // already in the preferences when they are saved.
    const bool nowDragging = dragging();
    // One write to disk when a drag ends, not one per frame of it.
    if (wasDragging_ && !nowDragging) scene().prefs().save();
    // Updated before the early returns below, so a channel that does not read cannot hide the end
    // of a drag.
    wasDragging_ = nowDragging;

    const auto red = channelOf(r), green = channelOf(g), blue = channelOf(b);
    if (!red || !green || !blue) return;  // a channel that does not read: try again next frame
    const int channels[3] = {*red, *green, *blue};
    const Colour c = Colour::fromBytes(channels[0], channels[1], channels[2]);
    // Without this test every frame would rewrite the preferences and refresh the dice.
    if (c == mycolor) return;
    apply(c, channels);
}

void themeselector::apply(const Colour& c, const int (&channels)[3]) {
    Scene& s = scene();
    Prefs& prefs = s.prefs();
    setSwatch(c);
    if (backgroundMode()) {
        // Stored first: a new shadow reads the stored colour.
        prefs.set(table::keys::rBackground, channels[0]);
        prefs.set(table::keys::gBackground, channels[1]);
        prefs.set(table::keys::bBackground, channels[2]);
        // On black no die keeps a golge; on any other colour each die without one gets it. Testing
        // die->golge first avoids making a second one while the colour is being dragged.
        const bool black = c == kBlack;
        for (ObjectRef o : s.findAllWithTag(table::tags::die)) {
            auto* die = dieOf(o);
            if (!die) continue;
            if (!black && !die->golge) die->creategolge();
            if (black && die->golge) die->deletegolge();
        }
        mycolor = c;
        if (Camera* cam = s.mainCamera()) cam->background = c;
        return;
    }
    table::DieCard* card = table::dieCardOf(gameObject());
    auto* die = dieOf(spesifcdie);
    if (diebackcolor) {
        // Set before the die is checked, so a missing die does not bring the same colour back here
        // every frame.
        mycolor = c;
        if (!die) return;  // the die went while its card was open
        die->diebackgroundcolor = c;
        if (card) {
            if (ObjectRef preview = card->previewCopy()) {
                if (auto* renderer = preview->get<MeshRenderer>())
                    if (Material* m = renderer->material()) m->color = c;
                preview->setActive(false);
            }
        }
        die->settextcolorandlabel();
        die->setdieskin();
        // Last, once the die carries its new colour, text and skin.
        if (card) card->refreshPreview();
        return;
    }
    if (ispublic) {
        prefs.set(table::keys::rText, c.r);
        prefs.set(table::keys::gText, c.g);
        prefs.set(table::keys::bText, c.b);
    }
    mycolor = c;
    // The common colour is already stored by now, so it is kept even when there is no die to
    // preview it on.
    if (!die) return;
    die->textcolor = c;
    die->settextcolorandlabel();
    if (card) card->refreshPreview();
}

// Catches changes made without a drag, such as a preset press, which set preferences but do not
// save them. The die modes write no preferences, so they need no save.
void themeselector::onDestroyed() {
    if (ispublic) scene().prefs().save();
}

void colourpreset::remapReferences(const ReferenceMap& map) { map.remap(picker); }

// Only the knobs move here; the picker applies the colour when it next reads its texts.
void colourpreset::onPressEnd() {
    if (auto* p = picker ? picker->get<themeselector>() : nullptr) p->setSliders(colour);
}

// ---------------- skins ----------------

void skinselectorbuttons::remapReferences(const ReferenceMap& map) {
    map.remap(name);
    map.remap(spesificdie);
}

void skinselectorbuttons::showNumber(const std::string& text) { setText(name, text); }

void skinselectorbuttons::refreshCard() {
    if (table::DieCard* card = table::dieCardOf(gameObject())) card->refreshPreview();
}

void skinselectorbuttons::onCreated() {
    Scene& s = scene();
    if (table::DieCard* card = table::dieCardOf(gameObject())) spesificdie = card->editedDie();
    thememat = s.resources().material(table::kThemeMaterial);
    resourcescount = s.resources().count("themes");
    if (auto* die = dieOf(spesificdie)) {
        // A die that follows the global theme or has none ("metalic") has no number to step.
        const auto own = parseInt(die->overrideskin);
        if (!own) {
            showNumber("");
            return;
        }
        die->overrideskin = std::to_string(*own);
        die->setdieskin();
        showNumber(die->overrideskin);
        refreshCard();
        return;
    }
    // Counted before the first preview, so a fresh store (no theme stored yet)
    // previews a theme that exists instead of storing 0.
    Prefs& prefs = s.prefs();
    // With no themes there is nothing to preview, and the stored number stays untouched.
    if (resourcescount == 0) {
        showNumber("");
        return;
    }
    if (prefs.get(table::keys::dicetheme) <= 0) prefs.set(table::keys::dicetheme, 1);
    const ObjectRef parent = gameObject().parent();
    changediceskin(prefs.get(table::keys::dicetheme), parent ? parent->child(0) : ObjectRef());
    // Read again from the store, because changediceskin may have replaced a number that has no
    // theme.
    showNumber(std::to_string(prefs.get(table::keys::dicetheme)));
}

void skinselectorbuttons::onPressEnd() {
    Scene& s = scene();
    Prefs& prefs = s.prefs();
    if (prefs.get(table::keys::skinOff) != 0) return;
    const int step = gameObject().name == "back" ? -1 : 1;
    if (spesificdie) {
        auto* die = dieOf(spesificdie);
        const auto own = die ? parseInt(die->overrideskin) : std::nullopt;
        // A die without a number of its own ignores the step buttons.
        if (!own) return;
        die->overrideskin = std::to_string(saturatingAdd(*own, step));
        die->setdieskin();
        showNumber(die->overrideskin);
        refreshCard();
        return;
    }
    if (resourcescount == 0) return;
    // Saturating, so a step at the largest int stays there instead of overflowing. The number may
    // name no theme for a moment; changediceskin then wraps it before it is shown and saved.
    prefs.set(table::keys::dicetheme, saturatingAdd(prefs.get(table::keys::dicetheme), step));
    const ObjectRef parent = gameObject().parent();
    changediceskin(prefs.get(table::keys::dicetheme), parent ? parent->child(0) : ObjectRef());
    showNumber(std::to_string(prefs.get(table::keys::dicetheme)));
    prefs.save();
}

void skinselectorbuttons::changediceskin(int n, ObjectRef target) {
    Scene& s = scene();
    Prefs& prefs = s.prefs();
    if (prefs.get(table::keys::skinOff) != 0) return;
    // With themes 1 to 5, a step up from 5 arrives as 6, has no file and becomes 1; a step down
    // from 1 arrives as 0 and becomes 5.
    if (!s.resources().exists("themes/" + std::to_string(n))) {
        if (resourcescount <= 0) return;
        // Below the first theme lands on the last; past the last on the first.
        n = n <= 0 ? resourcescount : 1;
        prefs.set(table::keys::dicetheme, n);
    }
    // An empty target skips only the preview; a wrapped number has been stored by then.
    if (target) table::buildTheme(s, n, *target, thememat);
}

void skinenabler::remapReferences(const ReferenceMap& map) {
    map.remap(checkmark);
    map.remap(spesificdie);
}

void skinenabler::show(bool off) {
    if (auto* renderer = gameObject().get<MeshRenderer>())
        if (Material* m = renderer->material()) m->color = off ? Colour(1, 0, 0, 1) : Colour(0, 1, 0, 1);
    if (auto* mark = textOf(checkmark)) mark->enabled = !off;
}

void skinenabler::onCreated() {
    if (table::DieCard* card = table::dieCardOf(gameObject())) spesificdie = card->editedDie();
    // On a card the box keeps the look its template gave it.
    if (spesificdie) return;
    show(scene().prefs().get(table::keys::skinOff) == 1);
}

void skinenabler::onPressEnd() {
    if (spesificdie) return;
    Prefs& prefs = scene().prefs();
    const bool off = prefs.get(table::keys::skinOff) != 1;
    prefs.set(table::keys::skinOff, off ? 1 : 0);
    prefs.save();
    show(off);
}

// ---------------- the table background ----------------

void arkaplanresmi::onCreated() {
    Scene& s = scene();
    Camera* cam = s.mainCamera();
    if (!cam) return;
    // The stored mute is applied here by switching off the camera's listener, so it takes effect
    // as soon as the floor is created.
    if (s.prefs().get(table::keys::mute) == 1)
        if (auto* listener = cam->gameObject().get<AudioListener>()) listener->setEnabled(false);
    cam->background = table::backgroundColour(s.prefs());
}

void arkaplanresmi::onPressBegin() {
    // The tag is shared with other objects, the appearance board among them, so the name test
    // limits this to the edit buttons. They are deactivated, not destroyed.
    for (ObjectRef o : scene().findAllWithTag(table::tags::froze))
        if (table::startsWith(o->name, "editbutton")) o->setActive(false);
}

}  // namespace zr::settings
