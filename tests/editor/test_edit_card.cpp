// The die edit card on the real table: edit mode, the card and its preview,
// the field bindings and the text entry box.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <functional>
#include <memory>

#include "../table/table_fixture.h"
#include "editor/edit_components.h"
#include "editor/editor.h"
#include "platform/render/camera.h"
#include "platform/ui/widgets.h"
#include "table/camera_rig.h"
#include "table/keys.h"
#include "table/spawning.h"

namespace zr::testing {
namespace {

using editor::baglanti;
using editor::editbox;
using editor::editdiebutton;
using editor::editdiebuttonparent;
using editor::kartanimasyonu;

ObjectRef findBelow(ObjectRef root, std::string_view name) {
    if (!root) return {};
    if (root->name == name) return root;
    for (const ObjectRef& child : root->children())
        if (ObjectRef found = findBelow(child, name)) return found;
    return {};
}

class EditCard : public TableFixture {
protected:
    // A table that is not black: dice cast shadows.
    void presetPrefs() override {
        prefs.set(table::keys::rBackground, 40);
        prefs.set(table::keys::gBackground, 70);
        prefs.set(table::keys::bBackground, 50);
    }
    static ObjectRef groupOf(ObjectRef die) { return findBelow(die, "editbuttons"); }
    static ObjectRef editButtonOf(ObjectRef die) { return findBelow(die, "editdiebutton"); }

