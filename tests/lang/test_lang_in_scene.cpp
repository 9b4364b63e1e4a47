// The language feature in the real main scene: "dil" with the packaged file,
// marked texts of the builders translated through the hook, and the language
// dropdown of the settings panel rebuilding it, also while H hides its button.
#include <gtest/gtest.h>

#include "lang/lang.h"
#include "lang_fixture.h"
#include "platform/core/object.h"
#include "platform/ui/builders.h"
#include "platform/ui/painter.h"
#include "settings/settings.h"
#include "table/keys.h"
#include "table/panel_opener.h"
#include "tests/table/table_fixture.h"

namespace zr::testing {
namespace {

// Runs the language feature inside the scene that TableFixture sets up. The tests store a language
// first and open the settings panel afterwards, since texts are translated when they are created.
// A choice in the dropdown stores the new language and, within the next frame, replaces the panel.
// The helpers therefore look objects up by name on each call, so that they reach the new panel
// after a rebuild.
class LangScene : public TableFixture {
protected:
    ObjectRef settingsPanel() const { return scene.find("settingspanel(Clone)"); }
    std::string settingsTitle() const {
        // A missing panel gives an empty title, so a comparison fails with a message instead of
        // following a null reference.
        ObjectRef panel = settingsPanel();
        return panel ? panel->child(1)->child(0)->get<UiText>()->text : std::string();
    }
    Dropdown* languageDropdown() const {
        ObjectRef dropdown = scene.find("langoptions");
        return dropdown ? dropdown->get<Dropdown>() : nullptr;
    }
    void openSettingsWithS() {
        scene.input().pressKey(Key::S);
        // The key press takes effect in this frame, which also creates the panel and translates
        // its texts.
        frames(1);
    }
};

TEST_F(LangScene, DilOffersTheSixShippedLanguages) {
    ObjectRef dil = scene.find(lang::kDilObject);
    ASSERT_TRUE(dil);
    const auto& langs = dil->get<lang::aaDil>()->langs;
    EXPECT_EQ(langs, std::vector<std::string>(std::begin(table::kOfferedLanguages), std::end(table::kOfferedLanguages)));
    // The stored language can depend on the device, so the check is just that one was stored.
    EXPECT_FALSE(prefs.get(table::keys::language).empty());
}

TEST_F(LangScene, BuilderTextsAreTranslatedThroughTheHook) {
    prefs.set(table::keys::language, "german");
    ObjectRef label = makeLabel(scene, scene.find(table::names::canvas), "@settings.language");
    ObjectRef field = makeInputField(scene, scene.find(table::names::canvas), "@sets.customdie.placeholder");
    // No aaDilObject is added by hand here: the hook has to arrange the translation, and it shows
    // once creation has run in this frame.
    frames(1);
    EXPECT_EQ(label->get<UiText>()->text, "Sprache");
    EXPECT_EQ(field->get<InputField>()->placeholder, "z. B. 12");
}

TEST_F(LangScene, ChoosingALanguageRebuildsTheSettingsPanelInIt) {
    prefs.set(table::keys::language, "english");
    openSettingsWithS();
    ASSERT_TRUE(settingsPanel());
    EXPECT_EQ(settingsTitle(), "Settings");
    // Kept so that the test can tell a rebuild from a changed title: the reference turns false
    // once the old panel is destroyed.
    ObjectRef old = settingsPanel();
    ObjectRef dropdown = scene.find("langoptions");
    // Without the pointer flag, setValue would store the language but leave the panel as it is.
    dropdown->get<lang::langoptions>()->pointerneterset(true);
    languageDropdown()->setValue(1);
    frames(1);
    EXPECT_EQ(prefs.get(table::keys::language), "turkish");
    EXPECT_FALSE(old);
    ASSERT_TRUE(settingsPanel());
    EXPECT_EQ(settingsTitle(), "Ayarlar");
    EXPECT_EQ(languageDropdown()->captionText, "turkish");
    EXPECT_EQ(scene.findAllWithTag(table::tags::froze).size(), 1u);
}

TEST_F(LangScene, APointerChoiceInTheOpenListRebuildsThePanelInThatLanguage) {
    prefs.set(table::keys::language, "english");
    openSettingsWithS();
    ObjectRef old = settingsPanel();
    Dropdown* dropdown = languageDropdown();
    ASSERT_TRUE(dropdown);
    // Zero doubles as the mark for "no node found", which the assertion after the loop catches.
    float k = 0;
    UiRect closed{};
    for (const UiNode& n : collectUiNodes(scene)) {
        if (n.object != &dropdown->gameObject()) continue;
        k = n.pixelsPerUnit;
        closed = n.rect;
    }
    ASSERT_GT(k, 0);
    // Press and release on the dropdown, then on "german" in its list, as a player does.
    auto pressAt = [&](glm::vec2 canvasPoint) {
        // Layout is in canvas units and the pointer in pixels: with k = 2, canvas point (100, 50)
        // becomes pixel (200, 100). Move, press and release each get a frame of their own, so the
        // interface sees them as separate steps.
        scene.input().movePointer(canvasPoint * k);
        frames(1);
        scene.input().pressButton(Button::Primary);
        frames(1);
        scene.input().releaseButton(Button::Primary);
        frames(1);
    };
    pressAt(closed.center());
    ASSERT_TRUE(dropdown->isOpen());
    // Item 2 counts from zero: english, turkish, german. The list is laid out by the dropdown
    // itself, so its rectangle is asked for after the first click has opened it.
    pressAt(dropdown->listLayout().item(2).center());
    EXPECT_EQ(prefs.get(table::keys::language), "german");
    EXPECT_FALSE(old);
    ASSERT_TRUE(settingsPanel());
    EXPECT_EQ(settingsTitle(), "Einstellungen");
    EXPECT_EQ(scene.findAllWithTag(table::tags::froze).size(), 1u);
}

TEST_F(LangScene, AChoiceAfterHStillRebuildsThePanel) {
    prefs.set(table::keys::language, "english");
    scene.input().pressKey(Key::H);  // hides the corner groups, the settings button with them
    frames(1);
    // The lookup by name no longer yields the hidden button, yet both the S key and the rebuild
    // still have to reach it.
    ASSERT_FALSE(scene.find(table::names::settings));
    openSettingsWithS();
    ASSERT_TRUE(settingsPanel());
    scene.find("langoptions")->get<lang::langoptions>()->pointerneterset(true);
    languageDropdown()->setValue(2);
    frames(1);
    EXPECT_EQ(prefs.get(table::keys::language), "german");
    ASSERT_TRUE(settingsPanel());
    EXPECT_EQ(settingsTitle(), "Einstellungen");
}

}  // namespace
}  // namespace zr::testing
