// What features build on: scene extensions, the marked-text hook, typed
// preference keys and the row/column stacker of panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/builders.h"
#include "platform/ui/rect_transform.h"

using namespace zr;

namespace {

// Each callback appends to one shared log, so the test checks both the order of the calls and what
// each callback can already find in the scene.
TEST(SceneExtensions, RunAfterTheBuilderInOrderOnEveryLoad) {
    Scene scene;
    std::vector<std::string> calls;
    // An extension may be added before its scene's builder is registered.
    scene.extendScene("main", [&](Scene& s) {
        // The bool becomes "1" or "0"; a 1 proves the builder's floor existed before the extension
        // ran.
        calls.push_back("first sees " + std::to_string(static_cast<bool>(s.find("floor"))));
        s.create("button");
    });
    scene.registerSceneBuilder("main", [&](Scene& s) {
        calls.push_back("builder");
        s.create("floor");
    });
    scene.extendScene("main", [&](Scene& s) { calls.push_back("second sees " + std::to_string(static_cast<bool>(s.find("button")))); });
    // This scene is never loaded, so an "other" entry in the log would break the comparison below.
    scene.extendScene("other", [&](Scene&) { calls.push_back("other"); });

    scene.loadScene("main");
    scene.loadScene("main");
    const std::vector<std::string> once = {"builder", "first sees 1", "second sees 1"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(calls, twice);
    // One load makes a floor and a button; had the second load added to the first, the count would
    // be 4.
    EXPECT_EQ(scene.objectCount(), 2u);  // the reload replaced the first build
}

// Instantiates the same template twice, so that additions leaking from one tree into the next
// would show up as extra children.
TEST(TemplateExtensions, AddToEveryFreshTreeOfTheirTemplateOnly) {
    Scene scene;
    scene.registerTemplate("panel", [](Scene& s) { return s.create("panel"); });
    scene.registerTemplate("other", [](Scene& s) { return s.create("other"); });
    scene.extendTemplate("panel", [](Scene& s, ObjectRef root) {
        // The root is not yet named as a clone nor placed.
        s.create("row of " + root->name, root);
    });
    scene.extendTemplate("panel", [](Scene& s, ObjectRef root) { s.create("second", root); });
    for (int i = 0; i < 2; ++i) {
        ObjectRef panel = scene.instantiate(TemplateRef{"panel"}, {1, 2, 3});
        // Stops the test here on a wrong count, since the lines below index both children.
        ASSERT_EQ(panel->children().size(), 2u);
        EXPECT_EQ(panel->child(0)->name, "row of panel");
        EXPECT_EQ(panel->child(1)->name, "second");
    }
    EXPECT_TRUE(scene.instantiate(TemplateRef{"other"})->children().empty());
}

// The hook keeps references and the names are read at the end, because each object gets its name
// only after its builder has returned.
TEST(MarkedTexts, BuildersHandOnlyMarkedTextsToTheHook) {
    Scene scene;
    std::vector<ObjectRef> seen;
    scene.markedTextHook = [&](ObjectRef o) { seen.push_back(o); };
    ObjectRef canvas = makeCanvas(scene);
    makeLabel(scene, canvas, "@help.title")->name = "marked label";
    makeLabel(scene, canvas, "plain")->name = "plain label";
    makeButton(scene, canvas, "@ok", [] {})->name = "marked button";
    makeInputField(scene, canvas, "@placeholder")->name = "marked field";
    // The plain first option shows that a mark on a later one is enough, and two marked options
    // still give a single report.
    makeDropdown(scene, canvas, {"english", "@other", "@third"})->name = "marked dropdown";
    makeDropdown(scene, canvas, {"english"})->name = "plain dropdown";
    // A button's caption is its own label; the hook gets the text object itself, once.
    std::vector<std::string> names;
    // An object that is not directly under the canvas also gets its parent's name, which tells a
    // button's inner text from the button itself.
    for (ObjectRef o : seen) names.push_back(o->name + (o->parent() != canvas ? " of " + o->parent()->name : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"marked label", "Text of marked button", "marked field", "marked dropdown"}));

    scene.markedTextHook = nullptr;
    EXPECT_EQ(makeLabel(scene, canvas, "@kept")->get<UiText>()->text, "@kept");  // without a hook the key shows
}

TEST(PrefKeys, ReadTheirFallbackUntilSetAndKeepTheirType) {
    Prefs prefs = Prefs::inMemory();
    constexpr PrefKey<int32_t> theme{"theme", 1};
    constexpr PrefKey<float> zoom{"zoom", 0.5f};
    constexpr PrefKey<std::string_view> language{"language", "english"};
    EXPECT_EQ(prefs.get(theme), 1);
    EXPECT_EQ(prefs.get(zoom), 0.5f);
    EXPECT_EQ(prefs.get(language), "english");
    prefs.set(theme, 4);
    prefs.set(zoom, 1.25f);
    prefs.set(language, "turkish");
    // Reading by plain name shows that the typed key stores under that name, in its own type.
    EXPECT_EQ(prefs.getInt("theme"), 4);
    EXPECT_EQ(prefs.getFloat("zoom"), 1.25f);
    EXPECT_EQ(prefs.getString("language"), "turkish");
    // A key stored with another type reads as the declared fallback.
    prefs.setString("theme", "4");
    // The text "4" is not converted: a result of 4 would mean parsing or a leftover integer, while
    // 1 is the fallback.
    EXPECT_EQ(prefs.get(theme), 1);
}

class StackTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.screen() = {1280, 720, 96};
        canvas = makeCanvas(scene);
        // Centred on the screen, the panel starts at x (1280 - 400) / 2 = 440 and y (720 - 300) /
        // 2 = 210; the expected positions in the tests rest on this.
        panel = makePanel(scene, canvas, {400, 300});
        scene.flushCreations();
    }
    static UiRect rectOf(ObjectRef o) { return o->get<RectTransform>()->canvasRect(); }

    Scene scene;
    ObjectRef canvas, panel;
};

