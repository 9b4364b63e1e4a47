// The appearance board and where the colour and skin controls are placed: the
// board's template, its row on the settings panel, the rows on a die's edit
// card, and the floor's component.
#include <array>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "platform/ui/widgets.h"
#include "settings/appearance.h"
#include "settings/settings_panel.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/table.h"
#include "table/widgets3d.h"

namespace zr::settings {

namespace {

// Board units before the board is fitted to the view: a square this wide.
constexpr float kBoardSize = 1.9f;
constexpr float kBoardHeight = 6.0f;  // above the corner controls, below the camera
constexpr float kBoardRadius = 0.05f;  // its corners, rounded like the panels'
constexpr float kLift = 0.01f;        // each layer of the board this much nearer the camera
constexpr float kKnobSize = 0.075f;

constexpr Colour kBoardFill{0.118f, 0.133f, 0.188f, 0.97f};
constexpr Colour kBoardEdge{0.204f, 0.231f, 0.314f, 1};
constexpr Colour kCaption{0.95f, 0.96f, 0.98f, 1};
constexpr Colour kMuted{0.66f, 0.70f, 0.78f, 1};
constexpr Colour kTrack{0.27f, 0.31f, 0.40f, 1};
constexpr Colour kAccent{0.91f, 0.64f, 0.24f, 1};  // the interface's amber
constexpr float kTrackThickness = 0.014f;

// Eight colours a player reaches for, in place of three drags.
constexpr std::array<Colour, 8> kBackgroundPresets{{
    {0, 0, 0, 1},
    {0.10f, 0.27f, 0.16f, 1},  // card-table green
    {0.11f, 0.19f, 0.33f, 1},  // deep blue
    {0.33f, 0.09f, 0.11f, 1},  // wine
    {0.36f, 0.24f, 0.15f, 1},  // oak
    {0.22f, 0.22f, 0.24f, 1},  // slate
    {0.29f, 0.17f, 0.36f, 1},  // plum
    {0.80f, 0.78f, 0.72f, 1},  // parchment
}};
constexpr std::array<Colour, 8> kTextPresets{{
    {0, 0, 0, 1},
    {1, 1, 1, 1},
    {0.90f, 0.20f, 0.18f, 1},
    {0.95f, 0.65f, 0.15f, 1},
    {0.98f, 0.90f, 0.25f, 1},
    {0.25f, 0.75f, 0.35f, 1},
    {0.25f, 0.55f, 0.95f, 1},
    {0.65f, 0.35f, 0.85f, 1},
}};

// A press on ✕ closes the board as every sweep does.
class boardclose : public Cloneable<boardclose> {
public:
    void onPressEnd() override { table::panelSweep(scene()); }
};

// A flat rectangle in the local x-z plane, facing the camera above.
ObjectRef makeRect(Scene& scene, ObjectRef parent, std::string name, glm::vec3 at, float w, float h, Colour c) {
    ObjectRef o = scene.create(std::move(name), parent);
    o->setLocalPosition(at);
    o->setLocalScale({w / kPlaneSize, 1, h / kPlaneSize});
    auto& renderer = o->add<MeshRenderer>();
    renderer.mesh = planeMesh();
    auto m = std::make_shared<Material>();
    m->shading = Shading::Unlit;
    m->color = c;
    m->transparent = c.a < 1;
    m->doubleSided = true;
    renderer.materials.push_back(m);
    return o;
}

// A square with rounded corners in the local x-z plane, like the interface's panels.
ObjectRef makeRoundedRect(Scene& scene, ObjectRef parent, std::string name, glm::vec3 at, float side, float radius,
                          Colour c) {
    ObjectRef o = makeRect(scene, parent, std::move(name), at, side, side, c);
    o->setLocalScale(glm::vec3(1));
    o->setLocalEulerAngles({90, 0, 0});  // the mesh lies in x-y facing -z, as a text does
    o->get<MeshRenderer>()->mesh = roundedRectMesh({side, side}, radius);
    return o;
}

ObjectRef makeText(Scene& scene, ObjectRef parent, std::string name, const std::string& text, glm::vec3 at,
                   float size, Colour c, TextAnchor anchor = TextAnchor::MiddleLeft) {
    ObjectRef o = table::makeFlatText(scene, parent, std::move(name), text, size, c);
    o->setLocalPosition(at);
    o->get<TextRenderer>()->anchor = anchor;
    return o;
}

table::TileStyle swatchStyle(Colour c) {
    table::TileStyle s;
    s.fill = c;
    return s;
}

// The track's part left of the knob, in the accent colour, as on the
// interface's sliders. It shares the knob's parent, whose 0 end is at x 0.
class trackfill : public Cloneable<trackfill> {
public:
    ObjectRef knob;
    float thickness = 0;

