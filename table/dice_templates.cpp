/*
 * Turns the die shapes into scene templates and registers the materials they wear. The table in
 * dieKinds() drives it: for each entry the shape is made once, and the registered builder
 * assembles a body, collider, value display and printed face texts from it. The order in which
 * children are added is a contract with the die's code, which finds the value display, the type
 * text and the face texts by index. Materials are looked up by path while a die or shadow is being
 * built, so they need to be registered by then; a failed lookup leaves the renderer without one.
 */
#include "table/dice_templates.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <memory>

#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_shapes.h"
#include "table/die.h"

namespace zr::table {

namespace {

constexpr std::string_view kMetallicMaterial = "Material/dice_metal";
constexpr std::string_view kCoinMaterial = "Material/coin";
constexpr std::string_view kCustomMaterial = "Material/dice_custom";
constexpr std::string_view kShadowMaterial = "Material/golge";

// Dice: hard resin on felt. Light enough to tumble, heavy enough not to skate.
constexpr float kDieMass = 1.0f;
const PhysicsMaterial kDieSurface{0.7f, 0.45f, 0.002f};

// Copies the arrays, so the mesh doesn't depend on the shape's lifetime. Vertices stay duplicated
// per face, which keeps the shading flat.
MeshPtr meshFrom(const DieShape& shape) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = shape.positions;
    mesh->normals = shape.normals;
    mesh->indices = shape.indices;
    return mesh;
}

// A text's rotation: reads along +x, +y up, seen from local -z; here -z is the face normal.
glm::quat textRotation(const glm::vec3& normal, const glm::vec3& up) {
    // The three axes form a proper rotation, as quat_cast needs. With normal (0,1,0) and up
    // (0,0,1), z is (0,-1,0), x is (1,0,0) and y comes back as (0,0,1), equal to up. An up
    // parallel to the normal would make the cross product zero and the normalize meaningless. The
    // die's cocked test depends on local -z being the face normal.
    const glm::vec3 z = -normal;
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

ObjectRef addText(Scene& scene, ObjectRef parent, std::string name, std::string text, float size) {
    ObjectRef o = scene.create(std::move(name), parent);
    auto& t = o->add<TextRenderer>();
    t.text = std::move(text);
    t.size = size;
    o->setLayer(scene.layerNamed("yazilar"));
    return o;
}

// The value display: drawn over the table beside the die (the die places it each frame);
// its children, in the display's own text units: label below, a spare backing, the type text above.
void addValueDisplay(Scene& scene, ObjectRef die) {
    ObjectRef display = addText(scene, die, "deger", "", 0.05f);
    display->tag = std::string(tags::valueDisplay);
    auto* text = display->get<TextRenderer>();
    text->depthOffset = 1.0f;  // above every die on the table, below the floating controls
    text->bold = true;
    text->anchor = TextAnchor::LowerLeft;
    text->outline = 0.14f;
    text->outlineColor = Colour(1, 1, 1, 0.9f);
    display->setLocalEulerAngles({90, 0, 0});

    ObjectRef label = addText(scene, display, "label", "", 0.032f);
    label->get<TextRenderer>()->depthOffset = 1.0f;
    label->get<TextRenderer>()->outline = 0.14f;
    label->get<TextRenderer>()->outlineColor = Colour(1, 1, 1, 0.9f);
    label->get<TextRenderer>()->anchor = TextAnchor::UpperLeft;
    // Only a starting place: placeValue sets this position and the anchors again for each spot it
    // tries.
    label->setLocalPosition({0, -kLabelGap, 0});

    // Even while inactive this holds child index 1, so that the type text is child 2, where
    // typeTextOf looks for it.
    ObjectRef backing = scene.create("backing", display);
    backing->setActive(false);  // reserved for a badge behind the value; hidden by default

    ObjectRef type = addText(scene, display, "type", "", 0.03f);
    auto* typeText = type->get<TextRenderer>();
    // Stays off until showResult enables it, which it does only for custom dice; a disabled text
    // is left out of the box used to find room for the value.
    typeText->enabled = false;
    typeText->depthOffset = 1.0f;
    typeText->outline = 0.14f;
    typeText->outlineColor = Colour(1, 1, 1, 0.9f);
    typeText->anchor = TextAnchor::LowerLeft;
    type->setLocalPosition({0, 0.052f, 0});
}

ObjectRef buildDie(Scene& scene, const std::string& name, const DieShape& shape, std::string_view material) {
    ObjectRef die = scene.create(name);
    auto& renderer = die->add<MeshRenderer>();
    renderer.mesh = meshFrom(shape);
    if (scene.resources().material(material)) renderer.materials.push_back(scene.resources().material(material));
    auto& collider = die->add<MeshCollider>();
    // These points also serve as the die's silhouette when a neighbour looks for a free spot for
    // its value.
    collider.points = shape.hull;
    collider.material = kDieSurface;
    auto& rb = die->add<RigidBody>();
    rb.mass = kDieMass;
    rb.angularDamping = 0.15f;
    rb.linearDamping = 0.05f;
    rb.continuous = true;
    rb.evenInertia = !startsWith(name, "coin");  // a coin is no regular solid, and fair either way
    die->add<publiczarscrpit>();
    die->add<itemdetection>();

    // Must come before the face texts: the die takes child 0 as its display, and
    // renumberCustomFaces rewrites the children from index 1 on.
    addValueDisplay(scene, die);
    for (const DieFaceLabel& label : shape.labels) {
        ObjectRef face = addText(scene, die, label.text, label.text, label.size);
        face->setLocalPosition(label.centre);
        face->setLocalRotation(textRotation(label.normal, label.up));
        face->get<TextRenderer>()->underline = label.underline;
        face->get<TextRenderer>()->bold = true;
    }
    return die;
}

// Tests the same prefixes as setdieskin, which leaves the coin's material alone, tints the "d_"
// one and may put a theme over the metal.
std::string_view materialFor(std::string_view name) {
    if (startsWith(name, "coin")) return kCoinMaterial;
    if (startsWith(name, "d_")) return kCustomMaterial;
    return kMetallicMaterial;
}

ObjectRef buildShadow(Scene& scene) {
    ObjectRef shadow = scene.create("golge");
    auto& r = shadow->add<MeshRenderer>();
    r.mesh = discMesh(32);
    if (auto m = scene.resources().material(kShadowMaterial)) r.materials.push_back(m);
    shadow->add<golge>();
    // golge multiplies this base by (distance to die + 0.8753184) * die scale * 10: at die scale
    // 0.1 and distance 0.1246816 the factor is 1, and 0.5 farther away it is 1.5, giving 0.039.
    shadow->setLocalScale(glm::vec3(0.026f));  // a soft rim just past the die at rest
    return shadow;
}

MaterialPtr makeMaterial(std::string name, Shading shading, Colour colour, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->shading = shading;
    m->color = colour;
    m->transparent = transparent;
    return m;
}

}  // namespace

// Makes the geometry afresh on each call, so a caller that needs it repeatedly should keep the
// result.
DieShape shapeOf(std::string_view dieName) {
    for (const DieKind& kind : dieKinds()) {
        if (kind.name != dieName) continue;
        return kind.make();
    }
    return {};
}

const std::vector<DieKind>& dieKinds() {
    static const std::vector<DieKind> kinds = {
        {"d4", "d4button", "d4", makeD4},
        {"d6", "d6button", "d6", makeD6},
        {"d8", "d8button", "d8", makeD8},
        {"d10", "d10button", "d10", makeD10},
        {"d100", "d100button", "d100", makePercentileD10},
        {"d12", "d12button", "d12", makeD12},
        {"d20", "d20button", "d20", makeD20},
        {"coin", "coinbutton", "coin", makeCoin, "@bar.coin"},
        {"d_custom", names::customDieButton, "d?", makeCustomDie},
    };
    return kinds;
}

std::string templatePathFor(std::string_view dieName) { return "dice/" + std::string(dieName); }

void registerTableMaterials(Resources& resources) {
    resources.registerMaterial(std::string(kThemeMaterial), makeMaterial("alldices_theme", Shading::DiceTheme, kWhite));
    resources.registerMaterial(std::string(kMetallicMaterial),
                               makeMaterial("dice_metal", Shading::Metallic, Colour(0.78f, 0.8f, 0.84f, 1)));
    resources.registerMaterial(std::string(kCoinMaterial),
                               makeMaterial("coin", Shading::Metallic, Colour(0.93f, 0.74f, 0.3f, 1)));
    // The green is a placeholder; setdieskin writes the die's own background colour over it.
    resources.registerMaterial(std::string(kCustomMaterial), makeMaterial("dice_custom", Shading::Lit, Colour(0, 1, 0, 1)));
    resources.registerMaterial(std::string(kShadowMaterial),
                               makeMaterial("golge", Shading::Shadow, Colour(0, 0, 0, 0.5f), true));
}

void registerDiceTemplates(Scene& scene) {
    for (const DieKind& kind : dieKinds()) {
        const std::string name(kind.name);
        // Shared so that copies of the builder refer to one shape; the name is captured by value
        // because it ends with the loop pass.
        auto shape = std::make_shared<DieShape>(shapeOf(name));
        scene.registerTemplate(templatePathFor(name), [name, shape](Scene& s) {
            return buildDie(s, name, *shape, materialFor(name));
        });
    }
    scene.registerTemplate(std::string(kShadowTemplate), buildShadow);
}

}  // namespace zr::table
