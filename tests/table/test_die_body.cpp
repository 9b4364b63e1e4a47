// The die body on the real main scene: value display texts, throws while the
// table is held, the lock, touches, drag and flick, removal, borders.
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <set>

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "table/camera_rig.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

// Runs dice in the loaded scene: a test spawns a die, feeds pointer, key or touch input, advances
// with frames() and reads back the die's text, position or body. Child 0 of a die is its value
// display and the face texts start at child 1, which is why the loops over faces begin there.
// Holding the table takes both a target in itemdetection and the primary button, and it shows on
// the dice only once a frame has run. The collision test instead calls the die's handler directly,
// and a derived fixture repeats the setup with the borders switched off.
class DieBody : public TableFixture {
protected:
    ObjectRef floor() { return scene.find("yer"); }
    // A press that began on the floor, as the pointer-target holder records it.
    void holdTable() {
        // The target is written straight into the holder, so where the pointer stands does not
        // matter here.
        scene.find("itemdetection")->get<table::itemdetection>()->item = floor();
        scene.input().pressButton(Button::Primary);
    }
    // Lifts the button only and leaves the holder's item alone; the drag test uses it to let go of
    // a die as well.
    void releaseTable() { scene.input().releaseButton(Button::Primary); }
};

TEST_F(DieBody, ValueDisplayShowsTheModifier) {
    struct Case {
        const char* modifier;
        const char* shown;  // for face 5
    } cases[] = {
        {"0", "5"}, {"", "5"}, {"-2", "5-2"}, {"3", "5+3"}, {"x", "5"},  // not an integer: the face alone
    };
    ObjectRef die = spawn("d6");
    // Face and modifier are joined as text, not added: 5 with "3" reads "5+3", not 8. A negative
    // modifier brings its own sign, and zero adds nothing.
    for (const auto& c : cases) {
        dieOf(die).modifier = c.modifier;
        EXPECT_EQ(dieOf(die).valueText("5"), c.shown) << "modifier '" << c.modifier << "'";
    }
}

TEST_F(DieBody, HoldingTheTableThrowsAndHidesTheValue) {
    ObjectRef die = spawn("d6");
    frames(120);
    // Without a value on show beforehand, the empty text expected during the hold would prove
    // nothing.
    ASSERT_FALSE(displayText(die).empty());
    holdTable();
    frames(1);
    EXPECT_FALSE(die->child(0)->activeSelf());
    EXPECT_EQ(displayText(die), "");
    EXPECT_NEAR(die->position().y, 1.0f, 0.05f);  // hovering at the hold height
    releaseTable();
    frames(1);
    EXPECT_TRUE(die->get<RigidBody>()->useGravity);
}

TEST_F(DieBody, NothingIsThrownWithoutATargetOrWithTwoTouchesOrWhileLocked) {
    ObjectRef die = spawn("d6");
    frames(120);
    // Taken with the die settled, so a refresh during the two touches would have a known text to
    // differ from.
    const std::string before = displayText(die);
    // Space alone without a press on a target.
    scene.input().pressKey(Key::Space);
    frames(1);
    EXPECT_TRUE(die->child(0)->activeSelf());
    scene.input().releaseKey(Key::Space);
    frames(1);
    // Two touches: no throw, no refresh.
    scene.input().touchDown(1, {100, 100});
    scene.input().touchDown(2, {300, 100});
    // The target is set this time, so the second touch is what has to prevent the throw.
    scene.find("itemdetection")->get<table::itemdetection>()->item = floor();
    frames(1);
    EXPECT_TRUE(die->child(0)->activeSelf());
    EXPECT_EQ(displayText(die), before);
    scene.input().touchUp(1, {100, 100});
    scene.input().touchUp(2, {300, 100});
    frames(1);
    // A panel holds the lock.
    ObjectRef panel = scene.create("panel");
    panel->tag = "froze";
    holdTable();
    frames(1);
    EXPECT_TRUE(die->child(0)->activeSelf());
    // The press from holdTable() is still down, so the panel's state is all that changes between
    // the two checks; the throw that follows shows the hold itself was valid.
    panel->setActive(false);  // a deactivated panel no longer locks
    frames(1);
    EXPECT_FALSE(die->child(0)->activeSelf());
}

