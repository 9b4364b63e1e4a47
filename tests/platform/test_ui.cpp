// The screen-space interface, headless: scaler, layout, pointer routing
// against the table's colliders, the widgets' rules, and the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/backends.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/builders.h"
#include "platform/ui/painter.h"
#include "platform/ui/ui.h"

using namespace zr;

namespace {

// A scene with a Canvas on a 1280 x 720 screen (scale 1 at the default
// reference), and scripted pointer and keyboard input between frames.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.screen() = {1280, 720, 96};
        canvas = makeCanvas(scene);
        scene.flushCreations();
    }
    Input& input() { return scene.input(); }
    void frame() {
        scene.step(1.0f / 60.0f);
        input().endFrame();
    }
    // Screen pixels of a canvas point, and the centre of an element on screen.
    glm::vec2 screenOf(glm::vec2 canvasPoint) const { return canvasPoint * canvas->get<Canvas>()->scaleFactor(); }
    glm::vec2 centreOf(ObjectRef o) const { return screenOf(o->get<RectTransform>()->canvasRect().center()); }
    void moveTo(glm::vec2 screen) {
        input().movePointer(screen);
        frame();
    }
    void press(glm::vec2 screen) {
        input().movePointer(screen);
        input().pressButton(Button::Primary);
        frame();
    }
    void release(glm::vec2 screen) {
        input().movePointer(screen);
        input().releaseButton(Button::Primary);
        frame();
    }
    void click(glm::vec2 screen) {
        press(screen);
        release(screen);
    }
    void type(const std::string& text) {
        input().addText(text);
        frame();
    }
    void key(Key k) {
        input().pressKey(k);
        frame();
        input().releaseKey(k);
        frame();
    }
    bool hookAt(glm::vec2 screen) {
        input().movePointer(screen);
        return scene.interfacePointerHook && scene.interfacePointerHook(scene);
    }

    Scene scene;
    ObjectRef canvas;
};

// ---- scaler ----

TEST(CanvasScalerTest, ScaleFollowsWidthHeightOrTheirMeanByMatch) {
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},              // the reference itself
        {{2560, 1440}, 0.0f, 2.0f},             // twice the reference: 2 whatever the match
        {{2560, 1440}, 1.0f, 2.0f},
        {{1920, 720}, 0.0f, 1.5f},              // wide screen, by width
        {{1920, 720}, 1.0f, 1.0f},              // by height
        {{1920, 720}, 0.5f, std::sqrt(1.5f)},   // geometric mean
        {{640, 1440}, 0.0f, 0.5f},              // tall phone, by width
        {{640, 1440}, 1.0f, 2.0f},
        {{640, 1440}, 0.5f, 1.0f},
        {{1920, 720}, 3.0f, 1.0f},              // out-of-range match clamps to 1
    };
    for (const Case& c : cases) {
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.scaleFactor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    CanvasScaler scaler;
    EXPECT_FLOAT_EQ(scaler.scaleFactor({0, 720}), 1.0f);  // a screen without size: scale 1
}

TEST_F(UiTest, SwitchingTheMatchChangesTheCanvasScaleAndSize) {
    Canvas& c = *canvas->get<Canvas>();
    scene.screen() = {1920, 720, 96};
    EXPECT_NEAR(c.scaleFactor(), std::sqrt(1.5f), 1e-5f);
    c.scaler.matchWidthOrHeight = 1;  // what the set panel does while open
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(c.rect().w, 1920.0f);
    EXPECT_FLOAT_EQ(c.rect().h, 720.0f);
    scene.screen() = {640, 1440, 96};
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(c.rect().h, 720.0f);  // by height: the canvas is always 720 high
    c.scaler.matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1.0f);
}

// ---- layout ----

