/*
 * Draws a card from a deck and shows it on a screen of its own. A press on a tarotbutton opens the
 * screen template that suits the window's shape, keeps references to its texts and card, picks a
 * card at random and writes it through those references. From then on the screen runs itself:
 * desteduzeni fits it to the camera's view, kartgiris slides the card in, and destekapat destroys
 * it once its lock is gone or a destekapatbutonu is released. The references must be looked up
 * anew for each screen, so every draw goes through openScreen first.
 */
#include "decks/deck_screen.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "table/contract.h"
#include "table/keys.h"

namespace zr::decks {

namespace {

// The first object below `root` (depth first) with that tag, or none.
ObjectRef findTagged(ObjectRef root, std::string_view tag) {
    if (!root) return {};
    for (ObjectRef c : root->children()) {
        if (c->tag == tag) return c;
        if (ObjectRef below = findTagged(c, tag)) return below;
    }
    return {};
}

void setText(ObjectRef o, const std::string& text) {
    if (auto* t = o ? o->get<TextRenderer>() : nullptr) t->text = text;
}

std::string textOf(ObjectRef o) {
    const auto* t = o ? o->get<TextRenderer>() : nullptr;
    return t ? t->text : std::string();
}

// A missing component is logged here and returned as null; both draw methods turn that null into
// "Error" texts.
table::DeckTexts* findDil(const Scene& scene) {
    ObjectRef dil = scene.find(table::names::dil);
    table::DeckTexts* component = dil ? dil->get<table::DeckTexts>() : nullptr;
    if (!component) log::warn("deck draw: no object \"dil\" with aaDil; the card reads \"Error\"");
    return component;
}

}  // namespace

// Cuts at the first colon, then at the first bracket: "The Sun (XIX): joy" becomes "The Sun (XIX)"
// and then "The Sun ", with its space. A text with neither mark comes back whole.
std::string deckTitle(std::string_view text) {
    std::string_view title = text.substr(0, text.find(':'));
    return std::string(title.substr(0, title.find('(')));
}

// A square window counts as portrait, as in openScreen. The width must not be zero; onFrame checks
// that before it calls.
bool usesPortraitScreen(int width, int height) {
    return static_cast<float>(height) / static_cast<float>(width) >= 1;
}

// ---------------- tarotbutton ----------------

void tarotbutton::onPressBegin() {
    // Another panel keeps the deck shut; an open deck screen is replaced.
    for (ObjectRef lock : scene().findAllWithTag(table::tags::froze)) {
        // Only the lock's direct parent is examined: a lock with no parent, or with one that has
        // no destekapat, ends the press.
        ObjectRef root = lock->parent();
        if (!root || !root->get<destekapat>()) return;
    }
    desteolustur();
}

// Closes an open deck screen and spawns the one for the window's shape.
ObjectRef tarotbutton::openScreen() {
    Scene& s = scene();
    for (destekapat* open : s.findComponents<destekapat>()) open->close();
    // Kept after the choice of template, since onFrame compares the window's present shape with
    // it.
    orann = static_cast<float>(s.screen().height) / static_cast<float>(s.screen().width);
    const TemplateRef& screenTemplate = orann < 1 ? domtprefab : domtprefab_dikey;
    ObjectRef screen = s.instantiate(screenTemplate, {0, kDeckScreenHeight, 0});
    screen_ = screen;
    if (!screen) return {};
    // Looked up in the new screen only, so a draw never writes into another one.
    txt = screen->findInChildren("aciklama");
    txtbas = screen->findInChildren("baslik");
    kartadi = screen->findInChildren("kartadi");
    kart = findTagged(screen, "kart");
    return screen;
}

void tarotbutton::onFrame() {
    if (!screen_ || screen_->destroyed()) return;
    const Screen& now = scene().screen();
    // Only a change of shape counts: from 1280 × 720 (0.5625) to 1000 × 720 nothing happens, while
    // 720 × 1280 rebuilds the screen.
    if (now.width <= 0 || now.height <= 0 || usesPortraitScreen(now.width, now.height) == (orann >= 1)) return;
    // The window turned while the card is shown: the same card on the other screen.
    const std::string text = textOf(txt), title = textOf(txtbas), pictureName = textOf(kartadi);
    // Texts and picture have to be read before openScreen, which closes the old screen and points
    // txt, txtbas, kartadi and kart at the new one.
    const auto* renderer = kart ? kart->get<MeshRenderer>() : nullptr;
    const Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    const TexturePtr picture = material ? material->mainTexture : TexturePtr();
    if (!openScreen()) return;
    showTexts(text, title, pictureName);
    showPicture(picture);
}

// Opens the screen first, because the draw writes through the references openScreen sets. The
// screen is returned even when the deck had nothing to draw; the result is empty only if no screen
// could be made.
ObjectRef tarotbutton::desteolustur() {
    Scene& s = scene();
    ObjectRef screen = openScreen();
    if (!screen) return {};
    if (useplayingcards) drawPlayingCard();
    else drawPicture();
    if (auto* entrance = kart ? kart->get<kartgiris>() : nullptr) entrance->start();
    const std::vector<AudioClipPtr> clips = s.resources().clips(kDrawClips);
    if (!clips.empty()) {
        auto& source = screen->add<AudioSource>();
        source.playOneShot(clips[static_cast<std::size_t>(s.soundRandom().range(0, static_cast<int>(clips.size())))], 0.5f);
    }
    return screen;
}

void tarotbutton::drawPicture() {
    Scene& s = scene();
    // Name and picture come from one listing, so a card always shows its own text.
    tumkartlar = s.resources().textures(deck, s.images());
    // The screen stays open with its template's texts, and the caller still starts the entrance
    // and the sound.
    if (tumkartlar.empty()) {
        log::warn("deck '" + deck + "' has no card pictures; nothing is drawn");
        return;
    }
    const TexturePtr& card = tumkartlar[static_cast<std::size_t>(s.random().range(0, static_cast<int>(tumkartlar.size())))];
    showPicture(card);
    const std::string language = s.prefs().get(table::keys::language);
    table::DeckTexts* dil = findDil(s);
    const std::optional<std::string> text =
        dil ? dil->getdeckveriable(card->name, std::string(kPictureDeckFile), language) : std::nullopt;
    // A missing component and a missing text both end as "Error", which deckTitle leaves
    // unchanged, so the title reads the same.
    const std::string shown = text.value_or("Error");
    showTexts(shown, deckTitle(shown), textOf(kartadi));
}

void tarotbutton::drawPlayingCard() {
    Scene& s = scene();
    const std::string language = s.prefs().get(table::keys::language);
    table::DeckTexts* dil = findDil(s);
    const std::optional<table::PlayingCards> cards =
        dil ? dil->getplayingcard(deck + "/aDeckData", "cards", language) : std::nullopt;
    if (!cards || cards->names.empty()) {
        if (cards) log::warn("deck '" + deck + "' lists no cards; the card reads \"Error\"");
        showTexts("Error", "Error", "Error");
        return;
    }
    // One index serves three parallel lists. Its range comes from names alone, so texts and
    // pictures must be at least as long.
    const auto a = static_cast<std::size_t>(s.random().range(0, static_cast<int>(cards->names.size())));
    showTexts(cards->texts[a], cards->names[a], cards->pictures[a]);
    // A picture that is missing leaves the card blank; its texts still show.
    showPicture(s.resources().texture(std::string(kPlayingCardPictures) + cards->pictures[a], s.images()));
}

void tarotbutton::showTexts(const std::string& text, const std::string& title, const std::string& pictureName) {
    setText(txt, text);
    setText(txtbas, title);
    setText(kartadi, pictureName);
}

void tarotbutton::showPicture(const TexturePtr& texture) {
    auto* renderer = kart ? kart->get<MeshRenderer>() : nullptr;
    if (!renderer) return;
    if (Material* m = renderer->material()) m->mainTexture = texture;
}

void tarotbutton::remapReferences(const ReferenceMap& map) {
    map.remap(txt);
    map.remap(txtbas);
    map.remap(kartadi);
    map.remap(kart);
    map.remap(screen_);
}

// ---------------- closing ----------------

void destekapat::onFrame() {
    // Destroying the lock from anywhere closes the screen on its next frame; a screen without a
    // lock closes too.
    if (!kilit || kilit->destroyed()) close();
}

void destekapat::close() {
    // The check lets several callers close the same screen without destroying it twice.
    if (!gameObject().destroyed()) scene().destroy(object());
}

void destekapat::remapReferences(const ReferenceMap& map) { map.remap(kilit); }

void destekapatbutonu::onPressEnd() {
    // Climbs from the button itself to the nearest destekapat, so the button may sit at any depth
    // in the screen.
    for (ObjectRef o = object(); o; o = o->parent())
        if (auto* screen = o->get<destekapat>()) return screen->close();
}

// ---------------- desteduzeni ----------------

namespace {
void shrinkToWidth(ObjectRef o, float width) {
    auto* t = o ? o->get<TextRenderer>() : nullptr;
    if (!t || width <= 0) return;
    const Bounds b = t->localBounds();
    // Takes width to grow in step with type size: a text 2.0 wide with room for 1.5 gets 0.75 of
    // its size. Narrower texts are never enlarged.
    if (b.max.x - b.min.x > width) t->size *= width / (b.max.x - b.min.x);
}
}  // namespace

void desteduzeni::onCreated() {
    shrinkToWidth(baslik, baslikgenislik);
    shrinkToWidth(ipucu, ipucugenislik);
    // Each step keeps 94% of the size, and the loop stops after at most 13 steps, at about 0.447
    // of the original, even if the block is still too tall.
    if (auto* t = aciklama ? aciklama->get<TextRenderer>() : nullptr; t && aciklamayukseklik > 0) {
        // Smaller type wraps into more, shorter lines: step down until the block fits.
        for (const float smallest = t->size * 0.45f; t->size > smallest; t->size *= 0.94f) {
            const Bounds b = t->localBounds();
            if (b.max.y - b.min.y <= aciklamayukseklik) break;
        }
    }
    // Places the screen at once instead of waiting for the end of its first frame.
    onAfterFrame();
}

void desteduzeni::onAfterFrame() {
    Camera* cam = scene().mainCamera();
    if (!cam || !govde || genislik <= 0 || yukseklik <= 0) return;
    // The two margins are fractions of the view's height: 0.1 below and 0.15 above leave the band
    // from 0.1 to 0.85.
    const glm::vec3 lo = cam->viewportToWorld({0, altbosluk, cam->nearClip});
    const glm::vec3 hi = cam->viewportToWorld({1, 1 - ustbosluk, cam->nearClip});
    const float w = std::abs(hi.x - lo.x), h = std::abs(hi.z - lo.z);
    if (w <= 0 || h <= 0) return;  // a window of no size: leave the screen as it is
    // The tighter direction decides, so the whole body fits undistorted. A 3.6 × 2 area and a 1.2
    // × 1 body give ratios 3 and 2; with pay at 0.9 the scale is 1.8.
    govde->setLocalScale(glm::vec3(pay * std::min(w / genislik, h / yukseklik)));
    govde->setPosition({(lo.x + hi.x) / 2, govde->position().y, (lo.z + hi.z) / 2});
}

void desteduzeni::remapReferences(const ReferenceMap& map) {
    map.remap(govde);
    map.remap(baslik);
    map.remap(ipucu);
    map.remap(aciklama);
}

// ---------------- kartgiris ----------------

void kartgiris::start() {
    t_ = 0;
    pose();
}

void kartgiris::onFrame() {
    if (!running()) return;
    // Capped at sure, so the last pose lands exactly on the rest position however long the frame
    // was.
    t_ = std::min(sure, t_ + scene().time().deltaTime);
    pose();
}

void kartgiris::pose() {
    const float u = sure > 0 ? t_ / sure : 1;
    // Fast at first, then slowing: halfway through the time eased is 0.875, leaving an eighth of
    // kayma to go. A sure of zero or less gives the final pose at once.
    const float eased = 1 - (1 - u) * (1 - u) * (1 - u);
    GameObject& g = gameObject();
    g.setLocalPosition(dinlenme + (1 - eased) * kayma);
    // Turned face up over the slide: its width grows from edge-on to full.
    g.setLocalScale({olcek.x * std::max(0.02f, eased), olcek.y, olcek.z});
}

// ---------------- kart ----------------

void kart::onPhysicsStep() {
    // An eighth of a turn per second: a step of 0.02 s gives a fraction of 0.0025, or 0.9 degrees.
    // The new turn is multiplied on the left, so it goes about the world's z axis, not the card's
    // own.
    const float fraction = std::clamp(scene().time().fixedDeltaTime * 0.125f, 0.0f, 1.0f);
    const float angle = glm::mix(0.0f, 360.0f, fraction);
    GameObject& g = gameObject();
    g.setRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)) * g.rotation());
}

// ---------------- insidedeckui ----------------

void insidedeckui::onCreated() {
    // Without this, an item that carries this component would build another strip inside the
    // strip.
    if (isitem) return;
    ObjectRef first = gameObject().child(0);
    ObjectRef content = first ? first->child(0) : ObjectRef{};
    auto* area = content ? content->get<RectTransform>() : nullptr;
    if (!area) {
        log::warn("deck strip '" + gameObject().name.str() + "' has no content area; no strip is built");
        return;
    }
    area->sizeDelta.x += 2048;
    for (int i = 0; i < kStripItems; ++i) {
        ObjectRef o = scene().instantiate(item, glm::vec3(0));
        auto* rect = o ? o->get<RectTransform>() : nullptr;
        if (!rect) return;
        o->setParent(content, true);
        o->setLocalScale(glm::vec3(kStripItemScale));
        rect->anchoredPosition = {0, 0};
        const float w = rect->width();
        // Items sit a third of their width apart and so overlap: at a width of 300 they start at
        // 0, 100 and 200. The content area grows by the same third for each.
        rect->anchoredPosition = {w / 3 * static_cast<float>(i), 0};
        area->sizeDelta.x += w / 3;
    }
}

}  // namespace zr::decks