TEST_F(DieBody, CustomDieRenumbersItsFacesWithinItsCount) {
    ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor("d_custom")}, {0, 1, 0});
    die->tag = "zardegeri";
    // Set before flushCreations(), so the count is in place when the pending creation is
    // completed. It is the highest number, not the number of values: 6 allows 0 to 6.
    dieOf(die).dkac = 6;
    scene.flushCreations();
    holdTable();
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        for (std::size_t c = 1; c < die->childCount(); ++c) {
            const std::string t = die->child(c)->get<TextRenderer>()->text;
            EXPECT_EQ(die->child(c)->name, t);
            // std::stoi throws on empty or non-numeric text, so a blank face also fails the test.
            seen.insert(std::stoi(t));
        }
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 6);
    // Seven distinct integers with 0 as lowest and 6 as highest leave no gap, so each number came
    // up at least once.
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(DieBody, ANewCustomDieShowsNumbersOfItsRangeAndMarksSixAndNine) {
    ObjectRef die = scene.instantiate(TemplateRef{table::templatePathFor("d_custom")}, {0, 1, 0});
    die->tag = "zardegeri";
    dieOf(die).dkac = 12;
    scene.flushCreations();
    std::set<int> shown;
    // Read before any frame runs, so these are the numbers the die got on creation rather than
    // from a throw.
    for (std::size_t c = 1; c < die->childCount(); ++c) shown.insert(std::stoi(die->child(c)->get<TextRenderer>()->text));
    EXPECT_GE(*shown.begin(), 0);
    EXPECT_LE(*shown.rbegin(), 12);
    EXPECT_GT(shown.size(), 1u) << "not the template's zeros";
    holdTable();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        for (std::size_t c = 1; c < die->childCount(); ++c) {
            const auto* t = die->child(c)->get<TextRenderer>();
            // The whole text is compared, so a face such as "12" or "10" must stay without an
            // underline.
            EXPECT_EQ(t->underline, t->text == "6" || t->text == "9") << t->text;
        }
    }
}

TEST_F(DieBody, EqualHeightsGiveTheLaterChild) {
    ObjectRef die = spawn("d6");
    frames(60);
    // Two face texts lifted to exactly the same place and turn (so their bounds stand
    // equally high whatever face the die shows): the later one wins.
    ObjectRef a = die->child(1), b = die->child(2);
    // One unit above the centre lifts both texts over the other faces, leaving the tie between
    // these two.
    const glm::vec3 top = die->position() + glm::vec3(0, 1, 0);
    a->setPosition(top);
    b->setPosition(top);
    a->setRotation(b->rotation());
    frames(1);
    EXPECT_EQ(displayText(die), b->get<TextRenderer>()->text);
}

TEST_F(DieBody, RightClickRemovesADieButNotAPassiveOne) {
    ObjectRef die = spawn("d6");
    ObjectRef passive = scene.instantiate(TemplateRef{table::templatePathFor("d6")}, {0.8f, 0, 0});
    dieOf(passive).pasif = true;
    scene.flushCreations();
    frames(90);
    auto rightClickOn = [&](ObjectRef target) {
        // Worked out at each call, because a die may have moved since the previous click.
        const glm::vec3 p = scene.mainCamera()->worldToScreen(target->position());
        scene.input().movePointer({p.x, p.y});
        // The pointer gets a frame at its new place before the button goes down.
        frames(1);
        scene.input().pressButton(Button::Secondary);
        frames(1);
        scene.input().releaseButton(Button::Secondary);
        frames(1);
    };
    rightClickOn(passive);
    EXPECT_TRUE(passive);
    rightClickOn(die);
    // An ObjectRef tests false once its object is gone. The same click that spared the passive die
    // removes this one.
    EXPECT_FALSE(die);
}

TEST_F(DieBody, ADragReleasedWithoutMotionLeavesTheDieStill) {
    ObjectRef die = spawn("d6");
    frames(90);
    die->setPosition({-0.5f, die->position().y, 0});  // away from the walls, wherever the throw took it
    frames(30);
    const glm::vec3 p = scene.mainCamera()->worldToScreen(die->position());
    scene.input().movePointer({p.x, p.y});
    scene.input().pressButton(Button::Primary);
    frames(1);
    // If the press had missed the die, the stillness check at the end would pass without any drag.
    ASSERT_TRUE(dieOf(die).dragging());
    scene.input().movePointer({p.x + 40, p.y});
    frames(3);
    frames(1);  // the last frame of the drag has no pointer motion
    releaseTable();
    frames(1);
    EXPECT_FALSE(dieOf(die).dragging());
    // The 40 pixel move came frames before the release, so it must not survive as speed.
    EXPECT_NEAR(glm::length(die->get<RigidBody>()->velocity()), 0.0f, 0.3f);
}

// Walls: the push back from a border, and the view clamp with borders off.
TEST_F(DieBody, ADiePastTheRightBorderIsPutOnItAndPushedBack) {
    ObjectRef die = spawn("d6");
    frames(2);
    ObjectRef right = scene.findWithTag("sag");
    ASSERT_TRUE(right);
    die->setPosition({right->position().x + 0.3f, 0, 0});
    // With no speed left over, coming back inside within one frame has to be the border's doing.
    die->get<RigidBody>()->setVelocity(glm::vec3(0));
    frames(1);
    EXPECT_LE(die->position().x, right->position().x + 0.02f);
}