TEST_F(UiTest, AnchorsPivotAndSizeDeltaPlaceRectangles) {
    ObjectRef panel = makeUiObject(scene, canvas, "panel", {400, 300});
    auto* p = panel->get<RectTransform>();
    EXPECT_FLOAT_EQ(p->canvasRect().x, 440);  // centred on the canvas
    EXPECT_FLOAT_EQ(p->canvasRect().y, 210);

    ObjectRef top = makeUiObject(scene, panel, "top", {100, 40});
    top->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -10}, {100, 40});
    const UiRect t = top->get<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(t.x, 590);
    EXPECT_FLOAT_EQ(t.y + t.h, 500);  // 10 below the panel's top edge at 510

    ObjectRef fill = makeUiObject(scene, panel, "fill");
    fill->get<RectTransform>()->stretch(10, 20, 30, 40);
    const UiRect f = fill->get<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(f.x, 450);
    EXPECT_FLOAT_EQ(f.y, 230);
    EXPECT_FLOAT_EQ(f.w, 360);
    EXPECT_FLOAT_EQ(f.h, 240);

    // setHeight keeps the width, also for a rectangle stretched across its parent.
    fill->get<RectTransform>()->setHeight(100);
    EXPECT_FLOAT_EQ(fill->get<RectTransform>()->height(), 100);
    EXPECT_FLOAT_EQ(fill->get<RectTransform>()->width(), 360);

    // Local scale scales the rectangle and its children about the pivot.
    panel->setLocalScale({2, 2, 1});
    const UiRect scaled = p->canvasRect();
    EXPECT_FLOAT_EQ(scaled.w, 800);
    EXPECT_FLOAT_EQ(scaled.center().x, 640);
    EXPECT_FLOAT_EQ(top->get<RectTransform>()->canvasRect().w, 200);
    EXPECT_FLOAT_EQ(p->width(), 400);  // the layout size is the unscaled one
}

