#include "spells/spells.h"

#include <glm/trigonometric.hpp>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"
#include "spells/spell_card.h"
#include "table/contract.h"
#include "table/table.h"
#include "table/widgets3d.h"

namespace zr::spells {

namespace {

// ---- the card's shape, in the face's x-y plane (y up the screen), local units ----
constexpr float kWidth = 1.2f, kHeight = 1.7f;
constexpr float kLeft = -kWidth / 2 + 0.08f, kInner = kWidth - 0.16f;  // the text column
constexpr float kCloseSize = 0.13f;
constexpr float kHintGap = 0.075f;
constexpr float kHintSize = 0.05f;
constexpr float kHintLines = 2;  // the room kept for the hint below the card

const Colour kBronze{0.55f, 0.38f, 0.18f, 1};
const Colour kGold{0.74f, 0.58f, 0.3f, 1};
const Colour kParchment{0.96f, 0.92f, 0.82f, 1};
const Colour kBand{0.42f, 0.12f, 0.13f, 1};
const Colour kBandInk{0.99f, 0.94f, 0.82f, 1};
const Colour kInk{0.19f, 0.13f, 0.09f, 1};
const Colour kRedInk{0.48f, 0.17f, 0.12f, 1};
const Colour kFooter{0.86f, 0.78f, 0.6f, 1};

// A rounded rectangle centred at `centre`, facing -z like a text.
MeshPtr roundedRect(glm::vec2 centre, glm::vec2 size, float radius) {
    auto m = std::make_shared<Mesh>();
    constexpr int kSteps = 6;  // per corner
    const glm::vec2 h = size / 2.0f - glm::vec2(radius);
    const glm::vec2 corners[4] = {{h.x, h.y}, {-h.x, h.y}, {-h.x, -h.y}, {h.x, -h.y}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kSteps; ++i) {
            const float a = glm::radians(90.0f * static_cast<float>(c) + 90.0f * static_cast<float>(i) / kSteps);
            const glm::vec2 p = centre + corners[c] + radius * glm::vec2(std::cos(a), std::sin(a));
            m->positions.push_back({p.x, p.y, 0});
        }
    }
    m->normals.assign(m->positions.size(), glm::vec3(0, 0, -1));
    // Counter-clockwise in x-y reads clockwise from -z: wind the fan the other way.
    for (std::uint32_t i = 1; i + 1 < m->positions.size(); ++i) m->indices.insert(m->indices.end(), {0, i + 1, i});
    return m;
}

// One flat piece of the card, `lift` towards the camera above the face.
void addPiece(Scene& s, ObjectRef face, std::string name, glm::vec2 centre, glm::vec2 size, float radius,
              Colour colour, float lift) {
    ObjectRef o = s.create(std::move(name), face);
    o->setLocalPosition({0, 0, -lift});
    auto& r = o->add<MeshRenderer>();
    r.mesh = roundedRect(centre, size, radius);
    auto m = std::make_shared<Material>();
    m->shading = Shading::Unlit;
    m->color = colour;
    m->doubleSided = true;
    if (colour.a < 1) m->transparent = true;
    r.materials.push_back(m);
}

ObjectRef buildSpellCard(Scene& s) {
    ObjectRef root = s.create("spellcard");
    root->tag = std::string(table::tags::froze);
    // The body is what is sized to the view; the card lies flat in it, and its face is
    // turned like a text so that its pieces are laid out in x-y.
    ObjectRef body = s.create("body", root);
    ObjectRef face = s.create("face", body);
    face->setLocalEulerAngles({90, 0, 0});

    // Below the card, the table is dimmed (above the dice, under the corner buttons).
    ObjectRef dim = table::makeVeil(s, root, "dim", 400);
    dim->setLocalPosition({0, -(kCardHeight - 4.5f), 0});
    dim->setLocalEulerAngles({90, 0, 0});

    // Frame: a shadow, a bronze edge, the parchment, a thin gold rule inside it.
    addPiece(s, face, "shadow", {0.025f, -0.03f}, {kWidth + 0.02f, kHeight + 0.02f}, 0.07f, Colour(0, 0, 0, 0.45f), 0);
    addPiece(s, face, "edge", {0, 0}, {kWidth, kHeight}, 0.06f, kBronze, 0.001f);
    addPiece(s, face, "paper", {0, 0}, {kWidth - 0.05f, kHeight - 0.05f}, 0.04f, kParchment, 0.002f);
    addPiece(s, face, "rule", {0, 0}, {kWidth - 0.09f, kHeight - 0.09f}, 0.03f, kGold, 0.003f);
    addPiece(s, face, "page", {0, 0}, {kWidth - 0.104f, kHeight - 0.104f}, 0.025f, kParchment, 0.004f);
    // The title band and the footer band.
    const float bandTop = kHeight / 2 - 0.07f, bandHeight = 0.19f;
    addPiece(s, face, "titleband", {0, bandTop - bandHeight / 2}, {kWidth - 0.14f, bandHeight}, 0.02f, kBand, 0.005f);
    const float footBottom = -kHeight / 2 + 0.07f, footHeight = 0.1f;
    addPiece(s, face, "footband", {0, footBottom + footHeight / 2}, {kWidth - 0.14f, footHeight}, 0.02f, kFooter, 0.005f);
    // Rules under the heading and under the details.
    addPiece(s, face, "headrule", {0, 0.5f}, {kInner, 0.006f}, 0, kGold, 0.005f);
    addPiece(s, face, "detailrule", {0, 0.225f}, {kInner, 0.006f}, 0, kGold, 0.005f);

    auto& card = root->add<spells>();
    // Display targets are empty texts, so a card without a spell never looks like one.
    card.bir = table::makeFaceText(s, face, "bir", {0, bandTop - bandHeight / 2}, 0.085f, kBandInk, TextAnchor::MiddleCenter, true);
    card.iki = table::makeFaceText(s, face, "iki", {kLeft, 0.55f}, 0.048f, kRedInk, TextAnchor::MiddleLeft, true);
    card.uc = table::makeFaceText(s, face, "uc", {kLeft + kInner, 0.55f}, 0.048f, kRedInk, TextAnchor::MiddleRight, true);
    const float rowsTop = 0.445f, rowStep = 0.06f;
    card.dort = table::makeFaceText(s, face, "dort", {kLeft, rowsTop}, 0.046f, kInk, TextAnchor::MiddleLeft);
    card.bes = table::makeFaceText(s, face, "bes", {kLeft, rowsTop - rowStep}, 0.046f, kInk, TextAnchor::MiddleLeft);
    card.alti = table::makeFaceText(s, face, "alti", {kLeft, rowsTop - 2 * rowStep}, 0.046f, kInk, TextAnchor::MiddleLeft);
    card.sekiz = table::makeFaceText(s, face, "sekiz", {kLeft, rowsTop - 3 * rowStep}, 0.046f, kInk, TextAnchor::MiddleLeft);
    const float descriptionTop = 0.195f;
    card.yedi = table::makeFaceText(s, face, "yedi", {kLeft, descriptionTop}, 0.054f, kInk, TextAnchor::UpperLeft);
    card.yedi->get<TextRenderer>()->wrapWidth = kInner;
    card.dokuz = table::makeFaceText(s, face, "dokuz", {0, footBottom + footHeight / 2}, 0.042f, kInk, TextAnchor::MiddleCenter, true);

    auto& layout = root->add<kartduzeni>();
    layout.body = body;
    // The title keeps clear of the close control at the corner.
    layout.lines = {{card.bir, kInner - 0.06f},     {card.iki, kInner * 0.48f}, {card.uc, kInner * 0.48f},
                    {card.dort, kInner},            {card.bes, kInner},         {card.alti, kInner},
                    {card.sekiz, kInner},           {card.dokuz, kInner - 0.04f}};
    layout.description = card.yedi;
    layout.descriptionHeight = descriptionTop - (footBottom + footHeight) - 0.03f;
    layout.extent = {kWidth + kCloseSize, kHeight + kCloseSize / 2 + kHintGap + kHintLines * kHintSize * 1.2f};

    // The close control sits on the card's top-right corner.
    table::TileStyle closeStyle;
    closeStyle.fill = Colour(0.3f, 0.09f, 0.1f, 1);
    closeStyle.glyph = kBandInk;
    ObjectRef close = table::makeTile(s, body, "close", "✕", kCloseSize, closeStyle);
    close->setLocalPosition({kWidth / 2 - 0.015f, 0.02f, kHeight / 2 - 0.015f});
    close->add<kartkapat>().kart = root;

    ObjectRef hint = table::makeFlatText(s, body, "hint", "@spells.hint", kHintSize, Colour(0.93f, 0.93f, 0.96f, 1));
    hint->setLocalPosition({0, 0.01f, -kHeight / 2 - kHintGap + kHintSize / 2});
    auto* hintText = hint->get<TextRenderer>();
    hintText->outline = 0.12f;
    hintText->anchor = TextAnchor::UpperCenter;
    // Its words are those of the language, put in on creation: never wider than the
    // card's text, so that in portrait it keeps clear of the corner buttons beside the
    // card; a long hint takes two lines rather than a smaller size.
    hintText->wrapWidth = kInner;
    hintText->maxWidth = kInner;
    return root;
}

}  // namespace

void registerSpells(Scene& scene) {
    scene.registerTemplate(std::string(kSpellCard), buildSpellCard);
    scene.extendScene(std::string(table::kMainScene), [](Scene& s) {
        if (ObjectRef button = table::addCornerTile(s, table::names::tarot, std::string(kSpellButton), "✦"))
            button->add<buyubutonu>();
    });
}

}  // namespace zr::spells
