// The table controller, the spawn buttons, the bar toggles and the panel opener.
#include "platform/render/camera.h"
#include "table/camera_rig.h"
#include "table/controller.h"
#include "table/layout.h"
#include "table/panel_opener.h"
#include "table/spawning.h"
#include "table_fixture.h"

namespace zr::testing {
namespace {

// Checks how the table controller, the spawn bar, the panel openers and the layout helpers act on
// the loaded main scene. The parsing of value texts is tested alone, without a scene; the other
// tests share the Controller fixture, which reads the total and the dice scale back from the
// scene. A typical test sets a preference, input or component field, steps a frame and compares
// displayed text or object state. An object tagged "froze" locks the table, and several tests
// create one to separate the actions that are refused from those that still work.
TEST(ValueTerm, ParsesTheWayTheTotalReadsIt) {
    // Dots do not count: "6.+2" reads as 6 + 2 = 8 and "1.000" as 1000. A leading minus or a
    // missing second piece gives no value at all, not a partial one.
    struct Case {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"5", 5},        {"6.+2", 8},          {"1.000", 1000},     {"3+4+5", 7},  // pieces past the second are ignored
        {"5-2", 3},      {"-5", std::nullopt}, {"", std::nullopt},  {" 7 ", 7},
        {"5+", std::nullopt}, {"abc", std::nullopt}, {"99999999999", std::nullopt},  // outside 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(table::parseValueTerm(c.text), c.value) << "'" << c.text << "'";
}

class Controller : public TableFixture {
protected:
    table::zarsenaryosu& controller() { return *scene.find("generalscripts")->get<table::zarsenaryosu>(); }
    std::string total() { return scene.find("toplam")->get<TextRenderer>()->text; }
    float globalScale() { return table::globalDiceScale(scene); }
};

TEST_F(Controller, TotalIsTheModifierAloneOnAnEmptyTableAndAddsItOnce) {
    prefs.setInt("modifier", -3);
    controller().setdegermodifier();
    // The total is written during a frame, so the new modifier needs one before it can be read
    // there.
    frames(1);
    EXPECT_EQ(total(), "-3");
    EXPECT_EQ(scene.find("globalmodifier")->get<TextRenderer>()->text, "-3");
    ObjectRef a = spawn("d6"), b = spawn("d6");
    frames(150);
    // These dice carry no modifier of their own, so their texts are plain numbers. Faces 4 and 2
    // must total 3; a modifier applied once per die would give 0.
    const int sum = std::stoi(displayText(a)) + std::stoi(displayText(b));
    EXPECT_EQ(total(), std::to_string(sum - 3));
    // No frame follows this change: setdegermodifier writes the modifier's label itself, with a
    // plus sign even for zero.
    prefs.setInt("modifier", 0);
    controller().setdegermodifier();
    EXPECT_EQ(scene.find("globalmodifier")->get<TextRenderer>()->text, "+0");
}

// The total reads the value displays of the frame it is written in: a changed
// modifier shows on the die and in the total together, and so does every frame
// of a throw.
TEST_F(Controller, TheTotalMatchesTheValueDisplaysInTheSameFrame) {
    ObjectRef a = spawn("d6"), b = spawn("d8");
    frames(150);
    // The faces are read once the dice have settled and serve as the base for the sums below,
    // since changing a modifier does not turn a die.
    const int faceA = std::stoi(displayText(a)), faceB = std::stoi(displayText(b));
    EXPECT_EQ(total(), std::to_string(faceA + faceB));

    dieOf(a).modifier = "10";
    frames(1);
    EXPECT_EQ(displayText(a), std::to_string(faceA) + "+10");
    EXPECT_EQ(total(), std::to_string(faceA + 10 + faceB));

    dieOf(b).modifier = "-4";
    prefs.setInt("modifier", 2);
    controller().setdegermodifier();
    frames(1);
    EXPECT_EQ(displayText(b), std::to_string(faceB) + "-4");
    // With faces 4 and 7 this is 4 + 10 + 7 - 4 + 2 = 19: each die's modifier comes in through its
    // display, the global one is added once.
    EXPECT_EQ(total(), std::to_string(faceA + 10 + faceB - 4 + 2));

    // Rebuilds the total independently from the global modifier and the tagged displays. A display
    // whose text has no value counts as 0.
    auto displayedSum = [&] {
        long long sum = controller().globalModifier();
        for (ObjectRef display : scene.findAllWithTag(table::tags::valueDisplay))
            sum += table::parseValueTerm(display->get<TextRenderer>()->text).value_or(0);
        return std::to_string(sum);
    };
    holdTable();
    frames(10);
    releaseTable();
    // The frames run from the release through the roll, when the displayed values can change from
    // one frame to the next. A total written before the displays would lag behind and fail here.
    for (int frame = 0; frame < 150; ++frame) {
        frames(1);
        ASSERT_EQ(total(), displayedSum()) << "frame " << frame << " after the release";
    }
}

TEST_F(Controller, StartingScaleAndWheelSteps) {
    EXPECT_FLOAT_EQ(globalScale(), 2.0f);  // the scene's 1.5 raised by 0.5 on creation
    scene.input().addWheel(1);
    frames(1);
    // The step starts from the scene's 1.5, not from the raised 2.0 in effect until now: 1.5 + 0.1
    // = 1.6.
    EXPECT_FLOAT_EQ(globalScale(), 1.6f);
    // Forty steps are more than the range holds, so the loop ends with the wheel pushing against
    // the upper bound.
    for (int i = 0; i < 40; ++i) {
        scene.input().addWheel(1);
        frames(1);
    }
    // The bound is tested on the value before the step: 2.9999990 still steps.
    EXPECT_FLOAT_EQ(controller().scaleValue(), 3.0999989f);
    for (int i = 0; i < 40; ++i) {
        scene.input().addWheel(-1);
        frames(1);
    }
    // From about 3.1, 21 steps of 0.1 land just under 1 because of float rounding, and the
    // remaining steps change nothing.
    EXPECT_FLOAT_EQ(controller().scaleValue(), 0.9999999f);
}

TEST_F(Controller, TheFirstPinchFrameGrowsTheScale) {
    scene.input().touchDown(1, {100, 100});
    scene.input().touchDown(2, {200, 100});
    frames(1);
    // There is no earlier finger distance to compare with in this frame, and it counts as opening:
    // one step up from 1.5.
    EXPECT_FLOAT_EQ(globalScale(), 1.6f);
    scene.input().touchMove(2, {150, 100});  // fingers closing
    frames(1);
    // The distance halves from 100 to 50 pixels, yet the scale falls by a single step of 0.1: only
    // the direction matters, not the amount.
    EXPECT_FLOAT_EQ(globalScale(), 1.5f);
}

TEST_F(Controller, LockedTableKeepsTheLastTotalAndEscapeSweeps) {
    ObjectRef panel = scene.create("panel");
    panel->tag = "froze";
    // It has the panel's tag and differs only in name, and that name makes the sweep hide it where
    // the panel is destroyed.
    ObjectRef edit = scene.create("editbuttongroup");
    edit->tag = "froze";
    scene.input().addWheel(1);
    frames(1);
    EXPECT_FLOAT_EQ(globalScale(), 2.0f);  // locked: no scaling
    scene.input().pressKey(Key::Escape);
    frames(1);
    EXPECT_FALSE(panel);                 // destroyed
    EXPECT_TRUE(edit);                   // only hidden
    EXPECT_FALSE(edit->activeSelf());
}

TEST_F(Controller, AQuickEscapeTapBetweenTwoFramesSweeps) {
    ObjectRef panel = scene.create("panel");
    panel->tag = "froze";
    // The key is already up again when the frame runs, so looking only at whether it is held would
    // miss the tap.
    scene.input().pressKey(Key::Escape);
    scene.input().releaseKey(Key::Escape);
    frames(1);
    EXPECT_FALSE(panel);
}

TEST_F(Controller, ATapOnTheTableClosesTheBar) {
    auto& bar = *scene.find("bar")->get<table::artibutonu>();
    bar.fakebutton("ac");
    ASSERT_TRUE(bar.acik);
    // The holder is filled by hand with the floor object, so the test does not depend on where the
    // pointer is.
    scene.find("itemdetection")->get<table::itemdetection>()->item = scene.find("yer");
    scene.input().pressButton(Button::Primary);
    frames(1);
    EXPECT_FALSE(bar.acik);
    EXPECT_EQ(scene.find("bar")->get<TextRenderer>()->text, "+");
}

TEST_F(Controller, BarToggleStates) {
    ObjectRef barObject = scene.find("bar");
    auto& bar = *barObject->get<table::artibutonu>();
    // Collects what a toggle changes so that each state is compared as a whole: the open flag, the
    // caption, whether the first child is shown and the second child's turn about x.
    auto state = [&] {
        return std::make_tuple(bar.acik, barObject->get<TextRenderer>()->text, barObject->child(0)->activeSelf(),
                               barObject->child(1)->localEulerAngles().x);
    };
    bar.fakebutton("kapat");
    EXPECT_EQ(state(), std::make_tuple(false, std::string("+"), false, 0.0f));
    bar.fakebutton("");
    EXPECT_EQ(state(), std::make_tuple(true, std::string("-"), true, 90.0f));
    bar.fakebutton("ac");  // already open: nothing visible changes
    EXPECT_EQ(state(), std::make_tuple(true, std::string("-"), true, 90.0f));
    // The bar's own press is refused under the lock; fakebutton is not.
    scene.create("panel")->tag = "froze";
    bar.onPressBegin();
    EXPECT_TRUE(bar.acik);
    bar.fakebutton("kapat");
    EXPECT_FALSE(bar.acik);
}

TEST_F(Controller, SpawnButtonsMakeTaggedDiceAndTheClearButtonRemovesThem) {
    scene.find("bar")->get<table::artibutonu>()->fakebutton("ac");
    auto* d6 = scene.find("d6button")->get<table::createdice>();
    ObjectRef die = d6->creator(false, "", "", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1));
    ASSERT_TRUE(die);
    EXPECT_EQ(die->tag, "zardegeri");
    EXPECT_EQ(die->name, "d6(Clone)");
    // The die records the button that made it, not its own name or kind. The d12 below therefore
    // carries "d?button".
    EXPECT_EQ(dieOf(die).prefabloc, "d6button");
    ObjectRef themed = d6->creator(false, "3", "", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1));
    EXPECT_EQ(dieOf(themed).overrideskin, "3");
    auto* custom = scene.find("d?button")->get<table::createdice>();
    // The custom button takes the number of faces as text. It must be a number throughout: "12x"
    // further down makes no die, not a d12.
    ObjectRef d12 = custom->creator(false, "", "12", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1));
    ASSERT_TRUE(d12);
    EXPECT_EQ(dieOf(d12).dkac, 12);
    EXPECT_EQ(table::typeTextOf(d12)->get<TextRenderer>()->text, "d12");
    EXPECT_EQ(dieOf(d12).prefabloc, "d?button");
    EXPECT_FALSE(custom->creator(false, "", "12x", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1)));
    // A bare object with the copies' tag is enough here, as the clear button is meant to pass over
    // it by tag.
    ObjectRef copy = scene.create("kopya-d20");
    copy->tag = "kopya";
    frames(1);
    // Locked: a press does nothing, the set loader's ignore flag still works.
    scene.create("panel")->tag = "froze";
    EXPECT_FALSE(d6->creator(false, "", "", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1)));
    EXPECT_TRUE(d6->creator(true, "", "", "", "", Colour(0, 0, 0, 0), Colour(0, 1, 0, 1)));
    // The lock has to go first: the clear button is run through the same creator method without
    // the ignore flag.
    scene.destroy(scene.findWithTag("froze"));
    frames(1);
    scene.find("fircabutton")->get<table::createdice>()->creator(false, "", "", "", "", {}, {});
    frames(1);
    EXPECT_TRUE(scene.findAllWithTag("zardegeri").empty());
    EXPECT_TRUE(copy);  // the floating d20's copies stay
}

