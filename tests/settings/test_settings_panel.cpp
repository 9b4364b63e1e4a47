// The settings panel on the real table: every control stores at once and acts
// on the running table; reset everything asks first; nothing overflows.
#include <gtest/gtest.h>

#include <limits>

#include "../table/table_fixture.h"
#include "app/runner.h"
#include "platform/audio/audio.h"
#include "platform/ui/widgets.h"
#include "settings/settings.h"
#include "settings/settings_panel.h"
#include "table/camera_rig.h"
#include "table/keys.h"
#include "table/panel_opener.h"

namespace zr::testing {
namespace {

namespace keys = table::keys;

// Works the settings panel on a table scene by calling its handlers and methods, then compares
// what the panel shows, what the store holds and what the table does. A test first calls open,
// which returns the live panel, and then uses click, or the panel's own methods, to change
// something. Most checks follow without a restart, because a change has to be stored and take
// effect at once. The later tests cover leaving the panel: resetting, cancelling, closing, and
// opening it when parts of the table are absent.
class SettingsPanel : public TableFixture {
protected:
    // Opens the panel as the settings button does.
    settings::settings& open() {
        scene.find(table::names::settings)->get<table::infobuttonscript>()->run(false);
        frames(1);
        auto* panel = scene.findComponent<settings::settings>();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a reference.
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    static UiButton& button(ObjectRef o) { return *o->get<UiButton>(); }
    static std::string textOf(ObjectRef o) { return o->get<UiText>()->text; }
    // Reads the number drawn on the table, which carries a sign, and not the panel's own input
    // field.
    std::string tableModifier() { return scene.find("globalmodifier")->get<TextRenderer>()->text; }
    float cameraMultiplier() { return scene.findComponent<table::ResponsiveCamera>()->scalemultiplier; }
    // Calls the handler directly, with no pointer involved and without looking at interactable. An
    // empty reference or an object without a button does nothing except let the frame pass, so a
    // test must check the effect of the click.
    void click(ObjectRef o) {
        if (auto* b = o ? o->get<UiButton>() : nullptr) b->onClick();
        frames(1);
    }
    ObjectRef named(std::string_view name) { return scene.find(std::string(name)); }
};

TEST_F(SettingsPanel, OpensFromTheStoreWithTheLabelWrittenAndPairsShowingTheStateInForce) {
    settings::settings& panel = open();
    EXPECT_EQ(textOf(panel.value), "1.0");  // the slider already held the camera's value
    // Borders absent: on is in force (not interactable), off can be pressed; sound likewise.
    EXPECT_FALSE(button(panel.physicalbordersonbuttonV).interactable);
    EXPECT_TRUE(button(panel.physicalbordersoffbuttonV).interactable);
    EXPECT_FALSE(button(panel.unmutebutton).interactable);
    EXPECT_TRUE(button(panel.mutebutton).interactable);
    // The field shows the bare number, while the table writes zero as +0.
    EXPECT_EQ(panel.modifier->get<InputField>()->text, "0");
}

TEST_F(SettingsPanel, SliderShowsOneDecimalStoresTheValueAndZoomsInTheSameFrame) {
    settings::settings& panel = open();
    // Only the label is rounded: 1.26 reads 1.3, while the store and the camera both get 1.26. No
    // frame passes before the checks, so the slider's change must do all of this within setValue.
    panel.slider->get<Slider>()->setValue(1.26f);
    EXPECT_EQ(textOf(panel.value), "1.3");
    EXPECT_FLOAT_EQ(prefs.get(keys::scalemultiplier), 1.26f);
    EXPECT_FLOAT_EQ(cameraMultiplier(), 1.26f);
    // The slider's range starts above 0 (a stored 0 means never stored) and holds 1.
    EXPECT_GT(panel.slider->get<Slider>()->minValue, 0.0f);
    EXPECT_LE(panel.slider->get<Slider>()->minValue, 1.0f);
    EXPECT_GE(panel.slider->get<Slider>()->maxValue, 1.0f);
}

TEST_F(SettingsPanel, ButtonPairsStoreAndActOnTheTable) {
    settings::settings& panel = open();
    click(panel.physicalbordersoffbuttonV);
    EXPECT_EQ(prefs.get(keys::bordersOff), 1);
    EXPECT_FALSE(named(table::kamera::borderName(0)));
    // After a press the pair swaps: the opposite button must become pressable again, or the player
    // could not go back.
    EXPECT_TRUE(button(panel.physicalbordersonbuttonV).interactable);
    click(panel.physicalbordersonbuttonV);
    EXPECT_EQ(prefs.get(keys::bordersOff), 0);
    EXPECT_TRUE(named(table::kamera::borderName(0)));

    click(panel.mutebutton);
    EXPECT_EQ(prefs.get(keys::mute), 1);
    EXPECT_FALSE(scene.findComponent<AudioListener>()->enabled);
    click(panel.unmutebutton);
    EXPECT_EQ(prefs.get(keys::mute), 0);
    EXPECT_TRUE(scene.findComponent<AudioListener>()->enabled);
    // None of these closes the panel.
    EXPECT_TRUE(table::isLocked(scene));
}

TEST_F(SettingsPanel, ModifierButtonsAndFieldStoreAndShowOnTheTable) {
    settings::settings& panel = open();
    // No frame runs between these calls, so each step has to store and redraw by itself: 1, 2, 3.
    // Then resmodi returns to 0, and one minus gives -1.
    for (int i = 0; i < 3; ++i) panel.modifierplus();
    EXPECT_EQ(prefs.get(keys::modifier), 3);
    EXPECT_EQ(tableModifier(), "+3");
    panel.resmodi();
    panel.modifierminus();
    EXPECT_EQ(prefs.get(keys::modifier), -1);
    EXPECT_EQ(tableModifier(), "-1");

    // One edit of the field: what was typed, the number that must be stored afterwards, and what
    // the field must then read.
    struct Typed {
        const char* text;
        int32_t stored;
        const char* shown;
    };
    // The rows share one panel and their order matters. The stored value is -1 on entry, so the
    // empty text really changes it to 0. The 12 expected in the last two rows is the one the
    // second row left behind; moving that row would break them.
    for (const Typed& t : {Typed{"", 0, "0"},           // empty commits 0
                           Typed{"12", 12, "12"},       // a whole number
                           Typed{"-", 12, "12"},        // a lone sign changes nothing, the field shows 12 again
                           Typed{"99999999999", 12, "12"}}) {  // beyond 32 bits: likewise
        // Writing the text and then calling onEndEdit stands in for a player finishing an edit.
        // The handler may rewrite field.text, as it must for rejected input.
        InputField& field = *panel.modifier->get<InputField>();
        field.text = t.text;
        field.onEndEdit(field.text);
        EXPECT_EQ(prefs.get(keys::modifier), t.stored) << t.text;
        EXPECT_EQ(field.text, t.shown) << t.text;
        // The panel's own count has to agree with the store, since plus and minus continue from
        // it.
        EXPECT_EQ(panel.modifiervalue, t.stored) << t.text;
    }
}

TEST_F(SettingsPanel, ModifierStaysAtTheThirtyTwoBitBounds) {
    // One step past either bound would be signed overflow, which is undefined in C++. The value
    // has to stay at 2147483647 or -2147483648.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    settings::settings& panel = open();
    // The count is set directly, because no test could press its way to the bound.
    panel.modifiervalue = kMax;
    panel.modifierplus();
    EXPECT_EQ(prefs.get(keys::modifier), kMax);
    panel.modifiervalue = kMin;
    panel.modifierminus();
    EXPECT_EQ(prefs.get(keys::modifier), kMin);
}

TEST_F(SettingsPanel, ResetScaleStoresOneAndCloses) {
    settings::settings& panel = open();
    // Moves the scale away from 1 first, so that the reset has something to undo.
    panel.slider->get<Slider>()->setValue(2.0f);
    click(named("res"));
    EXPECT_FLOAT_EQ(prefs.get(keys::scalemultiplier), 1.0f);
    EXPECT_FLOAT_EQ(cameraMultiplier(), 1.0f);
    EXPECT_FALSE(table::isLocked(scene));
}

TEST_F(SettingsPanel, ResetEverythingAsksFirstAndCancelKeepsEveryKey) {
    // Entries the panel has no control for, to show that cancelling leaves the rest of the store
    // alone too.
    prefs.setString("Diceset", "attack,");
    prefs.set(keys::rBackground, 40);
    settings::settings& panel = open();
    panel.modifierplus();
    // Taken after modifierplus, so the modifier's key is in the list. The list holds key names
    // only, which is why the background value is compared separately below.
    const std::vector<std::string> before = prefs.keys();
    click(named("resall"));
    ASSERT_TRUE(named("resetconfirm"));
    click(named("resetconfirm")->findInChildren("cancel"));
    EXPECT_FALSE(named("resetconfirm"));
    EXPECT_EQ(prefs.keys(), before);
    EXPECT_EQ(prefs.get(keys::rBackground), 40);
    EXPECT_TRUE(named("settingspanel(Clone)"));
}

TEST_F(SettingsPanel, ResetEverythingLeavesOnlyTheResetKeysAndAnEmptyTable) {
    // Fills the store with dice sets, a colour, switches and a language, and puts two dice on the
    // table, so that the reset has something of each sort to clear.
    prefs.setString("Diceset", "attack,");
    prefs.setString("Diceset_attack", "d20button<d20<<<0<00000000<00FF00FF<,");
    prefs.set(keys::rBackground, 40);
    prefs.set(keys::bordersOff, 1);
    prefs.set(keys::mute, 1);
    prefs.set(keys::language, "german");
    spawn("d6");
    spawn("d20");
    settings::settings& panel = open();
    panel.modifierplus();
    click(named("resall"));
    click(named("resetconfirm")->findInChildren("ok"));
    frames(2);

    // The whole list is compared, so a key that survives by mistake fails here, as does one that
    // is not written again. The modifier, mute, background and dice set entries must be gone. The
    // names are in alphabetical order, so the order keys() returns counts too.
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"dicetheme", "fizikselolmayansinirar", "language", "scalemultiplier"}));
    EXPECT_EQ(prefs.get(keys::dicetheme), 1);
    EXPECT_EQ(prefs.get(keys::bordersOff), 0);
    EXPECT_FLOAT_EQ(prefs.get(keys::scalemultiplier), 1.0f);
    // The default comes from the table's own function, so the test names no language itself.
    EXPECT_EQ(prefs.get(keys::language), table::applyDefaultLanguage(prefs));
    EXPECT_TRUE(scene.findAllWithTag(table::tags::die).empty());
    EXPECT_EQ(tableModifier(), "+0");
    EXPECT_FALSE(table::isLocked(scene));
}