    void toggle() {
        ObjectRef button = scene.findWithTag(table::tags::editButton);
        ASSERT_TRUE(button);
        button->get<editdiebutton>()->onPressBegin();
        scene.flushCreations();
    }
    kartanimasyonu* openCard(ObjectRef die) {
        editButtonOf(die)->get<editdiebutton>()->onPressBegin();
        scene.flushCreations();
        return liveCard();
    }
    kartanimasyonu* liveCard() {
        for (auto* card : scene.findComponents<kartanimasyonu>())
            if (!card->gameObject().destroyed()) return card;
        return nullptr;
    }
    static baglanti& binding(kartanimasyonu* card, std::string_view name) {
        return *findBelow(card->object(), name)->get<baglanti>();
    }
    static std::string& shown(kartanimasyonu* card, std::string_view name) {
        return binding(card, name).text->get<TextRenderer>()->text;
    }
    editbox* openBox(kartanimasyonu* card, std::string_view field) {
        binding(card, field).onPressBegin();
        scene.flushCreations();
        return scene.findComponent<editbox>();
    }
    static void typeInto(editbox* box, const std::string& text) { box->edittbox->get<InputField>()->text = text; }
    void tapKey(Key key) {
        scene.input().pressKey(key);
        frames(1);
        scene.input().releaseKey(key);
        frames(1);
    }
    bool textLayerShown() {
        return (scene.mainCamera()->cullingMask >> scene.layerNamed("yazilar")) & 1;
    }
    ObjectRef overlay() { return scene.mainCamera()->gameObject().child(0); }
    ObjectRef restingD20(const std::string& modifier = "0") {
        ObjectRef die = spawn("d20");
        dieOf(die).modifier = modifier;
        frames(150);
        return die;
    }
};

TEST_F(EditCard, EveryDieKindCarriesAHiddenGroupThreeLevelsDownThatKeepsItsNameOnACustomDie) {
    for (const table::DieKind& kind : table::dieKinds()) {
        ObjectRef die = kind.name == "d_custom" ? table::spawnCustomDie(scene, TemplateRef{table::templatePathFor("d_custom")}, 6, "6")
                                               : spawn(std::string(kind.name));
        EXPECT_FALSE(table::isLocked(scene)) << kind.name << ": a die not yet created locks nothing";
        frames(1);
        ObjectRef button = editButtonOf(die);
        ASSERT_TRUE(button) << kind.name;
        EXPECT_EQ(groupOf(die)->tag, table::tags::froze);
        EXPECT_EQ(button->parent()->parent()->parent(), die) << kind.name;
        EXPECT_FALSE(groupOf(die)->activeSelf()) << kind.name;
        EXPECT_EQ(button->get<editdiebutton>()->diecreator, kind.name == "d_custom");
    }
    // Throwing renumbers and renames a custom die's direct children; the group is not one of them.
    holdTable();
    frames(5);
    releaseTable();
    frames(2);
    for (ObjectRef die : scene.findAllWithTag(table::tags::die)) EXPECT_TRUE(editButtonOf(die)) << die->name;
    // The floating d20 wears a d20's body without being a die of the table.
    ObjectRef floating = scene.find("floatingd20");
    ASSERT_TRUE(floating);
    EXPECT_FALSE(groupOf(floating));
    toggle();
    EXPECT_FALSE(findBelow(floating, "editdiebutton"));
}

TEST_F(EditCard, EveryDiesCardIsTheHostWhoseAppearanceSlotOtherFeaturesFill) {
    scene.extendTemplate(std::string(table::hosts::editCard), [](Scene& s, ObjectRef root) {
        s.create("swatch", root->findInChildren(table::slots::dieAppearance));
    });
    ObjectRef custom = table::spawnCustomDie(scene, TemplateRef{table::templatePathFor("d_custom")}, 6, "6");
    for (ObjectRef die : {spawn("d6"), spawn("coin"), custom}) {
        frames(1);
        kartanimasyonu* card = openCard(die);
        ASSERT_TRUE(card) << die->name;
        const ObjectRef slot = card->object()->findInChildren(table::slots::dieAppearance);
        ASSERT_TRUE(slot) << die->name;
        EXPECT_TRUE(slot->findInChildren("swatch")) << die->name;
        EXPECT_EQ(slot->parent()->parent(), card->object()) << "two levels below the card, as the fields";
        card->close();
        frames(1);
    }
}

TEST_F(EditCard, TheCardMakesRoomForWhatFillsItsAppearanceRowAndStaysInTheView) {
    // How deep the row's content is, in card units: none, a few controls, more than the view holds.
    float depth = 0;
    scene.extendTemplate(std::string(table::hosts::editCard), [&depth](Scene& s, ObjectRef root) {
        // Only this test's controls: what other features put in the row is hidden.
        ObjectRef row = root->findInChildren(table::slots::dieAppearance);
        for (const ObjectRef& other : row->children()) other->setActive(false);
        if (depth <= 0) return;
        ObjectRef controls = s.create("controls", row);
        auto mesh = std::make_shared<Mesh>();
        mesh->positions = {{-0.3f, 0, 0}, {0.3f, 0, -depth}};
        controls->add<MeshRenderer>().mesh = mesh;
    });
    ObjectRef die = restingD20();
    Camera* cam = scene.mainCamera();
    for (float d : {0.0f, 0.4f, 1.5f}) {
        depth = d;
        kartanimasyonu* card = openCard(die);
        frames(1);
        const auto boundsOf = [&](std::string_view name) {
            return card->object()->findInChildren(name)->get<Renderer>()->worldBounds();
        };
        const Bounds backdrop = boundsOf("zemin"), done = boundsOf("kapat"), modifier = boundsOf("modifierfield");
        const float scale = card->gameObject().worldScale().z;
        if (d == 0) {
            EXPECT_LT(modifier.min.z - done.max.z, 0.06f * scale) << "an empty row takes no room";
        } else {
            const Bounds row = boundsOf("controls");
            EXPECT_LT(row.max.z, modifier.min.z) << d;
            EXPECT_LT(done.max.z, row.min.z) << d;
        }
        EXPECT_GT(done.min.z, backdrop.min.z) << d;
        // The whole card is on screen and takes the presses everywhere on it.
        const glm::vec3 low = cam->worldToViewport(backdrop.min), high = cam->worldToViewport(backdrop.max);
        EXPECT_GE(std::min(low.y, high.y), 0.0f) << d;
        EXPECT_LE(std::max(low.y, high.y), 1.0f) << d;
        const auto* press = card->gameObject().get<BoxCollider>();
        EXPECT_NEAR(press->size.z * scale, backdrop.max.z - backdrop.min.z, 1e-3) << d;
        EXPECT_NEAR(card->gameObject().position().z + press->center.z * scale, (backdrop.max.z + backdrop.min.z) / 2, 1e-3) << d;
        card->close();
        frames(1);
    }
}

TEST_F(EditCard, TheToggleFlipsEveryGroupAndTwoPressesRestoreThem) {
    ObjectRef a = spawn("d6"), b = spawn("d20"), c = spawn("coin");
    frames(1);
    groupOf(b)->setActive(true);  // one group already shown: each flips on its own
    toggle();
    EXPECT_TRUE(groupOf(a)->activeSelf());
    EXPECT_FALSE(groupOf(b)->activeSelf());
    EXPECT_TRUE(groupOf(c)->activeSelf());
    EXPECT_TRUE(table::isLocked(scene));  // shown groups hold the modal lock
    toggle();
    EXPECT_FALSE(groupOf(a)->activeSelf());
    EXPECT_TRUE(groupOf(b)->activeSelf());
    EXPECT_FALSE(groupOf(c)->activeSelf());
}

TEST_F(EditCard, ShownButtonsFloatOverTheirDieAtFingerSizeWhateverTheDiceScale) {
    ObjectRef die = restingD20();
    toggle();
    for (float scale : {0.5f, 2.0f}) {
        scene.find(table::names::scaletext)->get<table::scaletext>()->deger = scale;
        frames(2);
        ObjectRef button = editButtonOf(die);
        EXPECT_GT(button->position().y, die->position().y + dieOf(die).radius * die->worldScale().x);
        EXPECT_NEAR(button->position().x, die->position().x, 1e-3);
        // A 0.17-unit tile is 61 px on a 720 px high view two units tall.
        EXPECT_NEAR(button->worldScale().x, 0.17f, 1e-3) << scale;
    }
}

// The remove button stands up-right of the pencil, and down-left of it where up-right
// would leave the view: by the right edge and by the top edge.
TEST_F(EditCard, TheRemoveButtonStaysOnScreenBesideADieAtTheViewsEdge) {
    const float halfWidth = scene.mainCamera()->orthographicSize * scene.mainCamera()->aspect();
    const float halfHeight = scene.mainCamera()->orthographicSize;
    struct Case {
        const char* what;
        glm::vec3 at;
        bool turned;
    } cases[] = {
        {"mid-table", {0, 0.2f, 0}, false},
        {"by the right edge", {halfWidth - 0.12f, 0.2f, 0}, true},
        {"by the top edge", {0, 0.2f, halfHeight - 0.12f}, true},
    };
    for (const Case& c : cases) {
        ObjectRef die = spawn("d6", c.at);
        if (auto* rb = die->get<RigidBody>()) rb->isKinematic = true;  // it stays where it is put
        toggle();
        frames(2);
        const ObjectRef remove = findBelow(die, "silbutton");
        const Bounds b = remove->get<MeshRenderer>()->worldBounds();
        for (const glm::vec3& corner : {b.min, b.max}) {
            const glm::vec3 v = scene.mainCamera()->worldToViewport(corner);
            EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) << c.what;
        }
        EXPECT_EQ(remove->localPosition().x < 0, c.turned) << c.what;
        toggle();
        scene.destroy(die);
        frames(1);
    }
}

TEST_F(EditCard, OpeningSeesTheDieHidesTheOtherModalsAndTheTextLayerAndLiesBelowTheCamera) {
    ObjectRef die = restingD20("4");
    dieOf(die).label = "attack";
    toggle();
    kartanimasyonu* card = openCard(die);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->spesificdie, die);
    EXPECT_EQ(shown(card, "labelfield"), "attack");  // the binding saw the die on its creation
    EXPECT_EQ(shown(card, "modifierfield"), "4");
    EXPECT_FALSE(groupOf(die)->activeSelf());
    EXPECT_FALSE(table::isLocked(scene));
    EXPECT_FALSE(textLayerShown());
    frames(1);
    // Everything drawn or pressed on the card lies between the camera's near plane and the controls.
    const float nearPlane = 10 - scene.mainCamera()->nearClip;
    std::function<void(ObjectRef)> check = [&](ObjectRef o) {
        if (auto* r = o->get<Renderer>()) {
            const Bounds b = r->worldBounds();
            EXPECT_LT(b.max.y, nearPlane) << o->name;
            EXPECT_GT(b.min.y, 5.0f) << o->name;
        }
        for (const ObjectRef& child : o->children()) check(child);
    };
    check(card->object());
    // The preview copy and its texts are drawn while the text layer is hidden.
    ObjectRef copy = card->createddie;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->child(0)->layer(), scene.layerNamed(editor::kPreviewTextLayer));
    EXPECT_EQ(copy->child(0)->child(0)->get<TextRenderer>()->text, "attack");
}

