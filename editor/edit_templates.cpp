#include "editor/edit_templates.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>
#include <memory>

#include "editor/edit_components.h"
#include "editor/editor.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"
#include "table/contract.h"
#include "table/panels.h"
#include "table/widgets3d.h"

namespace zr::editor {

namespace {

// ---- the card's geometry, in card units (x right, z up the screen) ----
constexpr float kFaceY = -2.0f;  // the face lies this far below the camera, above the table's controls
constexpr float kCardW = 0.78f;
constexpr float kCardTop = 0.81f;  // the face's top edge; the rest is stacked below
// Below the modifier row: the appearance row (when filled) and the Done button.
constexpr float kModifierBottom = -0.415f;
constexpr float kRowGap = 0.05f;
constexpr glm::vec2 kDoneSize{0.42f, 0.13f};
constexpr float kBottomPadding = 0.045f;
// A card taller than this (a full appearance row) is drawn smaller to fit the view.
constexpr float kMaxCardH = 1.72f;
constexpr float kPreviewX = -0.13f;  // the preview die, left of the frame's centre
constexpr float kInnerW = kAppearanceRowWidth;  // the fields, the frame and the appearance row
constexpr float kFieldH = 0.15f;
constexpr float kFieldPadding = 0.03f;  // between a piece's edge and its text
constexpr float kPreviewZ = 0.37f, kPreviewH = 0.52f;
constexpr float kCornerRadius = 0.07f;
constexpr std::string_view kDoneButton = "kapat";
constexpr float kLift = 0.01f;  // pieces above the face
constexpr float kTextLift = 0.004f;  // texts above their piece

const Colour kFace = Colour(0.118f, 0.133f, 0.188f, 1);
const Colour kFrame = Colour(0.17f, 0.19f, 0.26f, 1);
const Colour kField = Colour(0.067f, 0.078f, 0.11f, 1);
const Colour kSecondary = Colour(0.224f, 0.251f, 0.337f, 1);
const Colour kAccent = Colour(0.91f, 0.64f, 0.24f, 1);
const Colour kInk = Colour(0.96f, 0.96f, 0.98f, 1);
const Colour kMuted = Colour(0.6f, 0.63f, 0.72f, 1);
const Colour kDark = Colour(0.1f, 0.08f, 0.05f, 1);

// A flat rounded piece lying on the card, facing the camera.
ObjectRef makePiece(Scene& scene, ObjectRef parent, std::string name, glm::vec2 size, Colour fill, glm::vec3 at,
                    float radius = 0.035f) {
    ObjectRef piece = scene.create(std::move(name), parent);
    piece->setLocalPosition(at);
    piece->setLocalEulerAngles({90, 0, 0});
    auto& renderer = piece->add<MeshRenderer>();
    renderer.mesh = roundedRectMesh(size, radius);
    auto material = std::make_shared<Material>();
    material->name = "cardpiece";
    material->shading = Shading::Unlit;
    material->color = fill;
    material->transparent = true;
    material->doubleSided = true;
    material->depthWrite = true;  // hides the table and its controls below the card
    renderer.materials.push_back(material);
    return piece;
}

// Keeps a text no wider than `width` (a translation may be longer than the English).
void fitTo(ObjectRef o, float width, float size) {
    auto& fit = o->add<FitText>();
    fit.width = width;
    fit.size = size;
}

// A text in its parent's plane (the parent already faces the camera), at most `width` wide.
TextRenderer& addText(Scene& scene, ObjectRef o, const std::string& text, float size, Colour colour, float width) {
    scene.noteMarkedText(o, text);
    auto& t = o->add<TextRenderer>();
    t.text = text;
    t.size = size;
    t.color = colour;
    t.depthOffset = kTextLift;
    fitTo(o, width, size);
    return t;
}

ObjectRef makeCaption(Scene& scene, ObjectRef face, std::string name, const std::string& text, float size,
                      Colour colour, glm::vec3 at) {
    ObjectRef o = table::makeFlatText(scene, face, std::move(name), text, size, colour);
    o->setLocalPosition(at);
    auto* t = o->get<TextRenderer>();
    t->anchor = TextAnchor::MiddleLeft;
    t->depthOffset = kTextLift;
    fitTo(o, kInnerW, size);
    return o;
}

void makePressable(ObjectRef piece, glm::vec2 size) {
    auto& box = piece->add<BoxCollider>();
    box.setSize({size.x, size.y, 0.02f});
    box.isTrigger = true;
}

// A tappable field showing the die's label (or modifier): the piece carries its own text.
ObjectRef makeField(Scene& scene, ObjectRef face, std::string name, glm::vec2 size, glm::vec3 at, bool num) {
    ObjectRef field = makePiece(scene, face, std::move(name), size, kField, at);
    auto& text = addText(scene, field, "", 0.07f, kInk, size.x - 2 * kFieldPadding);
    text.bold = true;
    // A long label takes two lines rather than one tiny one.
    if (!num) field->get<FitText>()->height = size.y - 2 * kFieldPadding;
    makePressable(field, size);
    auto& binding = field->add<baglanti>();
    binding.text = field;
    binding.editbox = TemplateRef{std::string(kEditBoxTemplate)};
    binding.num = num;
    binding.baslik = num ? "@editor.modifier" : "@editor.label";
    binding.aciklama = num ? "@editor.modifierhelp" : "@editor.labelhelp";
    return field;
}

ObjectRef buildCard(Scene& scene) {
    ObjectRef root = scene.create("kart");
    auto& card = root->add<kartanimasyonu>();
    card.dikey = true;
    root->add<BoxCollider>().isTrigger = true;

    // Child 0: where the preview copy sits, its centre above the face, left of the
    // frame's centre so its value and label have room on its right (placed by layoutCard).
    scene.create("onizleme", root);

    ObjectRef face = scene.create(std::string(kCardFace), root);
    makePiece(scene, face, "zemin", {kCardW, 1}, kFace, {0, 0, 0}, kCornerRadius);
    const float left = -kInnerW / 2;
    makeCaption(scene, face, "baslik", "@editor.title", 0.075f, kInk, {left, kLift, 0.70f});
    makePiece(scene, face, std::string(kPreviewFrame), {kInnerW, kPreviewH}, kFrame, {0, kLift / 2, kPreviewZ});

    makeCaption(scene, face, "etiketbaslik", "@editor.label", 0.048f, kMuted, {left, kLift, 0.05f});
    ObjectRef label = makeField(scene, face, "labelfield", {kInnerW, kFieldH}, {0, kLift, -0.075f}, false);
    ObjectRef hint = scene.create("hint", label);
    addText(scene, hint, "@editor.labelhint", 0.05f, kMuted, kInnerW - 2 * kFieldPadding);
    label->get<baglanti>()->hint = hint;

    makeCaption(scene, face, "modifierbaslik", "@editor.modifier", 0.048f, kMuted, {left, kLift, -0.215f});
    constexpr float kSignW = 0.2f, kGap = 0.03f;
    const float modifierW = kInnerW - kSignW - kGap;
    ObjectRef modifier = makeField(scene, face, "modifierfield", {modifierW, kFieldH},
                                   {kInnerW / 2 - modifierW / 2, kLift, -0.34f}, true);
    ObjectRef zero = scene.create("hint", modifier);
    addText(scene, zero, "0", 0.07f, kMuted, modifierW - 2 * kFieldPadding);
    modifier->get<baglanti>()->hint = zero;
    ObjectRef sign = makePiece(scene, face, "signbutton", {kSignW, kFieldH}, kSecondary, {left + kSignW / 2, kLift, -0.34f});
    addText(scene, sign, "±", 0.09f, kInk, kSignW).bold = true;
    makePressable(sign, {kSignW, kFieldH});
    auto& flip = sign->add<baglanti>();
    flip.minus = true;
    flip.text = modifier;

    // Reserved for the colour and skin controls (see editor.h).
    scene.create(std::string(table::slots::dieAppearance), face);

    // The whole face closes the card; the button says so.
    ObjectRef done = makePiece(scene, face, std::string(kDoneButton), kDoneSize, kAccent, {0, kLift, 0});
    addText(scene, done, "@editor.done", 0.065f, kDark, kDoneSize.x - 2 * kFieldPadding).bold = true;
    layoutCard(root);
    return root;
}

// How far what another feature put into the row reaches below the row's top, in card units.
float rowDepth(ObjectRef row, float cardScale) {
    float lowest = row->position().z;
    std::function<void(ObjectRef)> visit = [&](ObjectRef o) {
        for (const ObjectRef& child : o->children()) {
            if (!child->activeSelf()) continue;  // hidden content takes no room
            if (const Renderer* r = child->get<Renderer>()) lowest = std::min(lowest, r->worldBounds().min.z);
            visit(child);
        }
    };
    visit(row);
    return cardScale > 0 ? (row->position().z - lowest) / cardScale : 0.0f;
}

ObjectRef buildEditBox(Scene& scene) {
    constexpr glm::vec2 kWide{420, style::kControlHeight};
    constexpr glm::vec2 kHalf{200, style::kControlHeight};
    table::PanelParts parts = table::makeModalPanel(scene, "metinkutusu", "@editor.label", {460, 0});
    // The camera's overlay dims the table; the panel's own dim only takes the presses.
    if (auto* dim = parts.root->child(0) ? parts.root->child(0)->get<ModalDim>() : nullptr) dim->color.a = 0;
    auto& box = parts.root->add<editbox>();
    box.baslik = parts.panel->child(0);
    const Ref<editbox> self = box.ref<editbox>();

    Stack column = table::contentColumn(parts);
    box.aciklama = column.add(makeLabel(scene, parts.panel, "@editor.labelhelp", {420, 48}, style::kBodySize,
                                        style::kMutedText),
                              Stack::Align::Centre);
    box.aciklama->name = "aciklama";
    ObjectRef field = column.add(makeInputField(scene, parts.panel, "@editor.entrylabel", ContentType::Standard, kWide),
                                 Stack::Align::Centre);
    field->name = "edittbox";
    box.edittbox = field;
    column.gap(style::kSpacing);
    ObjectRef buttons = column.addRow(scene, style::kControlHeight, "buttons");
    Stack row(buttons, Stack::Direction::Right, 0, 20);
    row.add(makeButton(scene, buttons, "@common.cancel", [self] {
        if (self) self->cancel();
    }, false, kHalf))->name = "cancel";
    row.add(makeButton(scene, buttons, "@common.ok", [self] {
        if (self) self->ok();
    }, true, kHalf))->name = "ok";
    row.centre();
    table::fitToColumn(parts, column);
    if (auto* input = field->get<InputField>())
        input->onSubmit = [self](const std::string&) {
            if (self) self->ok();
        };
    return parts.root;
}

}  // namespace

void layoutCard(ObjectRef root) {
    const ObjectRef face = root ? root->findInChildren(kCardFace) : ObjectRef();
    const ObjectRef row = face ? face->findInChildren(table::slots::dieAppearance) : ObjectRef();
    const ObjectRef done = face ? face->findInChildren(kDoneButton) : ObjectRef();
    const ObjectRef backdrop = face ? face->findInChildren("zemin") : ObjectRef();
    auto* box = root ? root->get<BoxCollider>() : nullptr;
    if (!row || !done || !backdrop || !box || !root->child(0)) return;

    float z = kModifierBottom - kRowGap;
    row->setLocalPosition({0, kLift, z});
    const float depth = rowDepth(row, root->worldScale().z);
    if (depth > 0) z -= depth + kRowGap;
    done->setLocalPosition({0, kLift, z - kDoneSize.y / 2});
    const float bottom = z - kDoneSize.y - kBottomPadding;
    const float height = kCardTop - bottom;
    // The card is centred on its root, which sits at the centre of the view.
    const float middle = (kCardTop + bottom) / 2;
    face->setLocalPosition({0, kFaceY, -middle});
    root->child(0)->setLocalPosition({kPreviewX, kFaceY + 0.2f, kPreviewZ - middle});
    backdrop->setLocalPosition({0, 0, middle});
    if (auto* mesh = backdrop->get<MeshRenderer>()) mesh->mesh = roundedRectMesh({kCardW, height}, kCornerRadius);
    box->setSize({kCardW, 0.02f, height});
    box->setCenter({0, kFaceY, 0});
    const float fit = std::min(1.0f, kMaxCardH / height);
    root->setLocalScale({fit, root->localScale().y, fit});
}

void registerCardTemplate(Scene& scene) {
    scene.registerTemplate(std::string(kCardTemplate), buildCard);
}

void registerEditBoxTemplate(Scene& scene) { scene.registerTemplate(std::string(kEditBoxTemplate), buildEditBox); }

void addButtonGroup(Scene& scene, ObjectRef die) {
    const ObjectRef display = die ? die->child(0) : ObjectRef();
    if (!display) return;
    // Built active and untagged: its own creation tags it "froze" and hides it.
    ObjectRef group = scene.create("editbuttons", display);
    group->add<editdiebuttonparent>();

    table::TileStyle pencil;
    pencil.fill = Colour(0.91f, 0.64f, 0.24f, 0.95f);
    pencil.glyph = kDark;
    pencil.glyphSize = 0.62f;
    ObjectRef edit = table::makeTile(scene, group, "editdiebutton", "✎", 1.0f, pencil);
    auto& opener = edit->add<editdiebutton>();
    opener.prefab = TemplateRef{std::string(kCardTemplate)};
    opener.prefab_ = TemplateRef{std::string(kCardTemplate)};  // one card for every kind
    opener.diecreator = table::startsWith(die->name, "d_");

    table::TileStyle danger;
    danger.fill = Colour(0.62f, 0.2f, 0.2f, 0.95f);
    ObjectRef remove = table::makeTile(scene, group, "silbutton", "✕", kRemoveSize, danger);
    remove->setLocalPosition(kRemoveAt);
    remove->add<destroyself>();
}

}  // namespace zr::editor
