// The edit card: its preview copy, its scale that follows the view, and its closing.
#include "editor/editor.h"

#include <algorithm>
#include <cmath>

#include "editor/edit_components.h"
#include "editor/edit_templates.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/die.h"
#include "table/widgets3d.h"

namespace zr::editor {

namespace {

// The card keeps its size on screen for a view this high (dikey) or this wide.
constexpr float kPerfectHeight = 1.9f;
constexpr float kPerfectWidth = 3.555556f;
// Space kept between the card and the top-right buttons, viewport units.
constexpr float kCornerGap = 0.01f;
// The card is never drawn smaller than this to clear those buttons.
constexpr float kSmallestClearing = 0.6f;
// Radius of the preview die in card units, whatever the dice scale.
constexpr float kPreviewRadius = 0.15f;
// Space kept between the preview's texts and the frame's right edge, card units.
constexpr float kPreviewMargin = 0.03f;
// A label that would stand beside the die smaller than this share of its size goes
// under the die instead, its top this many preview radii below the die's centre.
constexpr float kPreviewLabelMinShare = 0.7f;
constexpr float kPreviewLabelBelowDie = 1.1f;

void forEachDescendant(ObjectRef root, const std::function<void(ObjectRef)>& fn) {
    if (!root) return;
    fn(root);
    for (const ObjectRef& child : root->children()) forEachDescendant(child, fn);
}

TextRenderer* textOf(ObjectRef o) { return o ? o->get<TextRenderer>() : nullptr; }

ObjectRef findBelow(ObjectRef root, std::string_view name) {
    ObjectRef found;
    forEachDescendant(root, [&](ObjectRef o) {
        if (!found && o->name == name) found = o;
    });
    return found;
}

// The copy is a picture of the die, not a die on the table: it keeps no
// reference to the die's shadow (destroying the copy would take the shadow
// with it), carries no table tag (the total and saved sets would count it),
// takes no presses and has no button group.
void makeInert(Scene& scene, ObjectRef copy) {
    if (auto* die = copy->get<table::publiczarscrpit>()) {
        die->pasif = true;
        die->golge = {};
        die->golgecontrol = false;
    }
    copy->tag = "";
    if (ObjectRef display = copy->child(0)) display->tag = "";
    while (auto* c = copy->get<Collider>()) copy->removeComponent(*c);
    if (auto* rb = copy->get<RigidBody>()) copy->removeComponent(*rb);
    if (auto* marker = copy->get<table::itemdetection>()) copy->removeComponent(*marker);
    std::vector<ObjectRef> groups;
    const int textLayer = scene.layerNamed(kPreviewTextLayer);
    forEachDescendant(copy, [&](ObjectRef o) {
        if (o->get<editdiebuttonparent>()) groups.push_back(o);
        if (o->get<TextRenderer>()) o->setLayer(textLayer);
    });
    copy->setLayer(kLayerIgnoreRaycast);
    for (ObjectRef group : groups) {
        if (auto* g = group->get<editdiebuttonparent>()) group->removeComponent(*g);
        group->setParent({}, false);
        scene.destroy(group);
    }
}

}  // namespace

void kartanimasyonu::onCreated() {
    layoutCard(object());
    getdicedata();
    hidesometext();
    scal = gameObject().localScale();
    keepClearOfCornerButtons();
    fittedWidth_ = seenWidth_ = scene().screen().width;
    fittedHeight_ = seenHeight_ = scene().screen().height;
}

// Another feature showed or hid rows of the card after it was laid out: lay it
// out again, keep the new size as the creation size, and put the preview back
// where the layout now wants it.
void kartanimasyonu::refit() {
    layoutCard(object());
    scal = gameObject().localScale();
    keepClearOfCornerButtons();
    getdicedata();
}

void kartanimasyonu::getdicedata() {
    GameObject* die = spesificdie.get();
    if (!die) return;
    if (createddie) scene().destroy(createddie);
    createddie = {};
    const ObjectRef marker = gameObject().child(0);
    const glm::vec3 at = marker ? marker->position() : gameObject().position();
    ObjectRef copy = scene().copy(spesificdie, at, die->rotation());
    if (!copy) return;
    makeInert(scene(), copy);
    copy->setParent(object(), true);
    // The preview is one size on the card, whatever the dice scale.
    const auto* body = die->get<table::publiczarscrpit>();
    const glm::vec3 cardScale = gameObject().worldScale();
    if (body && body->radius > 0 && cardScale.x > 0)
        copy->setLocalScale(glm::vec3(kPreviewRadius / body->radius));
    createddie = copy;
    if (ObjectRef display = copy->child(0)) {
        previewTextScale_ = display->localScale();
        if (ObjectRef label = display->child(0)) previewLabelAt_ = label->localPosition();
    }
    previewFitted_ = false;
    showLabelOnPreview();
}

void kartanimasyonu::showsometext() {
    if (Camera* cam = scene().mainCamera()) cam->cullingMask |= 1 << scene().layerNamed("yazilar");
}

void kartanimasyonu::hidesometext() {
    if (Camera* cam = scene().mainCamera()) cam->cullingMask &= ~(1 << scene().layerNamed("yazilar"));
}

void kartanimasyonu::onFrame() {
    if (scene().input().keyDown(Key::Escape)) {
        showsometext();
        scene().destroy(object());
        return;
    }
    // Turned from landscape to portrait, a card fitted to the old window would run
    // under the top-right buttons: fitted again once the new window has stood a frame.
    const Screen& now = scene().screen();
    if (now.width != fittedWidth_ || now.height != fittedHeight_) {
        if (now.width == seenWidth_ && now.height == seenHeight_) {
            fittedWidth_ = now.width;
            fittedHeight_ = now.height;
            refit();
        }
        seenWidth_ = now.width;
        seenHeight_ = now.height;
    }
    if (!ignorescale) rescale();
    showLabelOnPreview();
}

// Only the card's extent across the view follows the view; its height above the
// table stays, so its face lies between the camera and the table at every zoom.
void kartanimasyonu::rescale() {
    Camera* cam = scene().mainCamera();
    if (!cam) return;
    const float h = 2 * cam->orthographicSize;
    const float w = h * cam->aspect();
    width = w;
    float factor = 0;
    if (dikey) {
        if (h <= 0) return;  // a view of no size: keep the last scale
        perfectheight = kPerfectHeight / h;
        factor = perfectheight;
    } else {
        if (w <= 0) return;
        perfectwidth = kPerfectWidth / w;
        factor = perfectwidth;
    }
    if (!std::isfinite(factor) || factor <= 0) return;
    gameObject().setLocalScale({scal.x / factor, scal.y, scal.z / factor});
}

// A card that fills a portrait view's height would reach under the top-right
// buttons (they stand in two rows there): at creation it is made just small
// enough to clear them, by its creation scale, so it then follows the view as before.
void kartanimasyonu::keepClearOfCornerButtons() {
    if (ignorescale) return;
    rescale();
    Camera* cam = scene().mainCamera();
    const ObjectRef backdrop = gameObject().findInChildren("zemin");
    const auto* face = backdrop ? backdrop->get<MeshRenderer>() : nullptr;
    const auto tiles = cam ? table::cornerTilesOnView(scene(), *cam, table::names::tarot) : std::nullopt;
    if (!face || !tiles) return;
    const Bounds b = face->worldBounds();
    const glm::vec3 p = cam->worldToViewport(b.min), q = cam->worldToViewport(b.max);
    const glm::vec2 low(std::min(p.x, q.x), std::min(p.y, q.y)), high(std::max(p.x, q.x), std::max(p.y, q.y));
    const glm::vec2 centre = (low + high) / 2.0f, half = (high - low) / 2.0f;
    if (half.x <= 0 || half.y <= 0) return;
    if (high.x + kCornerGap <= tiles->min.x || high.y + kCornerGap <= tiles->min.y) return;  // clear already
    // Shrinking about the centre clears the buttons either by width or by height; the smaller change wins.
    const float byWidth = (tiles->min.x - kCornerGap - centre.x) / half.x;
    const float byHeight = (tiles->min.y - kCornerGap - centre.y) / half.y;
    const float f = std::clamp(std::max(byWidth, byHeight), kSmallestClearing, 1.0f);
    scal.x *= f;
    scal.z *= f;
    rescale();
}

// The preview shows what the die shows now: its value with the modifier and its label.
void kartanimasyonu::showLabelOnPreview() {
    GameObject* die = spesificdie.get();
    GameObject* copy = createddie.get();
    if (!die || !copy) return;
    const ObjectRef dieDisplay = die->child(0), copyDisplay = copy->child(0);
    TextRenderer* shown = textOf(copyDisplay);
    const TextRenderer* value = textOf(dieDisplay);
    if (shown && value && !value->text.empty()) shown->text = value->text;
    const auto* body = die->get<table::publiczarscrpit>();
    if (TextRenderer* label = copyDisplay ? textOf(copyDisplay->child(0)) : nullptr; label && body)
        label->text = body->label;
    placePreviewTexts();
}

// The preview's value and label stand to the right of the preview die, inside the
// frame, whichever side the die on the table shows them on; each shrinks to fit.
// Worked out again only when a text or the card's scale changed.
void kartanimasyonu::placePreviewTexts() {
    GameObject* copy = createddie.get();
    const ObjectRef display = copy ? copy->child(0) : ObjectRef();
    TextRenderer* value = textOf(display);
    if (!value) return;
    TextRenderer* label = textOf(display->child(0));
    const float cardScale = gameObject().worldScale().x;
    const std::string fitFor = value->text + '\n' + (label ? label->text : std::string());
    if (previewFitted_ && fitFor == previewFitFor_ && cardScale == previewFitScale_) return;
    previewFitted_ = true;
    previewFitFor_ = fitFor;
    previewFitScale_ = cardScale;

    const glm::vec3 at = copy->position() + glm::vec3(1.05f, 0, 0.1f) * (kPreviewRadius * cardScale);
    display->setPosition(at);
    display->setEulerAngles({90, 0, 0});
    display->setLocalScale(previewTextScale_);
    value->anchor = TextAnchor::LowerLeft;
    if (label) {
        label->anchor = TextAnchor::UpperLeft;
        label->wrapWidth = 0;
    }

    const ObjectRef frame = findBelow(object(), kPreviewFrame);
    const Renderer* backdrop = frame ? frame->get<Renderer>() : nullptr;
    const float room = backdrop ? backdrop->worldBounds().max.x - kPreviewMargin * cardScale - at.x : 0.0f;
    const float displayScale = display->worldScale().x;
    if (room <= 0 || displayScale <= 0) return;
    const float valueShare = shareThatFits(*value, room / displayScale);
    display->setLocalScale(previewTextScale_ * valueShare);
    if (!label) return;
    GameObject& caption = label->gameObject();
    caption.setLocalPosition(previewLabelAt_);
    caption.setLocalScale(glm::vec3(1));
    const float besideShare = shareThatFits(*label, room / (displayScale * valueShare));
    if (besideShare >= kPreviewLabelMinShare) {
        caption.setLocalScale(glm::vec3(besideShare));
        return;
    }
    // Too long to stand beside the die: centred under it, across the frame.
    const Bounds b = backdrop->worldBounds();
    const float across = b.max.x - b.min.x - 2 * kPreviewMargin * cardScale;
    const float labelScale = caption.worldScale().x;
    label->anchor = TextAnchor::UpperCenter;
    caption.setPosition({(b.min.x + b.max.x) / 2, at.y,
                         copy->position().z - kPreviewLabelBelowDie * kPreviewRadius * cardScale});
    if (labelScale <= 0) return;
    const float width = across / labelScale;
    const float oneLine = shareThatFits(*label, width);
    caption.setLocalScale(glm::vec3(oneLine));
    // A long label may take two or more lines instead, down to the frame's bottom, when they are larger.
    const float below = (caption.position().z - b.min.z - kPreviewMargin * cardScale) / labelScale;
    if (oneLine >= 1 || below <= 0 || label->text.find(' ') == std::string::npos) return;
    label->wrapWidth = width;
    const Bounds lines = label->localBounds();
    const float high = lines.max.y - lines.min.y;
    const float wrapped = std::min(shareThatFits(*label, width), high > 0 ? below / high : 0.0f);
    if (wrapped > oneLine) {
        caption.setLocalScale(glm::vec3(wrapped));
        return;
    }
    label->wrapWidth = 0;
}

void kartanimasyonu::close() {
    showsometext();
    for (ObjectRef modal : scene().findAllWithTag(table::tags::froze)) {
        if (table::startsWith(modal->name, "edit"))
            modal->setActive(false);
        else
            scene().destroy(modal);
    }
    scene().destroy(object());
}

void kartanimasyonu::onPressEnd() { close(); }

void kartanimasyonu::onDestroyed() {
    if (GameObject* die = spesificdie.get())
        if (auto* body = die->get<table::publiczarscrpit>()) body->settextcolorandlabel();
    // A card replaced by another leaves the texts hidden for the new one.
    for (kartanimasyonu* other : scene().findComponents<kartanimasyonu>())
        if (other != this && !other->gameObject().destroyed()) return;
    showsometext();
}

void kartanimasyonu::remapReferences(const ReferenceMap& map) {
    map.remap(spesificdie);
    map.remap(createddie);
}

}  // namespace zr::editor