    void onAfterFrame() override {
        if (!knob) return;
        const float x = std::max(knob->localPosition().x, 0.0f);
        gameObject().setLocalPosition({x / 2, 1.5f * kLift, 0});
        gameObject().setLocalScale({x / kPlaneSize, 1, thickness / kPlaneSize});
    }
    void remapReferences(const ReferenceMap& map) override { map.remap(knob); }
};

// A track from `left` to `left + length` at `at.z`: child 0 the knob (pressed
// and dragged), 1 and 2 the 0 and 255 ends, then the bar and its filled part. Returns the knob.
ObjectRef makeSlider(Scene& scene, ObjectRef parent, std::string name, glm::vec3 at, float length, ObjectRef value) {
    ObjectRef track = scene.create(std::move(name), parent);
    track->setLocalPosition(at);
    table::TileStyle knobStyle;
    knobStyle.fill = Colour(0.96f, 0.97f, 0.99f, 1);
    ObjectRef knob = table::makeTile(scene, track, "knob", "", kKnobSize, knobStyle);
    // Round, as the interface's slider knobs are.
    if (auto* r = knob->get<MeshRenderer>(); r && !r->materials.empty()) {
        r->mesh = roundedRectMesh({kKnobSize, kKnobSize}, kKnobSize / 2);
        r->materials[0]->mainTexture = {};
    }
    knob->setLocalPosition({0, 2 * kLift, 0});
    // A fingertip's worth around the knob.
    if (auto* box = knob->get<BoxCollider>()) box->setSize({kKnobSize * 1.8f, kKnobSize * 1.8f, 0.02f});
    scene.create("min", track)->setLocalPosition({0, 2 * kLift, 0});
    scene.create("max", track)->setLocalPosition({length, 2 * kLift, 0});
    makeRect(scene, track, "bar", {length / 2, kLift, 0}, length, kTrackThickness, kTrack);
    auto& fill = makeRect(scene, track, "fill", {0, 1.5f * kLift, 0}, 0, kTrackThickness, kAccent)->add<trackfill>();
    fill.knob = knob;
    fill.thickness = kTrackThickness;
    auto& slider = knob->add<sliderbutton>();
    slider.min = track->child(1);
    slider.max = track->child(2);
    slider.result = value;
    slider.button = knob;
    return knob;
}

// Where a picker's parts go, from its top-left corner (board units).
struct PickerShape {
    float swatch;          // edge of the swatch
    glm::vec2 swatchAt;    // its centre (x, z)
    float trackLeft;       // where the tracks start
    float presetSize;
    float presetZ;         // the presets' row
    float height;          // what the picker takes, top to bottom
    float captionSize;
    Colour captionColour;
    float channelSize;     // the R, G, B letters
    float valueSize;       // the 0-255 numbers
};
// On the board: a large swatch left of the sliders.
constexpr PickerShape kBoardPicker{0.24f, {0.12f, -0.2f}, 0.36f, 0.12f, -0.47f, 0.56f, 0.06f, kCaption, 0.045f, 0.05f};
// The card's controls are the board's in their narrow shape, drawn this much smaller.
constexpr float kCardScale = 0.7f;
// The edit card's own captions ("Label", "Modifier"): their size on the card and their colour.
constexpr float kCardCaptionSize = 0.048f;
constexpr Colour kCardCaption{0.6f, 0.63f, 0.72f, 1};
// On a card, narrower: a small swatch at the end of the caption's line. Its
// caption matches the card's own; letters and numbers stay readable once shrunk.
constexpr PickerShape kCardPicker{0.09f,        {0, 0}, 0.1f, 0.1f, -0.42f, 0.49f, kCardCaptionSize / kCardScale,
                                  kCardCaption, 0.052f, 0.058f};

// A picker: caption, swatch, three sliders with their values, eight presets,
// hanging down from `top`. A swatchAt.x of 0 puts the swatch at the right end.
ObjectRef addPicker(Scene& scene, ObjectRef board, std::string name, const std::string& caption, float top,
                    float left, float width, const PickerShape& shape, const std::array<Colour, 8>& presets,
                    const std::string& presetPrefix) {
    ObjectRef section = scene.create(name, board);
    section->setLocalPosition({left, 0, top});
    makeText(scene, section, "caption", caption, {0, 2 * kLift, 0}, shape.captionSize, shape.captionColour);

    const float swatch = shape.swatch;
    const glm::vec3 swatchAt{shape.swatchAt.x > 0 ? shape.swatchAt.x : width - swatch / 2, 0, shape.swatchAt.y};
    // A hairline round the swatch, so black and dark colours read as a swatch.
    makeRect(scene, section, "swatchedge", swatchAt + glm::vec3(0, kLift / 2, 0), swatch + 0.016f, swatch + 0.016f,
             kMuted);
    ObjectRef picker = makeRect(scene, section, "swatch", swatchAt + glm::vec3(0, kLift, 0), swatch, swatch, kBlack);
    auto& selector = picker->add<themeselector>();

    const float trackLeft = shape.trackLeft;
    const float trackLength = std::max(0.2f, width - trackLeft - 0.2f);
    const char* channels[3] = {"R", "G", "B"};
    ObjectRef texts[3], knobs[3];
    for (int i = 0; i < 3; ++i) {
        const float z = -0.1f - 0.1f * static_cast<float>(i);
        makeText(scene, section, std::string("channel") + channels[i], channels[i], {trackLeft - 0.07f, 2 * kLift, z},
                 shape.channelSize, kMuted, TextAnchor::MiddleCenter);
        texts[i] = makeText(scene, section, std::string("value") + channels[i], "0",
                            {trackLeft + trackLength + 0.12f, 2 * kLift, z}, shape.valueSize, kCaption,
                            TextAnchor::MiddleCenter);
        knobs[i] = makeSlider(scene, section, std::string("track") + channels[i], {trackLeft, 0, z}, trackLength, texts[i]);
    }
    selector.r = texts[0];
    selector.g = texts[1];
    selector.b = texts[2];
    selector.rb = knobs[0];
    selector.gb = knobs[1];
    selector.bb = knobs[2];

    const float size = shape.presetSize;
    const float step = (width - size) / 7;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        ObjectRef tile = table::makeTile(scene, section, presetPrefix + std::to_string(i), "", size,
                                         swatchStyle(presets[i]));
        tile->setLocalPosition({size / 2 + step * static_cast<float>(i), kLift, shape.presetZ});
        auto& preset = tile->add<colourpreset>();
        preset.picker = picker;
        preset.colour = presets[i];
    }
    return picker;
}
constexpr float kPickerHeight = kBoardPicker.height;

// An inert sample die: shown, never thrown, counted or shadowed.
ObjectRef makeSampleDie(Scene& scene, ObjectRef parent, glm::vec3 at) {
    ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor("d6")}, glm::vec3(0));
    if (!die) return {};
    if (auto* body = die->get<table::publiczarscrpit>()) body->pasif = true;
    die->tag = "";
    if (ObjectRef display = die->child(0)) display->tag = "";
    while (auto* c = die->get<Collider>()) die->removeComponent(*c);
    if (auto* rb = die->get<RigidBody>()) die->removeComponent(*rb);
    if (auto* marker = die->get<table::itemdetection>()) die->removeComponent(*marker);
    die->setLayer(kLayerIgnoreRaycast);
    die->setParent(parent, false);
    die->setLocalPosition(at);
    die->setLocalEulerAngles({20, 30, 10});
    return die;
}