TEST_F(UiTest, PanelRootInstantiatedUnderCanvasKeepsItsLocalPlacement) {
    // A template whose root has no RectTransform, its panel centred in it.
    scene.registerTemplate("dialog", [](Scene& s) {
        ObjectRef root = s.create("dialog");
        ObjectRef panel = s.create("panel", root);
        panel->add<RectTransform>().sizeDelta = {400, 300};
        return root;
    });
    ObjectRef root = scene.instantiate(TemplateRef{"dialog"}, {0, 1, 0}, glm::quat(1, 0, 0, 0), canvas, false);
    const UiRect r = root->child(0)->get<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(r.center().x, 640);
    EXPECT_FLOAT_EQ(r.center().y, 361);  // 1 canvas unit above the centre: the local position counts
    root->setLocalPosition({-100, 50, 0});
    EXPECT_FLOAT_EQ(root->child(0)->get<RectTransform>()->canvasRect().center().x, 540);
    root->setLocalScale({0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(root->child(0)->get<RectTransform>()->canvasRect().w, 200);
}

TEST_F(UiTest, RowsPlacedByLocalPositionStackDownTheListArea) {
    ObjectRef panel = makeUiObject(scene, canvas, "panel", {500, 600});
    ObjectRef content = makeUiObject(scene, panel, "content");
    auto* c = content->get<RectTransform>();
    c->anchorMin = {0, 1};
    c->anchorMax = {1, 1};
    c->pivot = {0.5f, 1};
    c->sizeDelta = {0, 0};
    const int names = 3;
    std::vector<ObjectRef> rows;
    for (int i = 0; i <= names; ++i) {
        ObjectRef row = makeUiObject(scene, canvas, "row", {0, 70});
        auto* rt = row->get<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        row->setPosition(content->position());
        row->setParent(content, true);
        row->setLocalScale({1, 1, 1});
        row->setLocalPosition({0, -(rt->height() * static_cast<float>(i)), 0});
        rows.push_back(row);
    }
    c->setHeight(names * 70.0f + 70.0f);
    EXPECT_FLOAT_EQ(c->height(), 280);
    EXPECT_FLOAT_EQ(c->width(), 500);
    const float top = c->canvasRect().y + c->canvasRect().h;
    for (int i = 0; i <= names; ++i) {
        const UiRect r = rows[static_cast<std::size_t>(i)]->get<RectTransform>()->canvasRect();
        EXPECT_FLOAT_EQ(r.y + r.h, top - 70.0f * static_cast<float>(i)) << "row " << i;
        EXPECT_FLOAT_EQ(r.w, 500);
    }
}

// ---- pointer routing ----

TEST_F(UiTest, ClickReachesTheButtonOnlyWhenInteractableAndPressedAndReleasedOnIt) {
    int clicks = 0;
    ObjectRef button = makeButton(scene, canvas, "OK", [&] { ++clicks; });
    ObjectRef other = makeButton(scene, canvas, "Other", [] {});
    other->get<RectTransform>()->anchoredPosition = {0, -100};
    scene.flushCreations();
    const glm::vec2 on = centreOf(button), off{20, 20}, onOther = centreOf(other);

    click(on);
    EXPECT_EQ(clicks, 1);
    press(on);
    release(off);  // dragged off before release: no click
    press(off);
    release(on);   // began elsewhere: no click
    press(on);
    release(onOther);
    EXPECT_EQ(clicks, 1);

    button->get<UiButton>()->interactable = false;
    click(on);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(hookAt(on));  // still takes the press, so the table does not get it
    button->get<UiButton>()->interactable = true;

    // Press and release within one frame (a quick tap) is a click too.
    input().movePointer(on);
    input().pressButton(Button::Primary);
    input().releaseButton(Button::Primary);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, AClickHandlerMayDestroyItsOwnPanel) {
    ObjectRef panel = makePanel(scene, canvas, {300, 200}, "Dialog");
    ObjectRef close = makeButton(scene, panel, "Close", [&] { scene.destroy(panel); });
    scene.flushCreations();
    const glm::vec2 on = centreOf(close);
    click(on);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(hookAt(on));
    click(on);  // nothing left there; no stale widget is called
    moveTo({5, 5});
}

// Records the table's pointer callbacks.
class PressRecorder : public Cloneable<PressRecorder> {
public:
    int begins = 0, ends = 0, overs = 0;
    void onPressBegin() override { ++begins; }
    void onPressEnd() override { ++ends; }
    void onPointerOver() override { ++overs; }
};

TEST_F(UiTest, APressOnAPanelDoesNotReachTheTableColliderUnderIt) {
    // The table camera looks straight down; a floor collider fills the view.
    ObjectRef cam = scene.create("camera");
    cam->setPosition({0, 10, 0});
    cam->setEulerAngles({90, 0, 0});
    cam->add<Camera>().orthographicSize = 5;
    ObjectRef floor = scene.create("floor");
    floor->add<BoxCollider>().setSize({40, 1, 40});
    auto& recorder = floor->add<PressRecorder>();
    ObjectRef panel = makePanel(scene, canvas, {400, 300}, "Settings");
    scene.flushCreations();
    const glm::vec2 onPanel = centreOf(panel), onTable{100, 100};

    EXPECT_TRUE(hookAt(onPanel));
    EXPECT_FALSE(hookAt(onTable));

    click(onPanel);
    EXPECT_EQ(recorder.begins, 0);
    EXPECT_EQ(recorder.overs, 0);
    click(onTable);
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);

    // A press held from the panel onto the table stays with the interface.
    press(onPanel);
    moveTo(onTable);
    release(onTable);
    EXPECT_EQ(recorder.begins, 1);

    // Plain images and texts do not take the pointer; a modal dim takes it everywhere.
    panel->get<UiImage>()->raycastTarget = false;
    EXPECT_FALSE(hookAt(onPanel));
    ObjectRef dim = makeModalDim(scene, canvas);
    EXPECT_TRUE(hookAt(onTable));
    scene.destroy(dim);
    frame();
    EXPECT_FALSE(hookAt(onTable));

    // Without a Canvas there is no hook.
    scene.destroy(canvas);
    frame();
    EXPECT_FALSE(scene.interfacePointerHook);
}

TEST_F(UiTest, TopmostElementInDrawOrderTakesThePress) {
    int under = 0, over = 0;
    makeButton(scene, canvas, "under", [&] { ++under; }, false, {200, 60});
    ObjectRef panel = makePanel(scene, canvas, {300, 200});  // later sibling: drawn above
    ObjectRef top = makeButton(scene, panel, "over", [&] { ++over; }, true, {100, 40});
    top->get<RectTransform>()->anchoredPosition = {0, 60};
    scene.flushCreations();

    click(screenOf({640, 360}));  // over the first button, but the panel covers it
    EXPECT_EQ(under, 0);
    click(centreOf(top));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(interfaceWidgetAt(scene, centreOf(top)), top->get<UiButton>());
    EXPECT_EQ(interfaceWidgetAt(scene, screenOf({640, 300})), nullptr);  // the panel: no widget
    EXPECT_TRUE(interfaceTakesPointerAt(scene, screenOf({640, 300})));
}

TEST_F(UiTest, SecondCanvasKeepsTheHookWhenOneGoes) {
    ObjectRef second = makeCanvas(scene, "Overlay");
    scene.flushCreations();
    scene.destroy(canvas);
    frame();
    EXPECT_TRUE(scene.interfacePointerHook);
    scene.destroy(second);
    frame();
    EXPECT_FALSE(scene.interfacePointerHook);
}

// ---- input field ----

class FieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        fieldObject = makeInputField(scene, canvas, "number", ContentType::Integer);
        field = fieldObject->get<InputField>();
        field->onValueChanged = [this](const std::string& t) { changes.push_back(t); };
        field->onEndEdit = [this](const std::string& t) { ends.push_back(t); };
        field->onSubmit = [this](const std::string& t) { submits.push_back(t); };
        scene.flushCreations();
    }
    ObjectRef fieldObject;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends, submits;
};