TEST_F(EditCard, ThePreviewIsNoTableDieTakesNoPressesAndLeavesTheShadowAlone) {
    ObjectRef die = restingD20("3");
    ASSERT_TRUE(dieOf(die).golge);  // the fixture's background is not black
    const std::string total = scene.find("toplam")->get<TextRenderer>()->text;
    kartanimasyonu* card = openCard(die);
    for (int i = 0; i < 3; ++i) {
        card->getdicedata();  // what the colour and skin controls do after every change
        frames(1);
    }
    EXPECT_TRUE(dieOf(die).golge);
    EXPECT_EQ(scene.findAllWithTag(table::tags::die).size(), 1u);
    EXPECT_EQ(scene.findAllWithTag(table::tags::valueDisplay).size(), 1u);
    frames(5);
    EXPECT_EQ(scene.find("toplam")->get<TextRenderer>()->text, total);
    ObjectRef copy = card->createddie;
    EXPECT_TRUE(dieOf(copy).pasif);
    EXPECT_FALSE(copy->get<Collider>());
    EXPECT_FALSE(copy->get<table::itemdetection>());
    EXPECT_FALSE(groupOf(copy));
    // A right click on the preview removes nothing.
    scene.input().movePointer(scene.mainCamera()->worldToScreen(copy->position()));
    scene.input().pressButton(Button::Secondary);
    frames(1);
    scene.input().releaseButton(Button::Secondary);
    frames(1);
    EXPECT_TRUE(card->createddie);
    EXPECT_TRUE(die);
}

