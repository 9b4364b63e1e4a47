// The main scene: the table floor, the height references, the contract
// objects, the table camera and the corner groups with the table's own
// controls. Other features add theirs through scene extensions.
#include "table/table.h"

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/builders.h"
#include "table/camera_rig.h"
#include "table/contract.h"
#include "table/controller.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/layout.h"
#include "table/panel_opener.h"
#include "table/panels.h"
#include "table/spawning.h"
#include "table/widgets3d.h"

namespace zr::table {

namespace {

constexpr float kFloorHeight = -0.2f;  // the table surface; shadows lie just above it
constexpr float kCeiling = 3.0f;
constexpr float kControlsHeight = 5.0f;  // corner groups float between the dice and the camera
constexpr float kTile = kTileSize;
constexpr float kGap = kTileGap;
// The centre of a corner's first tile, one gap in from both edges.
constexpr float kCornerInset = kGap + kTile / 2;

const PhysicsMaterial kFelt{0.7f, 0.35f, 0.002f};

void buildFloor(Scene& s) {
    ObjectRef floor = s.create("yer");
    floor->tag = std::string(tags::floor);
    floor->setPosition({0, kFloorHeight, 0});
    auto& box = floor->add<BoxCollider>();
    box.setSize({kPlaneSize, 0.4f, kPlaneSize});
    box.setCenter({0, -0.2f, 0});
    box.material = kFelt;
    floor->add<itemdetection>();

    s.create(std::string(names::alt))->setPosition({0, kFloorHeight, 0});
    s.create(std::string(names::ust))->setPosition({0, kCeiling, 0});
    s.create(std::string(names::fakeui))->setPosition({0, kControlsHeight, 0});
}

void buildContractObjects(Scene& s) {
    s.create(std::string(names::itemdetection))->add<itemdetection>();
    s.create(std::string(names::scaletext))->add<scaletext>().deger = 1.5f;
    makeCanvas(s, std::string(names::canvas));
}

ObjectRef buildCamera(Scene& s) {
    ObjectRef cam = s.create("Main Camera");
    cam->setPosition({0, 10, 0});
    cam->setEulerAngles({90, 0, 0});
    auto& camera = cam->add<Camera>();
    camera.orthographic = true;
    camera.nearClip = 0.3f;
    camera.farClip = 100;
    camera.background = backgroundColour(s.prefs());
    // The dimming overlay is the camera's first child, shown by the text entry box.
    ObjectRef dim = makeVeil(s, cam, "dim", 100, Colour(0, 0, 0, 0.55f));
    dim->setLocalPosition({0, 0, 1});
    dim->setActive(false);
    cam->add<AudioListener>();
    return cam;
}

// A corner group at the controls' height whose tiles run from `first` by `step`.
ObjectRef makeCornerGroup(Scene& s, std::string_view name, glm::vec3 first, glm::vec3 step) {
    ObjectRef group = s.create(std::string(name));
    group->setPosition({0, kControlsHeight, 0});
    auto& line = group->add<cornergroup>();
    line.first = first;
    line.step = step;
    return group;
}

// The add-dice menu is one line of tiles from its first tile: the limiter turns it to run
// right of the toggle on landscape screens and down beside the group's column on portrait ones.
constexpr float kBarStep = kTile + kGap;
void placeInBar(ObjectRef tile, int index) { tile->setLocalPosition({kBarStep * static_cast<float>(index), 0, 0}); }

void addSpawnButton(Scene& s, ObjectRef content, const DieKind& kind, int index) {
    TileStyle style;
    style.icon = dieIcon(kind.name);
    const std::string_view caption = kind.buttonText.empty() ? kind.caption : kind.buttonText;
    ObjectRef button = makeTile(s, content, std::string(kind.buttonName), std::string(caption), kTile, style);
    auto& spawner = button->add<createdice>();
    // The custom-die button's dialog comes from the dice-set feature; without it the button makes nothing.
    if (kind.buttonName == names::customDieButton)
        spawner.prefabtwo = TemplateRef{templatePathFor(kind.name)};
    else
        spawner.prefab = TemplateRef{templatePathFor(kind.name)};
    placeInBar(button, index);
}

// A marker that follows how far a corner group's controls reach towards the middle of the view.
ObjectRef makeCornerMarker(Scene& s, std::string name, std::string_view group, glm::vec2 toward) {
    ObjectRef marker = s.create(std::move(name));
    marker->setPosition({0, kControlsHeight, 0});
    auto& m = marker->add<cornermarker>();
    m.group = std::string(group);
    m.toward = toward;
    m.gap = kGap;
    return marker;
}

ObjectRef buildAddDiceGroup(Scene& s) {
    ObjectRef group = makeCornerGroup(s, names::plusgroup, {kCornerInset, 0, -kCornerInset}, {0, 0, -(kTile + kGap)});
    TileStyle accent;
    accent.fill = Colour(0.91f, 0.64f, 0.24f, 0.95f);
    accent.glyph = Colour(0.1f, 0.08f, 0.05f, 1);
    accent.glyphSize = 0.7f;
    ObjectRef bar = addCornerTile(s, names::plusgroup, std::string(names::bar), "+", accent);
    bar->add<artibutonu>().acik = false;

    // Child 0: the menu, pivoting at its first tile one step right of the toggle. The toggle
    // is turned like a text, so the pivot turns about the view axis; inside it the content is
    // turned back onto the table's axes.
    ObjectRef menu = s.create(std::string(tags::addDiceBar), bar);
    menu->tag = std::string(tags::addDiceBar);
    menu->setLocalPosition({kBarStep, 0, 0});
    // Turned for the screen it is built on already: the limiter runs only while the menu is open.
    if (s.screen().height >= s.screen().width) menu->setLocalEulerAngles({0, 0, -90});
    ObjectRef content = s.create("zarlar", menu);
    content->setLocalEulerAngles({-90, 0, 0});
    // Child 1: the indicator, turned while the bar is open.
    s.create("indicator", bar);
    int index = 0;
    for (const DieKind& kind : dieKinds()) addSpawnButton(s, content, kind, index++);
    TileStyle danger;
    danger.fill = Colour(0.62f, 0.2f, 0.2f, 0.92f);
    ObjectRef clear = makeTile(s, content, std::string(names::clearButton), "✕", kTile, danger);
    clear->add<createdice>();
    placeInBar(clear, index);
    content->add<uprighttiles>().reference = bar;

    // The limiter: the far edge of the last tile stays short of the top-right controls on
    // landscape screens and above the help button on portrait ones.
    ObjectRef limitX = makeCornerMarker(s, "sinirx", names::tarot, {-1, 0});
    ObjectRef limitY = makeCornerMarker(s, "siniry", names::deger, {0, 1});
    ObjectRef farEnd = s.create("sinir", content);
    farEnd->setLocalPosition({kBarStep * static_cast<float>(index) + kTile / 2, 0, 0});
    auto& limiter = farEnd->add<sinirscript>();
    limiter.sinirx = limitX;
    limiter.siniry = limitY;
    limiter.scale = menu;
    limiter.zarmenusu = menu;
    return group;
}

ObjectRef buildTotalGroup(Scene& s, ObjectRef controller) {
    ObjectRef group = makeCornerGroup(s, names::deger, {kCornerInset, 0, kGap + 0.5f}, {kTile + kGap, 0, 0});
    const Colour ink(0.96f, 0.96f, 0.98f, 1);
    ObjectRef total = makeFlatText(s, group, "toplam", "0", 0.2f, ink);
    total->get<TextRenderer>()->anchor = TextAnchor::MiddleLeft;
    total->get<TextRenderer>()->outline = 0.15f;
    total->setLocalPosition({kGap + 0.02f, 0, kGap + 0.13f});
    ObjectRef modifier = makeFlatText(s, group, "globalmodifier", "+0", 0.09f, Colour(0.91f, 0.64f, 0.24f, 1));
    modifier->get<TextRenderer>()->anchor = TextAnchor::MiddleLeft;
    modifier->setLocalPosition({kGap + 0.02f, 0, kGap + 0.28f});
    // The help button sits above the total, apart from the groups H hides, so a second H
    // brings back only the dice and deck buttons.
    ObjectRef info = addPanelButton(s, names::deger, "info", "?", TemplateRef{std::string(kHelpPanel)});
    info->tag = std::string(tags::infoButton);
    auto* z = controller->get<zarsenaryosu>();
    z->solalt = total;
    z->degermodifier = modifier;
    return group;
}

void buildMainScene(Scene& s) {
    buildFloor(s);
    buildContractObjects(s);
    ObjectRef general = s.create(std::string(names::generalscripts));
    general->add<zarsenaryosu>();
    ObjectRef cam = buildCamera(s);
    ObjectRef plus = buildAddDiceGroup(s);
    // The top-right group fills leftwards from its corner with the other features' buttons;
    // on portrait screens, narrow beside the add-dice group and its menu's column, in rows of three.
    ObjectRef topRight =
        makeCornerGroup(s, names::tarot, {-kCornerInset, 0, -kCornerInset}, {-(kTile + kGap), 0, 0});
    topRight->get<cornergroup>()->portraitColumns = 3;
    topRight->get<cornergroup>()->portraitRow = {0, 0, -(kTile + kGap)};
    ObjectRef total = buildTotalGroup(s, general);
    auto& guard = s.create("cornerguards")->add<cornerguard>();
    guard.floor = kFloorHeight - 0.5f;
    guard.ceiling = kCeiling;
    auto& anchors = s.create("layout")->add<plusgroupscript>();
    anchors.plusgroup = plus;
    anchors.tarot = topRight;
    anchors.deger = total;
    auto& fit = s.create("cornerfit")->add<cornerfit>();  // after the anchoring, in the same pass
    fit.menu = plus->findInChildren(tags::addDiceBar);
    fit.menuWidth = kTile;
    auto& k = cam->add<kamera>();
    k.plusbutton = plus;
    k.tarotbuton = topRight;
    cam->add<ResponsiveCamera>();
}

}  // namespace

void registerTable(Scene& scene) {
    registerTableMaterials(scene.resources());
    registerDiceTemplates(scene);
    registerHelpPanel(scene);
    scene.registerSceneBuilder(std::string(kMainScene), buildMainScene);
}

}  // namespace zr::table