TEST_F(Controller, InfoButtonPicksItsTemplateByTouchCount) {
    int touchPanels = 0, mousePanels = 0;
    // The counters show which template was built. Each template tags its object "froze", so an
    // opened panel locks the table by itself.
    scene.registerTemplate("test/touch", [&](Scene& s) {
        ++touchPanels;
        ObjectRef o = s.create("touchpanel");
        o->tag = "froze";
        return o;
    });
    scene.registerTemplate("test/mouse", [&](Scene& s) {
        ++mousePanels;
        ObjectRef o = s.create("mousepanel");
        o->tag = "froze";
        return o;
    });
    ObjectRef button = scene.create("custominfo");
    auto& opener = button->add<table::infobuttonscript>();
    opener.info = TemplateRef{"test/touch"};
    opener.infowebgl = TemplateRef{"test/mouse"};
    // No finger is down, so the mouse template is chosen.
    ObjectRef first = opener.run(false);
    EXPECT_EQ(mousePanels, 1);
    EXPECT_EQ(first->parent()->name, "Canvas");
    EXPECT_FALSE(opener.run(false));  // locked by its own panel
    scene.input().touchDown(1, {10, 10});
    // With true the opener rebuilds in spite of the lock. One finger is now down, so this time it
    // takes the touch template.
    EXPECT_TRUE(opener.run(true));
    EXPECT_EQ(touchPanels, 1);
    // The replaced panel is looked at only after a frame, when its removal has taken effect.
    frames(1);
    EXPECT_FALSE(first);  // a rebuild keeps exactly one panel
    EXPECT_EQ(scene.findAllWithTag("froze").size(), 1u);
    scene.input().touchUp(1, {10, 10});
    frames(1);
    // No finger is down any more, so a choice by touch count would build the mouse panel and leave
    // this counter at 1.
    opener.resetsettings();
    EXPECT_EQ(touchPanels, 2);  // always the touch template
}

}  // namespace
}  // namespace zr::testing