TEST_F(SettingsPanel, CloseSweepsEveryPanel) {
    settings::settings& panel = open();
    // An otherwise bare object with the froze tag. It must go along with the settings panel, so
    // closing is not limited to the panel whose button was pressed.
    ObjectRef other = scene.create("dialog");
    other->tag = std::string(table::tags::froze);
    panel.CloseButton();
    frames(1);
    EXPECT_FALSE(named("settingspanel(Clone)"));
    EXPECT_FALSE(other);
}

TEST_F(SettingsPanel, OpensWithoutTheCameraScaleOrTheController) {
    // Takes away the camera's scale component and then switches off the general scripts, so the
    // panel has neither to act on. It must still open, and its changes must still reach the store.
    scene.findComponent<table::ResponsiveCamera>()->gameObject().removeComponent(
        *scene.findComponent<table::ResponsiveCamera>());
    named(table::names::generalscripts)->setActive(false);
    frames(1);
    settings::settings& panel = open();
    EXPECT_EQ(textOf(panel.value), "1.0");  // the template's value
    panel.modifierplus();
    EXPECT_EQ(prefs.get(keys::modifier), 1);
    click(panel.mutebutton);
    EXPECT_EQ(prefs.get(keys::mute), 1);
}

}  // namespace
}  // namespace zr::testing