TEST_F(FieldTest, IntegerFieldTakesDigitsAndOneLeadingMinusOnly) {
    click(centreOf(fieldObject));
    ASSERT_TRUE(field->focused());
    EXPECT_EQ(focusedInputField(scene), field);

    type("12a-3");  // the letter and the minus after digits are refused
    EXPECT_EQ(field->text, "123");
    key(Key::Home);
    type("-");
    EXPECT_EQ(field->text, "-123");
    type("-");      // a second minus
    EXPECT_EQ(field->text, "-123");
    key(Key::Home);
    type("7");      // nothing before the sign
    EXPECT_EQ(field->text, "-123");
    key(Key::End);
    type("x4");
    EXPECT_EQ(field->text, "-1234");
    EXPECT_TRUE(ends.empty());

    key(Key::Enter);
    EXPECT_FALSE(field->focused());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "-1234");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0], "-1234");
    // One notification per frame's typing that changed the text.
    EXPECT_EQ(changes, (std::vector<std::string>{"123", "-123", "-1234"}));

    // Unfocused, typing goes nowhere.
    type("5");
    EXPECT_EQ(field->text, "-1234");
}

TEST_F(FieldTest, IntegerRuleTable) {
    struct Case {
        const char* text;
        std::size_t at;
        char32_t c;
        bool accepted;
    };
    const Case cases[] = {
        {"", 0, '-', true},      // a sign to start with
        {"", 0, '5', true},
        {"12", 0, '-', true},    // a sign put in front of digits
        {"12", 1, '-', false},   // a minus not at position 0
        {"-12", 0, '-', false},  // a second minus
        {"-12", 0, '3', false},  // a digit before the sign
        {"-12", 1, '3', true},
        {"12", 2, 'a', false},
        {"12", 2, '+', false},
        {"12", 2, ' ', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputField::accepts(ContentType::Integer, c.text, c.at, c.c), c.accepted)
            << "'" << c.text << "' at " << c.at << " char " << static_cast<int>(c.c);
    EXPECT_TRUE(InputField::accepts(ContentType::Standard, "ab", 1, U'ş'));
    EXPECT_FALSE(InputField::accepts(ContentType::Standard, "ab", 1, '\n'));  // single line
}

TEST_F(FieldTest, EditingKeysMoveTheCaretAndDeleteByCharacter) {
    field->contentType = ContentType::Standard;
    click(centreOf(fieldObject));
    type("añb");  // ñ is two bytes
    EXPECT_EQ(field->caretPosition(), 4u);
    key(Key::Left);
    EXPECT_EQ(field->caretPosition(), 3u);
    key(Key::Left);
    EXPECT_EQ(field->caretPosition(), 1u);  // stepped over both bytes of ñ
    key(Key::Delete);
    EXPECT_EQ(field->text, "ab");
    key(Key::Right);
    key(Key::Backspace);
    EXPECT_EQ(field->text, "a");
    key(Key::Backspace);
    key(Key::Backspace);  // at the start: nothing more to delete
    EXPECT_EQ(field->text, "");
    EXPECT_EQ(changes.back(), "");

    // A held Backspace repeats after a pause.
    type("123456");
    input().pressKey(Key::Backspace);
    for (int i = 0; i < 40; ++i) frame();  // two thirds of a second
    input().releaseKey(Key::Backspace);
    frame();
    EXPECT_LT(field->text.size(), 4u);
}

TEST_F(FieldTest, APressElsewhereEndsEditingAndAnotherFieldTakesTheFocus) {
    ObjectRef second = makeInputField(scene, canvas, "name");
    second->get<RectTransform>()->anchoredPosition = {0, 100};
    scene.flushCreations();

    click(centreOf(fieldObject));
    type("42");
    click(centreOf(second));
    EXPECT_FALSE(field->focused());
    EXPECT_TRUE(second->get<InputField>()->focused());
    EXPECT_EQ(ends, (std::vector<std::string>{"42"}));
    EXPECT_TRUE(submits.empty());  // only Enter submits

    type("x");
    EXPECT_EQ(second->get<InputField>()->text, "x");
    EXPECT_EQ(field->text, "42");

    click({5, 5});  // on nothing (the table)
    EXPECT_EQ(focusedInputField(scene), nullptr);

    // A field that is not interactable takes no focus.
    field->interactable = false;
    click(centreOf(fieldObject));
    EXPECT_FALSE(field->focused());
}

TEST_F(FieldTest, TheCaretBlinksWhileFocused) {
    auto caretShown = [&] {
        for (const UiDrawCommand& c : buildUiDrawList(scene))
            if (c.kind == UiDrawCommand::Kind::Rect && c.color == style::kCaret && c.w < 4) return true;
        return false;
    };
    EXPECT_FALSE(caretShown());
    click(centreOf(fieldObject));
    type("1");
    EXPECT_TRUE(caretShown());
    bool hidden = false, shownAgain = false;
    for (int i = 0; i < 80; ++i) {
        frame();
        if (!caretShown()) hidden = true;
        else if (hidden) shownAgain = true;
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shownAgain);
}

// ---- dropdown ----

class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        object = makeDropdown(scene, canvas, {"english", "turkish", "deutsch"});
        dropdown = object->get<Dropdown>();
        dropdown->onValueChanged = [this](int v) { notified.push_back(v); };
        dropdown->onPointerEnter = [this] { ++enters; };
        dropdown->onPointerLeave = [this] { ++leaves; };
        scene.flushCreations();
    }
    ObjectRef object;
    Dropdown* dropdown = nullptr;
    std::vector<int> notified;
    int enters = 0, leaves = 0;
};