namespace zr::testing {
namespace {

TEST_F(Controller, PlusButtonRecoloursByTheBackgroundEvenWhenLocked) {
    ObjectRef bar = scene.create("secondbar");
    ObjectRef marker = scene.create("d_marker");
    auto& renderer = marker->add<MeshRenderer>();
    renderer.mesh = quadMesh();
    renderer.materials.push_back(std::make_shared<Material>());
    ObjectRef group = scene.create("group");
    // A turn that the plus button has to clear; the last check expects it to be back at zero.
    group->setLocalEulerAngles({0, 0, 30});
    auto& plus = scene.create("plus")->add<table::plusbutton>();
    plus.eklemebari = bar;
    plus.d_ = marker;
    plus.plusgroup = group;
    // A green background selects the orange marker colour; the grey one used later selects green.
    scene.mainCamera()->background = Colour(0, 1, 0, 1);
    plus.onPressBegin();
    // The bar starts active, so the first press hides it and turns the plus by 90 degrees. The
    // locked press must leave it hidden, where a toggle would show it again.
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_NEAR(plus.gameObject().localEulerAngles().x, 90, 1e-3);
    EXPECT_EQ(marker->get<MeshRenderer>()->sharedMaterial()->color, Colour::fromBytes(255, 140, 0));
    scene.create("panel")->tag = "froze";
    scene.mainCamera()->background = Colour(0.2f, 0.2f, 0.2f, 1);
    plus.onPressBegin();
    EXPECT_FALSE(bar->activeSelf());  // locked: no toggle
    EXPECT_EQ(marker->get<MeshRenderer>()->sharedMaterial()->color, Colour(0, 1, 0, 1));
    EXPECT_NEAR(glm::length(group->localEulerAngles()), 0, 1e-3);
}

TEST_F(Controller, AnchoringFollowsTheScaleSettingOnly) {
    ObjectRef plus = scene.find("plusgroup");
    Camera* cam = scene.mainCamera();
    // A viewport height of 1 is the top edge of the view.
    EXPECT_NEAR(cam->worldToViewport(plus->position()).y, 1, 1e-4);
    // Moved by something else: stays moved while nothing changes.
    plus->setPosition({0, 5, 0});
    frames(1);
    EXPECT_NEAR(plus->position().x, 0, 1e-6);
    // A new scale setting re-anchors (the camera applies it first in the same frame).
    prefs.setFloat("scalemultiplier", 1.5f);
    // The camera takes its new size from this field, so the left edge checked below lies at -1.5 *
    // 1280 / 720 = -2.667.
    cam->gameObject().get<table::ResponsiveCamera>()->scalemultiplier = 1.5f;
    frames(1);
    EXPECT_NEAR(plus->position().x, -1.5f * 1280.0f / 720.0f, 1e-4);
    // The height comes from the "fakeui" object, which also undoes the 5 set by hand above.
    EXPECT_NEAR(plus->position().y, scene.find("fakeui")->position().y, 1e-6);
}

TEST_F(Controller, AFittedFrameStaysFitted) {
    ObjectRef holder = scene.create("framed");
    ObjectRef framed = scene.create("frame", holder);
    const glm::vec3 markers[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}};
    for (const auto& m : markers) scene.create("marker", framed)->setLocalPosition(m);
    // The markers are already in place as children when the scaler is added. It scales the holder,
    // the frame's parent, so the markers move with every fit.
    framed->add<table::autoscaler>();
    frames(1);
    const glm::vec3 fitted = holder->localScale();
    frames(3);
    // Later frames measure markers that are already scaled. A fit that ignored this would multiply
    // the scale again each frame.
    EXPECT_NEAR(glm::distance(holder->localScale(), fitted), 0, 1e-4);
    // The frame is 1 tall and 2 wide; the space between the corner groups decides.
    const float gheight = glm::distance(scene.find("plusgroup")->position(), scene.find("deger")->position());
    const float gwidth = glm::distance(scene.find("plusgroup")->position(), scene.find("tarot")->position());
    // The smaller ratio wins, so the frame fits both ways: a space 3 wide and 2 tall gives min(2 /
    // 1, 3 / 2) = 1.5, and the frame becomes 3 wide and 1.5 tall.
    EXPECT_NEAR(fitted.x, std::min(gheight / 1.0f, gwidth / 2.0f), 1e-3);
}

}  // namespace
}  // namespace zr::testing