// The skin row: the sample die (child 0), the step buttons and the number, the
// skins on/off box.
void addSkinRow(Scene& scene, ObjectRef board, float top, float left, ObjectRef& sample) {
    ObjectRef caption = makeText(scene, board, "skincaption", "@appearance.skin", {left, 2 * kLift, top}, 0.06f, kCaption);
    (void)caption;
    ObjectRef row = scene.create("skinrow", board);
    row->setLocalPosition({left, 0, top - 0.21f});
    sample = makeSampleDie(scene, row, {0.16f, 0.15f, 0});
    if (sample) sample->setLocalScale(sample->localScale() * 1.5f);

    const float button = 0.14f;
    ObjectRef back = table::makeTile(scene, row, "back", "◀", button);
    back->setLocalPosition({0.48f, kLift, 0});
    ObjectRef number = makeText(scene, row, "skinnumber", "", {0.66f, 2 * kLift, 0}, 0.08f, kCaption,
                                TextAnchor::MiddleCenter);
    ObjectRef forward = table::makeTile(scene, row, "forward", "▶", button);
    forward->setLocalPosition({0.84f, kLift, 0});
    for (ObjectRef b : {back, forward}) b->add<skinselectorbuttons>().name = number;

    ObjectRef box = table::makeTile(scene, row, "skinenabler", "", button, swatchStyle(Colour(0, 1, 0, 1)));
    box->setLocalPosition({1.18f, kLift, 0});
    ObjectRef mark = makeText(scene, row, "checkmark", "✓", {1.18f, 3 * kLift, 0}, 0.11f, kBlack,
                              TextAnchor::MiddleCenter);
    mark->get<TextRenderer>()->overlay = true;
    box->add<skinenabler>().checkmark = mark;
    makeText(scene, row, "skinenablercaption", "@appearance.skins", {1.30f, 2 * kLift, 0}, 0.05f, kMuted);
}