TEST_F(DropdownTest, SettingTheValueFromCodeFollowsTheSelectionRules) {
    struct Step {
        int set;
        int value;                // afterwards
        std::vector<int> notified;  // all notifications so far
    };
    const Step steps[] = {
        {0, 0, {}},           // the value it holds: nothing
        {2, 2, {2}},          // another value: set and notified
        {2, 2, {2}},          // again the same: nothing
        {7, 2, {2, 2}},       // out of range: clamped to the last, notified although it is the same
        {-1, 0, {2, 2, 0}},   // -1: the first entry
        {1, 1, {2, 2, 0, 1}},
    };
    for (const Step& s : steps) {
        dropdown->setValue(s.set);
        EXPECT_EQ(dropdown->value(), s.value) << "after setValue(" << s.set << ")";
        EXPECT_EQ(notified, s.notified) << "after setValue(" << s.set << ")";
    }
    EXPECT_EQ(dropdown->captionText, "turkish");

    dropdown->setValueWithoutNotify(0);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(notified.size(), 4u);

    // No options: nothing happens at all.
    dropdown->clearOptions();
    dropdown->setValue(3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(notified.size(), 4u);
    EXPECT_EQ(dropdown->captionText, "");
}

TEST_F(DropdownTest, ClickingOpensTheListAndChoosingAnOptionNotifiesOnce) {
    EXPECT_EQ(dropdown->captionText, "english");
    click(centreOf(object));
    ASSERT_TRUE(dropdown->isOpen());
    const Dropdown::ListLayout list = dropdown->listLayout();
    EXPECT_EQ(list.count, 3);
    EXPECT_LT(list.panel.y + list.panel.h, object->get<RectTransform>()->canvasRect().y);  // below

    // The pointer moving from the dropdown onto its list stays "over the dropdown".
    const int entersBefore = enters, leavesBefore = leaves;
    moveTo(screenOf(list.item(2).center()));
    EXPECT_EQ(leaves, leavesBefore);
    EXPECT_EQ(enters, entersBefore);

    click(screenOf(list.item(2).center()));
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(notified, (std::vector<int>{2}));
    EXPECT_EQ(dropdown->captionText, "deutsch");

    // Choosing the selected option again changes nothing.
    click(centreOf(object));
    click(screenOf(dropdown->listLayout().item(2).center()));
    EXPECT_EQ(notified.size(), 1u);

    moveTo({5, 5});
    EXPECT_EQ(leaves, leavesBefore + 1);
}

TEST_F(DropdownTest, APressOutsideTheOpenListOnlyClosesIt) {
    int clicks = 0;
    ObjectRef button = makeButton(scene, canvas, "b", [&] { ++clicks; });
    button->get<RectTransform>()->anchoredPosition = {400, 0};
    scene.flushCreations();
    click(centreOf(object));
    ASSERT_TRUE(dropdown->isOpen());
    EXPECT_TRUE(hookAt({5, 5}));  // the open list keeps the table from the pointer
    click(centreOf(button));
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(notified.empty());
    click(centreOf(button));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DropdownTest, TheListOpensAboveWhenThereIsNoRoomBelow) {
    object->get<RectTransform>()->anchorAt({0.5f, 0}, {0, 10}, {240, 44});
    click(centreOf(object));
    ASSERT_TRUE(dropdown->isOpen());
    const UiRect list = dropdown->listLayout().panel;
    EXPECT_GT(list.y, object->get<RectTransform>()->canvasRect().y);
    // The list is drawn after everything else.
    makePanel(scene, canvas, {600, 600});
    const UiDrawList draw = buildUiDrawList(scene);
    ASSERT_FALSE(draw.empty());
    const UiDrawCommand& last = draw.back();
    EXPECT_EQ(last.kind, UiDrawCommand::Kind::Text);
    bool listRectAfterPanel = false;
    for (const UiDrawCommand& c : draw)
        if (c.kind == UiDrawCommand::Kind::Rect && c.color == style::kListBackground) listRectAfterPanel = true;
        else if (c.color == style::kPanel) listRectAfterPanel = false;
    EXPECT_TRUE(listRectAfterPanel);
}

TEST_F(DropdownTest, AListTooLongForTheScreenShowsWhatFitsAndScrolls) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("option " + std::to_string(i));
    dropdown->clearOptions();
    dropdown->addOptions(many);
    dropdown->refreshShownValue();
    click(centreOf(object));
    Dropdown::ListLayout list = dropdown->listLayout();
    ASSERT_LT(list.count, 40);
    EXPECT_GE(list.panel.y, 0);  // on the canvas
    EXPECT_EQ(list.first, 0);

    input().movePointer(screenOf(list.item(0).center()));
    input().addWheel(-3);  // three notches down the list
    frame();
    list = dropdown->listLayout();
    EXPECT_EQ(list.first, 3);
    click(screenOf(list.item(list.first).center()));
    EXPECT_EQ(dropdown->value(), 3);
    EXPECT_EQ(dropdown->captionText, "option 3");
    EXPECT_EQ(notified, (std::vector<int>{3}));
}