TEST_F(EditCard, ThePreviewsValueAndLabelAndTheFieldsStayInsideTheCardWhateverTheirLength) {
    // The card at its full size: other features' rows hidden.
    scene.extendTemplate(std::string(table::hosts::editCard), [](Scene&, ObjectRef root) {
        for (const ObjectRef& other : root->findInChildren(table::slots::dieAppearance)->children()) other->setActive(false);
    });
    const char* labels[] = {"", "attack", "fire damage against the undead of the northern marsh"};
    // The die at the view's right edge shows its value on its left; the preview does not follow it.
    for (float x : {0.0f, 1.7f}) {
        for (const char* label : labels) {
            ObjectRef die = spawn("d20", {x, 1, 0});
            frames(150);
            dieOf(die).label = label;
            if (x > 0) {
                die->setPosition({x, die->position().y, 0});
                frames(1);
                ASSERT_LT(die->child(0)->position().x, die->position().x) << "the table shows the value on the left";
            }
            kartanimasyonu* card = openCard(die);
            frames(2);
            const Bounds frame = findBelow(card->object(), "cerceve")->get<Renderer>()->worldBounds();
            const ObjectRef copy = card->createddie;
            const glm::vec2 centre(copy->position().x, copy->position().z);
            const float radius = dieOf(copy).radius * copy->worldScale().x;
            const ObjectRef display = card->createddie->child(0);
            for (ObjectRef text : {display, display->child(0)}) {
                const Bounds b = text->get<TextRenderer>()->worldBounds();
                EXPECT_GT(b.min.x, frame.min.x) << label << " at " << x;
                EXPECT_LT(b.max.x, frame.max.x) << label << " at " << x;
                EXPECT_GT(b.min.z, frame.min.z) << label << " at " << x;
                EXPECT_LT(b.max.z, frame.max.z) << label << " at " << x;
                // Beside the die or under it, never over it.
                if (!text->get<TextRenderer>()->text.empty()) {
                    const glm::vec2 nearest = glm::clamp(centre, glm::vec2(b.min.x, b.min.z), glm::vec2(b.max.x, b.max.z));
                    EXPECT_GT(glm::distance(nearest, centre), radius) << label << " at " << x;
                }
            }
            EXPECT_GT(display->get<TextRenderer>()->worldBounds().max.z - display->get<TextRenderer>()->worldBounds().min.z,
                      0.4f * radius) << "the value stays readable";
            if (std::string_view(label).size() > 40) {  // under the die, on more than one line (inside the frame, above)
                EXPECT_NE(display->child(0)->get<TextRenderer>()->shownText().find('\n'), std::string::npos) << label;
            }
            const ObjectRef field = findBelow(card->object(), "labelfield");
            const Bounds piece = field->get<MeshRenderer>()->worldBounds();
            const Bounds text = field->get<TextRenderer>()->worldBounds();
            EXPECT_GE(text.min.x, piece.min.x) << label;
            EXPECT_LE(text.max.x, piece.max.x) << label;
            EXPECT_GE(text.min.z, piece.min.z) << label;
            EXPECT_LE(text.max.z, piece.max.z) << label;
            // The long label takes two lines at more than twice the size one line would allow.
            EXPECT_GT(field->get<TextRenderer>()->size, 0.45f * field->get<editor::FitText>()->size) << label;
            EXPECT_EQ(dieOf(die).label, label);  // fitted, not cut
            card->close();
            scene.destroy(die);
            frames(1);
        }
    }
}