ObjectRef buildBoard(Scene& scene) {
    ObjectRef root = scene.create("appearanceboard");
    root->tag = std::string(table::tags::froze);
    root->add<appearanceboard>();
    // Presses on the board's face stop here instead of reaching the table.
    auto& face = root->add<BoxCollider>();
    face.setSize({kBoardSize, 0.02f, kBoardSize});
    face.isTrigger = true;
    makeRoundedRect(scene, root, "edge", {0, 0, 0}, kBoardSize + 0.008f, kBoardRadius + 0.004f, kBoardEdge);
    makeRoundedRect(scene, root, "face", {0, kLift / 2, 0}, kBoardSize, kBoardRadius, kBoardFill);

    const float left = -kBoardSize / 2 + 0.09f;
    const float width = kBoardSize - 0.18f;
    const float top = kBoardSize / 2 - 0.11f;
    makeText(scene, root, "title", "@appearance.row", {left, 2 * kLift, top}, 0.085f, kCaption);
    ObjectRef close = table::makeTile(scene, root, "close", "✕", 0.13f);
    close->setLocalPosition({kBoardSize / 2 - 0.1f, kLift, top});
    close->add<boardclose>();

    ObjectRef background = addPicker(scene, root, "backgroundpicker", "@appearance.table", top - 0.16f, left, width,
                                     kBoardPicker, kBackgroundPresets, "tablepreset");
    background->get<themeselector>()->ispublic = true;

    ObjectRef text = addPicker(scene, root, "textpicker", "@appearance.numbers", top - 0.2f - kPickerHeight, left, width,
                               kBoardPicker, kTextPresets, "numberpreset");
    auto* textSelector = text->get<themeselector>();
    textSelector->ispublic = true;
    textSelector->textcolor = true;

    ObjectRef sample;
    addSkinRow(scene, root, top - 0.24f - 2 * kPickerHeight, left, sample);
    textSelector->spesifcdie = sample;
    return root;
}

// On a card: the numbers' colour for every die, then in one place the body
// colour of a custom die or the skin of a themed one (a coin has neither).
class cardappearance : public Cloneable<cardappearance> {
public:
    void onCreated() override {
        table::DieCard* card = table::dieCardOf(gameObject());
        const ObjectRef die = card ? card->editedDie() : ObjectRef();
        const std::string kind = die ? std::string(die->name.str()) : std::string();
        const bool custom = table::startsWith(kind, "d_");
        const bool coin = table::startsWith(kind, "coin");
        if (ObjectRef body = gameObject().findInChildren("bodypicker")) body->setActive(custom);
        if (ObjectRef skin = gameObject().findInChildren("ownskin")) skin->setActive(!custom && !coin);
        if (card) card->refit();
    }
};