// ---- slider ----

TEST_F(UiTest, DraggingTheSliderReportsValuesInRange) {
    ObjectRef object = makeSlider(scene, canvas, 0.5f, 3.0f, 1.0f, false, {300, 32});
    auto* slider = object->get<Slider>();
    std::vector<float> values;
    slider->onValueChanged = [&](float v) { values.push_back(v); };
    scene.flushCreations();
    const UiRect track = slider->trackRect();

    press(screenOf(slider->knobCenter()));
    EXPECT_TRUE(values.empty());  // grabbing the knob does not move it
    moveTo(screenOf({track.x + track.w * 0.5f, track.center().y}));
    EXPECT_NEAR(slider->value(), 1.75f, 1e-3f);
    moveTo(screenOf({track.x + track.w + 200, track.center().y + 100}));  // far past the end
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    moveTo(screenOf({track.x - 200, track.center().y}));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    release(screenOf({track.x - 200, track.center().y}));
    ASSERT_FALSE(values.empty());
    for (float v : values) {
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 3.0f);
    }

    // Whole numbers snap; setting from code clamps and notifies only on change.
    slider->wholeNumbers = true;
    slider->minValue = 0;
    slider->maxValue = 10;
    values.clear();
    click(screenOf({track.x + track.w * 0.33f, track.center().y}));
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    slider->setValue(3.2f);
    slider->setValue(42);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(values, (std::vector<float>{3.0f, 10.0f}));
}

// ---- scroll area ----