struct ScaleCase {
    const char* what;
    bool dikey, ignorescale;
    float orthographicSize;  // at 1280 x 720
    float expected;          // times the creation scale
};

TEST_F(EditCard, TheCardKeepsItsSizeOnScreenAsTheViewChanges) {
    const ScaleCase cases[] = {
        {"a view 10 high", true, false, 5.0f, 10.0f / 1.9f},
        {"a view 16 wide", false, false, 4.5f, 16.0f / 3.555556f},
        {"ignorescale", true, true, 5.0f, 1.0f},
        {"the default view", true, false, 1.0f, 2.0f / 1.9f},
    };
    for (const ScaleCase& c : cases) {
        ObjectRef root = scene.instantiate(TemplateRef{std::string(editor::kCardTemplate)}, {0, 10, 0});
        auto* card = root->get<kartanimasyonu>();
        card->dikey = c.dikey;
        card->ignorescale = c.ignorescale;
        scene.flushCreations();
        scene.mainCamera()->orthographicSize = c.orthographicSize;
        scene.find("Main Camera")->get<table::ResponsiveCamera>()->enabled = false;  // keep the test's view
        frames(1);
        // The creation scale: below 1 when the filled card was drawn smaller to fit the view.
        EXPECT_NEAR(root->localScale().x, c.expected * card->scal.x, 1e-4) << c.what;
        EXPECT_NEAR(root->localScale().z, c.expected * card->scal.z, 1e-4) << c.what;
        EXPECT_NEAR(root->localScale().y, 1.0f, 1e-6) << c.what;  // the face stays at its height
        scene.destroy(root);
        frames(1);
    }
}

// In a portrait or square window the card that fills the view's height would
// reach under the top-right buttons; it opens just small enough to clear them.
TEST_F(EditCard, TheCardOpensClearOfTheTopRightButtonsInEveryWindowShape) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{720, 1280}, Case{720, 720}, Case{1280, 720}, Case{2560, 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        scene.screen() = {c.width, c.height, 96};  // a first start in a window of this shape
        scene.loadScene(std::string(table::kMainScene));
        frames(2);
        kartanimasyonu* card = openCard(restingD20());
        ASSERT_TRUE(card);
        frames(1);
        Camera& cam = *scene.mainCamera();
        const Bounds face = findBelow(card->object(), "zemin")->get<MeshRenderer>()->worldBounds();
        const glm::vec3 p = cam.worldToViewport(face.min), q = cam.worldToViewport(face.max);
        const float right = std::max(p.x, q.x), top = std::max(p.y, q.y), high = std::abs(q.y - p.y);
        for (const ObjectRef& tile : scene.find(table::names::tarot)->children()) {
            const Bounds t = tile->get<MeshRenderer>()->worldBounds();
            const glm::vec3 a = cam.worldToViewport(t.min), b = cam.worldToViewport(t.max);
            EXPECT_TRUE(right < std::min(a.x, b.x) || top < std::min(a.y, b.y)) << tile->name.str();
        }
        EXPECT_GT(high, 0.6f) << "still most of the view's height";
        // It still follows the view from its creation scale; only the shrink moves that scale.
        EXPECT_NEAR(card->gameObject().localScale().x, card->scal.x * 2 * cam.orthographicSize / 1.9f, 1e-4);
        card->close();
        frames(1);
    }
}