void addOwnSkinRow(Scene& scene, ObjectRef parent, float top, float left) {
    ObjectRef row = scene.create("ownskin", parent);
    row->setLocalPosition({left, 0, top});
    makeText(scene, row, "caption", "@appearance.ownskin", {0, 2 * kLift, 0}, kCardPicker.captionSize,
             kCardPicker.captionColour);
    const float button = 0.12f;
    ObjectRef back = table::makeTile(scene, row, "back", "◀", button);
    back->setLocalPosition({button / 2, kLift, -0.13f});
    ObjectRef number = makeText(scene, row, "skinnumber", "", {button + 0.1f, 2 * kLift, -0.13f}, 0.07f, kCaption,
                                TextAnchor::MiddleCenter);
    ObjectRef forward = table::makeTile(scene, row, "forward", "▶", button);
    forward->setLocalPosition({1.5f * button + 0.2f, kLift, -0.13f});
    for (ObjectRef b : {back, forward}) b->add<skinselectorbuttons>().name = number;
}

void addCardRows(Scene& scene, ObjectRef card) {
    ObjectRef slot = card->findInChildren(table::slots::dieAppearance);
    if (!slot) return;
    slot->add<cardappearance>();
    ObjectRef rows = scene.create("appearance", slot);
    rows->setLocalScale(glm::vec3(kCardScale));
    const float width = table::slots::dieAppearanceWidth / kCardScale;
    const float left = -width / 2;
    addPicker(scene, rows, "numberpicker", "@appearance.dienumbers", -0.04f, left, width, kCardPicker, kTextPresets,
              "dienumber");
    const float second = -0.12f - kCardPicker.height;  // a clear gap below the numbers' presets
    ObjectRef body = addPicker(scene, rows, "bodypicker", "@appearance.body", second, left, width, kCardPicker,
                               kTextPresets, "diebody");
    body->get<themeselector>()->diebackcolor = true;
    addOwnSkinRow(scene, rows, second, left);
}

void addBoardRow(Scene& scene, ObjectRef root) {
    ObjectRef slot = root->findInChildren(table::slots::publicColours);
    if (!slot) return;
    Stack line = captionedSlotRow(scene, slot, "@appearance.row");
    Scene* s = &scene;
    line.add(makeButton(scene, slot, "@appearance.choose", [s] { openAppearanceBoard(*s); }, false, {200, kSlotRowHeight}))
        ->name = "appearance";
}

void addFloorComponent(Scene& scene) {
    for (ObjectRef floor : scene.findAllWithTag(table::tags::floor)) floor->add<arkaplanresmi>();
}

// How far down from the top of the view the top-right controls reach (one row
// of tiles on a landscape screen, two on a portrait one), plus a gap; the board
// keeps that much clear above and below itself instead of covering them.
float cornerBand(Scene& scene, const Camera& cam, float viewHeight) {
    const auto tiles = table::cornerTilesOnView(scene, cam, table::names::tarot);
    const float lowest = tiles ? std::clamp(tiles->min.y, 0.0f, 1.0f) : 1.0f;
    return (1 - lowest) * viewHeight + table::kTileGap;
}

}  // namespace

void appearanceboard::onFrame() {
    Camera* cam = scene().mainCamera();
    if (!cam) return;
    const float h = 2 * cam->orthographicSize;
    const float w = h * cam->aspect();
    if (h <= 0 || w <= 0) return;  // a view of no size: keep the last fit
    const glm::vec3 eye = cam->gameObject().position();
    gameObject().setPosition({eye.x, kBoardHeight, eye.z});
    // A window made much smaller after the start keeps its controls' size and leaves
    // them too little room between: the board then covers them rather than shrink away.
    const float shorter = std::min(w, h);
    const float clear = std::max(h - 2 * cornerBand(scene(), *cam, h), 0.5f * shorter);
    const float side = std::min(shorter * 0.96f, clear);
    gameObject().setLocalScale(glm::vec3(side / kBoardSize));
}

ObjectRef openAppearanceBoard(Scene& scene) {
    table::panelSweep(scene);
    ObjectRef board = scene.instantiate(TemplateRef{std::string(kAppearanceBoard)});
    return board;
}

void registerAppearance(Scene& scene) {
    scene.registerTemplate(std::string(kAppearanceBoard), buildBoard);
    scene.extendTemplate(std::string(table::hosts::settingsPanel), addBoardRow);
    scene.extendTemplate(std::string(table::hosts::editCard), addCardRows);
    scene.extendScene(std::string(table::kMainScene), addFloorComponent);
}

}  // namespace zr::settings