TEST_F(UiTest, ScrollAreaClipsAndScrollsItsContentWithinRange) {
    ObjectRef area = makeScrollArea(scene, canvas, {400, 300}, 1000);
    auto* scroll = area->get<ScrollArea>();
    ObjectRef content = area->child(0);
    int clicks = 0;
    ObjectRef row = makeButton(scene, content, "row", [&] { ++clicks; }, false, {300, 60});
    row->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -20}, {300, 60});
    ObjectRef hidden = makeButton(scene, content, "hidden", [&] { ++clicks; }, false, {300, 60});
    hidden->get<RectTransform>()->anchorAt({0.5f, 1}, {0, -500}, {300, 60});  // below the viewport
    scene.flushCreations();
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 700);

    // Clipped away: no press, no drawing inside the viewport.
    EXPECT_FALSE(hookAt(centreOf(hidden)));
    for (const UiDrawCommand& c : buildUiDrawList(scene)) {
        ASSERT_GT(c.clipW, 0);
        EXPECT_FLOAT_EQ(c.clipY, 210);
        EXPECT_FLOAT_EQ(c.clipH, 300);
    }

    input().movePointer(screenOf({640, 360}));
    input().addWheel(-2);  // towards the user: down the list
    frame();
    EXPECT_FLOAT_EQ(scroll->scroll(), 2 * style::kWheelStep);
    input().addWheel(-100);
    frame();
    EXPECT_FLOAT_EQ(scroll->scroll(), 700);
    input().addWheel(100);
    frame();
    EXPECT_FLOAT_EQ(scroll->scroll(), 0);

    // A drag that begins on a row scrolls the list and clicks nothing.
    scroll->inertia = false;
    const glm::vec2 start = centreOf(row);
    press(start);
    moveTo(start + glm::vec2(0, 40));
    moveTo(start + glm::vec2(0, 120));
    release(start + glm::vec2(0, 120));
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(scroll->scroll(), 120);
    // A short tap still clicks.
    scroll->setScroll(0);
    click(centreOf(row));
    EXPECT_EQ(clicks, 1);

    // With inertia a flick keeps the list going for a while, then it settles.
    scroll->inertia = true;
    const glm::vec2 empty = screenOf({640, 250});
    press(empty);
    for (int i = 1; i <= 3; ++i) moveTo(empty + glm::vec2(0, 20.0f * i));
    release(empty + glm::vec2(0, 60));
    const float atRelease = scroll->scroll();
    for (int i = 0; i < 120; ++i) frame();
    const float settled = scroll->scroll();
    frame();
    EXPECT_GT(settled, atRelease + 10);
    EXPECT_FLOAT_EQ(scroll->scroll(), settled);

    // The content shrinking pulls the offset back into range.
    scroll->setScroll(700);
    content->get<RectTransform>()->setHeight(350);
    frame();
    EXPECT_FLOAT_EQ(scroll->scroll(), 50);
}

// ---- drawing ----

TEST_F(UiTest, DrawListIsInHierarchyOrderInScreenPixels) {
    scene.screen() = {2560, 1440, 192};  // scale 2
    ObjectRef panel = makePanel(scene, canvas, {400, 300}, "Title");
    ObjectRef label = makeLabel(scene, panel, "one two three four five six", {120, 100});
    makeButton(scene, panel, "Off", [] {}, true, {100, 40})->get<UiButton>()->interactable = false;
    scene.flushCreations();
    EXPECT_EQ(label->layer(), kLayerUI);

    const UiDrawList draw = buildUiDrawList(scene);
    ASSERT_GE(draw.size(), 4u);
    const UiDrawCommand& bg = draw[0];
    EXPECT_EQ(bg.kind, UiDrawCommand::Kind::Rect);
    EXPECT_FLOAT_EQ(bg.x, 880);
    EXPECT_FLOAT_EQ(bg.y, 420);
    EXPECT_FLOAT_EQ(bg.w, 800);
    EXPECT_FLOAT_EQ(bg.cornerRadius, 2 * style::kPanelRadius);
    EXPECT_EQ(draw[1].text, "Title");
    EXPECT_FLOAT_EQ(draw[1].fontPixels, 2 * style::kTitleSize);
    EXPECT_TRUE(draw[1].bold);

    // 120 wide at 18 units with 0.6 em glyphs holds 11 characters a line.
    std::vector<std::string> lines;
    for (const UiDrawCommand& c : draw)
        if (c.kind == UiDrawCommand::Kind::Text && c.text != "Title" && c.text != "Off") {
            EXPECT_FALSE(c.wrap);
            lines.push_back(c.text);
        }
    EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three four", "five six"}));

    // The disabled button: faded background and grey caption, after the label.
    const UiDrawCommand& off = draw[draw.size() - 2];
    EXPECT_NEAR(off.color.a, style::kDisabledAlpha, 1e-5f);
    EXPECT_EQ(draw.back().text, "Off");
    EXPECT_NEAR(draw.back().color.r, style::kDisabledText.r, 1e-5f);
}

