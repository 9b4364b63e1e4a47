#include "decks/decks.h"

#include "decks/deck_screen.h"
#include "decks/floating_d20.h"
#include "decks/screens.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_templates.h"
#include "table/die.h"
#include "table/table.h"
#include "table/widgets3d.h"

namespace zr::decks {

namespace {

// Where the floating d20 starts: right of centre, in the upper half of the
// view, above the dice (whose ceiling is 3) and below the corner buttons (5).
constexpr glm::vec3 kFloatingStart{0.55f, 4.0f, 0.45f};
// Its first pose shows face 20 (a row of the face table: Euler x 51, z 54).
constexpr glm::vec3 kFloatingPose{51, 0, 54};
constexpr float kFloatingScale = 2.0f;  // a table d20 at the default dice scale

ObjectRef tableD20(Scene& scene, const glm::vec3& at, const glm::vec3& euler) {
    return scene.instantiate(TemplateRef{table::templatePathFor("d20")}, at, quatFromEuler(euler));
}

// A clone is a d20 of the table: thrown on creation, rolled by table presses,
// its value counted in the total, until a reset removes it.
ObjectRef buildClone(Scene& scene) {
    ObjectRef die = tableD20(scene, {0, 0, 0}, {0, 0, 0});
    if (die) die->name = std::string(kD20Clone);
    return die;
}

// The floating d20 wears the table d20's body and numbers without its
// behaviour: no throws, no table presses, and its value display becomes the
// label, untagged so the total does not count it.
void buildFloatingD20(Scene& scene) {
    ObjectRef die = tableD20(scene, kFloatingStart, kFloatingPose);
    if (!die) return;
    die->name = "floatingd20";
    if (auto* behaviour = die->get<table::publiczarscrpit>()) die->removeComponent(*behaviour);
    if (auto* target = die->get<table::itemdetection>()) die->removeComponent(*target);
    die->setLocalScale(glm::vec3(kFloatingScale));
    if (auto* body = die->get<RigidBody>()) {
        // Weightless and slowed by the air: the drift moves it a few centimetres a second.
        body->useGravity = false;
        body->mass = 1;
        body->linearDamping = 2;
        body->angularDamping = 0.6f;
        body->continuous = false;
    }
    // The table dice's values keep clear of it and of its label.
    die->add<table::valueobstacle>();
    auto& floating = die->add<randomrotation>();
    if (ObjectRef label = die->child(0)) {
        label->tag = std::string();
        label->name = "katsayi";
        if (auto* text = label->get<TextRenderer>()) {
            text->text.clear();
            text->anchor = TextAnchor::MiddleCenter;
            text->size = 0.035f;
        }
        floating.katsayi = label;
    }
    floating.tavan = kFloatingStart.y + 0.5f;
}

void buildDeckShelf(Scene& scene) {
    ObjectRef shelf = scene.create("deckof");
    shelf->tag = std::string(table::tags::deckRoot);
    shelf->setPosition({0, kDeckScreenHeight, 0});
    shelf->add<deckshelf>();
}

// The deck buttons, in the top-right group after the spell book: the picture
// deck (the one tagged "tarotbtn") and the playing cards.
void addDeckButtons(Scene& scene) {
    if (ObjectRef b = table::addCornerTile(scene, table::names::tarot, std::string(kPictureDeckButton), "☾")) {
        b->tag = std::string(table::tags::deckButton);
        b->add<tarotbutton>().deck = std::string(kPictureDeck);
    }
    if (ObjectRef b = table::addCornerTile(scene, table::names::tarot, std::string(kPlayingDeckButton), "♠")) {
        auto& button = b->add<tarotbutton>();
        button.deck = std::string(kPlayingDeck);
        button.useplayingcards = true;
    }
}

void extendMainScene(Scene& scene) {
    addDeckButtons(scene);
    buildDeckShelf(scene);
    buildFloatingD20(scene);
}

}  // namespace

void registerDecks(Scene& scene) {
    scene.registerTemplate(std::string(kD20Clone), buildClone);
    registerScreens(scene);
    scene.extendScene(std::string(table::kMainScene), extendMainScene);
}

}  // namespace zr::decks