// A card opened in a landscape window that is then turned upright fits itself to the
// new window and stands clear of the buttons there, as if opened in it.
TEST_F(EditCard, ACardTurnedWithItsWindowStaysClearOfTheTopRightButtons) {
    kartanimasyonu* card = openCard(restingD20());
    ASSERT_TRUE(card);
    frames(1);
    scene.screen() = {720, 1280, 96};
    frames(3);
    Camera& cam = *scene.mainCamera();
    const Bounds face = findBelow(card->object(), "zemin")->get<MeshRenderer>()->worldBounds();
    const glm::vec3 p = cam.worldToViewport(face.min), q = cam.worldToViewport(face.max);
    const float right = std::max(p.x, q.x), top = std::max(p.y, q.y);
    for (const ObjectRef& tile : scene.find(table::names::tarot)->children()) {
        const Bounds t = tile->get<MeshRenderer>()->worldBounds();
        const glm::vec3 a = cam.worldToViewport(t.min), b = cam.worldToViewport(t.max);
        EXPECT_TRUE(right < std::min(a.x, b.x) || top < std::min(a.y, b.y)) << tile->name.str();
    }
    EXPECT_GT(std::abs(q.y - p.y), 0.6f) << "still most of the view's height";
    EXPECT_TRUE(card->createddie) << "the preview is back on the card";
}

TEST_F(EditCard, ZoomingRescalesAnOpenCardAndAViewOfNoSizeKeepsTheLastScale) {
    kartanimasyonu* card = openCard(restingD20());
    frames(1);
    const float before = card->gameObject().localScale().x;
    scene.find("Main Camera")->get<table::ResponsiveCamera>()->enabled = false;
    scene.mainCamera()->orthographicSize *= 2;
    frames(1);
    EXPECT_NEAR(card->gameObject().localScale().x, before * 2, 1e-4);
    scene.mainCamera()->orthographicSize = 0;
    frames(1);
    EXPECT_NEAR(card->gameObject().localScale().x, before * 2, 1e-4);
    EXPECT_TRUE(std::isfinite(card->perfectheight));
}

TEST_F(EditCard, TheSignFlipsWholeNumbersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "-5"}, {"-5", "5"}, {"0", "0"}, {"007", "-7"}, {"", ""}, {"abc", "abc"}, {"-", "-"},
        {"2147483647", "-2147483647"},
        {"-2147483648", "-2147483648"},  // its negation does not fit: unchanged
    };
    for (auto [in, out] : cases) EXPECT_EQ(baglanti::flipSign(in), out) << in;
    EXPECT_EQ(baglanti::flipSign(baglanti::flipSign("007")), "7");  // twice restores, in plain decimal

    ObjectRef die = restingD20("2");
    kartanimasyonu* card = openCard(die);
    binding(card, "signbutton").onPressBegin();
    frames(1);
    EXPECT_EQ(dieOf(die).modifier, "-2");
    binding(card, "signbutton").onPressBegin();
    frames(1);
    EXPECT_EQ(dieOf(die).modifier, "2");
}

TEST_F(EditCard, AWholeNumberEntryIsWrittenInPlainDecimal) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", ""}, {"7", "7"}, {"007", "7"}, {"-0", "0"}, {"-12", "-12"},
        {"-", std::nullopt}, {"1-2", std::nullopt}, {"+3", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(editbox::normaliseWholeNumber(in), out) << in;
}

TEST_F(EditCard, TheEntryBoxWritesTheCardWhichWritesTheDie) {
    ObjectRef die = restingD20();
    dieOf(die).label = "old";
    kartanimasyonu* card = openCard(die);
    editbox* box = openBox(card, "labelfield");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->object()->parent(), scene.find(table::names::canvas));
    EXPECT_TRUE(overlay()->activeSelf());
    EXPECT_TRUE(table::isLocked(scene));
    EXPECT_FALSE(table::startsWith(box->gameObject().name, "edit"));
    EXPECT_EQ(box->baslik->get<UiText>()->text, "Label");  // the marked title, translated
    typeInto(box, "attack");
    box->ok();
    frames(1);
    EXPECT_EQ(dieOf(die).label, "attack");
    EXPECT_FALSE(overlay()->activeSelf());
    EXPECT_FALSE(scene.findComponent<editbox>());

    // An empty entry clears.
    box = openBox(card, "labelfield");
    typeInto(box, "");
    box->ok();
    frames(1);
    EXPECT_EQ(dieOf(die).label, "");

    // Cancel changes nothing and hides the overlay.
    box = openBox(card, "modifierfield");
    EXPECT_EQ(box->edittbox->get<InputField>()->contentType, ContentType::Integer);
    EXPECT_EQ(box->baslik->get<UiText>()->text, "Modifier");
    EXPECT_EQ(box->edittbox->get<InputField>()->placeholder, "Whole number");
    typeInto(box, "9");
    box->cancel();
    frames(1);
    EXPECT_EQ(dieOf(die).modifier, "0");
    EXPECT_FALSE(overlay()->activeSelf());

    // A lone minus is refused: the box stays open; a padded number goes in plain.
    box = openBox(card, "modifierfield");
    typeInto(box, "-");
    box->ok();
    frames(1);
    ASSERT_EQ(scene.findComponent<editbox>(), box);
    typeInto(box, "003");
    box->ok();
    frames(1);
    EXPECT_EQ(dieOf(die).modifier, "3");
}