TEST_F(UiTest, InactiveAndDisabledElementsAreNeitherDrawnNorHit) {
    int clicks = 0;
    ObjectRef button = makeButton(scene, canvas, "b", [&] { ++clicks; });
    scene.flushCreations();
    button->setActive(false);
    EXPECT_TRUE(buildUiDrawList(scene).empty());
    click(centreOf(button));
    button->setActive(true);
    button->get<UiButton>()->enabled = false;
    button->get<UiImage>()->raycastTarget = false;
    click(centreOf(button));
    EXPECT_EQ(clicks, 0);
    canvas->setActive(false);
    button->get<UiButton>()->enabled = true;
    EXPECT_FALSE(hookAt(centreOf(button)));
}

TEST_F(UiTest, TextTooLongForItsBoxShrinksToFit) {
    // The null font advances 0.6 em a character.
    FontBackend& font = scene.font();
    struct Case {
        const char* what;
        const char* text;
        float width, height;
        bool wrap;
        float expected;
    } cases[] = {
        {"fits: unchanged", "Cancel", 160, 44, true, 18},
        {"one line too wide", "Zuruecksetzen-und-Ende", 200, 44, false, 200 / (22 * 0.6f)},
        {"a word too wide is not cut", "Wuerfelsetverwaltung", 150, 0, true, 150 / (20 * 0.6f)},
        {"never below the floor", "Zuruecksetzen-und-Ende", 60, 44, false, 18 * style::kMinTextScale},
        {"no box: unchanged", "Zuruecksetzen-und-Ende", 0, 0, false, 18},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fitTextSize(font, c.text, 18, c.width, c.height, c.wrap, style::kLineSpacing, style::kMinTextScale),
                    c.expected, 1e-3f)
            << c.what;

    // Wrapped lines taller than the box shrink until they fit, and are drawn so.
    ObjectRef label = makeLabel(scene, canvas, "one two three four five six", {120, 50});
    scene.flushCreations();
    const float size = label->get<UiText>()->fittedFontSize(font, {120, 50});
    EXPECT_LT(size, 18);
    const auto lines = wrapText(font, "one two three four five six", size, 120, true);
    EXPECT_LE(static_cast<float>(lines.size()) * size * style::kLineSpacing, 50.01f);
    for (const UiDrawCommand& c : buildUiDrawList(scene)) {
        if (c.kind != UiDrawCommand::Kind::Text) continue;
        EXPECT_FLOAT_EQ(c.fontPixels, size);
        EXPECT_LE(measureText(font, c.text, size), 120.01f) << c.text;
    }
    label->get<UiText>()->minFontScale = 1;  // opted out: the size stays
    EXPECT_FLOAT_EQ(label->get<UiText>()->fittedFontSize(font, {120, 50}), 18);
}

TEST_F(UiTest, AnUnwrappedLineTooLongEvenAtTheFloorEndsInAnEllipsis) {
    // The null font: 0.6 em a character, 10.8 units at size 18.
    FontBackend& font = scene.font();
    struct Case {
        const char* what;
        float width;
        const char* shown;
    } cases[] = {
        {"fits: unchanged", 400, "Fireball of the Ancient Kings"},
        {"cut inside a word", 120, "Fireball o…"},
        {"a space before the cut is dropped", 110, "Fireball…"},
        {"room for the ellipsis alone", 12, "…"},
        {"not even that", 5, "…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ellipsize(font, "Fireball of the Ancient Kings", 18, c.width), c.shown) << c.what;
    EXPECT_EQ(ellipsize(font, "Würfelsätze", 18, 60), "Würf…") << "cut at characters, not bytes";

    // Drawn so, at the floor size, while the text itself stays whole.
    ObjectRef label = makeLabel(scene, canvas, "Fireball of the Ancient Kings", {120, 30});
    auto* text = label->get<UiText>();
    text->wrap = false;
    text->minFontScale = 1;
    text->ellipsis = true;
    scene.flushCreations();
    std::vector<std::string> drawn;
    for (const UiDrawCommand& c : buildUiDrawList(scene))
        if (c.kind == UiDrawCommand::Kind::Text) drawn.push_back(c.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Fireball o…"}));
    EXPECT_EQ(text->text, "Fireball of the Ancient Kings");
}

}  // namespace