TEST_F(StackTest, ColumnStacksDownFromTheTopWithInsetAndSpacing) {
    // The panel spans x 440..840 and y 210..510 (y up).
    Stack column(panel, Stack::Direction::Down, 16, 10);
    ObjectRef start = column.add(makeLabel(scene, panel, "a", {100, 30}));
    ObjectRef centred = column.add(makeLabel(scene, panel, "b", {100, 40}), Stack::Align::Centre);
    // Adds to the normal spacing instead of replacing it: the second label ends at 454 - 40 = 414,
    // so the third starts at 414 - 10 - 5 = 399.
    column.gap(5);
    ObjectRef filled = column.add(makeLabel(scene, panel, "c", {100, 20}), Stack::Align::Fill);

    struct Expected {
        ObjectRef element;
        float x, top, w, h;
    };
    for (const Expected& e : {Expected{start, 456, 494, 100, 30},      // inset from the top-left corner
                              Expected{centred, 590, 454, 100, 40},    // 10 below, centred across
                              Expected{filled, 456, 399, 368, 20}}) {  // 10 + 5 more, stretched inside the insets
        const UiRect r = rectOf(e.element);
        EXPECT_FLOAT_EQ(r.x, e.x);
        // With y up, a rectangle's y is its lower edge, so the top is y plus the height.
        EXPECT_FLOAT_EQ(r.y + r.h, e.top);
        EXPECT_FLOAT_EQ(r.w, e.w);
        EXPECT_FLOAT_EQ(r.h, e.h);
    }
    // Both insets count, and spacing only between elements, with none after the last: 147 in
    // total.
    EXPECT_FLOAT_EQ(column.extent(), 16 + 30 + 10 + 40 + 5 + 10 + 20 + 16);
}

// Nests a row in a column: the 20 inset leaves the row x 460..820, and the row's own inset is 0,
// so its first button starts at 460 and the second at 460 + 100 + 20 = 580.
TEST_F(StackTest, RowRunsRightCentredVerticallyAndCentresAsAGroup) {
    Stack column(panel, Stack::Direction::Down, 20, 0);
    ObjectRef rowObject = column.addRow(scene, 50);
    Stack row(rowObject, Stack::Direction::Right, 0, 20);
    ObjectRef a = row.add(makeButton(scene, rowObject, "a", [] {}, false, {100, 40}));
    ObjectRef b = row.add(makeButton(scene, rowObject, "b", [] {}, false, {120, 30}));
    EXPECT_FLOAT_EQ(rectOf(a).x, 460);
    EXPECT_FLOAT_EQ(rectOf(b).x, 580);
    const UiRect r = rectOf(rowObject);
    EXPECT_FLOAT_EQ(rectOf(b).center().y, r.center().y);
    // Called after both adds, so the shift covers the whole content of 100 + 20 + 120: the buttons
    // move from 460 and 580 to 520 and 640.
    row.centre();
    // 240 of content in a 360-wide row: 60 on each side.
    EXPECT_FLOAT_EQ(rectOf(a).x, r.x + 60);
    EXPECT_FLOAT_EQ(rectOf(b).x + rectOf(b).w, r.x + r.w - 60);
}

}  // namespace