TEST_F(EditCard, TableKeysDoNothingWhileTheBoxIsOpen) {
    kartanimasyonu* card = openCard(restingD20());
    openBox(card, "labelfield");
    tapKey(Key::S);
    tapKey(Key::H);
    EXPECT_TRUE(scene.find(table::names::plusgroup));  // H did not hide the buttons
    EXPECT_FALSE(scene.find("settingspanel(Clone)"));
    EXPECT_EQ(scene.findAllWithTag(table::tags::froze).size(), 1u);  // only the box
}

TEST_F(EditCard, EscapeClosesAndRefreshesJustAsAPressDoes) {
    for (bool escape : {false, true}) {
        ObjectRef die = restingD20();
        toggle();
        kartanimasyonu* card = openCard(die);
        shown(card, "labelfield") = escape ? "by escape" : "by press";
        frames(1);
        if (escape) {
            tapKey(Key::Escape);
        } else {
            card->onPressEnd();
            frames(1);
        }
        EXPECT_FALSE(liveCard());
        EXPECT_TRUE(textLayerShown());
        EXPECT_EQ(die->child(0)->child(0)->get<TextRenderer>()->text, escape ? "by escape" : "by press");
        EXPECT_FALSE(table::isLocked(scene));
        scene.destroy(die);
        frames(1);
    }
}

TEST_F(EditCard, ABoxLeftOpenByAClosedCardJustCloses) {
    kartanimasyonu* card = openCard(restingD20());
    editbox* box = openBox(card, "labelfield");
    const Ref<editbox> kept = box->ref<editbox>();
    scene.destroy(card->object());
    frames(1);
    ASSERT_TRUE(kept);
    typeInto(kept.get(), "late");
    kept->ok();
    frames(1);
    EXPECT_FALSE(scene.findComponent<editbox>());
    EXPECT_FALSE(overlay()->activeSelf());
}

TEST_F(EditCard, ADieRemovedWhileItsCardIsOpenIsLeftAlone) {
    ObjectRef die = restingD20();
    kartanimasyonu* card = openCard(die);
    scene.destroy(die);
    frames(1);
    ASSERT_EQ(liveCard(), card);
    shown(card, "labelfield") = "nobody";
    card->getdicedata();
    frames(2);
    card->onPressEnd();
    frames(1);
    EXPECT_FALSE(liveCard());
    EXPECT_TRUE(textLayerShown());
}

TEST_F(EditCard, OnlyOneCardIsOpenAtATime) {
    ObjectRef a = restingD20(), b = spawn("d6");
    frames(60);
    toggle();
    openCard(a);
    toggle();  // the toggle ignores the lock
    kartanimasyonu* second = openCard(b);
    frames(1);
    EXPECT_EQ(scene.findComponents<kartanimasyonu>().size(), 1u);
    EXPECT_EQ(second->spesificdie, b);
    EXPECT_FALSE(textLayerShown());  // the replaced card does not show the texts again
}

TEST_F(EditCard, TheCrossRemovesItsDieButNeverAPreview) {
    ObjectRef die = restingD20();
    kartanimasyonu* card = openCard(die);
    // A preview's own group is gone; a cross three levels below it still spares it.
    ObjectRef copy = card->createddie;
    ObjectRef probe = scene.create("probe", scene.create("b", scene.create("a", copy)));
    probe->add<editor::destroyself>().onPressBegin();
    frames(1);
    EXPECT_TRUE(card->createddie);
    findBelow(die, "silbutton")->get<editor::destroyself>()->onPressBegin();
    frames(1);
    EXPECT_FALSE(die);
}

}  // namespace
}  // namespace zr::testing