TEST_F(DieBody, TheValueAndLabelStayOnScreenBesideTheDieNearEveryEdge) {
    const glm::vec2 places[] = {{0.5f, 0.5f}, {0.94f, 0.5f}, {0.5f, 0.92f}, {0.94f, 0.92f}};
    Camera* cam = scene.mainCamera();
    ObjectRef die = spawn("d20");
    frames(150);
    dieOf(die).label = "attack";
    dieOf(die).settextcolorandlabel();
    for (const glm::vec2 place : places) {
        // The depth is reckoned from the die's height, 9.5 for a die at y 0.5. Only x and z of the
        // result are used, so the die keeps its height.
        const glm::vec3 at = cam->viewportToWorld({place.x, place.y, 10 - die->position().y});
        die->setPosition({at.x, die->position().y, at.z});
        frames(2);
        const ObjectRef display = die->child(0);
        const Bounds value = display->get<TextRenderer>()->worldBounds();
        const Bounds label = display->child(0)->get<TextRenderer>()->worldBounds();
        const glm::vec2 centre(die->position().x, die->position().z);
        const float radius = dieOf(die).radius * die->worldScale().x;
        for (const Bounds& b : {value, label}) {
            // World z runs up the screen, so the box's min and max corners map to the lower left
            // and upper right of the view.
            const glm::vec3 low = cam->worldToViewport(b.min), high = cam->worldToViewport(b.max);
            EXPECT_GE(low.x, 0) << place.x << "," << place.y;
            EXPECT_LE(high.x, 1) << place.x << "," << place.y;
            EXPECT_GE(low.y, 0) << place.x << "," << place.y;
            EXPECT_LE(high.y, 1) << place.x << "," << place.y;
            // Clamping the centre into the box gives the box's nearest point. For a centre at 0,0
            // and a box from 0.3 to 0.6 in x and -0.1 to 0.1 in z that is 0.3,0, at distance 0.3.
            // A centre inside the box gives distance 0 and fails.
            const glm::vec2 nearest = glm::clamp(centre, glm::vec2(b.min.x, b.min.z), glm::vec2(b.max.x, b.max.z));
            EXPECT_GT(glm::distance(nearest, centre), 0.7f * radius) << place.x << "," << place.y;
        }
        EXPECT_LE(label.max.z, value.min.z + 1e-4f) << "the label hangs under the value";
    }
}

class DieWithoutBorders : public DieBody {
protected:
    // With this preference at 1 the scene has no object tagged "sag", which the test checks first.
    void presetPrefs() override { prefs.setInt("fizikselolmayansinirar", 1); }
};

TEST_F(DieWithoutBorders, NearTheTopEdgeItStopsOneAndAHalfMarginsBelow) {
    EXPECT_FALSE(scene.findWithTag("sag"));
    ObjectRef die = spawn("d6");
    frames(2);
    Camera* cam = scene.mainCamera();
    // A viewport height of 1.2 lies a fifth of the view beyond the top edge.
    die->setPosition(cam->viewportToWorld({0.5f, 1.2f, 9}));
    frames(1);
    auto& d = dieOf(die);
    const float s = d.radius * die->worldScale().x;
    const glm::vec3 v = cam->worldToViewport(die->position());
    const glm::vec3 edge = cam->worldToViewport(die->position() + glm::vec3(s, 0, s));
    // Turns the die's scaled radius into a fraction of the view height. If the radius spans 0.05
    // of the view, the stop is at 1 - 0.075 = 0.925, and heights above 0.875 up to 0.935 pass.
    const float my = std::abs(edge.y - v.y);
    EXPECT_LE(v.y, 1 - 1.5f * my + 0.01f);
    EXPECT_GT(v.y, 1 - 1.5f * my - 0.05f);  // it falls a little in the frame after the clamp
}

}  // namespace
}  // namespace zr::testing

namespace zr::testing {
namespace {

// Collision sounds: strength = |impulse| / step; 5 or less is silent.
TEST_F(DieBody, CollisionSoundsFollowTheStrengthAndWhatWasHit) {
    ObjectRef die = spawn("d6");
    ObjectRef other = spawn("d6");
    frames(1);
    auto& d = dieOf(die);
    const float step = scene.time().fixedDeltaTime;
    // Calls the handler with an impulse of strength * step, so dividing by the step gives back the
    // strength asked for, with no real contact needed.
    auto hit = [&](ObjectRef with, float strength, float speed) {
        d.onCollisionBegin({with, glm::vec3(0, strength * step, 0), glm::vec3(speed, 0, 0)});
        return die->get<AudioSource>();
    };
    AudioSource* source = hit(floor(), 5.0f, 3.0f);
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);
    EXPECT_FALSE(source->isPlaying());
    source = hit(floor(), 6.0f, 3.0f);
    // The same strength of 6 gives 1/32 on the floor and 1/8 on another die, four times as loud.
    EXPECT_FLOAT_EQ(source->volume, 0.03125f);
    EXPECT_TRUE(source->isPlaying());
    // Stopped first, so that isPlaying() afterwards speaks for the next hit alone.
    source->stop();
    source = hit(other, 6.0f, 3.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.125f);
    EXPECT_TRUE(source->isPlaying());
    // On layer 9 a die is silent.
    source->stop();
    die->setLayer(9);
    // Ten times the silent limit, so the silence can only come from the layer.
    hit(floor(), 50.0f, 3.0f);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace zr::testing
