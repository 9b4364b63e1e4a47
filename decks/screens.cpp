// The deck screen templates (landscape and portrait) and the strip item.
//
// A screen's root stands at kDeckScreenHeight, above the camera; its content
// ("govde") hangs below it at kDeckContentHeight, between the camera and the
// floating controls, and is sized to the view by `desteduzeni`. The content
// is a flat face laid out in its x-y plane (y up the screen), like a text.
#include "decks/screens.h"

#include <string>

#include "decks/deck_screen.h"
#include "platform/core/object.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "table/contract.h"
#include "table/widgets3d.h"

namespace zr::decks {

namespace {

const Colour kNight{0.07f, 0.07f, 0.11f, 0.96f};
const Colour kGold{0.87f, 0.72f, 0.38f, 1};
const Colour kCream{0.95f, 0.93f, 0.88f, 1};
const Colour kMuted{0.72f, 0.72f, 0.78f, 1};

// The card picture's shape: the deck pictures are 300 × 420.
constexpr float kCardAspect = 420.0f / 300.0f;

MaterialPtr flatMaterial(Colour colour) {
    auto m = std::make_shared<Material>();
    m->shading = Shading::Unlit;
    m->color = colour;
    m->doubleSided = true;
    m->transparent = colour.a < 1;
    return m;
}

// A flat rectangle on the face, `lift` towards the camera.
ObjectRef addQuad(Scene& s, ObjectRef face, std::string name, glm::vec2 centre, glm::vec2 size, Colour colour,
                  float lift) {
    ObjectRef o = s.create(std::move(name), face);
    o->setLocalPosition({centre.x, centre.y, -lift});
    o->setLocalScale({size.x, size.y, 1});
    auto& r = o->add<MeshRenderer>();
    r.mesh = quadMesh();
    r.materials.push_back(flatMaterial(colour));
    return o;
}

// A rectangle with a gold edge `edge` wide around it.
void addFramed(Scene& s, ObjectRef face, std::string name, glm::vec2 centre, glm::vec2 size, float edge,
               Colour fill, float lift) {
    addQuad(s, face, name + "edge", centre, size + glm::vec2(2 * edge), kGold, lift);
    addQuad(s, face, std::move(name), centre, size, fill, lift + 0.001f);
}

// The card picture (tagged "kart"): a white quad the draw gives its texture.
ObjectRef addPicture(Scene& s, ObjectRef face, glm::vec2 centre, float width) {
    const glm::vec2 size{width, width * kCardAspect};
    ObjectRef card = s.create("kart", face);
    card->tag = "kart";
    card->setLocalPosition({centre.x, centre.y, -0.004f});
    auto& r = card->add<MeshRenderer>();
    r.mesh = quadMesh();
    r.sortingOrder = 2;
    auto m = flatMaterial(Colour(1, 1, 1, 1));
    m->transparent = true;  // the pictures have rounded, transparent corners
    r.materials.push_back(m);
    card->setLocalScale({size.x, size.y, 1});
    auto& entrance = card->add<kartgiris>();
    entrance.dinlenme = card->localPosition();
    entrance.olcek = card->localScale();
    entrance.kayma = {-size.x * 0.6f, 0, 0};
    return card;
}

// A small card back that turns steadily: the deck the card came from.
void addDeckEmblem(Scene& s, ObjectRef face, glm::vec2 centre, float width) {
    ObjectRef pivot = s.create("deste", face);
    pivot->setLocalPosition({centre.x, centre.y, -0.006f});
    pivot->add<kart>();
    const glm::vec2 size{width, width * kCardAspect};
    addFramed(s, pivot, "desteyuzu", {0, 0}, size, width * 0.06f, Colour(0.2f, 0.13f, 0.3f, 1), 0);
    ObjectRef star = table::makeFaceText(s, pivot, "yildiz", {0, 0}, width * 0.6f, kGold, TextAnchor::MiddleCenter, true);
    star->get<TextRenderer>()->text = "✦";
    star->setLocalPosition({0, 0, -0.003f});
}

// The strip of card backs along the bottom of the view.
void addStrip(Scene& s, ObjectRef root, float bottom, float scale) {
    ObjectRef canvas = makeCanvas(s, "destecanvas");
    canvas->setParent(root, false);
    const float itemWidth = kStripItemWidth * kStripItemScale;
    const glm::vec2 size{kStripItemWidth / 3 * (kStripItems - 1) + itemWidth, kStripItemWidth * kCardAspect * kStripItemScale};
    ObjectRef strip = makeUiObject(s, canvas, "destesirasi", size);
    strip->get<RectTransform>()->anchorAt({0.5f, 0}, {0, bottom}, size);
    strip->setLocalScale(glm::vec3(scale));
    ObjectRef view = makeUiObject(s, strip, "gorunum", size);
    ObjectRef content = makeUiObject(s, view, "icerik", {0, size.y});
    auto* area = content->get<RectTransform>();
    area->anchorMin = area->anchorMax = area->pivot = {0, 0.5f};
    auto& builder = strip->add<insidedeckui>();
    builder.item = TemplateRef{std::string(kStripItem)};
}

struct ScreenShape {
    std::string name;       // of the root
    glm::vec2 panel;        // the dark panel, face units
    glm::vec2 picture;      // centre of the card picture
    float pictureWidth;
    glm::vec2 title;        // the title's anchor point
    TextAnchor titleAnchor;
    float columnLeft;       // the text column
    float columnWidth;
    float textTop;
    float textBottom;
    glm::vec2 emblem;
    float stripBottom;      // canvas units above the bottom edge
    float stripScale;
    float freeBottom;       // share of the view's height the strip keeps
    float freeTop;          // share kept for the corner buttons
};

ObjectRef buildScreen(Scene& s, const ScreenShape& shape) {
    ObjectRef root = s.create(shape.name);
    root->tag = std::string(table::tags::deckRoot);
    auto& closer = root->add<destekapat>();
    // The modal lock: the panel sweep destroys it, and the screen follows.
    closer.kilit = s.create("destekilidi", root);
    closer.kilit->tag = std::string(table::tags::froze);

    ObjectRef body = s.create("govde", root);
    body->setLocalPosition({0, kDeckContentHeight - kDeckScreenHeight, 0});
    ObjectRef face = s.create("yuz", body);
    face->setLocalEulerAngles({90, 0, 0});

    // The table beneath is dimmed, as under every panel.
    ObjectRef dim = table::makeVeil(s, root, "karartma", 400);
    dim->setLocalPosition({0, kDeckContentHeight - 0.5f - kDeckScreenHeight, 0});
    dim->setLocalEulerAngles({90, 0, 0});

    addFramed(s, face, "panel", {0, 0}, shape.panel, 0.012f, kNight, 0);
    addPicture(s, face, shape.picture, shape.pictureWidth);
    ObjectRef title = table::makeFaceText(s, face, "baslik", shape.title, 0.12f, kGold, shape.titleAnchor, true);
    ObjectRef text = table::makeFaceText(s, face, "aciklama", {shape.columnLeft, shape.textTop}, 0.078f, kCream,
                             TextAnchor::UpperLeft, false);
    text->get<TextRenderer>()->wrapWidth = shape.columnWidth;
    addDeckEmblem(s, face, shape.emblem, 0.11f);

    const float closeSize = 0.16f;
    table::TileStyle closeStyle;
    closeStyle.fill = Colour(0.3f, 0.09f, 0.1f, 1);
    closeStyle.glyph = kCream;
    ObjectRef close = table::makeTile(s, body, "destekapat", "✕", closeSize, closeStyle);
    close->setLocalPosition({shape.panel.x / 2 - 0.02f, 0.02f, shape.panel.y / 2 - 0.02f});
    close->add<destekapatbutonu>();

    ObjectRef hint = table::makeFlatText(s, body, "ipucu", "@decks.hint", 0.05f, kMuted);
    hint->setLocalPosition({0, 0.01f, -shape.panel.y / 2 - 0.08f});
    hint->get<TextRenderer>()->outline = 0.12f;

    auto& layout = root->add<desteduzeni>();
    layout.govde = body;
    layout.genislik = shape.panel.x + closeSize;
    layout.yukseklik = shape.panel.y + closeSize / 2 + 0.2f;
    layout.altbosluk = shape.freeBottom;
    layout.ustbosluk = shape.freeTop;
    layout.baslik = title;
    layout.baslikgenislik = shape.columnWidth - (shape.titleAnchor == TextAnchor::MiddleLeft ? closeSize : 0);
    layout.aciklama = text;
    layout.aciklamayukseklik = shape.textTop - shape.textBottom;
    layout.ipucu = hint;
    layout.ipucugenislik = shape.panel.x;

    addStrip(s, root, shape.stripBottom, shape.stripScale);
    return root;
}

// Wider than high: the picture on the left, the words beside it.
ObjectRef buildLandscape(Scene& s) {
    ScreenShape shape{};
    shape.name = "deckscreen";
    shape.panel = {2.8f, 1.75f};
    shape.pictureWidth = 1.05f;
    shape.picture = {-shape.panel.x / 2 + 0.13f + shape.pictureWidth / 2, 0};
    shape.columnLeft = shape.picture.x + shape.pictureWidth / 2 + 0.16f;
    shape.columnWidth = shape.panel.x / 2 - 0.14f - shape.columnLeft;
    shape.title = {shape.columnLeft, shape.panel.y / 2 - 0.2f};
    shape.titleAnchor = TextAnchor::MiddleLeft;
    shape.textTop = shape.panel.y / 2 - 0.36f;
    shape.textBottom = -shape.panel.y / 2 + 0.14f;
    shape.emblem = {shape.panel.x / 2 - 0.14f, -shape.panel.y / 2 + 0.16f};
    shape.stripBottom = 22;
    shape.stripScale = 1;
    shape.freeBottom = 0.14f;
    shape.freeTop = 0.12f;
    return buildScreen(s, shape);
}

// At least as high as wide: the picture on top, the words under it.
ObjectRef buildPortrait(Scene& s) {
    ScreenShape shape{};
    shape.name = "deckscreen_dikey";
    shape.panel = {1.9f, 2.5f};
    shape.pictureWidth = 0.95f;
    shape.picture = {0, shape.panel.y / 2 - 0.12f - shape.pictureWidth * kCardAspect / 2};
    shape.columnLeft = -shape.panel.x / 2 + 0.12f;
    shape.columnWidth = shape.panel.x - 0.24f;
    shape.title = {0, shape.picture.y - shape.pictureWidth * kCardAspect / 2 - 0.13f};
    shape.titleAnchor = TextAnchor::MiddleCenter;
    shape.textTop = shape.title.y - 0.12f;
    shape.textBottom = -shape.panel.y / 2 + 0.1f;
    shape.emblem = {shape.panel.x / 2 - 0.13f, -shape.panel.y / 2 + 0.16f};
    // Above the help button and the total in the bottom-left corner.
    shape.stripBottom = 250;
    shape.stripScale = 0.8f;
    shape.freeBottom = 0.27f;
    shape.freeTop = 0.14f;  // the corner buttons stand in two rows there
    return buildScreen(s, shape);
}

// One card back of the strip.
ObjectRef buildStripItem(Scene& s) {
    ObjectRef o = s.create("desteogesi");
    o->setLayer(kLayerUI);
    auto& rect = o->add<RectTransform>();
    rect.sizeDelta = {kStripItemWidth, kStripItemWidth * kCardAspect};
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0.5f};
    auto& image = o->add<UiImage>();
    image.color = Colour(0.2f, 0.13f, 0.3f, 1);
    image.cornerRadius = 12;
    image.borderWidth = 6;
    image.borderColor = kGold;
    o->add<insidedeckui>().isitem = true;
    return o;
}

}  // namespace

void registerScreens(Scene& scene) {
    scene.registerTemplate(std::string(kLandscapeScreen), buildLandscape);
    scene.registerTemplate(std::string(kPortraitScreen), buildPortrait);
    scene.registerTemplate(std::string(kStripItem), buildStripItem);
}

}  // namespace zr::decks
